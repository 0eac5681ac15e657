#pragma once
// A soak of one quox-server on loopback: N keep-alive connections, each a player of its own,
// send a random mix of every request the game makes (connect, addadcount of both kinds,
// syncadcount, bindwechat, withdraw, the real-name query and submission, the risk report) for
// a given time. Every reply is judged: a transport failure, an unreadable reply or a refusal
// the request did not deserve is an error; the refusals that are due (an ad report closer than
// the gap to the player's last counted one, a withdrawal video beyond the day's limit, a
// connect beyond the address's minute) are counted apart. The server's resident memory is
// sampled every 100 ms. Used by the soak test (short) and the soak benchmark (long).

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "online/IdAuthentic.h"
#include "online/NetError.h"
#include "online/Request.h"
#include "online/RiskInfo.h"
#include "platform/JsonRecord.h"
#include "platform/Settings.h"
#include "save/Cryption.h"
#include "ServerProcess.h"

namespace quox::server_test {

struct SoakOptions {
    int connections = 64;
    double seconds = 15;
    double warmUpSeconds = 3;   // memory is judged against its level at the end of this
    double adGapSeconds = 0.5;  // --ad-gap-seconds of the server
    int connectsPerMinute = 300;
    int dailyWithdrawVideos = 101;  // the limit of the shipped withdrawal-video rows
    std::string appSecret = "quox-reference-app-secret";
};

struct SoakResult {
    long requests = 0;
    long errors = 0;
    std::vector<std::string> errorSamples;  // the first few errors, described
    std::map<std::string, long> deserved;   // refusals that were due, by kind
    std::map<std::string, long> byRequest;  // requests sent, by kind
    double p99Ms = 0;
    double maxMs = 0;
    long rssWarmKb = 0;  // resident memory at the end of the warm-up
    long rssMaxKb = 0;   // the most after the warm-up
    long rssEndKb = 0;
    // The withdrawal ids each player saw granted (player id -> ids).
    std::map<std::string, std::set<int>> granted;
};

// The server's resident set in KiB (VmRSS), 0 when it cannot be read.
inline long ResidentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

namespace soak {

using Steady = std::chrono::steady_clock;

inline double Since(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

// One answer to a game-server request: the envelope (none when nothing readable came).
struct Answer {
    std::optional<Request::Response> envelope;
    int RefusalCode() const {
        if (!envelope || envelope->status != "fail") {
            return 0;
        }
        std::optional<NetError> error = FromJsonText<NetError>(envelope->msg);
        return error ? error->errorCode : -1;
    }
    bool Success() const { return envelope && envelope->status == "success"; }
};

// What one connection's player sends and what it learnt; run on its own thread.
class SoakPlayer {
public:
    SoakPlayer(int port, int index, const SoakOptions& options)
        : _http("127.0.0.1", port),
          _id("soak-player-" + std::to_string(index)),
          _options(options),
          _random(static_cast<unsigned>(index) * 7919u + 1u) {
        _http.set_keep_alive(true);
        _http.set_read_timeout(15, 0);
        _http.set_connection_timeout(5, 0);
    }

    // A refusal of "connect" for the address's minute, for the check at the end.
    struct ConnectRefusal {
        double sent;
        double received;
    };

    void Run(Steady::time_point start, const std::atomic<bool>& stop) {
        _start = start;
        // Every connection opens at once: the server listens with the system's longest queue.
        while (!Connect(true)) {
            if (stop) {
                return;
            }
        }
        while (!stop.load(std::memory_order_relaxed)) {
            Step();
        }
    }

    const std::string& Id() const { return _id; }
    std::vector<float> latencies;
    std::vector<std::string> errors;
    long errorCount = 0;
    std::map<std::string, long> deserved;
    std::map<std::string, long> sent;
    std::vector<double> connectsAccepted;  // send times of accepted connects
    std::vector<ConnectRefusal> connectRefusals;
    std::set<int> granted;

private:
    void Error(const std::string& what) {
        ++errorCount;
        if (errors.size() < 5) {
            char at[32];
            std::snprintf(at, sizeof at, " at %.3f s", Since(_start));
            errors.push_back(_id + ": " + what + at);
        }
    }

    // Times one exchange; the reply, or none on a transport failure (counted as an error).
    std::optional<httplib::Response> Exchange(const std::string& kind, const std::string& path,
                                              const httplib::Headers& headers,
                                              const std::string& body, const char* type) {
        ++sent[kind];
        const auto before = Steady::now();
        httplib::Result result = _http.Post(path.c_str(), headers, body, type);
        latencies.push_back(
            std::chrono::duration<float, std::milli>(Steady::now() - before).count());
        if (!result) {
            Error(kind + ": no reply (" + httplib::to_string(result.error()) + ")");
            return std::nullopt;
        }
        if (result->status != 200) {
            Error(kind + ": HTTP " + std::to_string(result->status));
            return std::nullopt;
        }
        return *result;
    }

    Answer Game(const std::string& kind, const std::string& id, const std::string& json) {
        Cryption key(_session.signKey);
        Answer answer;
        std::optional<httplib::Response> reply =
            Exchange(kind, "/game/" + id, {{"token", _session.token}},
                     key.ConductEncryption(json).value_or(""), "application/json;charset=utf-8");
        if (!reply) {
            return answer;
        }
        std::optional<std::string> plain = key.ConductDecrypt(reply->body);
        answer.envelope = plain ? FromJsonText<Request::Response>(*plain) : std::nullopt;
        if (!answer.envelope) {
            Error(kind + ": unreadable reply");
        }
        return answer;
    }

    // A refusal code the request did not deserve (or one that cannot be read).
    void Undeserved(const std::string& kind, const Answer& answer) {
        if (answer.envelope) {
            Error(kind + ": refused with " + std::to_string(answer.RefusalCode()) + " " +
                  answer.envelope->msg);
        }
    }

    bool Connect(bool first) {
        Cryption app(Settings::Get("AppCipherKey").value_or(""));
        const double sentAt = Since(_start);
        std::optional<httplib::Response> reply = Exchange(
            "connect", "/game/connect", {{"token", ""}},
            app.ConductEncryption(ToJsonText(ConnectReq{_id, "soak"})).value_or(""),
            "application/json;charset=utf-8");
        if (!reply) {
            return false;
        }
        std::optional<std::string> plain = app.ConductDecrypt(reply->body);
        Answer answer;
        answer.envelope = plain ? FromJsonText<Request::Response>(*plain) : std::nullopt;
        if (answer.Success()) {
            std::optional<ConnectResp> session = FromJsonText<ConnectResp>(answer.envelope->msg);
            if (!session) {
                Error("connect: no session in the reply");
                return false;
            }
            _session = *session;
            connectsAccepted.push_back(sentAt);
            return true;
        }
        if (answer.RefusalCode() == 2005) {
            // Judged at the end against every player's accepted connects.
            connectRefusals.push_back({sentAt, Since(_start)});
            if (first) {
                // No session yet: wait for the next minute's share.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            return false;
        }
        if (!answer.envelope) {
            Error("connect: unreadable reply");
        }
        Undeserved("connect", answer);
        return false;
    }

    void AdReport(int type) {
        const std::string kind = type == 1 ? "addadcount" : "addadcount-video";
        const double sentAt = Since(_start);
        AddAdCountReq report;
        report.adType = type;
        report.aAdInfo.a_showId = _id + "-show-" + std::to_string(++_shows);
        const Answer answer = Game(kind, "addadcount", ToJsonText(report));
        if (answer.Success()) {
            _lastAdReply = Since(_start);
            _videos += type == 2 ? 1 : 0;
            return;
        }
        if (answer.RefusalCode() == 2004) {
            // Due when the server's times of the two reports may lie closer than the gap
            // (the last counted report was answered less than a gap before this one left),
            // or when the day's withdrawal videos are used up.
            if (_lastAdReply >= 0 && sentAt - _lastAdReply < _options.adGapSeconds + 0.05) {
                ++deserved["ad-too-soon"];
                return;
            }
            if (type == 2 && _videos >= _options.dailyWithdrawVideos) {
                ++deserved["video-limit"];
                return;
            }
        }
        Undeserved(kind, answer);
    }

    void Withdraw() {
        // The next tier use, a replay of a granted one, or one that is out of order.
        int id = _nextTier * 100 + _nextUse;
        const int pick = Pick(10);
        if (pick == 0 && !granted.empty()) {
            id = *granted.begin();
        } else if (pick == 1) {
            id = 901;
        }
        const Answer answer = Game("withdraw", "withdraw", ToJsonText(WithdrawReq{std::to_string(id)}));
        std::optional<WithdrawResp> resp =
            answer.Success() ? FromJsonText<WithdrawResp>(answer.envelope->msg) : std::nullopt;
        if (!resp) {
            Undeserved("withdraw", answer);
            return;
        }
        if (resp->adCoin < 0 || resp->adCount < 0) {
            Error("withdraw: negative counters");
        }
        if (resp->success && granted.insert(id).second && id == _nextTier * 100 + _nextUse) {
            // Tier 1 is one use; the later tiers take their uses in turn.
            if (_nextTier == 1 || _nextUse >= 3) {
                ++_nextTier;
                _nextUse = 1;
            } else {
                ++_nextUse;
            }
        }
    }

    void Bind() {
        // The player's own account (granted, again and again), now and then another one
        // (refused once bound).
        const bool other = Pick(4) == 0;
        const std::string openId = _id + (other ? "-other" : "-open");
        const Answer answer =
            Game("bindwechat", "bindwechat", ToJsonText(BindWeChatReq{"user-" + openId, openId}));
        std::optional<BindWeChatResp> resp =
            answer.Success() ? FromJsonText<BindWeChatResp>(answer.envelope->msg) : std::nullopt;
        if (!resp) {
            Undeserved("bindwechat", answer);
            return;
        }
        if (!other && _bound != 2 && !resp->success) {
            Error("bindwechat: the player's own account was refused");
        }
        if (resp->success && _bound == 0) {
            _bound = other ? 2 : 1;
        }
    }

    void Signed(const std::string& kind, const std::string& path, const std::string& form) {
        std::optional<httplib::Response> reply =
            Exchange(kind, path, {}, IdAuthentic::GetSendStr(form, _options.appSecret),
                     "application/x-www-form-urlencoded");
        if (!reply) {
            return;
        }
        std::optional<RiskInfo> info = FromJsonText<RiskInfo>(reply->body);
        if (!info || info->code != 0) {
            Error(kind + ": " + reply->body.substr(0, 200));
        }
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }

    void Step() {
        const int pick = Pick(100);
        const double since = Since(_start) - _lastAdReply;
        if (pick < 40 && since >= _options.adGapSeconds * 0.8) {
            // About as fast as videos can play, now and then a little too soon.
            AdReport(Pick(2) == 0 ? 1 : 2);
        } else if (pick < 55) {
            const Answer answer = Game("syncadcount", "syncadcount", "{}");
            if (!answer.Success()) {
                Undeserved("syncadcount", answer);
            }
        } else if (pick < 65) {
            Withdraw();
        } else if (pick < 72) {
            Bind();
        } else if (pick < 80) {
            Signed("queryRealName", "/api/open/queryRealName/v2",
                   "app_id=10086&player_id=" + _id +
                       "&sub_app_id=1&time=1767258000&sub_pack_id=quox_desktop");
        } else if (pick < 85) {
            Signed("realNameAuth", "/api/open/realNameAuth/v2",
                   "app_id=10086&id_card=11010519491231002X&player_id=" + _id +
                       "&real_name=张三&sub_app_id=1&sub_pack_id=quox_desktop");
        } else if (pick < 95) {
            Signed("riskControl", "/api/open/riskControl",
                   "account=" + _id +
                       "&analytic_channel=2001&app_id=10086&channel_id=1001&check_type=2"
                       "&device_id=soak-device&package_name=com.quox.desktop&sub_app_id=1"
                       "&sub_pack_id=quox_desktop");
        } else if (pick < 98) {
            Connect(false);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(Pick(20)));
        }
    }

    httplib::Client _http;
    std::string _id;
    const SoakOptions& _options;
    std::mt19937 _random;
    Steady::time_point _start;
    ConnectResp _session;
    double _lastAdReply = -1;
    int _videos = 0;
    int _shows = 0;
    int _bound = 0;  // 0 not yet, 1 to its own account, 2 to the other one
    int _nextTier = 1;
    int _nextUse = 1;
};

}  // namespace soak

// Runs the soak against the server at port (process pid, started with options' flags).
inline SoakResult RunSoak(int port, pid_t pid, const SoakOptions& options) {
    using soak::Steady;
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<soak::SoakPlayer>> players;
    for (int i = 0; i < options.connections; ++i) {
        players.push_back(std::make_unique<soak::SoakPlayer>(port, i, options));
    }
    const auto start = Steady::now();
    std::vector<std::thread> threads;
    for (size_t i = 0; i < players.size(); ++i) {
        threads.emplace_back([&players, i, start, &stop] { players[i]->Run(start, stop); });
    }
    SoakResult result;
    bool warm = false;
    while (soak::Since(start) < options.seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long rss = ResidentKb(pid);
        if (!warm && soak::Since(start) >= options.warmUpSeconds) {
            warm = true;
            result.rssWarmKb = rss;
        } else if (warm) {
            result.rssMaxKb = std::max(result.rssMaxKb, rss);
        }
    }
    stop = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    result.rssEndKb = ResidentKb(pid);

    std::vector<double> accepted;
    std::vector<float> all;
    for (auto& player : players) {
        accepted.insert(accepted.end(), player->connectsAccepted.begin(),
                        player->connectsAccepted.end());
        all.insert(all.end(), player->latencies.begin(), player->latencies.end());
        result.errors += player->errorCount;
        for (const std::string& error : player->errors) {
            if (result.errorSamples.size() < 20) {
                result.errorSamples.push_back(error);
            }
        }
        for (const auto& [kind, count] : player->deserved) {
            result.deserved[kind] += count;
        }
        for (const auto& [kind, count] : player->sent) {
            result.byRequest[kind] += count;
        }
        result.granted[player->Id()] = player->granted;
    }
    // A connect refused for the minute is due when the address had its share accepted in the
    // minute before the refusal was answered (the server's window starts at a connect).
    std::sort(accepted.begin(), accepted.end());
    for (auto& player : players) {
        for (const auto& refusal : player->connectRefusals) {
            const auto from = std::lower_bound(accepted.begin(), accepted.end(),
                                               refusal.sent - 60.5);
            const auto to = std::upper_bound(accepted.begin(), accepted.end(), refusal.received);
            if (to - from >= options.connectsPerMinute) {
                ++result.deserved["connects-per-minute"];
            } else {
                ++result.errors;
                if (result.errorSamples.size() < 20) {
                    result.errorSamples.push_back(
                        player->Id() + ": connect refused for the minute after " +
                        std::to_string(to - from) + " accepted");
                }
            }
        }
    }
    result.requests = static_cast<long>(all.size());
    if (!all.empty()) {
        const size_t rank = std::min(all.size() - 1, all.size() * 99 / 100);
        std::nth_element(all.begin(), all.begin() + static_cast<long>(rank), all.end());
        result.p99Ms = all[rank];
        result.maxMs = *std::max_element(all.begin(), all.end());
    }
    return result;
}

// The server's flags for a soak: loopback, the options' gap and connect limit, its log in
// logFile.
inline std::vector<std::string> SoakServerArgs(const SoakOptions& options, const std::string& db,
                                               const std::string& logFile) {
    return {"--db",
            db,
            "--log-file",
            logFile,
            "--threads",
            std::to_string(options.connections * 2),
            "--ad-gap-seconds",
            std::to_string(options.adGapSeconds),
            "--connects-per-minute",
            std::to_string(options.connectsPerMinute)};
}

}  // namespace quox::server_test
