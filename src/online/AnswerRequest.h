#pragma once
// A ServiceRequest whose answer text is the record TAnswer (with its fields code and msg): code
// 0 runs the success callback with the part of the answer that Payload picks, any other code
// the error callback with that code.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "online/ServiceRequest.h"
#include "platform/JsonRecord.h"

namespace quox {

template <class TAnswer, class TPayload>
class AnswerRequest : public ServiceRequest {
public:
    using CallbackHandler = std::function<void(const TPayload& info)>;
    using ErrorHandler = std::function<void(int code)>;

    using ServiceRequest::ServiceRequest;

    // What runs when the service answers with code 0.
    void SetCallbackHandler(CallbackHandler handler) { _callbackHandler = std::move(handler); }
    // What runs with the code of a refusal or of a failure (1001).
    void SetErrorHandler(ErrorHandler handler) { _errorHandler = std::move(handler); }
    // The success callback; none once the request was settled by its reply.
    const CallbackHandler& callBackHandler() const { return _callbackHandler; }
    bool HasCallbackHandler() const override { return static_cast<bool>(_callbackHandler); }

protected:
    // The part of an answer of code 0 that the success callback receives.
    virtual const TPayload& Payload(const TAnswer& answer) const = 0;

    bool HandleAnswer(const std::string& text) override {
        std::optional<TAnswer> answer = FromJsonText<TAnswer>(text);
        if (!answer) {
            return false;
        }
        if (answer->code == 0) {
            // Moved out first: the callback may send the next request.
            CallbackHandler callback = std::move(_callbackHandler);
            _errorHandler = nullptr;
            if (callback) {
                callback(Payload(*answer));
            }
            return true;
        }
        HandlerNetError(answer->code, answer->msg, 1);
        return true;
    }
    void CallErrorHandler() override {
        if (_errorHandler && Error()) {
            ErrorHandler handler = _errorHandler;
            handler(Error()->errorCode);
        }
    }
    void DetachCallbacks() override {
        _callbackHandler = nullptr;
        _errorHandler = nullptr;
    }

private:
    CallbackHandler _callbackHandler;
    ErrorHandler _errorHandler;
};

}  // namespace quox
