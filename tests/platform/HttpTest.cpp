/*
 * Runs the curl client against a real HTTP server in a background thread, and the fake client
 * against answers given by hand. Both keep one contract: a callback runs inside a later Poll, not
 * inside Send, and InFlight counts the requests whose callback has not begun. Many curl tests go
 * through Exchange, which sends, polls until the reply is there and checks that contract. The
 * others call Send and Poll themselves to test order, sending from a callback and destruction.
 * Server handlers run on other threads and share atomic members with the test.
 */
#include "platform/Http.h"

// Debian builds libcpp-httplib with these; the header must see the same to match its layout.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace quox {
namespace {

using namespace std::chrono_literals;
using Result = HttpResponse::Result;

// Polls as a frame loop would, with a short sleep, until done() or a few seconds pass.
bool PollUntil(IHttpClient& client, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 5000ms) {
    // The steady clock is used so that a change of the system time can neither cut the wait short
    // nor stretch it.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before each Poll, so one that already holds returns true without
    // polling. Running out of time returns false, and the caller decides whether that fails the
    // test.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A loopback port that is bound but not listening, so a connection to it is refused and no
// other program can take it while the test runs.
class RefusingPort {
public:
    RefusingPort() : _fd(socket(AF_INET, SOCK_STREAM, 0)) {
        // Zeroing the address leaves the port at 0, which asks the system for a free one.
        // getsockname then reads back the number that was picked.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // If any of these steps fails, the port stays 0, and the test checks for that before it
        // uses the number.
        if (_fd >= 0 && bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            _port = ntohs(address.sin_port);
        }
    }
    ~RefusingPort() {
        if (_fd >= 0) {
            close(_fd);
        }
    }
    // The destructor closes the descriptor, so a copy would close the same number a second time.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int Port() const { return _port; }

private:
    int _fd;
    int _port = 0;
};

// A real HTTP server on 127.0.0.1 in a background thread.
class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A proxy from the environment must not see loopback test traffic.
        setenv("no_proxy", "*", 1);

        // The handlers are registered before the listening thread starts, so the routes do not
        // change while requests are being served.
        _server.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            ++_hits;
            res.set_content("hello 你好", "text/plain; charset=utf-8");
        });
        _server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++_hits;
            nlohmann::json reply;
            reply["method"] = req.method;
            // dump() throws on text that is not valid UTF-8, so bodies posted to this route have
            // to be valid UTF-8.
            reply["body"] = req.body;
            for (const char* name : {"Content-Type", "token", "url"}) {
                // A header that did not arrive is left out of the reply, so it cannot be mistaken
                // for one that arrived empty.
                if (req.has_header(name)) {
                    reply["headers"][name] = req.get_header_value(name);
                }
            }
            res.set_content(reply.dump(), "application/json");
        });
        _server.Get(R"(/status/(\d+))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        ++_hits;
                        res.status = std::stoi(req.matches[1].str());
                        res.set_content("status body " + req.matches[1].str(), "text/plain");
                    });
        // Answers after 2.5 s, or at once when the test is over.
        auto slow = [this](const httplib::Request&, httplib::Response& res) {
            ++_hits;
            for (int i = 0; i < 250 && !_stopping; ++i) {
                std::this_thread::sleep_for(10ms);
            }
            res.set_content("late", "text/plain");
        };
        _server.Get("/slow", slow);
        _server.Post("/slow", slow);

        // Binding comes before the thread starts, so the port number is known here and Url can use
        // it. The system picks the port, which lets several test processes run side by side.
        _port = _server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(_port, 0);
        _thread = std::thread([this] { _server.listen_after_bind(); });
        const auto end = std::chrono::steady_clock::now() + 3s;
        // The thread needs a moment to enter its loop. It gets up to three seconds before the
        // check below fails the test.
        while (!_server.is_running() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(_server.is_running());
    }

    void TearDown() override {
        // The order matters. The flag releases handlers that are still waiting, stop() ends the
        // listening loop, and only then can join() return; joining first would wait for a loop
        // nobody ends.
        _stopping = true;
        _server.stop();
        // The thread was not started if setup failed at the port, and joining it then would throw.
        if (_thread.joinable()) {
            _thread.join();
        }
        unsetenv("no_proxy");
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    // Sends one request and polls until its single callback ran.
    HttpResponse Exchange(IHttpClient& client, HttpRequest request) {
        int calls = 0;
        HttpResponse got;
        client.Send(std::move(request), [&](const HttpResponse& response) {
            ++calls;
            got = response;
        });
        // This holds for requests that fail at once as well: a refused header is reported through
        // Poll like a network error.
        EXPECT_EQ(calls, 0) << "callback ran inside Send";
        // Expects a client with nothing else under way, since an earlier unfinished request would
        // be counted too.
        EXPECT_EQ(client.InFlight(), 1);
        EXPECT_TRUE(PollUntil(client, [&] { return calls > 0; }));
        // A few more polls after the reply give a wrongly repeated callback the chance to show up
        // in the count.
        for (int i = 0; i < 5; ++i) {
            client.Poll();
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(client.InFlight(), 0);
        return got;
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    // Set by the test thread and read by waiting handlers, hence atomic.
    std::atomic<bool> _stopping{false};
    // Counts requests that reached one of the handlers, which lets a test prove that a refused one
    // did not.
    std::atomic<int> _hits{0};
};

TEST_F(CurlHttpClientTest, GetReturnsStatusAndBody) {
    auto client = MakeCurlHttpClient();
    HttpRequest request;
    request.url = Url("/hello");
    const HttpResponse response = Exchange(*client, request);
    EXPECT_EQ(response.result, Result::Success);
    EXPECT_TRUE(response.Ok());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello 你好");
    EXPECT_EQ(response.error, "");
}

TEST_F(CurlHttpClientTest, PostSendsTheRawBodyAndTheHeadersAsGiven) {
    auto client = MakeCurlHttpClient();
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = Url("/echo");
    // The plus, slash, equals sign, line break and Chinese characters would all be changed by form
    // encoding, so an equal echo shows that the bytes went out untouched.
    request.body = "U2FsdGVk+/=\n加密的内容";
    // libcurl gives a POST a form content type of its own unless one is supplied, so the first
    // header also tests that ours takes its place.
    request.headers = {{"Content-Type", "application/json;charset=utf-8"},
                       {"token", "tok-123"},
                       {"url", "connect"}};
    const HttpResponse response = Exchange(*client, request);
    ASSERT_EQ(response.result, Result::Success) << response.error;
    const nlohmann::json echo = nlohmann::json::parse(response.body);
    EXPECT_EQ(echo["method"], "POST");
    EXPECT_EQ(echo["body"], request.body);
    EXPECT_EQ(echo["headers"]["Content-Type"], "application/json;charset=utf-8");
    EXPECT_EQ(echo["headers"]["token"], "tok-123");
    EXPECT_EQ(echo["headers"]["url"], "connect");

    // An empty body is a case of its own: the request still has to go out as a POST, and complete,
    // with nothing in it.
    request.body.clear();
    request.headers = {{"url", "checkaudit"}};
    const HttpResponse empty = Exchange(*client, request);
    ASSERT_EQ(empty.result, Result::Success) << empty.error;
    EXPECT_EQ(nlohmann::json::parse(empty.body)["body"], "");
}

TEST_F(CurlHttpClientTest, StatusDecidesBetweenSuccessAndProtocolErrorAndKeepsTheBody) {
    // 299 marks the upper end of success. Redirect codes are not in the table, so no result is
    // fixed for them here.
    const std::vector<std::pair<int, Result>> cases = {
        {200, Result::Success},       {201, Result::Success},       {299, Result::Success},
        {400, Result::ProtocolError}, {404, Result::ProtocolError}, {500, Result::ProtocolError},
        {503, Result::ProtocolError}};
    auto client = MakeCurlHttpClient();
    for (const auto& [status, expected] : cases) {
        HttpRequest request;
        request.url = Url("/status/" + std::to_string(status));
        LogCapture log;
        const HttpResponse response = Exchange(*client, request);
        EXPECT_EQ(response.result, expected) << status;
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, "status body " + std::to_string(status));
        // An error status is still a reply, and the client writes no log line for it. Only the
        // failures without a reply, tested next, are logged.
        EXPECT_TRUE(log.Lines().empty()) << log.Joined();
    }
}

TEST_F(CurlHttpClientTest, NoReplyIsAConnectionErrorLoggedWithoutTheQuery) {
    RefusingPort refusing;
    ASSERT_GT(refusing.Port(), 0);
    const std::string refusedBase = "http://127.0.0.1:" + std::to_string(refusing.Port());
    // The same port speaks plain HTTP, so an https request connects and then fails in the TLS
    // handshake.
    const std::string tlsBase = "https://127.0.0.1:" + std::to_string(_port);

    // loggedUrl is the address without its query, as the log must show it. errorPart is a piece of
    // text the error must contain, so the rest of the wording stays free.
    struct Case {
        const char* name;
        HttpRequest request;
        std::string loggedUrl;
        std::string errorPart;
    };
    HttpRequest refused;
    refused.url = refusedBase + "/json/?token=secret";
    HttpRequest timedOut;
    timedOut.url = Url("/slow?token=secret");
    // One second is well below the 2.5 seconds the handler waits, so the limit is reached first.
    timedOut.timeoutSeconds = 1;
    HttpRequest tls;
    tls.url = tlsBase + "/hello?token=secret";
    HttpRequest scheme;
    // libcurl itself can read file URLs. The result must be an error with an empty body, so a
    // local file cannot come back as a reply.
    scheme.url = "file:///etc/passwd?token=secret";
    HttpRequest injected;
    injected.method = HttpRequest::Method::Post;
    injected.url = Url("/echo?token=secret");
    // Written out as it is, this value would end its own header and start a second one named
    // X-Admin.
    injected.headers = {{"token", "abc\r\nX-Admin: 1"}};
    const std::vector<Case> cases = {
        {"refused", refused, refusedBase + "/json/", "connect"},
        {"timed out", timedOut, Url("/slow"), "timed out"},
        {"tls handshake", tls, tlsBase + "/hello", "SSL"},
        {"not http", scheme, "file:///etc/passwd", "file"},
        {"header with a line break", injected, Url("/echo"), "token"},
    };

    auto client = MakeCurlHttpClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken for each case because earlier ones do reach the server: the timed-out request, for
        // instance, counts as a hit.
        const int hitsBefore = _hits;
        LogCapture log;
        const HttpResponse response = Exchange(*client, c.request);
        EXPECT_EQ(response.result, Result::ConnectionError);
        EXPECT_FALSE(response.Ok());
        EXPECT_EQ(response.status, 0);
        EXPECT_EQ(response.body, "");
        EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << response.error;

        ASSERT_EQ(log.Lines().size(), 1u) << log.Joined();
        const LogLine& line = log.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_NE(line.text.find(c.loggedUrl), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(response.error), std::string::npos) << line.text;
        // "secret" occurs only in the query. The line also contains the error text, so the query
        // has to be missing from both.
        EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
        if (std::string(c.name) == "header with a line break") {
            EXPECT_EQ(_hits, hitsBefore) << "a refused request reached the server";
        }
    }
}

TEST_F(CurlHttpClientTest, CallbacksRunOnlyFromPollAndMaySendAgain) {
    auto client = MakeCurlHttpClient();
    std::vector<std::string> events;
    // Starts at -1 so that a callback that did not run cannot pass for a count of zero.
    int inFlightInCallback = -1;
    HttpRequest first;
    first.url = Url("/hello");
    client->Send(first, [&](const HttpResponse& response) {
        events.push_back("first " + std::to_string(response.status));
        // Read before the second Send. The first request has already left the count when its
        // callback runs, so this gives 0.
        inFlightInCallback = client->InFlight();
        HttpRequest second;
        second.url = Url("/status/404");
        client->Send(second, [&](const HttpResponse& inner) {
            events.push_back("second " + std::to_string(inner.status));
        });
        events.push_back("sent second");
    });

    // The server answers meanwhile, but nothing is delivered until the game polls.
    std::this_thread::sleep_for(200ms);
    // The events are still empty after 200 ms without a Poll, although a loopback reply takes far
    // less.
    EXPECT_TRUE(events.empty());

    ASSERT_TRUE(PollUntil(*client, [&] { return events.size() == 3; }));
    // "sent second" stands before "second 404" because a Send inside a callback returns first, and
    // its own callback waits for a later step.
    EXPECT_EQ(events, (std::vector<std::string>{"first 200", "sent second", "second 404"}));
    EXPECT_EQ(inFlightInCallback, 0);
    EXPECT_EQ(client->InFlight(), 0);
}

// libcurl is loaded on the first request (each test is a process of its own, so here it is
// not in yet): requests sent meanwhile are counted in flight, wait for it, and each ends once;
// a header that would smuggle another line is refused, never sent.
TEST_F(CurlHttpClientTest, RequestsSentBeforeTheLibraryIsInEachEndOnceAndBadHeadersAreRefused) {
    auto client = MakeCurlHttpClient();
    std::vector<int> calls(3, 0);
    std::vector<HttpResponse> got(3);
    auto keep = [&](int i) {
        // The index is captured by value because it is a parameter of keep and is gone when the
        // callback runs. The two vectors outlive the callbacks and are captured by reference.
        return [&, i](const HttpResponse& response) {
            ++calls[static_cast<size_t>(i)];
            got[static_cast<size_t>(i)] = response;
        };
    };
    HttpRequest hello;
    hello.url = Url("/hello");
    HttpRequest smuggling;
    smuggling.url = Url("/hello");
    smuggling.headers = {{"X-Tag", "a\r\nInjected: b"}};
    HttpRequest missing;
    missing.url = Url("/status/404");
    // There is no Poll between the three calls, so all of them have to be held by the client at
    // the same time.
    client->Send(hello, keep(0));
    client->Send(smuggling, keep(1));
    client->Send(missing, keep(2));
    // The refused request counts as well until a Poll delivers its error.
    EXPECT_EQ(client->InFlight(), 3);
    // The comparison is exact, so a callback that ran twice would keep it from becoming true and
    // the wait would time out.
    ASSERT_TRUE(PollUntil(*client, [&] { return calls == std::vector<int>{1, 1, 1}; }));
    for (int i = 0; i < 5; ++i)
        client->Poll();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(got[0].status, 200);
    EXPECT_EQ(got[1].result, Result::ConnectionError);
    EXPECT_NE(got[1].error.find("refused header \"X-Tag\""), std::string::npos) << got[1].error;
    EXPECT_EQ(got[2].result, Result::ProtocolError);
    EXPECT_EQ(got[2].status, 404);
    EXPECT_EQ(_hits, 2) << "the refused request never reached the server";
    EXPECT_EQ(client->InFlight(), 0);
}

TEST_F(CurlHttpClientTest, DestroyingTheClientDropsCallbacksOfRequestsInFlight) {
    // Declared outside the block, so a callback that ran during or after the client's destruction
    // would still count into a living variable.
    int calls = 0;
    {
        auto client = MakeCurlHttpClient();
        HttpRequest slow;
        slow.url = Url("/slow");
        HttpRequest post;
        post.method = HttpRequest::Method::Post;
        post.url = Url("/slow");
        post.headers = {{"Content-Type", "application/octet-stream"}};
        post.body = std::string(100000, 'x');
        client->Send(slow, [&](const HttpResponse&) { ++calls; });
        client->Send(post, [&](const HttpResponse&) { ++calls; });
        // Both are under way at the server when the client goes.
        ASSERT_TRUE(PollUntil(*client, [&] { return _hits >= 2; })) << _hits.load();
        // The handlers count a hit on entry and then wait up to 2.5 seconds, so both requests have
        // arrived but neither is answered when the block ends.
        EXPECT_EQ(client->InFlight(), 2);
    }
    EXPECT_EQ(calls, 0);
}

TEST(FakeHttpClientTest, AnswersTheOldestMatchingRequestAtTheNextPoll) {
    FakeHttpClient client;
    std::vector<std::string> events;
    HttpRequest a;
    a.url = "https://game.example/api/connect";
    HttpRequest b;
    b.url = "https://game.example/api/withdraw";
    HttpRequest c;
    c.url = "https://game.example/api/connect";
    c.body = "second connect";
    client.Send(a, [&](const HttpResponse& r) { events.push_back("a " + r.body); });
    client.Send(b, [&](const HttpResponse& r) { events.push_back("b " + r.body); });
    client.Send(c, [&](const HttpResponse& r) { events.push_back("c " + r.body); });
    EXPECT_EQ(client.InFlight(), 3);
    ASSERT_EQ(client.History().size(), 3u);
    EXPECT_EQ(client.History()[2].body, "second connect");

    HttpResponse ok;
    ok.result = Result::Success;
    ok.status = 200;
    ok.body = "one";
    // The requests a and c both match this address. The older one gets the answer, which is why "a
    // one" appears below.
    EXPECT_TRUE(client.Answer("https://game.example/api/connect", ok));
    // Without a matching request Answer returns false and leaves the waiting ones as they were.
    EXPECT_FALSE(client.Answer("https://other.example/", ok));
    EXPECT_TRUE(events.empty());
    // An answer is only stored at first. The request stays in flight until Poll hands it over.
    EXPECT_EQ(client.InFlight(), 3);

    client.Poll();
    EXPECT_EQ(events, (std::vector<std::string>{"a one"}));
    EXPECT_EQ(client.InFlight(), 2);
    client.Poll();
    // The second Poll has nothing to deliver, so an answer is handed over once.
    EXPECT_EQ(events.size(), 1u);

    ok.body = "two";
    // The leading part of an address is enough to match, so "/api/" finds the withdraw request.
    EXPECT_TRUE(client.Answer("https://game.example/api/", ok));  // b is now the oldest
    ok.body = "three";
    EXPECT_TRUE(client.Answer("https://game.example/api/connect", ok));
    // b and c are not delivered yet but already have answers, so nothing is left to match and no
    // answer can be replaced.
    EXPECT_FALSE(client.Answer("https://game.example/", ok));
    client.Poll();
    EXPECT_EQ(events, (std::vector<std::string>{"a one", "b two", "c three"}));
    EXPECT_EQ(client.InFlight(), 0);
}

TEST(FakeHttpClientTest, AnswerGivenInsideACallbackWaitsForTheNextPoll) {
    FakeHttpClient client;
    int innerCalls = 0;
    HttpRequest first;
    first.url = "http://x/first";
    client.Send(first, [&](const HttpResponse&) {
        HttpRequest next;
        next.url = "http://x/next";
        client.Send(next, [&](const HttpResponse&) { ++innerCalls; });
        // Poll is still delivering at this point. Holding the new answer back bounds the work of
        // one Poll, even if each callback sends and answers another request.
        client.Answer("http://x/next", HttpResponse{});
    });
    client.Answer("http://x/first", HttpResponse{});
    client.Poll();
    EXPECT_EQ(innerCalls, 0);
    // The request sent from the callback is the one still waiting, although its answer is already
    // stored.
    EXPECT_EQ(client.InFlight(), 1);
    client.Poll();
    EXPECT_EQ(innerCalls, 1);
    // The history keeps requests after delivery, in contrast to InFlight, so both are still
    // listed.
    EXPECT_EQ(client.History().size(), 2u);
}

}  // namespace
}  // namespace quox
