#pragma once
// One game-server request in flight: the HTTP exchange, the cipher its reply is read with,
// the caller's two callbacks and the countdown. NetWork polls it once per frame; it settles
// exactly once (success callback, error callback, or cancelled) and is then dropped.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/IRequest.h"
#include "online/NetError.h"
#include "platform/Http.h"
#include "platform/JsonRecord.h"

namespace quox {

class ICryption;

class Request final : public IRequest {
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
    ~Request() override;

    void SetCallbackHandler(CallbackHandler handler) { _callbackHandler = std::move(handler); }
    void SetErrorHandler(ErrorHandler handler) { _errorHandler = std::move(handler); }
    // The text of the client's own failures (the localised "net_error"); without it the key.
    void SetNetErrorText(std::function<std::string()> text) { _netErrorText = std::move(text); }

    // Starts the exchange with a countdown of timeout seconds; only the first call counts.
    void Send(float timeout);
    // The per-frame poll with the frame's elapsed seconds: counts down while the exchange
    // runs (time-out: error 1000, callbacks stay attached), settles a finished exchange
    // (callbacks detached afterwards). Nothing once removed.
    void Update(float elapsed);
    // Marks the request removed: no callback runs, Error stays none.
    void Cancel() override { _remove = true; }

    // Finished or cancelled.
    bool Remove() const { return _remove; }
    // The failure, once there was one.
    const std::optional<NetError>& Error() const { return _error; }
    // The success callback; empty once the request was settled by a reply.
    const CallbackHandler& callBackHandler() const { return _callbackHandler; }
    // True once Send ran.
    bool Started() const { return _send; }
    // Seconds left of the countdown.
    float TimeLeft() const { return _timeout; }

private:
    // What the HTTP callback fills in; shared so that a reply arriving after the request is
    // gone (or abandoned) lands nowhere harmful.
    struct Exchange {
        bool done = false;
        bool abandoned = false;
        HttpResponse response;
    };

    void HandleTimeout(float elapsed);
    void HandleResponse();
    void HandlerNetError(int code, std::string msg, int action);
    std::string NetErrorText() const;

    IHttpClient& _http;
    std::optional<HttpRequest> _request;
    std::shared_ptr<ICryption> _cryption;
    CallbackHandler _callbackHandler;
    ErrorHandler _errorHandler;
    bool _remove = false;
    std::optional<NetError> _error;
    bool _send = false;
    float _timeout = 0;
    std::shared_ptr<Exchange> _exchange;
    std::function<std::string()> _netErrorText;
};

}  // namespace quox
