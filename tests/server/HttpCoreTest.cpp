// The server's HTTP core over loopback: routing and refusals, keep-alive, the reading of a
// connection's bytes in memory, the whole-request deadline, peers that trickle bytes or sit
// idle by the thousand, a graceful stop, and https.
#include "server/HttpCore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/RawHttp.h"
#include "server/ServerProcess.h"

namespace quox::server {
namespace {

using server_test::RawConnect;
using server_test::RawExchange;
using server_test::RawRead;
using server_test::RawReply;
using server_test::RawSend;
using server_test::TempDir;
using SteadyClock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system's time during a test cannot bend the measured
// span.
double MsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// A core with a few routes, serving on a thread of its own.
class Served {
public:
    // The handlers and the logger capture this, so the object must stay where it was built. Routes
    // are in place before Start, and a test may also use core without ever starting the thread.
    explicit Served(HttpCoreOptions options = {}) : core(std::move(options)) {
        core.Route("GET", "/ping", [](const HttpRequest&, HttpResponse& res) { res.body = "pong"; });
        core.Route("POST", "/echo", [](const HttpRequest& req, HttpResponse& res) {
            // Header and body are joined with a colon, so one reply shows both. Without an X-Tag
            // the reply starts with the colon.
            res.body = req.Header("X-Tag") + ":" + req.body;
        });
        core.RoutePrefix("GET", "/item/", [](const HttpRequest& req, HttpResponse& res) {
            // rest is what follows the prefix: /item/42 answers "item 42".
            res.body = "item " + req.rest;
        });
        core.Route("GET", "/slow", [this](const HttpRequest&, HttpResponse& res) {
            // Set before the sleep, so a test can tell that the request is being handled and has
            // about 400 ms to act while it is.
            slowStarted = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.body = "finished";
        });
        core.SetLogger([this](const HttpRequest& req, const HttpResponse& res, double) {
            // Requests are logged while the core serves on other threads, so tests that read
            // logged take the same lock.
            std::lock_guard lock(logMutex);
            logged.push_back(req.method + " " + req.path + " " + std::to_string(res.status));
        });
    }
    ~Served() {
        // Serve returns only after a stop, so joining first would wait for ever. The thread is not
        // joinable when Start was never called or failed, or when the test has joined it already.
        core.Stop();
        if (thread.joinable()) {
            thread.join();
        }
    }
    // Binds a free port and serves; false when it could not bind.
    bool Start() {
        std::string error;
        // Port 0 lets the system choose a free one, and Bind hands back the choice. A failed bind
        // becomes 0, which is never a real port. Binding here and not on the new thread means port
        // is set before Start returns.
        port = core.Bind("127.0.0.1", 0, &error).value_or(0);
        if (port == 0) {
            ADD_FAILURE() << error;
            return false;
        }
        thread = std::thread([this] { served = core.Serve(); });
        return true;
    }

    // As the first member, core is destroyed last, after the mutex and the list its logger uses.
    // That holds only because the destructor has already stopped the core and joined the thread.
    HttpCore core;
    int port = 0;
    std::thread thread;
    // Holds the result of Serve. It means something only once the thread has been joined.
    std::atomic<bool> served{false};
    std::atomic<bool> slowStarted{false};
    std::mutex logMutex;
    std::vector<std::string> logged;
};

// The reply to one request on a fresh connection, read without waiting to see it close.
RawReply Fetch(int port, const std::string& request) {
    const int fd = RawConnect(port);
    // A failed connect or send gives an empty reply, so the caller's check of status or body fails
    // there.
    RawReply reply = fd >= 0 && RawSend(fd, request) ? RawRead(fd, 5, false) : RawReply{};
    close(fd);
    return reply;
}

std::string Status(const RawReply& reply) {
    // Without a line break find gives npos, and the whole text is returned.
    return reply.text.substr(0, reply.text.find("\r\n"));
}
std::string Body(const RawReply& reply) {
    const size_t at = reply.text.find("\r\n\r\n");
    // The 4 skips the blank line that ends the headers. A reply without one has an empty body.
    return at == std::string::npos ? std::string() : reply.text.substr(at + 4);
}

TEST(HttpCoreTest, RoutesAnswerAndBadRequestsAreRefused) {
    HttpCoreOptions options;
    // A small limit lets the cases sit right beside it: 65 bytes are one too many.
    options.maxBodyBytes = 64;
    Served server(options);
    ASSERT_TRUE(server.Start());
    struct Case {
        const char* what;
        std::string request;
        std::string status;
        std::string body;  // "" : not looked at
        // Whether the server ends the connection after its reply. In the cases below a 404 keeps
        // it open, since the request was read whole, while a request refused with 400 or 413 ends
        // it, as does HTTP/1.0.
        bool closed;
    };
    // In the chunked case that is too long, the size 41 is hexadecimal: 4 × 16 + 1 = 65 bytes, one
    // over the limit. No length is announced there, so the limit has to be applied while the
    // chunks are read. The length of 24 nines does not fit a 64-bit number and must count as too
    // large, not wrap round to something small.
    const std::vector<Case> cases = {
        {"exact route", "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK", "pong", false},
        {"query ignored", "GET /ping?x=1 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK", "pong",
         false},
        {"prefix route", "GET /item/42 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK", "item 42",
         false},
        {"headers without case, body",
         "POST /echo HTTP/1.1\r\nHost: x\r\nx-tag: t\r\nContent-Length: 3\r\n\r\nabc",
         "HTTP/1.1 200 OK", "t:abc", false},
        {"bodiless post", "POST /echo HTTP/1.1\r\nHost: x\r\nX-Tag: t\r\n\r\n", "HTTP/1.1 200 OK",
         "t:", false},
        {"chunked body",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
         "HTTP/1.1 200 OK", ":ab", false},
        {"unknown path", "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found", "",
         false},
        {"wrong method", "POST /ping HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n",
         "HTTP/1.1 404 Not Found", "", false},
        {"HTTP/1.0 closes", "GET /ping HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK", "pong", true},
        {"announced body too long", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 65\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", "body too large", true},
        {"length beyond any number",
         "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 999999999999999999999999\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", "", true},
        {"chunked body too long",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n41\r\n" +
             std::string(65, 'a') + "\r\n0\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", "", true},
        {"malformed length", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1x\r\n\r\n",
         "HTTP/1.1 400 Bad Request", "", true},
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request", "", true},
        {"header block too long",
         "GET /ping HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n",
         "HTTP/1.1 400 Bad Request", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RawReply reply = RawExchange(server.port, c.request);
        EXPECT_EQ(Status(reply), c.status) << reply.text;
        if (!c.body.empty()) {
            EXPECT_EQ(Body(reply), c.body);
        }
        EXPECT_EQ(reply.closed, c.closed);
    }
    // The server is still running here, so the list is read under its lock. The first entry
    // belongs to the first case.
    std::lock_guard lock(server.logMutex);
    EXPECT_FALSE(server.logged.empty());
    EXPECT_EQ(server.logged.front(), "GET /ping 200");
}

// The core's reading of a connection's bytes in memory (what the request fuzzing drives):
// requests in a row are answered in order, and the connection ends at the first one that
// cannot be read.
TEST(HttpCoreTest, ReadsAConnectionsBytesInMemory) {
    HttpCoreOptions options;
    options.maxBodyBytes = 64;
    // Start is not called: Exchange is given the bytes directly, so this test needs no port and no
    // thread.
    Served server(options);
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> statuses;  // the replies' status lines, in order
        std::string body;                   // found in the last reply ("" : not looked at)
    };
    // The case cut off in its body announces 9 bytes and brings 3, which must end in a 400 and not
    // in waiting for the rest. In the last two refusals a valid ping follows, and it must stay
    // unanswered.
    const std::vector<Case> cases = {
        {"two requests in a row",
         "GET /item/a HTTP/1.1\r\nHost: x\r\n\r\nPOST /echo HTTP/1.1\r\nX-Tag: t\r\n"
         "Content-Length: 2\r\n\r\nok",
         {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"},
         "t:ok"},
        {"a continue handshake",
         "POST /echo HTTP/1.1\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\nok",
         {"HTTP/1.1 100 Continue", "HTTP/1.1 200 OK"},
         ":ok"},
        {"cut off in its body",
         "POST /echo HTTP/1.1\r\nContent-Length: 9\r\n\r\nabc",
         {"HTTP/1.1 400 Bad Request"},
         ""},
        {"a bad one ends the connection",
         "HELLO\r\n\r\nGET /ping HTTP/1.1\r\n\r\n",
         {"HTTP/1.1 400 Bad Request"},
         ""},
        {"too long a body",
         "POST /echo HTTP/1.1\r\nContent-Length: 65\r\n\r\nGET /ping HTTP/1.1\r\n\r\n",
         {"HTTP/1.1 413 Payload Too Large"},
         "body too large"},
        {"nothing sent", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string output = server.core.Exchange(c.input);
        std::vector<std::string> statuses;
        // Collects each status line by searching for its start, the interim 100 Continue included.
        // This works only while no reply body in the cases contains "HTTP/1." itself.
        for (size_t at = output.find("HTTP/1."); at != std::string::npos;
             at = output.find("HTTP/1.", at + 1)) {
            statuses.push_back(output.substr(at, output.find("\r\n", at) - at));
        }
        // Comparing the whole list also catches a reply too many, such as an answer to the ping
        // behind a refused request.
        EXPECT_EQ(statuses, c.statuses) << output;
        if (!c.body.empty()) {
            // The last reply ends with its body, so the end of the output is the place to look.
            EXPECT_TRUE(output.ends_with(c.body)) << output;
        }
    }
    // Reading from memory must not leave anything behind in the count of connections.
    EXPECT_EQ(server.core.Connections(), 0);
}

TEST(HttpCoreTest, OneConnectionCarriesManyRequestsAndAContinueHandshake) {
    Served server;
    ASSERT_TRUE(server.Start());
    const int fd = RawConnect(server.port);
    ASSERT_GE(fd, 0);
    // All three requests use the same descriptor, so the second and third succeed only if the
    // server kept the connection open.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RawSend(fd, "GET /item/" + std::to_string(i) + " HTTP/1.1\r\nHost: x\r\n\r\n"));
        const RawReply reply = RawRead(fd, 3, false);
        EXPECT_EQ(Body(reply), "item " + std::to_string(i));
    }
    // Two requests in one write are answered in order.
    ASSERT_TRUE(RawSend(fd, "GET /item/a HTTP/1.1\r\nHost: x\r\n\r\nGET /item/b HTTP/1.1\r\n"
                            "Host: x\r\n\r\n"));
    RawReply both = RawRead(fd, 3, false);
    // The two replies may arrive together or apart, so reading goes on until the second is there,
    // the connection ends or a read brings nothing.
    while (both.text.find("item b") == std::string::npos && !both.closed) {
        const RawReply more = RawRead(fd, 3, false);
        if (more.text.empty()) {
            break;
        }
        both.text += more.text;
    }
    EXPECT_LT(both.text.find("item a"), both.text.find("item b")) << both.text;

    // A client that asks before sending its body is told to go on.
    ASSERT_TRUE(RawSend(fd, "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n"
                            "Expect: 100-continue\r\n\r\n"));
    // The body is held back until the interim reply has come, as a client that waits for
    // permission would do.
    const RawReply interim = RawRead(fd, 3, false);
    EXPECT_EQ(Status(interim), "HTTP/1.1 100 Continue") << interim.text;
    ASSERT_TRUE(RawSend(fd, "ok"));
    RawReply answer = RawRead(fd, 3, false);
    // Should the read bring nothing, or the interim status once more, one further read fetches the
    // real answer.
    if (answer.text.empty() || Status(answer) == "HTTP/1.1 100 Continue") {
        answer = RawRead(fd, 3, false);
    }
    EXPECT_EQ(Body(answer), ":ok") << answer.text;
    close(fd);
}

TEST(HttpCoreTest, ARequestMustArriveWholeWithinItsDeadlineHoweverItTrickles) {
    HttpCoreOptions options;
    // Both limits are short to keep the test quick. The first applies to the trickled request, the
    // second to the idle connection further down.
    options.requestSeconds = 0.4;
    options.idleSeconds = 0.4;
    Served server(options);
    ASSERT_TRUE(server.Start());

    // A byte every 50 ms would keep a per-byte time-out waiting for ever.
    const int fd = RawConnect(server.port);
    ASSERT_GE(fd, 0);
    // 228 bytes at 50 ms each would take over 11 seconds, far beyond the 0.4 allowed, and the
    // headers are never ended. So the loop can stop early only if the server cuts the connection.
    const std::string slow = "GET /ping HTTP/1.1\r\nX-Slow: " + std::string(200, 'a');
    const auto start = SteadyClock::now();
    bool cut = false;
    for (char byte : slow) {
        if (!RawSend(fd, std::string(1, byte))) {
            cut = true;
            break;
        }
        pollfd wait{fd, POLLIN, 0};
        char got = 0;
        // The poll is both the pause between two bytes and the watch for the close: a closed
        // connection becomes readable and recv then returns 0 or less. The close may also show
        // first as a failed send above.
        if (poll(&wait, 1, 50) == 1 && recv(fd, &got, 1, 0) <= 0) {
            cut = true;
            break;
        }
    }
    const double ms = MsSince(start);
    close(fd);
    EXPECT_TRUE(cut);
    // The lower bound shows that the request was given its time and not refused at once; the upper
    // one leaves a slow machine plenty of room beyond 400 ms.
    EXPECT_GE(ms, 300);
    EXPECT_LT(ms, 3000) << "the connection outlived its deadline";

    // An idle keep-alive connection is closed after its idle time, with nothing sent.
    const int idle = RawConnect(server.port);
    ASSERT_GE(idle, 0);
    ASSERT_TRUE(RawSend(idle, "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(Body(RawRead(idle, 3, false)), "pong");
    // The second read waits up to 3 seconds, long enough to see the close after 0.4. The text must
    // be empty, because an unasked reply could be taken for the answer to the client's next
    // request.
    const RawReply after = RawRead(idle, 3, false);
    EXPECT_TRUE(after.closed);
    EXPECT_TRUE(after.text.empty()) << after.text;
    close(idle);
}

TEST(HttpCoreTest, AThousandTricklingPeersDoNotDelayAnHonestRequest) {
    Served server;
    ASSERT_TRUE(server.Start());
    constexpr int kPeers = 1000;
    std::vector<int> peers;
    peers.reserve(kPeers);
    for (int i = 0; i < kPeers; ++i) {
        const int fd = RawConnect(server.port);
        ASSERT_GE(fd, 0) << "peer " << i;
        // The request stops inside a header, so the server has to hold each of these connections
        // as unfinished.
        ASSERT_TRUE(RawSend(fd, "POST /echo HTTP/1.1\r\nHost: x\r\nX-Slow: "));
        peers.push_back(fd);
    }
    std::atomic<bool> trickling{true};
    // From here until the join only EXPECT may be used: an ASSERT would return with the thread
    // still running, and destroying a joinable std::thread ends the process.
    std::thread trickler([&] {
        while (trickling) {
            for (int fd : peers) {
                RawSend(fd, "a");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Gives the trickler time for some rounds, so the measurements below are made under its load.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double worst = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = SteadyClock::now();
        const RawReply reply = Fetch(server.port, "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n");
        // The slowest of the five is kept, since an average could hide one long delay.
        worst = std::max(worst, MsSince(start));
        EXPECT_EQ(Body(reply), "pong");
    }
    // The trickler is ended before the descriptors are closed, otherwise it could write to a
    // closed one or to one the system has given out again.
    trickling = false;
    trickler.join();
    // Fetch closes its own connections, so the peers alone should be left.
    EXPECT_EQ(server.core.Connections(), kPeers) << "every trickling peer is still connected";
    for (int fd : peers) {
        close(fd);
    }
    // Well under the seconds a thread per connection cost; bench/ServerBench measures it.
    EXPECT_LT(worst, 1000);
    std::printf("honest request beside %d trickling peers: worst %.1f ms\n", kPeers, worst);
}

TEST(HttpCoreTest, TenThousandIdleKeepAliveConnectionsAreHeld) {
    constexpr int kIdle = 10000;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Raises this process's limit on open files as far as it may go by itself. It must happen
    // before the server is started, because a child process inherits the limit.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    // The 100 on top leave room for the files the process has open besides the connections, so at
    // least 10100 are needed. No limit at all is let through by the first condition.
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < kIdle + 100) {
        GTEST_SKIP() << "this machine allows " << files.rlim_cur << " open files, fewer than "
                     << kIdle << " connections need";
    }
    // The server is a process of its own: with both ends in one process, twice the files.
    TempDir dir;
    std::string error;
    // Opening ten thousand connections takes a while, so the keep-alive time is set to 120
    // seconds; with a short one the first would be closed as idle before the last is open.
    auto server = server_test::ServerProcess::Start(
        {"--db", dir.File("game.db"), "--keep-alive-seconds", "120"}, dir.File("server.log"),
        &error);
    ASSERT_TRUE(server) << error;
    std::vector<int> idle;
    idle.reserve(kIdle);
    const std::string health = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
    for (int i = 0; i < kIdle; ++i) {
        const int fd = RawConnect(server->Port());
        ASSERT_GE(fd, 0) << "connection " << i;
        // One full request on each connection makes it an idle keep-alive connection, and not
        // merely one that has yet to send something.
        ASSERT_TRUE(RawSend(fd, health));
        const RawReply reply = RawRead(fd, 5, false);
        ASSERT_EQ(Body(reply), "ok") << "connection " << i << ": " << reply.text;
        idle.push_back(fd);
    }
    // The time is only printed, as the speed of the machine decides it; what is checked is that a
    // new client gets its answer.
    const auto start = SteadyClock::now();
    EXPECT_EQ(Body(Fetch(server->Port(), health)), "ok");
    const double ms = MsSince(start);
    // Every held connection still answers.
    int answered = 0;
    for (int fd : idle) {
        // Failures are counted and not asserted one by one, so the loop covers all connections,
        // they all get closed, and the final number tells how many were lost.
        if (RawSend(fd, health) && Body(RawRead(fd, 5, false)) == "ok") {
            ++answered;
        }
    }
    for (int fd : idle) {
        close(fd);
    }
    EXPECT_EQ(answered, kIdle);
    std::printf("a new request beside %d idle connections: %.1f ms\n", kIdle, ms);
}

TEST(HttpCoreTest, StopFinishesTheRequestUnderWayAndClosesIdleConnections) {
    Served server;
    ASSERT_TRUE(server.Start());
    // The idle connection has finished one request and is simply left open.
    const int idle = RawConnect(server.port);
    ASSERT_GE(idle, 0);
    ASSERT_TRUE(RawSend(idle, "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_EQ(Body(RawRead(idle, 3, false)), "pong");

    const int busy = RawConnect(server.port);
    ASSERT_GE(busy, 0);
    ASSERT_TRUE(RawSend(busy, "GET /slow HTTP/1.1\r\nHost: x\r\n\r\n"));
    // Waits up to a second (200 × 5 ms) for the handler to begin. A stop sent before that might
    // find no request under way, and the test would prove nothing.
    for (int i = 0; i < 200 && !server.slowStarted; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(server.slowStarted);
    // The handler is still in its 400 ms sleep here, so the stop has to wait for its reply to go
    // out.
    server.core.Stop();
    // Unlike the reads with false above, this one goes on until the connection closes, which shows
    // both the whole reply and the end of keep-alive.
    const RawReply finished = RawRead(busy, 3);
    EXPECT_EQ(Body(finished), "finished");
    EXPECT_TRUE(finished.closed) << "no keep-alive once stopping";
    EXPECT_TRUE(RawRead(idle, 3).closed);
    // Joined here so that the result of Serve is final when it is read, and so that the refused
    // connection below is tried after serving has ended. The fixture's destructor then finds
    // nothing left to join.
    server.thread.join();
    EXPECT_TRUE(server.served);
    EXPECT_LT(RawConnect(server.port), 0) << "no new connection after the stop";
    close(busy);
    close(idle);
}

TEST(HttpCoreTest, ServesHttpsToCurl) {
    if (std::system("command -v curl >/dev/null && command -v openssl >/dev/null") != 0) {
        GTEST_SKIP() << "curl and openssl are needed to talk https";
    }
    TempDir dir;
    const std::string cert = dir.File("cert.pem");
    const std::string key = dir.File("key.pem");
    // The self-signed certificate also serves as curl's authority file below. It names the address
    // in subjectAltName because that is where curl looks when the URL holds an IP address. -nodes
    // leaves the key without a passphrase, so nobody is asked for one.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);

    HttpCoreOptions options;
    options.tlsCert = cert;
    options.tlsKey = key;
    Served server(options);
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(server.core.Tls());
    const std::string out = dir.File("out.txt");
    const std::string url = "https://127.0.0.1:" + std::to_string(server.port);
    // The time limit turns a handshake that hangs into a failed command instead of a test that
    // never ends.
    const std::string get = "curl -s --max-time 5 --cacert " + cert + " " + url +
                            "/ping -o " + out;
    ASSERT_EQ(std::system(get.c_str()), 0);
    EXPECT_EQ(server_test::ReadWholeFile(out), "pong");
    // -d makes curl send a POST with "body" as its content, so the echo route answers "t:body".
    const std::string post = "curl -s --max-time 5 --cacert " + cert + " -H 'X-Tag: t' -d body " +
                             url + "/echo -o " + out;
    ASSERT_EQ(std::system(post.c_str()), 0);
    EXPECT_EQ(server_test::ReadWholeFile(out), "t:body");
    // Plain http to the https port gets no answer.
    EXPECT_FALSE(RawExchange(server.port, "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n", 1)
                     .text.starts_with("HTTP/"));

    // A certificate that cannot be read is refused at bind, not at the first request.
    HttpCoreOptions broken;
    broken.tlsCert = dir.File("missing.pem");
    broken.tlsKey = key;
    // Built directly and not through Served, whose Start would record the expected failure as a
    // test failure. The key exists and only the certificate is missing, so the message has to name
    // the certificate.
    HttpCore core(broken);
    std::string error;
    EXPECT_FALSE(core.Bind("127.0.0.1", 0, &error));
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
}

}  // namespace
}  // namespace quox::server
