/*
 * Returns a reference into the answer, valid only while that answer lives.
 */
#include "online/IDRequest.h"

namespace quox {

const std::optional<IDInfo>& IDRequest::Payload(const CheckIDResp& answer) const {
    return answer.data;
}

}  // namespace quox
