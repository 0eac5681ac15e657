#pragma once
// One game-server request in flight: the HTTP exchange, the cipher its reply is read with and
// the caller's two callbacks, on the shared request life (sent with a countdown, polled once
// per frame by NetWork, settled exactly once: success callback, error callback, or cancelled).
// The client's own failures carry the error code 1000.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/RequestLife.h"
#include "platform/JsonRecord.h"

namespace quox {

class Request final : public RequestLife {
public:
    // The reply envelope: status "success" (exactly) and the payload text, or any other
    // status and a NetError as JSON text in msg.
    struct Response {
        std::string status;
        std::string msg;

        template <class J>
        friend void to_json(J& j, const Response& r) {
            j = J::object();
            j["status"] = r.status;
            j["msg"] = r.msg;
        }
        template <class J>
        friend void from_json(const J& j, Response& r) {
            if (!j.is_object()) {
                throw nlohmann::json::type_error::create(302, "envelope is not an object", &j);
            }
            json_detail::ReadMember(j, "status", r.status);
            json_detail::ReadMember(j, "msg", r.msg);
        }
    };

    // Receives the envelope's msg of a successful reply.
    using CallbackHandler = std::function<void(const std::string& msg)>;
    // Runs on failure; Error() says what failed.
    using ErrorHandler = std::function<void()>;

    // A request that sends request through http and reads the reply with cryption (both
    // borrowed or shared; http must outlive the request). No request: it could not be built,
    // and it fails at its first poll. Callbacks empty, countdown 0, nothing started.
    Request(IHttpClient& http, std::optional<HttpRequest> request,
            std::shared_ptr<ICryption> cryption);

    void SetCallbackHandler(CallbackHandler handler) { _callbackHandler = std::move(handler); }
    void SetErrorHandler(ErrorHandler handler) { _errorHandler = std::move(handler); }

    // The success callback; empty once the request was settled by a reply.
    const CallbackHandler& callBackHandler() const { return _callbackHandler; }
    bool HasCallbackHandler() const override { return static_cast<bool>(_callbackHandler); }

private:
    void Settle(HttpResponse response) override;
    void CallErrorHandler() override;

    CallbackHandler _callbackHandler;
    ErrorHandler _errorHandler;
};

}  // namespace quox
