#pragma once
// One signed form request to the real-name verification and risk-control service, on the
// shared request life (sent with a countdown, polled once per frame by the service that sent
// it, settled exactly once: an answer, a failure, a time-out or a cancel). Transport errors,
// HTTP error statuses, unreadable replies and time-outs all become the error code 1001.

#include <memory>
#include <string>

#include "online/RequestLife.h"

namespace quox {

class ITexts;

class ServiceRequest : public RequestLife {
public:
    // The error code of every failure on the client's side.
    static constexpr int ServiceErrorCode = 1001;

    // A request to send through http (borrowed) whose reply is deciphered with cryption;
    // texts (borrowed, may be none) gives the localised "net_error".
    ServiceRequest(IHttpClient& http, HttpRequest request, std::shared_ptr<ICryption> cryption,
                   const ITexts* texts);

protected:
    // Runs the callback the answer text calls for; false when the text is not an answer.
    virtual bool HandleAnswer(const std::string& text) = 0;
    // Forgets both callbacks.
    virtual void DetachCallbacks() = 0;

private:
    void Settle(HttpResponse response) override;
};

}  // namespace quox
