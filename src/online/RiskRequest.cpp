/*
 * Hands the parsed answer on by reference, unchanged, as the payload.
 */
#include "online/RiskRequest.h"

namespace quox {

const RiskInfo& RiskRequest::Payload(const RiskInfo& answer) const {
    return answer;
}

}  // namespace quox
