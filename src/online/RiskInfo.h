#pragma once
// The answer body of the risk-control service: code 0 = accepted.

#include <string>

#include "platform/JsonRecord.h"

namespace quox {

struct RiskInfo {
    int code = 0;
    std::string msg;
};
QUOX_RECORD(RiskInfo, code, msg)

}  // namespace quox
