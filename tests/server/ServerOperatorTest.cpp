// quox-server for its operator, over loopback: the health check, the metrics a Prometheus
// scraper reads, the JSON log, a SIGTERM that lets the request under way finish, and the CSV
// export of payouts opened in a spreadsheet, and the client's address behind a proxy.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "online/IPInfo.h"
#include "server/RawHttp.h"
#include "server/ServerTestSupport.h"

namespace quox::server_test {
namespace {

using ServerOperatorTest = ServerFixture;

// The samples of a Prometheus text document by series ("name{labels}" as written); every line
// that is neither a comment nor a sample fails the test.
std::map<std::string, double> ParseMetrics(const std::string& text) {
    std::map<std::string, double> samples;
    // Group 1 is the series with its labels, group 2 the braces alone and group 3 the value, so
    // the value is read from match[3]. A series listed twice keeps its later value.
    const std::regex sample(R"(^([a-zA-Z_:][a-zA-Z0-9_:]*(\{[^}]*\})?) (\S+)$)");
    const std::regex comment(R"(^# (HELP|TYPE) [a-zA-Z_:][a-zA-Z0-9_:]* .+$)");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_match(line, match, sample)) {
            samples[match[1]] = std::stod(match[3]);
        } else {
            // An empty line fails here too, since the comment pattern needs HELP or TYPE, a metric
            // name and some text. EXPECT rather than ASSERT lets the remaining lines still be
            // parsed.
            EXPECT_TRUE(std::regex_match(line, comment)) << "not the text format: " << line;
        }
    }
    return samples;
}

// The sum of the samples whose series starts with prefix.
double Sum(const std::map<std::string, double>& samples, const std::string& prefix) {
    double sum = 0;
    for (const auto& [series, value] : samples) {
        // rfind with position 0 can only match at the start, which makes it a prefix test. Callers
        // put the opening brace in the prefix so that a longer metric name sharing the same
        // beginning is not added in.
        sum += series.rfind(prefix, 0) == 0 ? value : 0;
    }
    return sum;
}

// Makes a known number of requests, waits until the server has counted them, then checks that the
// request counters, the histogram and the withdrawal and coin figures agree with that number and
// with each other.
TEST_F(ServerOperatorTest, MetricsCountRequestsLatencyWithdrawalsAndAdCoins) {
    ProtocolClient scraper(server->Port());
    auto health = scraper.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok");

    auto player = Player("player-a");
    ASSERT_TRUE(player->Bind("open-1"));
    player->WatchVideos(3);  // 3 reports and a syncadcount
    ASSERT_TRUE(player->Withdraw("101").success);
    player->Post("/game/NoSuchRequest", {}, "");
    // /healthz, the connect, the bind, three reports, one syncadcount, the withdrawal and the
    // unknown request: 1 + 1 + 1 + 3 + 1 + 1 + 1 = 9.
    constexpr double kRequests = 9;  // with /healthz and the connect

    // A request is counted just after its reply goes out: wait for the last one.
    std::map<std::string, double> samples;
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Each scrape is itself a counted request, so the scrapes are subtracted before comparing with
    // kRequests. With 11 requests counted, 2 of them scrapes, the wait is over. A series not yet
    // present reads as 0 through operator[]. Past the deadline the loop just ends and the checks
    // below report the shortfall.
    do {
        auto scraped = scraper.Get("/metrics");
        ASSERT_TRUE(scraped);
        EXPECT_EQ(scraped->status, 200);
        // Only the beginning is compared, so a charset may follow the version.
        EXPECT_EQ(scraped->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0),
                  0u);
        text = scraped->body;
        samples = ParseMetrics(text);
    } while (samples["quox_request_duration_seconds_count"] -
                     samples[R"(quox_requests_total{id="",result="metrics"})"] <
                 kRequests &&
             std::chrono::steady_clock::now() < deadline);

    // The scrapes before this one are counted too.
    const double scrapes = samples[R"(quox_requests_total{id="",result="metrics"})"];
    EXPECT_EQ(Sum(samples, "quox_requests_total{"), kRequests + scrapes) << text;
    EXPECT_EQ(samples[R"(quox_requests_total{id="connect",result="connected"})"], 1) << text;
    EXPECT_EQ(samples[R"(quox_requests_total{id="addadcount",result="coin"})"], 3) << text;
    EXPECT_EQ(samples[R"(quox_requests_total{id="withdraw",result="granted"})"], 1) << text;
    EXPECT_EQ(samples[R"(quox_requests_total{id="",result="health"})"], 1) << text;
    // An id the peer made up is not a label of its own.
    EXPECT_EQ(Sum(samples, R"(quox_requests_total{id="unknown")"), 1) << text;
    // Searches the raw text, so the invented name may not turn up in a comment line or another
    // metric's label either.
    EXPECT_EQ(text.find("NoSuchRequest"), std::string::npos);

    // The histogram: cumulative buckets ending in +Inf, which holds every request.
    double previous = 0;
    for (double bound : {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0, 2.5, 5.0}) {
        std::ostringstream series;
        // Streaming a double drops trailing zeros, so 1.0 looks for le="1" and 0.0025 for
        // le="0.0025". The server has to write its bounds in the same form.
        series << "quox_request_duration_seconds_bucket{le=\"" << bound << "\"}";
        // Must come before the lookups below: operator[] would create a missing bucket with the
        // value 0, which passes the comparison as long as previous is still 0.
        ASSERT_TRUE(samples.count(series.str())) << series.str() << "\n" << text;
        EXPECT_GE(samples[series.str()], previous);
        previous = samples[series.str()];
    }
    EXPECT_GE(samples[R"(quox_request_duration_seconds_bucket{le="+Inf"})"], previous);
    EXPECT_EQ(samples[R"(quox_request_duration_seconds_bucket{le="+Inf"})"],
              samples["quox_request_duration_seconds_count"]);
    EXPECT_EQ(samples["quox_request_duration_seconds_count"], kRequests + scrapes);
    EXPECT_GT(samples["quox_request_duration_seconds_sum"], 0);

    EXPECT_EQ(samples["quox_store_up"], 1);
    EXPECT_EQ(samples[R"(quox_withdrawals{status="pending"})"], 1) << text;
    EXPECT_EQ(samples[R"(quox_withdrawals{status="paid"})"], 0);
    // One coin for each of the three reports, in step with the three "coin" results above.
    EXPECT_EQ(samples["quox_ad_coins_granted_total"], 3);

    // The only withdrawal so far has payout id 1. The next scrape must show it moved from pending
    // to paid, with no restart of the server in between.
    ASSERT_EQ(Command({"payouts", "mark-paid", "1"}).exitCode, 0);
    samples = ParseMetrics(scraper.Get("/metrics")->body);
    EXPECT_EQ(samples[R"(quox_withdrawals{status="pending"})"], 0);
    EXPECT_EQ(samples[R"(quox_withdrawals{status="paid"})"], 1);
}

// Runs a fresh server with JSON logging through a short session, stops it, then checks every log
// line for its form and the whole log for values that must not appear in it.
TEST_F(ServerOperatorTest, TheJsonLogHasTheFactsOfTheTextLineAndNoSecret) {
    // The first server is stopped before the log is emptied, because it may still write while it
    // ends. The log is opened for appending, so without the truncation its earlier lines would
    // stay and be parsed as JSON below.
    server.reset();
    std::ofstream(log, std::ios::trunc).close();
    StartServer({"--log-format", "json", "--app-secret", "identity-secret"});
    auto player = Player("player-secret-7");
    ASSERT_TRUE(player->Bind("open-secret-id"));
    player->WatchVideos(1);
    // A client of its own that never connects as a player, which gives a request line with "-" for
    // both player and id.
    ProtocolClient(server->Port()).Get("/version");
    server->Stop();  // writes what is queued

    const std::string text = server->Log();
    std::vector<nlohmann::json> requests;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a malformed line yields a discarded value. That is not an
        // object, so the next check fails and shows the line.
        const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << "not one JSON object: " << line;
        ASSERT_TRUE(parsed["time"].is_string()) << line;
        // Only request lines carry the number "n"; the others, such as start and stop messages,
        // must carry a "msg" instead.
        if (parsed.contains("n")) {
            requests.push_back(parsed);
        } else {
            EXPECT_TRUE(parsed["msg"].is_string()) << line;
        }
    }
    // The connect, the bind, one report, its syncadcount and /version: 5 requests.
    ASSERT_EQ(requests.size(), 5u) << text;
    const nlohmann::json& connect = requests[0];
    EXPECT_EQ(connect["n"], 1);
    EXPECT_EQ(connect["method"], "POST");
    EXPECT_EQ(connect["path"], "/game/connect");
    EXPECT_EQ(connect["id"], "connect");
    EXPECT_EQ(connect["player"], Tag("player-secret-7"));
    EXPECT_EQ(connect["result"], "connected");
    EXPECT_EQ(connect["status"], 200);
    EXPECT_TRUE(connect["ms"].is_number());
    // The last request came on another connection: its line may come before the one above.
    const auto version = std::find_if(requests.begin(), requests.end(),
                                      [](const nlohmann::json& r) { return r["path"] == "/version"; });
    ASSERT_NE(version, requests.end()) << text;
    EXPECT_EQ((*version)["player"], "-");
    EXPECT_EQ((*version)["id"], "-");
    // The whole text is searched rather than the parsed fields, so message lines are covered as
    // well as request lines.
    for (const std::string& secret :
         {player->session.token, player->session.signKey, std::string("open-secret-id"),
          std::string("identity-secret"), AppKey(), std::string("player-secret-7")}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << "logged: " << secret;
    }
}

// A loopback TCP connection to port, or -1.
int Dial(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket() skips the connect and its -1 is returned below. After a failed connect the
    // descriptor is closed here, so the caller owns one only when the result is not negative.
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// What the peer sends until it closes, at most 10 seconds.
std::string ReadToEnd(int fd) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        // Waiting in slices of 100 ms brings the loop back to its deadline check even when the
        // peer stays silent.
        if (poll(&wait, 1, 100) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // 0 means the peer closed and a negative value means an error; both end the reading, and
        // what arrived before is still returned.
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// Sends half a request, signals the server, checks that it stays alive for that request but takes
// no new connection, then sends the other half and expects a normal reply and exit code 0.
TEST_F(ServerOperatorTest, SigtermLetsTheRequestUnderWayFinishThenExitsZero) {
    Cryption app(AppKey());
    // Encrypted before the head is built, because Content-Length must give the size of the
    // encrypted body.
    const std::string body =
        app.ConductEncryption(ToJsonText(ConnectReq{"player-slow", "quox"})).value();
    const std::string head = "POST /game/connect HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Connection: close\r\ntoken: \r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n";
    const int fd = Dial(server->Port());
    ASSERT_GE(fd, 0);
    // The head promises the full length but only half the body follows, so the server cannot
    // answer until the rest arrives.
    const std::string first = head + body.substr(0, body.size() / 2);
    ASSERT_EQ(write(fd, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    // Gives the server time to accept the connection and read the first half. A signal that came
    // earlier could find no request under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    ASSERT_EQ(kill(server->Pid(), SIGTERM), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    // With WNOHANG, 0 means the child is still running; its pid would mean that it has already
    // ended.
    EXPECT_EQ(waitpid(server->Pid(), &status, WNOHANG), 0) << "ended with a request under way";
    // No new connection is taken meanwhile.
    const int late = Dial(server->Port());
    EXPECT_LT(late, 0) << "a connection taken after SIGTERM";
    if (late >= 0) {
        close(late);
    }

    const std::string rest = body.substr(body.size() / 2);
    ASSERT_EQ(write(fd, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    // The request asked for "Connection: close", so the server's close marks the end of the reply
    // and the reading need not run to its 10 seconds.
    const std::string reply = ReadToEnd(fd);
    close(fd);
    ASSERT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    const size_t split = reply.find("\r\n\r\n");
    ASSERT_NE(split, std::string::npos);
    std::optional<std::string> plain = app.ConductDecrypt(reply.substr(split + 4));
    ASSERT_TRUE(plain) << reply;
    std::optional<Request::Response> envelope = FromJsonText<Request::Response>(*plain);
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->status, "success");

    // Stop sends SIGTERM once more and collects the exit code. A process killed by that signal
    // would give 128 + 15 = 143, so 0 shows that the server ended by itself.
    EXPECT_EQ(server->Stop(), 0) << server->Log();
    EXPECT_NE(server->Log().find("result=connected status=200"), std::string::npos)
        << server->Log();
    EXPECT_NE(DumpDatabase(db).find("player-slow"), std::string::npos);
}

// The records of an RFC 4180 text (CRLF line ends, quoted fields with doubled quotes); a text
// that breaks the format fails the test.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    // Begins with one record holding one empty field, so there is always a current field to append
    // to. A comma opens the next field and a CRLF the next record: 1,"a""b" and a CRLF give the
    // record {1, a"b} and then an untouched empty one.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Taken anew for each character, since adding a field or a record can move the strings and
        // leave an older reference dangling.
        std::string& field = records.back().back();
        if (quoted) {
            // Inside quotes, commas and line breaks are plain data; only a quote has a meaning
            // there.
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                // Skips the second quote of the pair, which would otherwise be read as the end of
                // the field.
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            records.emplace_back(1);
            ++i;
        } else {
            // A quote in the middle of an unquoted field, a lone CR or a lone LF ends up here and
            // breaks the format.
            EXPECT_TRUE(c != '"' && c != '\r' && c != '\n') << "bare " << int(c) << " at " << i;
            field += c;
        }
    }
    EXPECT_FALSE(quoted) << "an open quote at the end";
    // The final CRLF has opened one more record, which must still be blank. It is dropped below,
    // so an empty text gives no records at all.
    EXPECT_EQ(records.back(), std::vector<std::string>(1)) << "no CRLF after the last record";
    records.pop_back();
    return records;
}

// Stores ids that a spreadsheet could take for formulas or that contain CSV syntax, exports the
// payouts and compares the fields after parsing, so quoting and the added apostrophe are both
// tested.
TEST_F(ServerOperatorTest, TheCsvExportQuotesAndDefusesHostileIds) {
    struct Case {
        std::string playerId;
        std::string openId;
        std::string shownPlayer;  // as a spreadsheet should show the field
        std::string shownOpenId;
    };
    // An id starting with =, +, - or @ is expected back with an apostrophe in front, which makes a
    // spreadsheet treat it as text. So +1,2 comes back as '+1,2, its comma kept by the quoting,
    // while the last case only needs quoting and comes back unchanged.
    const std::vector<Case> cases{
        {"=HYPERLINK(\"http://x\",\"pay\")", "open-a", "'=HYPERLINK(\"http://x\",\"pay\")",
         "open-a"},
        {"+1,2", "=cmd|' /C calc'!A0", "'+1,2", "'=cmd|' /C calc'!A0"},
        {"-3\"quoted\"", "@SUM(A1)", "'-3\"quoted\"", "'@SUM(A1)"},
        {"plain, \"with\" commas", "o", "plain, \"with\" commas", "o"},
    };
    for (const Case& c : cases) {
        auto player = Player(c.playerId);
        ASSERT_TRUE(player->Bind(c.openId)) << c.openId;
        player->WatchVideos(2);
        ASSERT_TRUE(player->Withdraw("101").success) << c.playerId;
    }
    // A stored id with line breaks (an earlier server let such rows in) stays one field.
    server.reset();
    // After its line break this looks like the beginning of another payout row, with 999.00 in it.
    // Written without quotes it would show up as an extra record.
    const std::string broken = "o\r\n9,pending,x,101,tier,999.00,0,o,d,";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    // Payout 4 belongs to the last case, since each case made one withdrawal in order.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "UPDATE payouts SET open_id = ?1 WHERE id = 4", -1, &update,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_text(update, 1, broken.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
    sqlite3_close(raw);

    const CommandResult csv = Command({"payouts", "export", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const auto records = ParseCsv(csv.out);
    // The header and four payouts make 5 records; a line break that escaped its field would raise
    // the number.
    ASSERT_EQ(records.size(), cases.size() + 1) << csv.out;
    EXPECT_EQ(records[0], (std::vector<std::string>{"id", "status", "player", "withdrawId", "kind",
                                                    "yuan", "adCoins", "openId", "created",
                                                    "paid"}));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].playerId);
        const std::vector<std::string>& r = records[i + 1];
        ASSERT_EQ(r.size(), 10u);
        EXPECT_EQ(r[0], std::to_string(i + 1));
        EXPECT_EQ(r[1], "pending");
        EXPECT_EQ(r[2], cases[i].shownPlayer);
        EXPECT_EQ(r[3], "101");
        EXPECT_EQ(r[5], "0.30");
        // The fourth payout has the id written straight into the database. It starts with a plain
        // letter, so it gets no apostrophe and must return with its line break intact.
        EXPECT_EQ(r[7], i + 1 == 4 ? broken : cases[i].shownOpenId);
        EXPECT_EQ(r[9], "");
    }
    EXPECT_NE(Command({"payouts", "export"}).exitCode, 0) << "export names its format";
}

// A GET of /json/ or a "connect" sent raw from the loopback address from, with the extra
// header lines given; the reply's body.
std::string RawBody(int port, const char* from, const std::string& request) {
    const RawReply reply = RawExchange(port, request, 3, from);
    const size_t end = reply.text.find("\r\n\r\n");
    // Skips the four characters of the blank line that ends the headers. A reply without one gives
    // an empty body, which the callers then fail to parse or decrypt.
    return end == std::string::npos ? "" : reply.text.substr(end + 4);
}

// Asks the server which address it takes the client to have. The headers are pasted in as they
// are, so each must end with its own CRLF.
std::string IpQuery(int port, const char* from, const std::string& headers) {
    const std::string body = RawBody(
        port, from, "GET /json/ HTTP/1.1\r\nHost: q\r\n" + headers + "Connection: close\r\n\r\n");
    return FromJsonText<IPInfo>(body).value_or(IPInfo{}).query;
}

// The refusal code of a raw "connect" of playerId (0: connected).
int RawConnectCode(int port, const char* from, const std::string& forwardedFor,
                   const std::string& playerId) {
    Cryption app(AppKey());
    const std::string body = app.ConductEncryption(ToJsonText(ConnectReq{playerId, "g"})).value();
    const std::string reply =
        RawBody(port, from,
                "POST /game/connect HTTP/1.1\r\nHost: q\r\nX-Forwarded-For: " + forwardedFor +
                    "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body);
    const std::optional<std::string> plain = app.ConductDecrypt(reply);
    auto envelope = plain ? FromJsonText<quox::Request::Response>(*plain) : std::nullopt;
    if (!envelope) {
        // No reply, or one that cannot be decrypted or parsed, is kept apart from a refusal: -1
        // matches neither of the codes the test expects.
        return -1;
    }
    return envelope->status == "success"
               ? 0
               : Envelope{0, true, envelope->status, envelope->msg}.RefusalCode();
}

// Checks the address the server reports for several forwarded headers, then that the connect limit
// goes by the same address, and finally that a proxy given as a host name stops the start.
TEST_F(ServerOperatorTest, OnlyATrustedProxyNamesTheClient) {
    StartServer({"--trusted-proxy", "127.0.0.1", "--connects-per-minute", "1"});
    const int port = server->Port();
    struct Case {
        const char* from;
        std::string headers;
        std::string client;
    };
    // Where the proxy sends several entries, in one header or in two, the last one counts. If that
    // entry is not a bare address, as with a port added, the client is the proxy's own address and
    // no earlier entry is tried.
    const std::vector<Case> cases = {
        {"127.0.0.1", "X-Forwarded-For: 198.51.100.1, 203.0.113.9\r\n", "203.0.113.9"},
        {"127.0.0.1", "X-Forwarded-For: 2001:db8::7\r\n", "2001:db8::7"},
        {"127.0.0.1", "X-Forwarded-For: 198.51.100.1\r\nX-Forwarded-For: 203.0.113.5\r\n",
         "203.0.113.5"},
        // The rightmost entry is the proxy's; what a client wrote before it is not looked at.
        {"127.0.0.1", "X-Forwarded-For: 203.0.113.9, <script>\r\n", "127.0.0.1"},
        {"127.0.0.1", "X-Forwarded-For: 203.0.113.9:4000\r\n", "127.0.0.1"},
        {"127.0.0.1", "X-Forwarded-For: \r\n", "127.0.0.1"},
        {"127.0.0.1", "", "127.0.0.1"},
        // A peer that is not a trusted proxy forges the header in vain.
        {"127.0.0.2", "X-Forwarded-For: 203.0.113.9\r\n", "127.0.0.2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IpQuery(port, c.from, c.headers), c.client) << c.from << " " << c.headers;
    }

    // One connect a minute per client: behind the proxy each client has its own minute; an
    // untrusted peer's forged header does not give it another.
    EXPECT_EQ(RawConnectCode(port, "127.0.0.1", "203.0.113.1", "p1"), 0);
    EXPECT_EQ(RawConnectCode(port, "127.0.0.1", "203.0.113.2", "p2"), 0);
    // Same forwarded address as p1, so the refusal comes although the player id is new: the limit
    // goes by address, not by player.
    EXPECT_EQ(RawConnectCode(port, "127.0.0.1", "203.0.113.1", "p3"), 2005);
    EXPECT_EQ(RawConnectCode(port, "127.0.0.2", "203.0.113.3", "p4"), 0);
    EXPECT_EQ(RawConnectCode(port, "127.0.0.2", "203.0.113.4", "p5"), 2005);

    server.reset();
    std::string error;
    EXPECT_FALSE(ServerProcess::Start(
        {"--db", db, "--tables", tables, "--trusted-proxy", "proxy.example"}, log, &error))
        << "a proxy that is not an IP address is refused at start";
    // The server's standard error goes to the log file, so the reason for the refusal is looked
    // for there.
    EXPECT_NE(ReadWholeFile(log).find("proxy.example is not an IP address"), std::string::npos);
}

}  // namespace
}  // namespace quox::server_test
