#include "save/WinPhoneData.h"

#include "platform/Clock.h"

namespace quox {

void WinPhoneData::Init() {
    LastSignTime = Clock::Now().AddDays(-1).ToString();
    CurrentRound = 1;
    DrawCountList.clear();
}

}  // namespace quox
