// quox-server under load on loopback: 32 keep-alive connections, each a player of its own,
// sending "addadcount" (session lookup, decipher, JSON, a store write, enciphered reply, one
// log line) as fast as they can, set beside the same server answering a constant reply with
// no work. Reported: requests per second of both, their ratio (goal ≥ 0.5), the 99th-
// percentile latency and the server's CPU time per request. Every report is answered once
// stored: the store commits what the connections have sent meanwhile in one transaction.
// Each phase is bounded in time and count.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/server/ServerProcess.h"
#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "online/Request.h"
#include "platform/JsonRecord.h"
#include "platform/Settings.h"
#include "save/Cryption.h"

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kConnections = 32;
constexpr double kPhaseSeconds = 3.0;
constexpr long kPhaseMaxRequests = 2'000'000;

// One blocking HTTP/1.1 keep-alive connection to 127.0.0.1.
class Connection {
public:
    explicit Connection(int port) : _port(port) { Open(); }
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends a whole request and reads one reply; its body, or none on a broken connection
    // (reopened for the next request).
    std::optional<std::string> Exchange(const std::string& request) {
        if (_fd < 0 && !Open()) {
            return std::nullopt;
        }
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t n = send(_fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                Close();
                return std::nullopt;
            }
            sent += static_cast<size_t>(n);
        }
        size_t headerEnd = std::string::npos;
        while ((headerEnd = _buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!Fill()) {
                return std::nullopt;
            }
        }
        const std::string head = _buffer.substr(0, headerEnd);
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        size_t length = 0;
        const size_t at = lower.find("content-length:");
        if (at != std::string::npos) {
            length = std::stoul(head.substr(at + 15));
        }
        const bool closing = lower.find("connection: close") != std::string::npos;
        while (_buffer.size() < headerEnd + 4 + length) {
            if (!Fill()) {
                return std::nullopt;
            }
        }
        std::string body = _buffer.substr(headerEnd + 4, length);
        _buffer.erase(0, headerEnd + 4 + length);
        if (closing) {
            Close();
        }
        return body;
    }

private:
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
        setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }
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

// The session of one player, opened with "connect".
std::optional<quox::ConnectResp> ConnectPlayer(Connection& connection, const std::string& playerId,
                                               const std::string& appKey) {
    quox::Cryption app(appKey);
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

struct PhaseResult {
    double requestsPerSecond = 0;
    double p99Ms = 0;
    long requests = 0;
    long failures = 0;
    double serverCpuUs = 0;  // server CPU time (user + system) per request, microseconds
};

// User + system CPU seconds the process has used so far (from /proc).
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) {
            ticks += std::stod(field);
        }
        if (index == 15) {
            break;
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Every connection sends its own request text as fast as it can; check tells a good reply.
PhaseResult RunPhase(pid_t server, std::vector<std::unique_ptr<Connection>>& connections,
                     const std::vector<std::string>& requests,
                     bool (*check)(const std::string& reply, const std::string& key),
                     const std::vector<std::string>& keys) {
    std::atomic<bool> stop{false};
    std::atomic<long> total{0};
    std::vector<std::vector<float>> latencies(connections.size());
    std::vector<long> failures(connections.size(), 0);
    std::vector<std::thread> threads;
    const double cpuBefore = CpuSeconds(server);
    const auto start = Steady::now();
    for (size_t i = 0; i < connections.size(); ++i) {
        threads.emplace_back([&, i] {
            latencies[i].reserve(200'000);
            while (!stop.load(std::memory_order_relaxed)) {
                const auto sent = Steady::now();
                std::optional<std::string> reply = connections[i]->Exchange(requests[i]);
                const auto got = Steady::now();
                if (!reply || !check(*reply, keys[i])) {
                    ++failures[i];
                } else {
                    latencies[i].push_back(
                        std::chrono::duration<float, std::milli>(got - sent).count());
                }
                if (total.fetch_add(1, std::memory_order_relaxed) + 1 >= kPhaseMaxRequests) {
                    stop = true;
                }
            }
        });
    }
    while (!stop && Steady::now() - start < std::chrono::duration<double>(kPhaseSeconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    const double cpu = CpuSeconds(server) - cpuBefore;
    std::vector<float> all;
    PhaseResult result;
    for (size_t i = 0; i < connections.size(); ++i) {
        all.insert(all.end(), latencies[i].begin(), latencies[i].end());
        result.failures += failures[i];
    }
    result.requests = static_cast<long>(all.size());
    result.requestsPerSecond = static_cast<double>(all.size()) / seconds;
    result.serverCpuUs = all.empty() ? 0 : cpu * 1e6 / static_cast<double>(all.size());
    if (!all.empty()) {
        const size_t rank = std::min(all.size() - 1, all.size() * 99 / 100);
        std::nth_element(all.begin(), all.begin() + static_cast<long>(rank), all.end());
        result.p99Ms = all[rank];
    }
    return result;
}

bool ConstantReply(const std::string& reply, const std::string&) {
    return reply == "constant reply";
}

bool AdCountReply(const std::string& reply, const std::string& key) {
    quox::Cryption session(key);
    std::optional<std::string> plain = session.ConductDecrypt(reply);
    return plain && plain->find("\"status\":\"success\"") != std::string::npos;
}

void BM_ServerAddAdCountVsConstant(benchmark::State& state) {
    quox::server_test::TempDir dir;
    std::string error;
    auto server = quox::server_test::ServerProcess::Start(
        {"--db", dir.File("bench.db"), "--log-file", dir.File("requests.log"), "--bench-endpoint",
         "--threads", std::to_string(kConnections * 2), "--ad-gap-seconds", "0"},
        dir.File("server.err"), &error);
    if (!server) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string appKey = quox::Settings::Get("AppCipherKey").value_or("");
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<std::string> adCount;
    std::vector<std::string> constant;
    std::vector<std::string> keys;
    for (int i = 0; i < kConnections; ++i) {
        connections.push_back(std::make_unique<Connection>(server->Port()));
        std::optional<quox::ConnectResp> session =
            ConnectPlayer(*connections.back(), "bench-player-" + std::to_string(i), appKey);
        if (!session) {
            state.SkipWithError("connect failed");
            return;
        }
        quox::AddAdCountReq report;
        report.adType = 1;
        report.aAdInfo.a_showId = "bench-show-" + std::to_string(i);
        report.aAdInfo.a_placementId = "b5f1e2d3c4a5b6";
        report.aAdInfo.a_ecpm = "12.34";
        const std::string body =
            quox::Cryption(session->signKey).ConductEncryption(quox::ToJsonText(report)).value();
        adCount.push_back(PostText("/game/addadcount", session->token, body));
        constant.push_back(PostText("/bench/constant", session->token, body));
        keys.push_back(session->signKey);
    }
    for (auto _ : state) {
        const PhaseResult fixed =
            RunPhase(server->Pid(), connections, constant, ConstantReply, keys);
        const PhaseResult work = RunPhase(server->Pid(), connections, adCount, AdCountReply, keys);
        state.counters["constant_rps"] = fixed.requestsPerSecond;
        state.counters["constant_p99_ms"] = fixed.p99Ms;
        state.counters["addadcount_rps"] = work.requestsPerSecond;
        state.counters["addadcount_p99_ms"] = work.p99Ms;
        state.counters["ratio"] =
            fixed.requestsPerSecond > 0 ? work.requestsPerSecond / fixed.requestsPerSecond : 0;
        state.counters["constant_cpu_us"] = fixed.serverCpuUs;
        state.counters["addadcount_cpu_us"] = work.serverCpuUs;
        state.counters["failures"] = static_cast<double>(fixed.failures + work.failures);
    }
}
BENCHMARK(BM_ServerAddAdCountVsConstant)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
