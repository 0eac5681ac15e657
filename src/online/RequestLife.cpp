/*
 * Carries a request from sending to its single end, leaving the reading of the reply to the
 * derived class's Settle. Send passes the HTTP request on, and the answer lands in an exchange
 * object shared with the HTTP callback. Update, called by polling, then settles on that answer or
 * counts the time-out down. Once _remove is set, by reply, time-out or Cancel, further updates do
 * nothing.
 */
#include "online/RequestLife.h"

#include <utility>

#include "platform/Log.h"

namespace quox {

RequestLife::RequestLife(IHttpClient& http, std::optional<HttpRequest> request,
                         std::shared_ptr<ICryption> cryption, FailureForm failure)
    : _http(http),
      _request(std::move(request)),
      _cryption(std::move(cryption)),
      _failure(failure),
      _exchange(std::make_shared<Exchange>()) {}

RequestLife::~RequestLife() {
    // A reply still on its way must not be taken for this request's.
    _exchange->abandoned = true;
}

void RequestLife::Send(int timeout) {
    if (_send) {
        return;
    }
    _send = true;
    _timeout = static_cast<float>(timeout);
    // A request that could not be built gets a ready-made failed reply, so it settles in Update
    // like a transport error and no callback runs inside Send.
    if (!_request) {
        HttpResponse unbuilt;
        unbuilt.result = HttpResponse::Result::ConnectionError;
        unbuilt.error = "the request body could not be enciphered";
        _exchange->response = std::move(unbuilt);
        return;
    }
    HttpRequest request = std::move(*_request);
    _request.reset();
    request.timeoutSeconds = timeout;
    // The HTTP client may keep its callback longer than this request lives; the weak pointer then
    // finds nothing and the answer is dropped.
    std::weak_ptr<Exchange> exchange = _exchange;
    _http.Send(std::move(request), [exchange](const HttpResponse& response) {
        std::shared_ptr<Exchange> target = exchange.lock();
        if (target && !target->abandoned) {
            target->response = response;
        }
    });
}

void RequestLife::Update(float elapsed) {
    if (_remove) {
        return;
    }
    // The reply is looked at before the countdown, so one that has arrived still counts in the
    // frame in which time would run out.
    if (!_exchange->response) {
        HandleTimeout(elapsed);
        return;
    }
    // Settled now: marked before the callbacks run, so that a callback that sends, cancels or
    // polls again finds it finished.
    _remove = true;
    _exchange->abandoned = true;
    HttpResponse response = std::move(*_exchange->response);
    _exchange->response.reset();
    Settle(std::move(response));
}

// Ends the request without running a callback.
void RequestLife::Cancel() {
    _remove = true;
    _exchange->abandoned = true;
}

void RequestLife::HandleTimeout(float elapsed) {
    if (!_send) {
        return;
    }
    _timeout -= elapsed;
    // With a time-out of 10 and polls of 0.5 seconds, the twentieth poll without a reply reaches 0
    // and fails the request.
    if (_timeout > 0) {
        return;
    }
    // The callbacks stay attached, so the service queues the error.
    _remove = true;
    _exchange->abandoned = true;  // a later reply is never read
    _error = ClientFailure(_failure.timeoutLog);
    CallErrorHandler();
}

void RequestLife::HandlerNetError(int code, std::string msg, int action) {
    _error = NetError{code, std::move(msg), action};
    CallErrorHandler();
}

// Only stores the error: Settle has already taken the handlers out of the request and calls the
// error handler itself.
void RequestLife::KeepReplyFailure() {
    _error = ClientFailure(_failure.replyLog);
}

NetError RequestLife::ClientFailure(std::string_view logPrefix) const {
    // The text is fetched at the moment of failure, so it follows the language then in use.
    std::string text = _netErrorText ? _netErrorText() : std::string("net_error");
    Log::Error(std::string(logPrefix) + text);
    return NetError{_failure.code, std::move(text), 1};
}

void QueueRequestError(std::deque<NetError>& errors, const NetError& error) {
    Log::Info("id:" + std::to_string(error.errorCode) + ", msg:" + error.errorMsg);
    errors.push_back(error);
}

}  // namespace quox
