#pragma once
// A request to the risk-control service: its answer is a RiskInfo; code 0 runs
// the success callback with the answer, any other code the error callback with that code.

#include "online/AnswerRequest.h"
#include "online/RiskInfo.h"

namespace quox {

class RiskRequest final : public AnswerRequest<RiskInfo, RiskInfo> {
public:
    using AnswerRequest::AnswerRequest;

protected:
    // The whole answer.
    const RiskInfo& Payload(const RiskInfo& answer) const override;
};

}  // namespace quox
