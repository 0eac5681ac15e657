// The game service in-process, on a clock the test sets: the daily ad-coin cap starts again
// each day, a queued ad report is applied before the next request of its player, and a report
// whose store write fails is counted nowhere (answered with an error when the answer waits
// for the store, reported as such when it does not).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "online/Request.h"
#include "platform/Clock.h"
#include "platform/JsonRecord.h"
#include "save/Cryption.h"
#include "server/GameService.h"
#include "server/ServerTables.h"
#include "server/ServerTestSupport.h"
#include "server/SqliteGameStore.h"

namespace quox::server {
namespace {

using server_test::AppKey;
using server_test::TempDir;

class GameServiceDayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("tables/WithDraw.json", server_test::kWithDraw);
        dir.Write("tables/WithDrawVideo.json", server_test::kWithDrawVideo);
        std::string error;
        tables = ServerTables::Load(dir.File("tables"), AppKey(), &error);
        ASSERT_TRUE(tables) << error;
        store = SqliteGameStore::Open(dir.File("game.db"), SqliteGameStore::ESync::Normal, &error,
                                      /*busyMilliseconds=*/200);
        ASSERT_TRUE(store) << error;
        StartService(EAdReports::Queued);

        Cryption app(AppKey());
        GameReply reply = service->Handle(
            "connect", "", app.ConductEncryption(ToJsonText(ConnectReq{"player-a", "g"})).value());
        auto envelope =
            FromJsonText<quox::Request::Response>(app.ConductDecrypt(reply.body).value_or(""));
        ASSERT_TRUE(envelope);
        session = FromJsonText<ConnectResp>(envelope->msg).value();
    }

    void StartService(EAdReports reports) {
        service = std::make_unique<GameService>(*store, *tables, AppKey(), reports);
    }

    // Sends one normal video report; its reply (its outcome goes to outcomes once applied).
    GameReply Report() {
        Cryption key(session.signKey);
        return service->Handle("addadcount", session.token,
                               key.ConductEncryption(ToJsonText(AddAdCountReq{1, {}})).value(),
                               [this](const std::string& player, const std::string& result) {
                                   std::lock_guard<std::mutex> guard(outcomeLock);
                                   outcomes.push_back(player + " " + result);
                               });
    }
    // The player's counters as the server holds them now.
    SyncAdCountResp Counters() {
        Cryption key(session.signKey);
        GameReply reply = service->Handle("syncadcount", session.token, "");
        auto envelope =
            FromJsonText<quox::Request::Response>(key.ConductDecrypt(reply.body).value_or(""));
        if (!envelope || envelope->status != "success") {
            return {-1, -1};
        }
        return FromJsonText<SyncAdCountResp>(envelope->msg).value_or(SyncAdCountResp{-1, -1});
    }
    SyncAdCountResp Video() {
        Report();
        return Counters();
    }
    std::vector<std::string> Outcomes() {
        std::lock_guard<std::mutex> guard(outcomeLock);
        return outcomes;
    }

    ManualClock clock{DateTime::From(2026, 3, 10, 23, 59, 0)};
    ScopedClock scoped{clock};
    TempDir dir;
    std::optional<ServerTables> tables;
    std::unique_ptr<SqliteGameStore> store;
    std::unique_ptr<GameService> service;
    ConnectResp session;
    std::mutex outcomeLock;
    std::vector<std::string> outcomes;
};

TEST_F(GameServiceDayTest, TheDailyCapStartsAgainAtMidnight) {
    for (int i = 0; i < 49; ++i) {
        Report();
    }
    EXPECT_EQ(Video().adCoin, 50);
    EXPECT_EQ(Video().adCoin, 50) << "the 51st video of the day earns no coin";
    clock.Advance(120);  // 00:01 the next day
    const SyncAdCountResp next = Video();
    EXPECT_EQ(next.adCoin, 51);
    EXPECT_EQ(next.adCount, 52);
}

TEST_F(GameServiceDayTest, AQueuedReportIsAnsweredAtOnceAndAppliedInOrder) {
    const GameReply reply = Report();
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.deferred);
    EXPECT_EQ(Counters().adCoin, 1) << "the next request of the player sees the report";
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"player-a coin"});
}

// Another connection holds the write lock past the store's busy wait.
class HeldDatabase {
public:
    explicit HeldDatabase(const std::string& path) {
        sqlite3_open(path.c_str(), &_db);
        held = sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldDatabase() {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
    }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;
    bool held = false;

private:
    sqlite3* _db = nullptr;
};

TEST_F(GameServiceDayTest, AFailedWriteKeepsNothingAndSaysSo) {
    Video();
    StartService(EAdReports::Committed);
    {
        HeldDatabase held(dir.File("game.db"));
        ASSERT_TRUE(held.held);
        const GameReply blocked = Report();
        EXPECT_EQ(blocked.status, 500);
        EXPECT_EQ(blocked.result, "error:store");
    }
    EXPECT_EQ(Counters().adCoin, 1) << "the blocked report left no coin behind";

    StartService(EAdReports::Queued);
    {
        HeldDatabase held(dir.File("game.db"));
        ASSERT_TRUE(held.held);
        EXPECT_EQ(Report().status, 200);
        // The store gives up on it after its busy wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Outcomes().size() < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_EQ(Outcomes(), (std::vector<std::string>{"player-a coin", "player-a error:store"}));
    EXPECT_EQ(Counters().adCoin, 1);
}

}  // namespace
}  // namespace quox::server
