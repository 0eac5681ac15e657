// The game service in-process, on a clock the test sets: the daily ad-coin cap starts again
// each day, and a request whose store write fails answers an error and keeps nothing.
#include <gtest/gtest.h>

#include <string>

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
        store = SqliteGameStore::Open(dir.File("game.db"), SqliteGameStore::ESync::Normal, &error);
        ASSERT_TRUE(store) << error;
        service = std::make_unique<GameService>(*store, *tables, AppKey());

        Cryption app(AppKey());
        GameReply reply = service->Handle(
            "connect", "", app.ConductEncryption(ToJsonText(ConnectReq{"player-a", "g"})).value());
        auto envelope =
            FromJsonText<quox::Request::Response>(app.ConductDecrypt(reply.body).value_or(""));
        ASSERT_TRUE(envelope);
        session = FromJsonText<ConnectResp>(envelope->msg).value();
    }

    // Sends one normal video report; the counters of the reply.
    SyncAdCountResp Video() {
        Cryption key(session.signKey);
        GameReply reply =
            service->Handle("addadcount", session.token,
                            key.ConductEncryption(ToJsonText(AddAdCountReq{1, {}})).value());
        auto envelope =
            FromJsonText<quox::Request::Response>(key.ConductDecrypt(reply.body).value_or(""));
        if (!envelope || envelope->status != "success") {
            return {-1, -1};
        }
        return FromJsonText<SyncAdCountResp>(envelope->msg).value_or(SyncAdCountResp{-1, -1});
    }

    ManualClock clock{DateTime::From(2026, 3, 10, 23, 59, 0)};
    ScopedClock scoped{clock};
    TempDir dir;
    std::optional<ServerTables> tables;
    std::unique_ptr<SqliteGameStore> store;
    std::unique_ptr<GameService> service;
    ConnectResp session;
};

TEST_F(GameServiceDayTest, TheDailyCapStartsAgainAtMidnight) {
    for (int i = 0; i < 49; ++i) {
        Video();
    }
    EXPECT_EQ(Video().adCoin, 50);
    EXPECT_EQ(Video().adCoin, 50) << "the 51st video of the day earns no coin";
    clock.Advance(120);  // 00:01 the next day
    const SyncAdCountResp next = Video();
    EXPECT_EQ(next.adCoin, 51);
    EXPECT_EQ(next.adCount, 52);
}

TEST_F(GameServiceDayTest, AFailedWriteAnswersAnErrorAndKeepsNothing) {
    Video();
    // Another connection holds the write lock past the store's busy wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File("game.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Cryption key(session.signKey);
    GameReply blocked =
        service->Handle("addadcount", session.token,
                        key.ConductEncryption(ToJsonText(AddAdCountReq{1, {}})).value());
    EXPECT_EQ(blocked.status, 500);
    EXPECT_EQ(blocked.result, "error:store");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Video().adCoin, 2) << "the blocked report left no coin behind";
}

}  // namespace
}  // namespace quox::server
