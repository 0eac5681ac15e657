/*
 * Runs an HTTP server on one Asio io_context that several threads may drive. Bind prepares TLS and
 * the listening socket, Serve starts the accept loop, and each accepted connection becomes a
 * Session that cycles through waiting, reading, handling and sending until it closes. Routes,
 * options, the connection count and the session map sit in Impl, which sessions share by
 * shared_ptr. Pending callbacks own a session, so it is destroyed once no further operation is
 * started. Stop closes the acceptor and the idle sessions, then polls until the count is zero and
 * the io_context runs dry.
 */
#include "server/HttpCore.h"

#include <sys/resource.h>

// Boost.Asio 1.81 uses std::exchange without including its header.
#include <utility>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cctype>
#include <chrono>
#include <mutex>
#include <strings.h>
#include <thread>
#include <unordered_map>

namespace quox::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

// The views need not end in a NUL, so only the common length is compared. On a tie the shorter
// name sorts first: "Host" against "HostName" compares 4 characters as equal, then 4 < 8 gives
// true. Without that step a name and its prefix would count as the same map key.
bool HttpRequest::CaseLess::operator()(std::string_view a, std::string_view b) const {
    const size_t n = std::min(a.size(), b.size());
    const int order = strncasecmp(a.data(), b.data(), n);
    return order != 0 ? order < 0 : a.size() < b.size();
}

// The lookup takes the string_view as it is because CaseLess is transparent. A missing header and
// one sent with an empty value both come back as "".
std::string HttpRequest::Header(std::string_view name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

namespace {

// The longest header block a request may send.
constexpr uint32_t kHeaderLimit = 16 * 1024;
// How often a stopping server looks whether its last connection has gone.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

// Options give seconds as doubles while the stream timers want whole clock ticks, so 0.5 becomes
// 500 ms and anything finer than a tick is cut off.
std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(s));
}

// A request target without its query.
std::string PathOf(beast::string_view target) {
    // Without a '?' find gives npos and substr keeps the whole text; "/a?b=1" becomes "/a".
    // Percent escapes are not decoded, so routes are compared with the path as it was sent.
    const std::string_view text(target.data(), target.size());
    return std::string(text.substr(0, text.find('?')));
}

// An address as text in one form for every peer: an IPv4 peer of an IPv6 socket as IPv4.
asio::ip::address Plain(const asio::ip::address& address) {
    // Trusted proxies, peers and forwarded entries all pass through here, so an address compares
    // equal whichever of the two forms it arrived in.
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address;
}

// The text as an IP address (surrounding blanks ignored), or none.
std::optional<asio::ip::address> ParseAddress(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // With two leading blanks, an 8-character address and one trailing blank, first is 2 and the
    // last non-blank is at 9, so 9 + 1 - 2 = 8 characters remain.
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    beast::error_code ec;
    const asio::ip::address address = asio::ip::make_address(std::string(text), ec);
    if (ec) {
        return std::nullopt;
    }
    return Plain(address);
}

// One registered route. With prefix set, path is only the beginning a request path must have;
// otherwise the two must be equal.
struct RouteEntry {
    std::string method;
    std::string path;
    bool prefix = false;
    HttpCore::Handler handler;
};

// What the core keeps of each connection to close it when the server stops.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    // Ends the connection if it is waiting for a request (never one being answered).
    virtual void CloseIfIdle() = 0;
};

}  // namespace

// State shared by HttpCore and its sessions. Accept and timer callbacks hold it by shared_ptr, so
// it stays alive as long as one of them is pending.
struct HttpCore::Impl : std::enable_shared_from_this<HttpCore::Impl> {
    explicit Impl(HttpCoreOptions o) : options(std::move(o)) {}

    HttpCoreOptions options;
    // Declared ahead of the acceptor and the timers, which are bound to it: members are destroyed
    // in reverse order, so it outlives them.
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    std::optional<asio::ssl::context> tls;
    // Read without a lock by the threads that handle requests, and Find returns pointers into it,
    // so routes have to be registered before Serve starts.
    std::vector<RouteEntry> routes;
    std::vector<asio::ip::address> proxies;  // the trusted proxies
    std::function<void()> before;
    Logger logger;
    bool bound = false;
    // Raised before a session is created and lowered by its destructor through Remove. Both the
    // connection limit and the end of a stop depend on the two staying paired.
    std::atomic<int> connections{0};
    // Goes from false to true once and is never reset, so a stopped core does not serve again.
    std::atomic<bool> stopping{false};
    std::mutex sessionsMutex;
    // Weak pointers, so that the map itself does not keep a finished connection alive; the raw
    // pointer is the key with which the destructor finds its entry.
    std::unordered_map<SessionBase*, std::weak_ptr<SessionBase>> sessions;
    std::optional<asio::steady_timer> retry;     // accept again after running out of files
    std::optional<asio::steady_timer> stopPoll;  // Serve ends once every connection is gone

    // An exact route ends the search at once; among prefixes the longest wins. For "/a/b/c",
    // prefix "/a/b/" (5) beats "/a/" (3) in whichever order they were added. The comparison is
    // strict, so of two equal prefixes the first registered stays. Null means no route matched.
    const RouteEntry* Find(std::string_view method, std::string_view path) const {
        const RouteEntry* best = nullptr;
        for (const RouteEntry& route : routes) {
            if (route.method != method) {
                continue;
            }
            if (!route.prefix && route.path == path) {
                return &route;
            }
            if (route.prefix && path.starts_with(route.path) &&
                (best == nullptr || route.path.size() > best->path.size())) {
                best = &route;
            }
        }
        return best;
    }

    // Whom a request from peer comes from: behind a trusted proxy the rightmost entry of the
    // last X-Forwarded-For field, when it is an IP address; else the peer.
    template <class Message>
    std::string Client(const std::string& peer, const Message& message) const {
        if (proxies.empty()) {
            return peer;
        }
        const std::optional<asio::ip::address> address = ParseAddress(peer);
        if (!address || std::find(proxies.begin(), proxies.end(), *address) == proxies.end()) {
            return peer;
        }
        beast::string_view forwarded;
        // The field may be repeated; the loop leaves the value of the last one. With no such field
        // the text stays empty, ParseAddress finds nothing and the peer is returned.
        for (auto [it, end] = message.equal_range("X-Forwarded-For"); it != end; ++it) {
            forwarded = it->value();
        }
        const std::string_view text(forwarded.data(), forwarded.size());
        // For "x, y" rfind gives 1, and substr(2) leaves " y", whose blank ParseAddress drops.
        // Entries further left are ignored, since the sender of the request could have written
        // them itself.
        const size_t comma = text.rfind(',');
        const std::optional<asio::ip::address> client =
            ParseAddress(comma == std::string_view::npos ? text : text.substr(comma + 1));
        return client ? client->to_string() : peer;
    }

    void Accept();
    void BeginStop();
    void PollStopped();
    void Add(const std::shared_ptr<SessionBase>& session) {
        std::lock_guard lock(sessionsMutex);
        sessions.emplace(session.get(), session);
    }
    // Called from the session's destructor, on whichever thread drops the last reference. The map
    // entry goes before the count falls, so a count of zero means no session is still registered.
    void Remove(SessionBase* session) {
        {
            std::lock_guard lock(sessionsMutex);
            sessions.erase(session);
        }
        connections.fetch_sub(1);
    }
};

namespace {

// A connection in memory, for HttpCore::Exchange: no deadlines, the end of its input is the
// peer's close.
using MemoryStream = beast::test::stream;

// One connection: waits for a request, reads it within the deadline, answers it, and either
// waits for the next one or closes. Stream is a TCP stream, a TLS stream over one, or a
// MemoryStream.
template <class Stream>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
public:
    template <class... Args>
    Session(std::shared_ptr<HttpCore::Impl> core, std::string remote, Args&&... args)
        : _core(std::move(core)), _remote(std::move(remote)), _stream(std::forward<Args>(args)...) {}

    ~Session() override { _core->Remove(this); }

    void Start() {
        if constexpr (kTls) {
            // The handshake gets a deadline of its own, equal to that of a request. If it fails,
            // the callback starts nothing, so the last reference goes and the connection closes
            // without a reply.
            Deadline(_core->options.requestSeconds);
            _stream.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) {
                                            self->WaitRequest();
                                        }
                                    });
        } else {
            WaitRequest();
        }
    }

    // Called from the thread that begins the stop, so the check of _idle is posted to the stream's
    // own executor, where the read callback also runs. Cancelling makes the waiting read finish
    // with an error, and its callback then calls Close.
    void CloseIfIdle() override {
        asio::post(_stream.get_executor(), [self = this->shared_from_this()] {
            if (self->_idle) {
                if constexpr (kMemory) {
                    self->_stream.close();
                } else {
                    self->Lowest().cancel();
                }
            }
        });
    }

private:
    static constexpr bool kTls = std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>;
    static constexpr bool kMemory = std::is_same_v<Stream, MemoryStream>;

    auto& Lowest() { return beast::get_lowest_layer(_stream); }

    // The time the next operation on the stream may take (a memory stream has no clock).
    void Deadline(double seconds) {
        if constexpr (!kMemory) {
            Lowest().expires_after(Seconds(seconds));
        }
    }

    // Waits up to the idle time for the first byte of a request.
    void WaitRequest() {
        // A stop passes over a connection that is busy. If it came while the reply was being
        // written, this check ends the connection instead of letting it wait for another request.
        if (_core->stopping) {
            Close();
            return;
        }
        if (_buffer.size() > 0) {  // the peer sent its next request already
            ReadHeader();
            return;
        }
        // True just while the read below is pending and cleared first in its callback, so
        // CloseIfIdle cannot cut off a request whose first bytes have been taken in.
        _idle = true;
        Deadline(_core->options.idleSeconds);
        _stream.async_read_some(_buffer.prepare(4096), [self = this->shared_from_this()](
                                                           beast::error_code ec, size_t n) {
            self->_idle = false;
            if (ec) {
                self->Close();
                return;
            }
            self->_buffer.commit(n);
            self->ReadHeader();
        });
    }

    // From the first byte on, the whole request must arrive within one deadline.
    void ReadHeader() {
        _start = SteadyClock::now();
        // A parser serves one message, so each request gets a new one. Bytes already in _buffer
        // are parsed before more are read from the stream.
        _parser.emplace();
        _parser->header_limit(kHeaderLimit);
        _parser->body_limit(_core->options.maxBodyBytes);
        Deadline(_core->options.requestSeconds);
        http::async_read_header(_stream, _buffer, *_parser,
                                [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                    self->OnHeader(ec);
                                });
    }

    void OnHeader(beast::error_code ec) {
        if (ec) {
            Refused(ec);
            return;
        }
        const auto& header = _parser->get();
        const auto length = _parser->content_length();
        // With a limit of 65536, a length of 65536 passes and 65537 is refused. A chunked body
        // announces no length; the parser's own body limit stops it during ReadBody, and Refused
        // turns that into the same 413.
        if (length && *length > _core->options.maxBodyBytes) {
            // Refused unread; the body may still be on its way, so the connection ends.
            Reply(413, "body too large", false);
            return;
        }
        // Such a client holds its body back until it is told to go on, so the interim reply must
        // be written before the body is read. The callback keeps interim alive because the write
        // refers to it until it completes.
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            auto interim = std::make_shared<http::response<http::empty_body>>(
                http::status::continue_, header.version());
            http::async_write(_stream, *interim,
                              [self = this->shared_from_this(), interim](beast::error_code e,
                                                                         size_t) {
                                  if (e) {
                                      self->Close();
                                      return;
                                  }
                                  self->ReadBody();
                              });
            return;
        }
        ReadBody();
    }

    // Sets no new deadline: the one from ReadHeader still runs, so sending the body slowly gains a
    // peer no extra time.
    void ReadBody() {
        http::async_read(_stream, _buffer, *_parser,
                         [self = this->shared_from_this()](beast::error_code ec, size_t) {
                             if (ec) {
                                 self->Refused(ec);
                                 return;
                             }
                             self->Handle();
                         });
    }

    // A request that could not be read: too long, malformed, or cut off. A peer that went
    // away or ran out of time gets nothing; the others get their refusal and the close.
    void Refused(beast::error_code ec) {
        // Each refusal passes false for keepAlive: after a failed read it is not known where the
        // next request would begin in the stream, so the connection cannot be reused.
        if (ec == http::error::body_limit ||
            (ec == http::error::bad_content_length && AnnouncesHugeBody())) {
            Reply(413, "body too large", false);
        } else if (ec == beast::error::timeout || ec == http::error::end_of_stream ||
                   ec == asio::error::eof || ec == asio::error::connection_reset ||
                   ec == asio::error::operation_aborted || ec == asio::ssl::error::stream_truncated) {
            Close();
        } else {
            Reply(400, "bad request", false);
        }
    }

    // Whether the unread header announces a length of digits too long for any number: too
    // long a body rather than a malformed one.
    bool AnnouncesHugeBody() const {
        const auto bytes = _buffer.data();
        // The parser has taken the fields before the failing one: it may come first.
        std::string head = "\r\n" + std::string(static_cast<const char*>(bytes.data()), bytes.size());
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const size_t at = head.find("\r\ncontent-length:");
        if (at == std::string::npos) {
            return false;
        }
        // The 17 skips "\r\n" (2) and "content-length:" (15). If nothing but blanks follow, i and
        // digits are both npos, the loop does not run and the difference is 0, hence false.
        size_t i = head.find_first_not_of(" \t", at + 17);
        const size_t digits = i;
        while (i < head.size() && std::isdigit(static_cast<unsigned char>(head[i]))) {
            ++i;
        }
        // The largest 64-bit number has 20 digits, so a shorter run always fits. The line must end
        // right after the digits; "123x" or a number followed by a blank stays a malformed length
        // and gets 400.
        return i - digits >= 20 && head.compare(i, 2, "\r\n") == 0;
    }

    // Moves the body out of the parser's message, so it is called once per request. The header
    // stays behind, and Handle still reads the keep-alive choice from it.
    HttpRequest Request() {
        HttpRequest request;
        auto& message = _parser->get();
        request.method = std::string(message.method_string());
        request.path = PathOf(message.target());
        request.remoteAddr = _core->Client(_remote, message);
        for (const auto& field : message) {
            // emplace keeps the first value when a header name is repeated, also in different
            // case; later ones are dropped.
            request.headers.emplace(std::string(field.name_string()), std::string(field.value()));
        }
        request.body = std::move(message.body());
        return request;
    }

    // Runs the handler directly on the thread that finished the read, so a slow handler occupies
    // one of the server's threads for as long as it takes.
    void Handle() {
        HttpRequest request = Request();
        HttpResponse response;
        const RouteEntry* route = _core->Find(request.method, request.path);
        if (route == nullptr) {
            response.status = 404;
            response.body = "not found";
        } else {
            if (route->prefix) {
                // Find has checked that the path starts with the prefix, so substr stays in range:
                // "/a/" on "/a/x" leaves "x", and on "/a/" itself "".
                request.rest = request.path.substr(route->path.size());
            }
            if (_core->before) {
                _core->before();
            }
            try {
                route->handler(request, response);
            } catch (const std::exception&) {
                // Replaces the whole response, so nothing the handler filled in before it threw
                // reaches the client.
                response = HttpResponse{500, "text/plain; charset=utf-8", "internal error"};
            }
        }
        Send(request, std::move(response), _parser->get().keep_alive());
    }

    // Answers a request refused before its handler (the request as far as it was read).
    void Reply(int status, std::string text, bool keepAlive) {
        HttpRequest request;
        // A request that failed within its header has no reliable method or target; the logger
        // then sees both empty.
        if (_parser && _parser->is_header_done()) {
            request.method = std::string(_parser->get().method_string());
            request.path = PathOf(_parser->get().target());
        }
        request.remoteAddr = _remote;
        Send(request, HttpResponse{status, "text/plain; charset=utf-8", std::move(text)},
             keepAlive);
    }

    // The single way out for handled and refused requests alike. The logger runs before the write
    // begins, while response still has its body, so ms does not include the time to send it.
    void Send(const HttpRequest& request, HttpResponse response, bool keepAlive) {
        if (_core->logger) {
            const double ms =
                std::chrono::duration<double, std::milli>(SteadyClock::now() - _start).count();
            _core->logger(request, response, ms);
        }
        // While the server stops, even a client that asked for keep-alive is told that the
        // connection closes, and the callback below closes it.
        keepAlive = keepAlive && !_core->stopping;
        const unsigned version = _parser && _parser->is_header_done() ? _parser->get().version() : 11;
        _reply = {};
        // Goes before keep_alive, whose effect depends on the version: 1.1 stays open unless told
        // otherwise, 1.0 closes unless told otherwise. 11 stands for HTTP/1.1, used when the
        // request's header was not read to its end.
        _reply.version(version);
        _reply.result(static_cast<unsigned>(response.status));
        _reply.set(http::field::content_type, response.contentType);
        _reply.body() = std::move(response.body);
        _reply.keep_alive(keepAlive);
        // Derives Content-Length from the body, so the body must be in place first.
        _reply.prepare_payload();
        // Starts the time afresh for the write, so the time a handler took does not count against
        // sending its answer.
        Deadline(_core->options.requestSeconds);
        http::async_write(_stream, _reply,
                          [self = this->shared_from_this(), keepAlive](beast::error_code ec,
                                                                      size_t) {
                              if (ec || !keepAlive) {
                                  self->Close();
                                  return;
                              }
                              self->_parser.reset();
                              self->WaitRequest();
                          });
    }

    void Close() {
        if constexpr (kMemory) {
            _stream.close();
        } else if constexpr (kTls) {
            // Closing TLS exchanges messages with the peer; a peer that does not answer is given
            // one second. The socket closes whatever the outcome, as the callback ignores the
            // error.
            Deadline(1);
            _stream.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                self->Lowest().close();
            });
        } else {
            beast::error_code ignored;
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
            Lowest().close();
        }
    }

    // Declared before _stream and so destroyed after it: the stream works on the io_context inside
    // Impl.
    std::shared_ptr<HttpCore::Impl> _core;
    std::string _remote;
    Stream _stream;
    // May hold the start of the next request after the current one was parsed, so it lives as long
    // as the connection. It is flat, so AnnouncesHugeBody can read its content as one block.
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    // A member rather than a local of Send, because the asynchronous write reads from it after
    // Send has returned.
    http::response<http::string_body> _reply;
    SteadyClock::time_point _start = SteadyClock::now();
    bool _idle = false;
};

}  // namespace

void HttpCore::Impl::Accept() {
    // The strand becomes the executor of the new socket, so the callbacks of one connection do not
    // run at the same time even with several threads. One accept is pending at a time; the next is
    // started at the end of this callback.
    acceptor.async_accept(asio::make_strand(ioc), [self = shared_from_this()](
                                                      beast::error_code ec, tcp::socket socket) {
        // An accept may have succeeded just before the acceptor was closed; the second test
        // catches that case, and the new socket closes as it goes out of scope.
        if (ec == asio::error::operation_aborted || !self->acceptor.is_open()) {
            return;
        }
        if (ec) {
            // Out of file descriptors or the like: try again shortly rather than spin.
            self->retry.emplace(self->ioc, std::chrono::milliseconds(50));
            self->retry->async_wait([self](beast::error_code e) {
                if (!e) {
                    self->Accept();
                }
            });
            return;
        }
        if (self->connections.load() >= self->options.maxConnections) {
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            self->connections.fetch_add(1);
            beast::error_code addressError;
            const tcp::endpoint peer = socket.remote_endpoint(addressError);
            // A peer that is already gone has no address to ask for; it is served under an empty
            // one until its read fails.
            std::string remote = addressError ? std::string() : Plain(peer.address()).to_string();
            std::shared_ptr<SessionBase> session;
            if (self->tls) {
                auto tlsSession = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                    self, std::move(remote), std::move(socket), *self->tls);
                self->Add(tlsSession);
                tlsSession->Start();
            } else {
                auto plain = std::make_shared<Session<beast::tcp_stream>>(self, std::move(remote),
                                                                          std::move(socket));
                self->Add(plain);
                plain->Start();
            }
        }
        self->Accept();
    });
}

// Runs on a thread of the io_context, posted there by Stop. Closing the acceptor makes the pending
// accept finish with operation_aborted, and cancelling retry keeps a delayed one from starting.
void HttpCore::Impl::BeginStop() {
    beast::error_code ignored;
    acceptor.close(ignored);
    if (retry) {
        retry->cancel();
    }
    // The strong references are gathered under the lock but used and dropped after it. If one of
    // them is the last, the session's destructor calls Remove, which takes the same mutex and
    // would deadlock inside the block.
    std::vector<std::shared_ptr<SessionBase>> open;
    {
        std::lock_guard lock(sessionsMutex);
        for (auto& [raw, weak] : sessions) {
            if (auto session = weak.lock()) {
                open.push_back(std::move(session));
            }
        }
    }
    for (const auto& session : open) {
        session->CloseIfIdle();
    }
    stopPoll.emplace(ioc);
    PollStopped();
}

void HttpCore::Impl::PollStopped() {
    if (connections.load() == 0) {
        return;  // nothing left to run: Serve returns
    }
    stopPoll->expires_after(kStopPoll);
    stopPoll->async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) {
            self->PollStopped();
        }
    });
}

HttpCore::HttpCore(HttpCoreOptions options) : _impl(std::make_shared<Impl>(std::move(options))) {}

HttpCore::~HttpCore() {
    Stop();
}

void HttpCore::Route(std::string method, std::string path, Handler handler) {
    _impl->routes.push_back({std::move(method), std::move(path), false, std::move(handler)});
}

void HttpCore::RoutePrefix(std::string method, std::string prefix, Handler handler) {
    _impl->routes.push_back({std::move(method), std::move(prefix), true, std::move(handler)});
}

void HttpCore::SetBeforeHandler(std::function<void()> before) {
    _impl->before = std::move(before);
}

void HttpCore::SetLogger(Logger logger) {
    _impl->logger = std::move(logger);
}

// error must point to a string, since each failure writes to it. Proxies and TLS files are checked
// before a socket is opened, and the proxy list is rebuilt on each call so that a second attempt
// does not add to the first.
std::optional<int> HttpCore::Bind(const std::string& host, int port, std::string* error) {
    Impl& core = *_impl;
    const HttpCoreOptions& options = core.options;
    core.proxies.clear();
    for (const std::string& proxy : options.trustedProxies) {
        const std::optional<asio::ip::address> address = ParseAddress(proxy);
        if (!address) {
            *error = "the trusted proxy " + proxy + " is not an IP address";
            return std::nullopt;
        }
        core.proxies.push_back(*address);
    }
    if (!options.tlsCert.empty() || !options.tlsKey.empty()) {
        if (options.tlsCert.empty() || options.tlsKey.empty()) {
            *error = "https needs both a certificate and its key";
            return std::nullopt;
        }
        core.tls.emplace(asio::ssl::context::tls_server);
        // Rules out the versions up to TLS 1.1, leaving 1.2 and newer.
        core.tls->set_options(asio::ssl::context::default_workarounds |
                              asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                              asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
        beast::error_code ec;
        core.tls->use_certificate_chain_file(options.tlsCert, ec);
        if (!ec) {
            core.tls->use_private_key_file(options.tlsKey, asio::ssl::context::pem, ec);
        }
        if (ec) {
            *error = "cannot load the TLS certificate or key: " + ec.message();
            core.tls.reset();
            return std::nullopt;
        }
    }

    // Every connection is a file: take what the system allows, and keep a margin for the
    // store and the log.
    rlimit files{};
    // A process may raise its soft limit up to the hard one without privileges. Failure is not
    // reported; the limit is read again below and whatever holds then is used.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        // A limit of 1024 leaves room for 1024 - 64 = 960 connections. Limits under 128 count as
        // 128, so the result is at least 64 and the subtraction cannot wrap around.
        const int room = static_cast<int>(std::max<rlim_t>(files.rlim_cur, 128) - 64);
        core.options.maxConnections = std::min(core.options.maxConnections, room);
    }

    beast::error_code ec;
    tcp::resolver resolver(core.ioc);
    auto endpoints = resolver.resolve(host, std::to_string(port), ec);
    if (ec || endpoints.empty()) {
        *error = "cannot resolve " + host + (ec ? ": " + ec.message() : std::string());
        return std::nullopt;
    }
    // Only the first address the name resolves to is used.
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    core.acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        // Must come before bind to have effect; it lets a restarted server take its port while old
        // connections still linger in the system.
        core.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        core.acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        core.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        *error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        beast::error_code ignored;
        // An acceptor that stayed open would make the next Bind fail at open.
        core.acceptor.close(ignored);
        return std::nullopt;
    }
    core.bound = true;
    // Asks the socket rather than returning the port passed in, because for port 0 the system
    // chose one.
    return static_cast<int>(core.acceptor.local_endpoint().port());
}

bool HttpCore::Tls() const {
    return _impl->tls.has_value();
}

bool HttpCore::Serve() {
    Impl& core = *_impl;
    if (!core.bound || core.stopping) {
        return false;
    }
    // Gives the io_context its first work; without it run would return at once.
    core.Accept();
    const int threads = std::max(1, core.options.threads);
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads - 1));
    // The calling thread is one of the workers, so 4 threads means 3 in the pool. They use core by
    // reference, which holds because all are joined before Serve returns.
    for (int i = 1; i < threads; ++i) {
        pool.emplace_back([&core] { core.ioc.run(); });
    }
    core.ioc.run();
    for (std::thread& thread : pool) {
        thread.join();
    }
    return true;
}

void HttpCore::Stop() {
    // exchange returns the old value, so only the first call posts BeginStop. The flag itself
    // takes effect at once, before the posted work runs.
    if (_impl->stopping.exchange(true)) {
        return;
    }
    // Weakly held: a stop posted to a server that never serves must not keep it alive.
    asio::post(_impl->ioc, [weak = std::weak_ptr<Impl>(_impl)] {
        if (auto core = weak.lock()) {
            core->BeginStop();
        }
    });
}

// Takes Accept's place for one connection in memory: it counts and registers the session the same
// way, so the destructor's Remove balances out. The peer is named as the loopback address. After
// Stop the session closes immediately and the result is empty.
std::string HttpCore::Exchange(std::string_view input) {
    Impl& core = *_impl;
    MemoryStream local(core.ioc);
    MemoryStream peer = beast::test::connect(local);
    local.append(beast::string_view(input.data(), input.size()));
    local.close_remote();  // the peer has sent all it will send
    core.connections.fetch_add(1);
    auto session = std::make_shared<Session<MemoryStream>>(_impl, "127.0.0.1", std::move(local));
    core.Add(session);
    session->Start();
    // Leaves the pending callbacks as the session's only owners, so it ends within run, as an
    // accepted connection does.
    session.reset();
    // A run that ended for lack of work leaves the io_context stopped; without restart a second
    // Exchange would return before reading anything.
    core.ioc.restart();
    core.ioc.run();
    return std::string(peer.str());
}

int HttpCore::Connections() const {
    return _impl->connections.load();
}

}  // namespace quox::server
