// Server processes racing on one database, as a studio runs them behind a load balancer: on
// PostgreSQL four quox-server instances, on SQLite (one writer per file) one. 200 clients of
// 50 players, each player's session used on every instance at once, report videos and ask
// for the same withdrawals. Nothing is paid twice, no player earns past the day's cap, no
// price is taken twice, and the payout list is what the clients were told.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "online/SyncAdType.h"
#include "platform/JsonRecord.h"
#include "server/PostgresCluster.h"
#include "server/PostgresGameStore.h"
#include "server/ServerTestSupport.h"
#include "server/SqliteGameStore.h"

namespace quox::server {
namespace {

using server_test::ProtocolClient;
using server_test::ServerProcess;

constexpr int kPlayers = 50;
constexpr int kClients = 200;
constexpr int kReportsPerClient = 4;  // 16 a player: too few coins for every tier
constexpr int kDailyCap = 50;
const std::vector<std::string> kWithdrawals = {"101", "201", "202", "203", "301", "501"};

class ServerRaceTest : public ::testing::TestWithParam<const char*> {
protected:
    bool Postgres() const { return std::string(GetParam()) == "postgresql"; }

    void SetUp() override {
        std::vector<std::string> args{"--tables", server_test::WriteServerTables(dir),
                                      "--ad-gap-seconds", "0",
                                      "--connects-per-minute", "0"};
        int instances = 1;
        if (Postgres()) {
            std::string why;
            server_test::PostgresCluster* cluster = server_test::PostgresCluster::Shared(&why);
            if (!cluster) {
                GTEST_SKIP() << why;
            }
            std::string error;
            db = cluster->NewDatabase(&error);
            ASSERT_FALSE(db.empty()) << error;
            // Each instance keeps a connection per thread: four stay within the cluster's
            // 100 connections. The real-name records go to the same database.
            args.insert(args.end(), {"--hash-key", "race-test-hashing-key", "--threads", "16"});
            instances = 4;
        } else {
            db = dir.File("game.db");
        }
        args.insert(args.end(), {"--db", db});
        for (int i = 0; i < instances; ++i) {
            std::string error;
            auto server = ServerProcess::Start(
                args, dir.File("server" + std::to_string(i) + ".log"), &error);
            ASSERT_TRUE(server) << error;
            servers.push_back(std::move(server));
        }
    }

    std::vector<PayoutRow> Payouts() {
        std::string error;
        std::unique_ptr<IGameStore> store;
        if (Postgres()) {
            store = PostgresGameStore::Open(db, &error);
        } else {
            store = SqliteGameStore::Open(db, SqliteGameStore::ESync::Normal, &error);
        }
        std::vector<PayoutRow> rows;
        EXPECT_TRUE(store) << error;
        if (store) {
            EXPECT_TRUE(store->Read([&](IStoreTransaction& tx) { rows = tx.ListPayouts(); }));
        }
        return rows;
    }

    server_test::TempDir dir;
    std::string db;
    std::vector<std::unique_ptr<ServerProcess>> servers;
};

TEST_P(ServerRaceTest, ClientsRacingAcrossInstancesKeepEveryRule) {
    const int instances = static_cast<int>(servers.size());
    // Each player connects and binds once; its session then serves on every instance.
    std::vector<ConnectResp> sessions(kPlayers);
    for (int p = 0; p < kPlayers; ++p) {
        ProtocolClient client(servers[p % instances]->Port());
        ASSERT_TRUE(client.Connect("racer-" + std::to_string(p)));
        ASSERT_TRUE(client.Bind("open-" + std::to_string(p)));
        sessions[p] = client.session;
    }

    std::mutex toldMutex;
    std::set<std::pair<std::string, int>> told;  // (player, withdrawal id) answered granted
    std::atomic<int> failures{0};
    const std::string report = ToJsonText(AddAdCountReq{static_cast<int>(SyncAdType::Normal), {}});
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            const int p = c % kPlayers;
            ProtocolClient client(servers[c % instances]->Port());
            client.session = sessions[p];
            for (int i = 0; i < kReportsPerClient; ++i) {
                if (client.Call("addadcount", report).status != "success") {
                    ++failures;
                }
            }
            // Each client asks in its own order, so that the same ids race.
            for (size_t k = 0; k < kWithdrawals.size(); ++k) {
                const std::string& id = kWithdrawals[(k + static_cast<size_t>(c)) % kWithdrawals.size()];
                const server_test::Envelope reply =
                    client.Call("withdraw", ToJsonText(WithdrawReq{id}));
                std::optional<WithdrawResp> resp = reply.Payload<WithdrawResp>();
                if (!resp) {
                    ++failures;
                } else if (resp->success) {
                    std::lock_guard lock(toldMutex);
                    told.insert({"racer-" + std::to_string(p), std::stoi(id)});
                }
            }
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    EXPECT_EQ(failures, 0) << "every request got its answer";

    const std::vector<PayoutRow> payouts = Payouts();
    std::set<std::pair<std::string, int>> paid;
    std::map<std::string, int> spent;
    for (const PayoutRow& row : payouts) {
        EXPECT_TRUE(paid.insert({row.playerId, row.withdrawId}).second)
            << row.playerId << " " << row.withdrawId << " paid twice";
        spent[row.playerId] += row.price;
    }
    EXPECT_EQ(paid, told) << "the payout list is what the clients were told";
    EXPECT_FALSE(told.empty());

    // Every report counted once, coins up to the cap, each granted price taken once.
    const int reports = kReportsPerClient * (kClients / kPlayers);
    for (int p = 0; p < kPlayers; ++p) {
        const std::string player = "racer-" + std::to_string(p);
        ProtocolClient client(servers[(p + 1) % instances]->Port());
        client.session = sessions[p];
        const SyncAdCountResp counters = client.Counters();
        EXPECT_EQ(counters.adCount, reports) << player;
        EXPECT_EQ(counters.adCoin, std::min(reports, kDailyCap) - spent[player]) << player;
    }
    for (auto& server : servers) {
        EXPECT_EQ(server->Stop(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerRaceTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace quox::server
