#include "online/ServiceRequest.h"

#include <utility>

#include "core/StringFormat.h"
#include "platform/Log.h"
#include "save/ICryption.h"
#include "core/ShellFaces.h"

namespace quox {

// The reply of the exchange, shared with the HTTP callback; abandoned once the request no
// longer reads it.
struct ServiceRequest::Exchange {
    std::optional<HttpResponse> response;
    bool abandoned = false;
};

ServiceRequest::ServiceRequest(IHttpClient& http, HttpRequest request,
                               std::shared_ptr<ICryption> cryption,
                               const ITexts* texts)
    : _http(http),
      _request(std::move(request)),
      _cryption(std::move(cryption)),
      _texts(texts),
      _exchange(std::make_shared<Exchange>()) {}

ServiceRequest::~ServiceRequest() {
    _exchange->abandoned = true;
}

void ServiceRequest::Send(float timeout) {
    if (_send || !_request) {
        return;
    }
    _send = true;
    _timeout = timeout;
    HttpRequest request = std::move(*_request);
    _request.reset();
    std::shared_ptr<Exchange> exchange = _exchange;
    _http.Send(std::move(request), [exchange](const HttpResponse& response) {
        if (!exchange->abandoned) {
            exchange->response = response;
        }
    });
}

void ServiceRequest::Poll(float elapsed) {
    if (_remove) {
        return;
    }
    if (!_exchange->response) {
        HandleTimeout(elapsed);
        return;
    }
    HandleResponse();
}

void ServiceRequest::Cancel() {
    _remove = true;
    _exchange->abandoned = true;
}

void ServiceRequest::HandleTimeout(float elapsed) {
    if (!_send) {
        return;
    }
    _timeout -= elapsed;
    if (_timeout > 0) {
        return;
    }
    // The callbacks stay attached, so the service keeps the error.
    _remove = true;
    _exchange->abandoned = true;
    const std::string text = NetErrorText();
    Log::Error("HandleTimeout:" + text);
    HandlerNetError(ServiceErrorCode, text, 1);
}

void ServiceRequest::HandleResponse() {
    const HttpResponse response = std::move(*_exchange->response);
    _exchange->response.reset();
    _exchange->abandoned = true;
    _remove = true;
    bool answered = false;
    if (response.Ok()) {
        std::optional<std::string> text =
            _cryption ? _cryption->ConductDecrypt(response.body) : response.body;
        answered = text && HandleAnswer(*text);
    }
    if (!answered) {
        // An HTTP error status, a transport error or a reply that is not an answer.
        const std::string text = NetErrorText();
        Log::Error("HandleResponse:" + text);
        HandlerNetError(ServiceErrorCode, text, 1);
    }
    DetachCallbacks();
}

void ServiceRequest::HandlerNetError(int code, std::string msg, int action) {
    _error = NetError{code, std::move(msg), action};
    CallErrorHandler(code);
}

std::string ServiceRequest::NetErrorText() const {
    return _texts != nullptr ? _texts->GetString("net_error") : std::string("net_error");
}

void ServiceRequest::PollAll(std::vector<std::shared_ptr<ServiceRequest>>& requests,
                             std::vector<ServiceRequest*>& remove, std::deque<NetError>& errors,
                             float elapsed) {
    // By index: a callback may send another request, which is polled in the same pass.
    for (size_t i = 0; i < requests.size(); ++i) {
        // Held here: a callback may grow the list.
        const std::shared_ptr<ServiceRequest> request = requests[i];
        request->Poll(elapsed);
        if (!request->Remove()) {
            continue;
        }
        if (request->HasCallbackHandler() && request->Error()) {
            const NetError& error = *request->Error();
            Log::Info(Format("id:{0}, msg:{1}", error.errorCode, error.errorMsg));
            errors.push_back(error);
        }
        remove.push_back(request.get());
    }
    for (ServiceRequest* done : remove) {
        std::erase_if(requests,
                      [done](const std::shared_ptr<ServiceRequest>& r) { return r.get() == done; });
    }
    remove.clear();
}

}  // namespace quox
