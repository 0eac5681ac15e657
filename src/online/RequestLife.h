#pragma once
// The life of one request in flight, the same for the game server's requests and for those of
// the verification and risk-control service: created, started with a countdown of whole
// seconds (which is also the transport's time-out), polled once per frame by the service that
// sent it, then settled exactly once — by its reply, by a failure, by its countdown running
// out or by a cancel — after which the service drops it in the same frame.
//
// A subclass reads the reply and owns the callbacks; the life decides when each runs.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "online/IRequest.h"
#include "online/NetError.h"
#include "platform/Http.h"

namespace quox {

class ICryption;

class RequestLife : public IRequest {
public:
    RequestLife(const RequestLife&) = delete;
    RequestLife& operator=(const RequestLife&) = delete;
    ~RequestLife() override;

    // Starts the exchange with a transport time-out and a countdown of timeout seconds; only
    // the first call counts.
    void Send(int timeout);
    // The per-frame poll with the frame's elapsed seconds: counts down while the exchange runs
    // (running out fails the request with its callbacks still attached), settles a finished
    // exchange. Nothing once removed.
    void Update(float elapsed);
    // Gives the request up: no callback runs, Error stays none, a later reply is never read.
    void Cancel() override;
    // The text of the client's own failures (the localised "net_error"); without it the key.
    void SetNetErrorText(std::function<std::string()> text) { _netErrorText = std::move(text); }

    // Settled or cancelled.
    bool Remove() const { return _remove; }
    // The failure, once there was one.
    const std::optional<NetError>& Error() const { return _error; }
    // True once Send ran.
    bool Started() const { return _send; }
    // Seconds left of the countdown.
    float TimeLeft() const { return _timeout; }
    // True while the success callback is attached: not settled by a reply.
    virtual bool HasCallbackHandler() const = 0;

    // The service's poll over its requests: polls each one (those sent by callbacks during the
    // pass included), queues in errors the error of each one that ended without its reply
    // (logged "id:{0}, msg:{1}"), and drops every finished one (gathered in remove first).
    template <class R>
    static void PollAll(std::vector<std::shared_ptr<R>>& requests,
                        std::vector<std::shared_ptr<R>>& remove, std::deque<NetError>& errors,
                        float elapsed);

protected:
    // How the client's own failures look: their error code and the prefixes of their error
    // lines (a time-out, a reply that settles nothing).
    struct FailureForm {
        int code = NetError::ClientErrorCode;
        std::string_view timeoutLog;
        std::string_view replyLog;
    };

    // A request that sends request through http (borrowed; it must outlive the request) and
    // reads its reply with cryption. No request: it could not be built, and it fails at its
    // first poll once sent.
    RequestLife(IHttpClient& http, std::optional<HttpRequest> request,
                std::shared_ptr<ICryption> cryption, FailureForm failure);

    // The exchange is over and the request already marked removed: reads the reply and runs
    // the callback it calls for. Runs once.
    virtual void Settle(HttpResponse response) = 0;
    // Runs the error callback, if one is attached.
    virtual void CallErrorHandler() = 0;

    // Keeps error as the request's error; runs no callback.
    void KeepError(NetError error) { _error = std::move(error); }
    // Keeps {code, msg, action} as the error, then runs the error callback.
    void HandlerNetError(int code, std::string msg, int action);
    // Keeps the client's failure {code, the localised "net_error", 1} as the error, logged
    // at error level after the reply prefix; runs no callback.
    void KeepReplyFailure();
    const std::shared_ptr<ICryption>& Cryption() const { return _cryption; }

private:
    // What the HTTP callback fills in; shared so that a reply arriving after the request is
    // gone (or abandoned) lands nowhere harmful.
    struct Exchange {
        std::optional<HttpResponse> response;
        bool abandoned = false;
    };

    void HandleTimeout(float elapsed);
    NetError ClientFailure(std::string_view logPrefix) const;

    IHttpClient& _http;
    std::optional<HttpRequest> _request;
    std::shared_ptr<ICryption> _cryption;
    FailureForm _failure;
    std::function<std::string()> _netErrorText;
    std::shared_ptr<Exchange> _exchange;
    bool _remove = false;
    std::optional<NetError> _error;
    bool _send = false;
    float _timeout = 0;
};

// Logs and queues one error of a request that ended without its reply.
void QueueRequestError(std::deque<NetError>& errors, const NetError& error);

template <class R>
void RequestLife::PollAll(std::vector<std::shared_ptr<R>>& requests,
                          std::vector<std::shared_ptr<R>>& remove, std::deque<NetError>& errors,
                          float elapsed) {
    // By index: a callback may send another request, which is polled in the same pass.
    for (size_t i = 0; i < requests.size(); ++i) {
        // Held here: a callback may grow the list.
        const std::shared_ptr<R> request = requests[i];
        request->Update(elapsed);
        if (!request->Remove()) {
            continue;
        }
        if (request->HasCallbackHandler() && request->Error()) {
            QueueRequestError(errors, *request->Error());
        }
        remove.push_back(request);
    }
    if (remove.empty()) {
        return;
    }
    std::erase_if(requests, [&remove](const std::shared_ptr<R>& r) {
        for (const std::shared_ptr<R>& done : remove) {
            if (done == r) {
                return true;
            }
        }
        return false;
    });
    remove.clear();
}

}  // namespace quox
