#pragma once
// A request to the real-name verification service: its answer is a CheckIDResp; code 0 runs
// the success callback with the answer's data (none when it carries none), any other code the
// error callback with that code.

#include <functional>
#include <optional>

#include "online/IDInfo.h"
#include "online/ServiceRequest.h"

namespace quox {

class IDRequest final : public ServiceRequest {
public:
    using CallbackHandler = std::function<void(const std::optional<IDInfo>& info)>;
    using ErrorHandler = std::function<void(int code)>;

    using ServiceRequest::ServiceRequest;

    // What runs when the service answers with code 0.
    void SetCallbackHandler(CallbackHandler handler) { _callbackHandler = std::move(handler); }
    // What runs with the code of a refusal or of a failure (1001).
    void SetErrorHandler(ErrorHandler handler) { _errorHandler = std::move(handler); }
    // The success callback; none once the request was settled by its reply.
    const CallbackHandler& callBackHandler() const { return _callbackHandler; }
    // True while the success callback is attached.
    bool HasCallbackHandler() const override { return static_cast<bool>(_callbackHandler); }

protected:
    bool HandleAnswer(const std::string& text) override;
    void CallErrorHandler(int code) override;
    void DetachCallbacks() override;

private:
    CallbackHandler _callbackHandler;
    ErrorHandler _errorHandler;
};

}  // namespace quox
