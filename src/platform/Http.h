#pragma once
// Asynchronous HTTP, polled once per frame on the frame thread. Each request ends in
// exactly one call of its completion callback.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quox {

struct HttpRequest {
    enum class Method { Get = 0, Post = 1 };
    Method method = Method::Get;
    std::string url;
    std::string body;                            // raw body for POST
    std::map<std::string, std::string> headers;  // sent as given
    int timeoutSeconds = 10;                     // whole seconds; 0 = no limit
};

struct HttpResponse {
    enum class Result {
        Success = 0,         // a reply with a 2xx status
        ProtocolError = 1,   // a reply with a status outside 2xx
        ConnectionError = 2  // no reply: refused, unreachable, timed out, TLS failure
    };
    Result result = Result::ConnectionError;
    int status = 0;     // HTTP status code, 0 when there was no reply
    std::string body;   // reply body text (also for ProtocolError)
    std::string error;  // transport error text for ConnectionError

    bool Ok() const { return result == Result::Success; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Starts a request; the callback runs from a later Poll, never from inside Send.
    virtual void Send(HttpRequest request, HttpCallback done) = 0;
    // Advances transfers and runs the callbacks of finished ones. Called once per frame.
    virtual void Poll() = 0;
    // Requests started and not yet finished.
    virtual int InFlight() const = 0;
};

// libcurl multi interface; TLS peers and host names are verified; http and https only.
// Destroying the client abandons the requests in flight: their callbacks never run.
// A callback must not destroy the client that runs it.
std::unique_ptr<IHttpClient> MakeCurlHttpClient();

// A scripted client for unit tests: requests are recorded, answers queued by URL.
class FakeHttpClient final : public IHttpClient {
public:
    struct Sent {
        HttpRequest request;
        HttpCallback done;
    };
    // Records the request; it waits until a test answers it.
    void Send(HttpRequest request, HttpCallback done) override;
    // Runs the callbacks of the requests answered before this call.
    void Poll() override;
    // Requests not yet answered plus answered ones whose callback has not run yet.
    int InFlight() const override { return static_cast<int>(_pending.size() + _ready.size()); }

    // Answers the oldest pending request whose URL starts with prefix at the next Poll;
    // false when none is pending.
    bool Answer(const std::string& urlPrefix, HttpResponse response);
    // Every request sent so far, oldest first.
    const std::vector<HttpRequest>& History() const { return _history; }

private:
    std::vector<Sent> _pending;
    std::vector<std::pair<HttpCallback, HttpResponse>> _ready;
    std::vector<HttpRequest> _history;
};

}  // namespace quox
