#include "online/Request.h"

#include <utility>

#include "platform/Log.h"
#include "save/ICryption.h"

namespace quox {

Request::Request(IHttpClient& http, std::optional<HttpRequest> request,
                 std::shared_ptr<ICryption> cryption)
    : _http(http),
      _request(std::move(request)),
      _cryption(std::move(cryption)),
      _exchange(std::make_shared<Exchange>()) {}

Request::~Request() {
    // A reply still on its way must not be taken for this request's.
    _exchange->abandoned = true;
}

void Request::Send(float timeout) {
    if (_send) {
        return;
    }
    _send = true;
    _timeout = timeout;
    if (!_request) {
        _exchange->done = true;
        _exchange->response.result = HttpResponse::Result::ConnectionError;
        _exchange->response.error = "the request body could not be enciphered";
        return;
    }
    std::weak_ptr<Exchange> exchange = _exchange;
    _http.Send(std::move(*_request), [exchange](const HttpResponse& response) {
        std::shared_ptr<Exchange> target = exchange.lock();
        if (!target || target->abandoned) {
            return;
        }
        target->done = true;
        target->response = response;
    });
    _request.reset();
}

void Request::Update(float elapsed) {
    if (_remove) {
        return;
    }
    if (!_exchange->done) {
        HandleTimeout(elapsed);
    } else {
        HandleResponse();
    }
}

void Request::HandleTimeout(float elapsed) {
    if (!_send) {
        return;
    }
    _timeout -= elapsed;
    if (_timeout > 0) {
        return;
    }
    _remove = true;
    _exchange->abandoned = true;  // a later reply is never read
    std::string text = NetErrorText();
    Log::Error(text);
    HandlerNetError(NetError::ClientErrorCode, std::move(text), 1);
}

void Request::HandleResponse() {
    // Settled now: the callbacks leave the request before they run, so that a callback that
    // sends, cancels or polls again finds it finished.
    _remove = true;
    CallbackHandler onSuccess = std::exchange(_callbackHandler, nullptr);
    ErrorHandler onError = std::exchange(_errorHandler, nullptr);
    const HttpResponse response = std::move(_exchange->response);

    auto fail = [&](const std::string& why) {
        Log::Info("game server request failed: " + why);
        std::string text = NetErrorText();
        Log::Error(text);
        _error = NetError{NetError::ClientErrorCode, std::move(text), 1};
        if (onError) {
            onError();
        }
    };

    if (!response.Ok()) {
        fail(response.result == HttpResponse::Result::ProtocolError
                 ? "HTTP status " + std::to_string(response.status)
                 : "transport error: " + response.error);
        return;
    }
    std::optional<std::string> plain =
        _cryption ? _cryption->ConductDecrypt(response.body) : std::optional<std::string>();
    std::string parseError;
    std::optional<Response> envelope;
    if (plain) {
        envelope = FromJsonText<Response>(*plain, &parseError);
    } else {
        // A server that no longer knows the session cannot answer in its key: it refuses in
        // plain text. Only a refusal is taken so; a success must come in the key.
        envelope = FromJsonText<Response>(response.body);
        if (!envelope || envelope->status == "success") {
            fail("the reply does not decipher");
            return;
        }
    }
    if (!envelope) {
        fail("the reply is not an envelope: " + parseError);
        return;
    }
    if (envelope->status == "success") {
        if (onSuccess) {
            onSuccess(envelope->msg);
        }
        return;
    }
    std::optional<NetError> refusal = FromJsonText<NetError>(envelope->msg);
    if (!refusal) {
        fail("a refusal without an error record (status " + envelope->status + ")");
        return;
    }
    _error = std::move(refusal);
    if (onError) {
        onError();
    }
}

void Request::HandlerNetError(int code, std::string msg, int action) {
    _error = NetError{code, std::move(msg), action};
    if (_errorHandler) {
        ErrorHandler onError = _errorHandler;  // the handler may replace itself
        onError();
    }
}

std::string Request::NetErrorText() const {
    return _netErrorText ? _netErrorText() : std::string("net_error");
}

}  // namespace quox
