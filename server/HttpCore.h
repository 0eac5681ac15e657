#pragma once
// quox-server's HTTP/1.1 core: an event-driven server on a few threads, so that a connection
// costs a socket and a small buffer, not a thread. A slow peer holds nothing: the whole
// request (headers and body) must arrive within one deadline, whatever its pace, and an idle
// keep-alive connection only waits for its next request. Optionally serves https.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quox::server {

struct HttpRequest {
    // Header names compare without regard to case.
    struct CaseLess {
        bool operator()(std::string_view a, std::string_view b) const;
        using is_transparent = void;
    };

    std::string method;      // "GET", "POST", …
    std::string path;        // the target without its query
    // The client's address: the peer's, or, when the peer is a trusted proxy, the rightmost
    // entry of X-Forwarded-For (the address the proxy saw) when that is an IP address.
    std::string remoteAddr;
    std::map<std::string, std::string, CaseLess> headers;
    std::string body;
    // The part of the path after a prefix route's prefix ("" for exact routes).
    std::string rest;

    // The header's value, or "".
    std::string Header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

struct HttpCoreOptions {
    int threads = 4;              // threads that run the handlers
    size_t maxBodyBytes = 65536;  // a longer body gets 413 unread
    double requestSeconds = 10;   // the whole request must arrive within this
    double idleSeconds = 30;      // a keep-alive connection waits this long for a request
    int maxConnections = 16000;   // further connections are closed at once
    std::string tlsCert;          // PEM files; both set: https only
    std::string tlsKey;
    // IP addresses of the proxies in front: only a request from one of them says, in
    // X-Forwarded-For, whom it comes from. Anyone else's header is ignored.
    std::vector<std::string> trustedProxies;
};

class HttpCore {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // Called after every reply, on the thread that ran its handler (or that refused it), with
    // the time from the request's arrival to its reply.
    using Logger = std::function<void(const HttpRequest&, const HttpResponse&, double ms)>;

    explicit HttpCore(HttpCoreOptions options);
    ~HttpCore();
    HttpCore(const HttpCore&) = delete;
    HttpCore& operator=(const HttpCore&) = delete;

    // Answers method on exactly path.
    void Route(std::string method, std::string path, Handler handler);
    // Answers method on every path that starts with prefix; the request's rest is the
    // remainder. An exact route of the same path wins.
    void RoutePrefix(std::string method, std::string prefix, Handler handler);
    // Called before each handler, on its thread (e.g. to start a request's note).
    void SetBeforeHandler(std::function<void()> before);
    void SetLogger(Logger logger);

    // Binds host:port (port 0: a free one); the port bound, or none with error set (also for a
    // trusted proxy that is not an IP address). With TLS options set, loads the certificate
    // and key first.
    std::optional<int> Bind(const std::string& host, int port, std::string* error);
    bool Tls() const;
    // Serves until Stop; false when nothing was bound.
    bool Serve();
    // Takes no new connection, lets requests under way finish, closes idle connections and
    // ends Serve. Safe from any thread, any number of times.
    void Stop();
    // Connections open now.
    int Connections() const;
    // Reads input as all that one peer sends on a connection, answered on the calling thread
    // without a socket, and returns what the core wrote back until the connection closed:
    // the request reading for fuzzing and tests. Not while the core serves.
    std::string Exchange(std::string_view input);

    // The core's state, shared with its connections.
    struct Impl;

private:
    std::shared_ptr<Impl> _impl;
};

}  // namespace quox::server
