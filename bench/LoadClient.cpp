// quox-bench-load: the server benchmark's load client, a process of its own so that its
// threads, heap and caches are not the benchmark's. It opens keep-alive connections spread
// over the given ports, connects players on each (unmeasured), then sends one request text
// per player round the players of each connection, as fast as the replies come:
//   "addadcount": a normal video report, answered in the session's cipher;
//   "constant":   the server's constant reply, an answer of the same shape enciphered once
//                 with the app key.
// Both replies are deciphered and read alike. A report that raised the player's ad coins took
// the normal branch; one past the day's cap of coins only counted the video. Prints one JSON
// object: requests per second, p99 latency (ms), requests, failures, the share of reports
// that took the normal branch, and the servers' CPU time per request (µs).
//
//   quox-bench-load --request addadcount --port 8081 --port 8082 --server-pid 123 …
//                   [--connections 64] [--players 64] [--seconds 3] [--tag run1]

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "online/Request.h"
#include "platform/JsonRecord.h"
#include "platform/Settings.h"
#include "save/Cryption.h"

namespace {

using Steady = std::chrono::steady_clock;

// Past this many requests a phase ends even before its time.
constexpr long kPhaseMaxRequests = 5'000'000;

// One blocking HTTP/1.1 keep-alive connection to 127.0.0.1.
class Connection {
public:
    // A failed connect is not reported here: _fd stays -1 and the first Exchange tries to open
    // again.
    explicit Connection(int port) : _port(port) { Open(); }
    ~Connection() { Close(); }
    // The object owns its socket, so a copy would close the same descriptor twice. This also rules
    // out moving, which is why main holds connections through unique_ptr.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends a whole request and reads one reply; its body, or none on a broken connection
    // (reopened for the next request).
    std::optional<std::string> Exchange(const std::string& request) {
        if (_fd < 0 && !Open()) {
            return std::nullopt;
        }
        // send may take only part of the text, so the loop goes on from the first unsent byte
        // until all of it is handed over.
        for (size_t sent = 0; sent < request.size();) {
            // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error return;
            // without it SIGPIPE would end the whole process.
            const ssize_t n = send(_fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                Close();
                return std::nullopt;
            }
            sent += static_cast<size_t>(n);
        }
        size_t headerEnd = std::string::npos;
        // The buffer is searched before anything is read, since bytes beyond the previous reply
        // may already be there. A failed Fill has closed the socket and emptied the buffer, so the
        // next Exchange starts clean on a new connection.
        while ((headerEnd = _buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!Fill()) {
                return std::nullopt;
            }
        }
        // Header names are case-insensitive, so a lower-cased copy of the head is searched; the
        // body in _buffer keeps its case.
        std::string head = _buffer.substr(0, headerEnd);
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        size_t length = 0;
        if (const size_t at = head.find("content-length:"); at != std::string::npos) {
            // 15 is the length of "content-length:"; stoul skips the blank after it and stops at
            // the line's end. Without the header the length stays 0 and the body is empty.
            length = std::stoul(head.substr(at + 15));
        }
        const bool closing = head.find("connection: close") != std::string::npos;
        // The 4 is the blank line's "\r\n\r\n". With headerEnd 120 and length 300, reading goes on
        // until 424 bytes are held, and the body is bytes 124 to 423.
        while (_buffer.size() < headerEnd + 4 + length) {
            if (!Fill()) {
                return std::nullopt;
            }
        }
        std::string body = _buffer.substr(headerEnd + 4, length);
        // Drops just this reply, so that the buffer begins at the start of the next one.
        _buffer.erase(0, headerEnd + 4 + length);
        // When the server announces that it will close, this side closes too, and the next
        // Exchange opens a new connection instead of writing to the old one.
        if (closing) {
            Close();
        }
        return body;
    }

private:
    // Called only while _fd is -1; it overwrites _fd without closing what was there.
    bool Open() {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(_port));
        if (connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            Close();
            return false;
        }
        int one = 1;
        // Turns off Nagle's algorithm, so that the last small piece of a request is sent at once
        // and does not wait for an acknowledgement, which would add to the latency.
        setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }
    // Appends whatever one recv brings, up to 16 KiB. An orderly close by the peer (0) and an
    // error (-1) are treated alike: the connection is closed.
    bool Fill() {
        char chunk[16384];
        const ssize_t n = recv(_fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            Close();
            return false;
        }
        _buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }
    // Can be called repeatedly, as -1 marks a closed socket. Clearing the buffer keeps half a
    // reply of the old connection from being read as the start of a reply on the next one.
    void Close() {
        if (_fd >= 0) {
            close(_fd);
        }
        _fd = -1;
        _buffer.clear();
    }

    int _port;
    int _fd = -1;
    std::string _buffer;
};

std::string PostText(const std::string& path, const std::string& token, const std::string& body) {
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json;charset=utf-8\r\n"
           "token: " +
           token + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The counters of a success reply deciphered with cipher, or none.
std::optional<quox::SyncAdCountResp> ReadCounters(const std::string& reply,
                                                  quox::Cryption& cipher) {
    // The deciphered text is an envelope whose msg is itself JSON text, hence two parses. A
    // missing reply field, a bad cipher text or another status all end as none, which the
    // measuring loop counts as a failure.
    std::optional<std::string> plain = cipher.ConductDecrypt(reply);
    auto envelope = plain ? quox::FromJsonText<quox::Request::Response>(*plain) : std::nullopt;
    if (!envelope || envelope->status != "success") {
        return std::nullopt;
    }
    return quox::FromJsonText<quox::SyncAdCountResp>(envelope->msg);
}

// One player's session on a connection: its request text and the cipher of its replies.
struct Player {
    std::string request;
    std::unique_ptr<quox::Cryption> cipher;
    // Ad coins after the last reply read, the base for telling whether the next report raised
    // them.
    int adCoin = 0;
};

// The session of playerId, opened with "connect"; none when refused.
std::optional<quox::ConnectResp> ConnectPlayer(Connection& connection, const std::string& playerId,
                                               quox::Cryption& app) {
    // The session does not exist yet, so both the request and its reply use the app key's cipher
    // and the token header is empty. The session's own key and token arrive in the reply.
    const std::string body =
        app.ConductEncryption(quox::ToJsonText(quox::ConnectReq{playerId, "bench"})).value();
    std::optional<std::string> reply = connection.Exchange(PostText("/game/connect", "", body));
    std::optional<std::string> plain = reply ? app.ConductDecrypt(*reply) : std::nullopt;
    auto envelope = plain ? quox::FromJsonText<quox::Request::Response>(*plain) : std::nullopt;
    if (!envelope || envelope->status != "success") {
        return std::nullopt;
    }
    return quox::FromJsonText<quox::ConnectResp>(envelope->msg);
}

// User + system CPU seconds process pid has used so far (from /proc).
double CpuSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field of stat is the program name in parentheses, which may itself hold blanks or
    // parentheses. Counting therefore starts after the last ')', where field 3 begins.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        // Fields 14 and 15 are user and system time in clock ticks. At 100 ticks a second, 250 and
        // 50 ticks give 3 seconds.
        if (index == 14 || index == 15) {
            ticks += std::stod(field);
        }
        if (index == 15) {
            break;
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuSeconds(const std::vector<int>& pids) {
    double sum = 0;
    for (int pid : pids) {
        sum += CpuSeconds(pid);
    }
    return sum;
}

struct Options {
    std::string request;  // "addadcount" or "constant"
    std::vector<int> ports;
    std::vector<int> serverPids;
    int connections = 64;
    int players = 64;  // per connection
    double seconds = 3;
    std::string tag = "bench";
};

std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    // Arguments are read as name and value pairs. --port and --server-pid add to their lists when
    // repeated; for the other options the last value wins.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--request") {
            options.request = value;
        } else if (name == "--port") {
            options.ports.push_back(std::stoi(value));
        } else if (name == "--server-pid") {
            options.serverPids.push_back(std::stoi(value));
        } else if (name == "--connections") {
            options.connections = std::stoi(value);
        } else if (name == "--players") {
            options.players = std::stoi(value);
        } else if (name == "--seconds") {
            options.seconds = std::stod(value);
        } else if (name == "--tag") {
            options.tag = value;
        } else {
            return std::nullopt;
        }
    }
    // The loop skips a last name without a value, so an odd number of arguments is refused here.
    // At least one port, connection and player are required because main divides by the number of
    // ports and of players.
    if ((argc - 1) % 2 != 0 || options.ports.empty() || options.connections < 1 ||
        options.players < 1 || (options.request != "addadcount" && options.request != "constant")) {
        return std::nullopt;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> parsed;
    try {
        parsed = Parse(argc, argv);
    } catch (const std::exception&) {
    }
    if (!parsed) {
        std::cerr << "usage: quox-bench-load --request addadcount|constant --port PORT… "
                     "[--server-pid PID…] [--connections N] [--players N] [--seconds S] "
                     "[--tag TEXT]\n";
        return 2;
    }
    const Options& options = *parsed;
    const bool constant = options.request == "constant";
    const std::string appKey = quox::Settings::Get("AppCipherKey").value_or("");

    // Connections spread over the ports, each with its players connected.
    const auto count = static_cast<size_t>(options.connections);
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<std::vector<Player>> players(count);
    for (size_t i = 0; i < count; ++i) {
        // Ports are dealt out in turn: with two ports, connections 0, 2, 4 go to the first and 1,
        // 3, 5 to the second.
        connections.push_back(
            std::make_unique<Connection>(options.ports[i % options.ports.size()]));
    }
    std::atomic<int> refused{0};
    {
        std::vector<std::thread> openers;
        for (size_t i = 0; i < count; ++i) {
            // i is captured by value because the loop goes on changing it. Each thread touches
            // only connections[i] and players[i], whose outer vectors keep their size from here
            // on, so no lock is needed.
            openers.emplace_back([&, i] {
                quox::Cryption app(appKey);
                for (int k = 0; k < options.players; ++k) {
                    const std::string id =
                        options.tag + "-" + std::to_string(i) + "-" + std::to_string(k);
                    std::optional<quox::ConnectResp> session =
                        ConnectPlayer(*connections[i], id, app);
                    if (!session) {
                        ++refused;
                        // A connection gives up at its first refusal, so refused counts
                        // connections, not players.
                        return;
                    }
                    quox::AddAdCountReq report;
                    report.adType = 1;
                    report.aAdInfo.a_showId = "bench-show-" + id;
                    report.aAdInfo.a_placementId = "b5f1e2d3c4a5b6";
                    report.aAdInfo.a_ecpm = "12.34";
                    // The report is enciphered once, here, and the same text is sent each time, so
                    // the measured loop spends no client time on building requests.
                    const std::string body = quox::Cryption(session->signKey)
                                                 .ConductEncryption(quox::ToJsonText(report))
                                                 .value();
                    Player player;
                    // Both kinds send the same body and token; they differ in the path and in the
                    // key that deciphers the reply.
                    player.request = PostText(constant ? "/bench/constant" : "/game/addadcount",
                                              session->token, body);
                    player.cipher =
                        std::make_unique<quox::Cryption>(constant ? appKey : session->signKey);
                    player.adCoin = session->adCoin;
                    players[i].push_back(std::move(player));
                }
            });
        }
        for (std::thread& opener : openers) {
            opener.join();
        }
    }
    // Going on only without refusals means that every connection has all its players, so the
    // modulo by players[i].size() below never divides by zero.
    if (refused > 0) {
        std::cerr << "quox-bench-load: " << refused << " connections could not connect a player\n";
        return 1;
    }

    std::atomic<bool> stop{false};
    std::atomic<long> total{0};
    // One slot per connection, written by its own thread alone and read by main after the join.
    std::vector<std::vector<float>> latencies(count);
    std::vector<long> failures(count, 0);
    std::vector<long> normal(count, 0);
    std::vector<std::thread> threads;
    const double cpuBefore = CpuSeconds(options.serverPids);
    const auto start = Steady::now();
    for (size_t i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            // Reserved up front so that the first 400,000 latencies are stored without a
            // reallocation in the middle of the measurement.
            latencies[i].reserve(400'000);
            // Relaxed order is enough, as stop only ends the loop and guards no data; the results
            // are handed over by join. A request already sent when stop is set is still finished
            // and counted.
            for (size_t k = 0; !stop.load(std::memory_order_relaxed);
                 k = (k + 1) % players[i].size()) {
                Player& player = players[i][k];
                const auto sent = Steady::now();
                std::optional<std::string> reply = connections[i]->Exchange(player.request);
                std::optional<quox::SyncAdCountResp> counters =
                    reply ? ReadCounters(*reply, *player.cipher) : std::nullopt;
                // Taken after the reply is deciphered and parsed, so the latency includes that
                // client work, for both kinds of request.
                const auto got = Steady::now();
                if (!counters) {
                    ++failures[i];
                } else {
                    latencies[i].push_back(
                        std::chrono::duration<float, std::milli>(got - sent).count());
                    // Compared with this player's previous reply: coins going from 10 to 12 count
                    // as one normal report, and 12 again counts as none.
                    normal[i] += counters->adCoin > player.adCoin ? 1 : 0;
                    player.adCoin = counters->adCoin;
                }
                // fetch_add returns the old value, hence the + 1. Failures count towards the cap
                // too, and threads with a request under way may carry the total a little past it.
                if (total.fetch_add(1, std::memory_order_relaxed) + 1 >= kPhaseMaxRequests) {
                    stop = true;
                }
            }
        });
    }
    // Wakes every 10 ms to see whether the time is over or a thread has reached the cap.
    while (!stop && Steady::now() - start < std::chrono::duration<double>(options.seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Read after the joins, so the time also covers the last requests, whose replies are among
    // those counted.
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    const double cpu = CpuSeconds(options.serverPids) - cpuBefore;

    std::vector<float> all;
    long failed = 0;
    long normalCount = 0;
    for (size_t i = 0; i < count; ++i) {
        all.insert(all.end(), latencies[i].begin(), latencies[i].end());
        failed += failures[i];
        normalCount += normal[i];
    }
    double p99 = 0;
    if (!all.empty()) {
        // With 200 latencies the rank is 198, with a single one it is 0. nth_element puts the
        // value of that rank in its place without sorting the rest.
        const size_t rank = std::min(all.size() - 1, all.size() * 99 / 100);
        std::nth_element(all.begin(), all.begin() + static_cast<long>(rank), all.end());
        p99 = all[rank];
    }
    // Only replies that were read count here, so the rate and the CPU time per request leave
    // failures out of the divisor.
    const auto answered = static_cast<double>(all.size());
    quox::Json result = {
        {"rps", answered / seconds},
        {"p99_ms", p99},
        {"requests", all.size()},
        {"failures", failed},
        {"normal_share",
         constant || all.empty() ? 0.0 : static_cast<double>(normalCount) / answered},
        {"server_cpu_us", all.empty() ? 0.0 : cpu * 1e6 / answered},
    };
    // The result is the only text on standard output; messages go to standard error, with exit
    // code 2 for bad arguments and 1 for refused players.
    std::cout << result.dump() << std::endl;
    return 0;
}
