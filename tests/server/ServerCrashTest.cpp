// quox-server killed (SIGKILL) in the middle of a burst of ad reports: every report it
// answered is in the database afterwards. Bounded: a few connections on loopback, killed after
// at most a few seconds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerTestSupport.h"

namespace quox::server_test {
namespace {

class ServerCrashTest : public ServerFixture {};

// The ad_count column of every player, by player id.
std::vector<std::pair<std::string, int>> StoredCounts(const std::string& path) {
    std::vector<std::pair<std::string, int>> counts;
    sqlite3* db = nullptr;
    // Read-write: the first opening after a crash replays the journal.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT player_id, ad_count FROM players ORDER BY 1", -1,
                               &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                counts.emplace_back(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                    sqlite3_column_int(statement, 1));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return counts;
}

TEST_F(ServerCrashTest, EveryAnsweredReportSurvivesAKill) {
    constexpr int kPlayers = 8;
    constexpr int kAnsweredBeforeKill = 2000;
    std::vector<std::unique_ptr<ProtocolClient>> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(Player("player-" + std::to_string(i)));
    }
    std::vector<int> answered(kPlayers, 0);
    std::vector<int> sent(kPlayers, 0);
    std::atomic<int> total{0};
    std::atomic<bool> dead{false};
    std::vector<std::thread> threads;
    const std::string report = ToJsonText(AddAdCountReq{1, {}});
    for (int i = 0; i < kPlayers; ++i) {
        threads.emplace_back([&, i] {
            // Until the server is gone: a failed exchange after the kill ends the burst.
            while (true) {
                ++sent[i];
                const Envelope reply = players[i]->Call("addadcount", report);
                if (reply.status != "success") {
                    if (dead) {
                        return;
                    }
                    continue;
                }
                ++answered[i];
                ++total;
            }
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (total < kAnsweredBeforeKill && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    dead = true;
    ASSERT_EQ(kill(server->Pid(), SIGKILL), 0);
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(server->Stop(), 128 + SIGKILL);
    EXPECT_GT(total.load(), 0) << server->Log();

    const auto stored = StoredCounts(db);
    ASSERT_EQ(stored.size(), static_cast<size_t>(kPlayers));
    for (int i = 0; i < kPlayers; ++i) {
        EXPECT_EQ(stored[i].first, "player-" + std::to_string(i));
        EXPECT_GE(stored[i].second, answered[i]) << "answered reports were lost";
        EXPECT_LE(stored[i].second, sent[i]);
    }
}

}  // namespace
}  // namespace quox::server_test
