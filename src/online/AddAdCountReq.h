#pragma once
// The body of the game-server request "addadcount": how the video is counted and the
// impression the host reported.

#include "online/AAdInfo.h"
#include "platform/JsonRecord.h"

namespace quox {

struct AddAdCountReq {
    int adType = 0;  // a SyncAdType value
    AAdInfo aAdInfo;
};
QUOX_RECORD(AddAdCountReq, adType, aAdInfo)

}  // namespace quox
