#include "online/Request.h"

#include <utility>

#include "platform/Log.h"
#include "save/ICryption.h"

namespace quox {

Request::Request(IHttpClient& http, std::optional<HttpRequest> request,
                 std::shared_ptr<ICryption> cryption)
    : RequestLife(http, std::move(request), std::move(cryption), FailureForm{}) {}

void Request::Settle(HttpResponse response) {
    // The callbacks leave the request before they run, so that a callback that sends, cancels
    // or polls again finds it settled.
    CallbackHandler onSuccess = std::exchange(_callbackHandler, nullptr);
    ErrorHandler onError = std::exchange(_errorHandler, nullptr);

    auto fail = [&](const std::string& why) {
        Log::Info("game server request failed: " + why);
        KeepReplyFailure();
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
        Cryption() ? Cryption()->ConductDecrypt(response.body) : std::optional<std::string>();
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
    KeepError(std::move(*refusal));
    if (onError) {
        onError();
    }
}

void Request::CallErrorHandler() {
    if (_errorHandler) {
        ErrorHandler onError = _errorHandler;  // the handler may replace itself
        onError();
    }
}

}  // namespace quox
