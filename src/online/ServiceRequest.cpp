/*
 * Settles a finished exchange: the body is deciphered and offered to HandleAnswer, and whatever
 * yields no answer ends in the error callback.
 */
#include "online/ServiceRequest.h"

#include <optional>
#include <utility>

#include "core/ShellFaces.h"
#include "save/ICryption.h"

namespace quox {

ServiceRequest::ServiceRequest(IHttpClient& http, HttpRequest request,
                               std::shared_ptr<ICryption> cryption, const ITexts* texts)
    : RequestLife(http, std::move(request), std::move(cryption),
                  FailureForm{ServiceErrorCode, "HandleTimeout:", "HandleResponse:"}) {
    if (texts != nullptr) {
        SetNetErrorText([texts] { return texts->GetString("net_error"); });
    }
}

void ServiceRequest::Settle(HttpResponse response) {
    bool answered = false;
    if (response.Ok()) {
        std::optional<std::string> text =
            Cryption() ? Cryption()->ConductDecrypt(response.body) : std::move(response.body);
        // Text that could not be deciphered never reaches HandleAnswer.
        answered = text && HandleAnswer(*text);
    }
    if (!answered) {
        // An HTTP error status, a transport error or a reply that is not an answer.
        KeepReplyFailure();
        CallErrorHandler();
    }
    // Detached last, after either callback has run; PollAll then finds no handler and does not
    // queue a reply failure as an error.
    DetachCallbacks();
}

}  // namespace quox
