#include "online/IDRequest.h"

#include "platform/JsonRecord.h"

namespace quox {

bool IDRequest::HandleAnswer(const std::string& text) {
    std::optional<CheckIDResp> answer = FromJsonText<CheckIDResp>(text);
    if (!answer) {
        return false;
    }
    if (answer->code == 0) {
        // Moved out first: the callback may send the next request.
        CallbackHandler callback = std::move(_callbackHandler);
        _errorHandler = nullptr;
        if (callback) {
            callback(answer->data);
        }
        return true;
    }
    HandlerNetError(answer->code, answer->msg, 1);
    return true;
}

void IDRequest::CallErrorHandler(int code) {
    if (_errorHandler) {
        ErrorHandler handler = _errorHandler;
        handler(code);
    }
}

void IDRequest::DetachCallbacks() {
    _callbackHandler = nullptr;
    _errorHandler = nullptr;
}

}  // namespace quox
