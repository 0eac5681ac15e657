#pragma once
// A request to the real-name verification service: its answer is a CheckIDResp; code 0 runs
// the success callback with the answer's data (none when it carries none), any other code the
// error callback with that code.

#include <optional>

#include "online/AnswerRequest.h"
#include "online/IDInfo.h"

namespace quox {

class IDRequest final : public AnswerRequest<CheckIDResp, std::optional<IDInfo>> {
public:
    using AnswerRequest::AnswerRequest;

protected:
    // The answer's data.
    const std::optional<IDInfo>& Payload(const CheckIDResp& answer) const override;
};

}  // namespace quox
