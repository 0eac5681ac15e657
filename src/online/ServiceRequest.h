#pragma once
// One signed form request to the real-name verification and risk-control service, polled once
// per frame by the service that sent it: started with a countdown, then settled exactly once
// (an answer, a failure, a time-out or a cancel). Transport errors, HTTP error statuses,
// unreadable replies and time-outs all become the error code 1001.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/IRequest.h"
#include "online/NetError.h"
#include "platform/Http.h"

namespace quox {

class ICryption;
class ITexts;

class ServiceRequest : public IRequest {
public:
    // The error code of every failure on the client's side.
    static constexpr int ServiceErrorCode = 1001;

    // A request to send through http (borrowed) whose reply is deciphered with cryption;
    // texts (borrowed, may be none) gives the localised "net_error".
    ServiceRequest(IHttpClient& http, HttpRequest request, std::shared_ptr<ICryption> cryption,
                   const ITexts* texts);
    ~ServiceRequest() override;
    ServiceRequest(const ServiceRequest&) = delete;
    ServiceRequest& operator=(const ServiceRequest&) = delete;

    // Starts the exchange with a countdown of timeout seconds; only the first call counts.
    void Send(float timeout);
    // Counts the countdown down by elapsed seconds, or settles the request once its reply is in.
    void Poll(float elapsed);
    // Gives the request up: no callback runs, no error is kept, a later reply is never read.
    void Cancel() override;
    // True once settled or cancelled.
    bool Remove() const { return _remove; }
    // The failure that settled it (none after an answer or a cancel).
    const std::optional<NetError>& Error() const { return _error; }
    // True while the success callback is attached (not yet settled by a reply).
    virtual bool HasCallbackHandler() const = 0;

    // The service's poll over its requests: polls each one (those sent by callbacks during the
    // pass included), queues in errors the error of each one that ended without its reply
    // (logged "id:{0}, msg:{1}"), and drops every finished one.
    static void PollAll(std::vector<std::shared_ptr<ServiceRequest>>& requests,
                        std::vector<ServiceRequest*>& remove, std::deque<NetError>& errors,
                        float elapsed);

protected:
    // Runs the callback the answer text calls for; false when the text is not an answer.
    virtual bool HandleAnswer(const std::string& text) = 0;
    // Runs the error callback (if attached) with code.
    virtual void CallErrorHandler(int code) = 0;
    // Forgets both callbacks.
    virtual void DetachCallbacks() = 0;
    // Keeps {code, msg, action} as the error, then runs the error callback with code.
    void HandlerNetError(int code, std::string msg, int action);

private:
    struct Exchange;
    void HandleTimeout(float elapsed);
    void HandleResponse();
    std::string NetErrorText() const;

    IHttpClient& _http;
    std::optional<HttpRequest> _request;
    std::shared_ptr<ICryption> _cryption;
    const ITexts* _texts;
    std::shared_ptr<Exchange> _exchange;
    bool _remove = false;
    std::optional<NetError> _error;
    bool _send = false;
    float _timeout = 0;
};

}  // namespace quox
