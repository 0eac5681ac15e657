// quox-server killed (SIGKILL) at a random moment of a burst of withdrawals, again and again,
// restarted on the same database each time: the file stays sound, every withdrawal a player
// was answered as granted is a payout exactly once, and every ad coin is either still the
// player's or the price of one of its payouts (none counted twice, none lost).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerTestSupport.h"
#include "soak/KillRounds.h"

namespace quox::server_test {
namespace {

struct StoredPlayer {
    int adCoin = 0;
    int adCount = 0;
    int paidCoins = 0;              // the prices of its payouts
    std::multiset<int> withdrawIds;  // of its payouts
};

// Runs PRAGMA integrity_check (opening read-write replays what the crash left in the
// journal) and reads every player with its payouts.
std::string ReadAfterCrash(const std::string& path, std::map<std::string, StoredPlayer>& players) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string integrity;
    auto each = [db](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            return false;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            row(statement);
        }
        sqlite3_finalize(statement);
        return true;
    };
    auto text = [](sqlite3_stmt* statement, int column) {
        const unsigned char* value = sqlite3_column_text(statement, column);
        return std::string(value ? reinterpret_cast<const char*>(value) : "");
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* s) { integrity += text(s, 0); });
    each("SELECT player_id, ad_coin, ad_count FROM players", [&](sqlite3_stmt* s) {
        StoredPlayer& player = players[text(s, 0)];
        player.adCoin = sqlite3_column_int(s, 1);
        player.adCount = sqlite3_column_int(s, 2);
    });
    each("SELECT player_id, withdraw_id, price FROM payouts", [&](sqlite3_stmt* s) {
        StoredPlayer& player = players[text(s, 0)];
        player.withdrawIds.insert(sqlite3_column_int(s, 1));
        player.paidCoins += sqlite3_column_int(s, 2);
    });
    sqlite3_close(db);
    return integrity;
}

class ServerKillTest : public ServerFixture {};

TEST_F(ServerKillTest, KilledInWithdrawalBurstsTheFileAndEveryGrantSurvive) {
    constexpr int kPlayers = 8;
    // Every tier and video use of the test tables, in order, then the first again (a resend).
    const std::vector<std::string> burst{"101", "201", "202", "203", "301",
                                         "501", "1101", "1102", "1201"};
    const int rounds = soak_test::KillRounds(25, 100);
    std::mt19937 random(20260310);
    std::map<std::string, std::set<int>> granted;  // by player, over every round
    int killedWhileGranting = 0;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) {
            StartServer();
            ASSERT_TRUE(server);
        }
        std::vector<std::unique_ptr<ProtocolClient>> clients;
        std::vector<std::string> ids;
        for (int i = 0; i < kPlayers; ++i) {
            ids.push_back("kill-" + std::to_string(round) + "-" + std::to_string(i));
            clients.push_back(Player(ids.back()));
            ASSERT_TRUE(clients.back()->Bind("open-" + ids.back()));
            clients.back()->WatchVideos(12);
            clients.back()->WatchVideos(10, SyncAdType::DailyBenifit);  // row 12 pays at ten
        }
        std::mutex lock;
        std::atomic<bool> dead{false};
        std::atomic<int> answered{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kPlayers; ++i) {
            threads.emplace_back([&, i] {
                for (size_t next = 0; !dead; ++next) {
                    const std::string& id = burst[next % burst.size()];
                    const WithdrawResp reply = clients[i]->Withdraw(id);
                    if (reply.adCoin < 0) {
                        continue;  // no answer: the server is gone (or going)
                    }
                    ++answered;
                    if (reply.success) {
                        std::lock_guard<std::mutex> guard(lock);
                        granted[ids[i]].insert(std::stoi(id));
                    }
                }
            });
        }
        // A random moment of the burst: after 0 to 40 answers.
        const int killAfter = std::uniform_int_distribution<int>(0, 40)(random);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (answered < killAfter && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        killedWhileGranting += answered < kPlayers * static_cast<int>(burst.size()) ? 1 : 0;
        ASSERT_EQ(kill(server->Pid(), SIGKILL), 0);
        dead = true;
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(server->Stop(), 128 + SIGKILL);

        std::map<std::string, StoredPlayer> stored;
        ASSERT_EQ(ReadAfterCrash(db, stored), "ok") << "round " << round;
        for (const std::string& id : ids) {
            ASSERT_TRUE(stored.count(id)) << id;
        }
    }
    std::map<std::string, StoredPlayer> stored;
    ASSERT_EQ(ReadAfterCrash(db, stored), "ok");
    int grants = 0;
    for (const auto& [player, row] : stored) {
        const std::set<int>& seen = granted[player];
        grants += static_cast<int>(seen.size());
        for (int id : seen) {
            EXPECT_EQ(row.withdrawIds.count(id), 1u) << player << " granted " << id;
        }
        // The twelve normal videos were counted once each (all answered before the burst);
        // every coin the payouts took came out of them.
        EXPECT_EQ(row.adCount, 12) << player;
        EXPECT_EQ(row.adCoin + row.paidCoins, 12) << player;
    }
    EXPECT_EQ(stored.size(), static_cast<size_t>(rounds * kPlayers));
    EXPECT_GT(grants, 0);
    std::printf("%d kills, %d of them before the burst's last first answer, %d grants seen\n",
                rounds, killedWhileGranting, grants);
}

}  // namespace
}  // namespace quox::server_test
