#include "online/RiskRequest.h"

#include "platform/JsonRecord.h"

namespace quox {

bool RiskRequest::HandleAnswer(const std::string& text) {
    std::optional<RiskInfo> answer = FromJsonText<RiskInfo>(text);
    if (!answer) {
        return false;
    }
    if (answer->code == 0) {
        // Moved out first: the callback may send the next request.
        CallbackHandler callback = std::move(_callbackHandler);
        _errorHandler = nullptr;
        if (callback) {
            callback(*answer);
        }
        return true;
    }
    HandlerNetError(answer->code, answer->msg, 1);
    return true;
}

void RiskRequest::CallErrorHandler(int code) {
    if (_errorHandler) {
        ErrorHandler handler = _errorHandler;
        handler(code);
    }
}

void RiskRequest::DetachCallbacks() {
    _callbackHandler = nullptr;
    _errorHandler = nullptr;
}

}  // namespace quox
