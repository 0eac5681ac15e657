// 64 connections of mixed requests against one quox-server on loopback for 15 seconds (the
// benchmark runs the same soak for 60): no error but the refusals the requests deserve, the
// server's memory flat after the warm-up, and every withdrawal a player saw granted stored
// once as its payout.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>

#include "server/ServerSoak.h"

namespace quox::server_test {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOX_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QUOX_ASAN)
constexpr bool kSanitizedServer = true;  // built with the server, under AddressSanitizer
#else
constexpr bool kSanitizedServer = false;
#endif

namespace {

// The withdrawal ids of every payout, by player.
std::map<std::string, std::multiset<int>> StoredPayouts(const std::string& path) {
    std::map<std::string, std::multiset<int>> payouts;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT player_id, withdraw_id FROM payouts", -1, &statement,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                payouts[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))].insert(
                    sqlite3_column_int(statement, 1));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return payouts;
}

TEST(ServerSoakTest, MixedRequestsOfSixtyFourConnectionsForFifteenSeconds) {
    TempDir dir;
    SoakOptions options;
    options.seconds = 15;
    options.warmUpSeconds = 4;
    // Low enough that the minute's share runs out during the soak.
    options.connectsPerMinute = 200;
    std::string error;
    auto server = ServerProcess::Start(
        SoakServerArgs(options, dir.File("soak.db"), dir.File("requests.log")),
        dir.File("server.err"), &error);
    ASSERT_TRUE(server) << error;

    const SoakResult result = RunSoak(server->Port(), server->Pid(), options);
    std::string samples;
    for (const std::string& sample : result.errorSamples) {
        samples += sample + "\n";
    }
    EXPECT_EQ(result.errors, 0) << samples << server->Log();
    std::string sent;
    for (const auto& [kind, count] : result.byRequest) {
        sent += kind + "=" + std::to_string(count) + " ";
    }
    for (const char* kind : {"connect", "addadcount", "addadcount-video", "syncadcount",
                             "withdraw", "bindwechat", "queryRealName", "realNameAuth",
                             "riskControl"}) {
        EXPECT_GT(result.byRequest.count(kind) ? result.byRequest.at(kind) : 0, 0) << kind;
    }
    // The limits were reached, so their refusals were judged too.
    EXPECT_GT(result.deserved.count("ad-too-soon") ? result.deserved.at("ad-too-soon") : 0, 0);
    EXPECT_GT(result.deserved.count("connects-per-minute")
                  ? result.deserved.at("connects-per-minute")
                  : 0,
              0);
    ASSERT_GT(result.rssWarmKb, 0);
    // AddressSanitizer holds freed memory in its quarantine by design, so a sanitized server's
    // resident memory grows whatever the server does: the bound is checked without it.
    if (!kSanitizedServer) {
        EXPECT_LE(result.rssMaxKb, result.rssWarmKb * 11 / 10)
            << "resident memory grew from " << result.rssWarmKb << " KiB to " << result.rssMaxKb;
    }
    std::printf("soak: %ld requests (%s), p99 %.2f ms, max %.2f ms, RSS %ld -> %ld KiB\n",
                result.requests, sent.c_str(), result.p99Ms, result.maxMs, result.rssWarmKb,
                result.rssMaxKb);

    EXPECT_EQ(server->Stop(), 0);
    const auto stored = StoredPayouts(dir.File("soak.db"));
    long grants = 0;
    for (const auto& [player, ids] : result.granted) {
        grants += static_cast<long>(ids.size());
        const std::multiset<int> none;
        const std::multiset<int>& payouts = stored.count(player) ? stored.at(player) : none;
        EXPECT_EQ(payouts, std::multiset<int>(ids.begin(), ids.end())) << player;
    }
    EXPECT_GT(grants, 0) << "no withdrawal was granted: the soak did not reach the payouts";
}

}  // namespace
}  // namespace quox::server_test
