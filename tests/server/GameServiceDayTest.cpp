// The game service in-process, on a clock the test sets: the daily ad-coin cap starts again
// each day, reports no player can make (too close together, more withdrawal videos than the
// rows can use) are refused, and a report whose store write fails is counted nowhere and
// answered with an error.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "online/NetError.h"
#include "online/Request.h"
#include "online/SyncAdType.h"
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
        server_test::WriteServerTables(dir);
        dir.Write("tables/SevenGoal.json", server_test::kSevenGoal);
        dir.Write("tables/SevenGoalWithDrawItem.json", server_test::kSevenGoalWithDrawItem);
        std::string error;
        tables = ServerTables::Load(dir.File("tables"), AppKey(), &error);
        ASSERT_TRUE(tables) << error;
        store = SqliteGameStore::Open(dir.File("game.db"), SqliteGameStore::ESync::Normal, &error,
                                      /*busyMilliseconds=*/200);
        ASSERT_TRUE(store) << error;
        StartService(0);
        Connect();
    }

    // Connects player-a: its session becomes the test's.
    void Connect() {
        Cryption app(AppKey());
        GameReply reply = service->Handle(
            "connect", "", app.ConductEncryption(ToJsonText(ConnectReq{"player-a", "g"})).value());
        auto envelope =
            FromJsonText<quox::Request::Response>(app.ConductDecrypt(reply.body).value_or(""));
        ASSERT_TRUE(envelope);
        session = FromJsonText<ConnectResp>(envelope->msg).value();
    }

    void StartService(double adGapSeconds, double sessionIdleSeconds = 0) {
        service = std::make_unique<GameService>(*store, *tables, AppKey(), adGapSeconds, 0,
                                                sessionIdleSeconds);
    }

    // Sends one video report of kind; its reply.
    GameReply Report(SyncAdType kind = SyncAdType::Normal) {
        Cryption key(session.signKey);
        const AddAdCountReq report{static_cast<int>(kind), {}};
        return service->Handle("addadcount", session.token,
                               key.ConductEncryption(ToJsonText(report)).value());
    }
    // The refusal code of a reply in the session's cipher, or 0.
    int RefusalCode(const GameReply& reply) {
        Cryption key(session.signKey);
        auto envelope =
            FromJsonText<quox::Request::Response>(key.ConductDecrypt(reply.body).value_or(""));
        std::optional<NetError> error = envelope && envelope->status == "fail"
                                            ? FromJsonText<NetError>(envelope->msg)
                                            : std::nullopt;
        return error ? error->errorCode : 0;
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
    // Sends a request of the session with json; its reply.
    GameReply Send(const std::string& id, const std::string& json) {
        Cryption key(session.signKey);
        return service->Handle(id, session.token, key.ConductEncryption(json).value());
    }
    SyncAdCountResp Video() {
        Report();
        return Counters();
    }

    ManualClock clock{DateTime::From(2026, 3, 10, 23, 59, 0)};
    ScopedClock scoped{clock};
    TempDir dir;
    std::optional<ServerTables> tables;
    std::unique_ptr<SqliteGameStore> store;
    std::unique_ptr<GameService> service;
    ConnectResp session;
};

TEST_F(GameServiceDayTest, ASessionIdleTooLongMustConnectAgain) {
    StartService(0, /*sessionIdleSeconds=*/3600);
    // Requests keep the session alive however long the player plays.
    for (int i = 0; i < 5; ++i) {
        clock.Advance(50 * 60);
        ASSERT_EQ(Counters().adCount, 0) << "request " << i;
    }
    // Quiet for a minute past the idle time: refused as not connected, which makes the device
    // connect again; a refusal that counts as no request.
    clock.Advance(61 * 60);
    const GameReply expired = Report();
    EXPECT_EQ(RefusalCode(expired), 2001);
    EXPECT_EQ(expired.result, "refused:session-expired");
    EXPECT_EQ(RefusalCode(Report()), 2001);

    // Its new session works, and the report refused before was not counted.
    Connect();
    EXPECT_EQ(Counters().adCount, 0);
    EXPECT_EQ(Video().adCount, 1);

    // The time survives the cache: a service on the same store a day later refuses it too.
    clock.Advance(2 * 3600);
    StartService(0, 3600);
    EXPECT_EQ(RefusalCode(Report()), 2001);
    // Without an idle limit sessions never expire.
    StartService(0, 0);
    EXPECT_EQ(Counters().adCount, 1);
}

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

TEST_F(GameServiceDayTest, ReportsCloserThanAVideoLastsAreRefused) {
    StartService(6);
    EXPECT_EQ(Report().result, "coin");
    constexpr SyncAdType kNormal = SyncAdType::Normal;
    struct Case {
        double after;  // seconds since the previous step
        SyncAdType kind;
        const char* result;
    };
    const Case cases[] = {
        {0, SyncAdType::DailyBenifit, "refused:too-soon"},  // both kinds share the pause
        {5.9, kNormal, "refused:too-soon"},                 // a refusal does not move the mark
        {0.1, kNormal, "coin"},
        {3, kNormal, "refused:too-soon"},
        {3, kNormal, "coin"},
        {-3600, kNormal, "coin"},  // the wall clock was set back: a new start
    };
    for (const Case& c : cases) {
        clock.Advance(c.after);
        const GameReply reply = Report(c.kind);
        EXPECT_EQ(reply.result, c.result) << "after " << c.after << " s";
        if (reply.result.rfind("refused:", 0) == 0) {
            EXPECT_EQ(RefusalCode(reply), static_cast<int>(ERefusal::BadValue));
        }
    }
    const SyncAdCountResp counters = Counters();
    EXPECT_EQ(counters.adCoin, 4) << "refused reports count nothing";
    EXPECT_EQ(counters.adCount, 4);
}

TEST_F(GameServiceDayTest, WithdrawalVideosStopWhereTheRowsCannotUseThem) {
    // Row 12 pays once and draws at least 0.1 a video: ten videos fill it, one more for the
    // device's rounding; row 11 needs at most 2 × 4.
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(Report(SyncAdType::DailyBenifit).result, "withdraw-video") << i;
    }
    const GameReply over = Report(SyncAdType::DailyBenifit);
    EXPECT_EQ(over.result, "refused:video-limit");
    EXPECT_EQ(RefusalCode(over), static_cast<int>(ERefusal::BadValue));
    EXPECT_EQ(Report().result, "coin") << "normal videos are not limited by it";
    clock.Advance(120);  // the next day
    EXPECT_EQ(Report(SyncAdType::DailyBenifit).result, "withdraw-video");
}

// The seven-day tiers by the days since the player's first connect (Tuesday 23:59): tier 1's
// 60 points are possible from the second day, both tiers close after the eighth day, and a
// granted tier is answered as granted again, also once the event is over.
TEST_F(GameServiceDayTest, TheSevenDayTiersFollowTheEventDaysFromTheFirstConnect) {
    const DateTime start = clock.Now();
    auto withdraw = [&](int tier) {
        return Send("withdraw", ToJsonText(WithdrawReq{std::to_string(SevenGoalWithdrawId(tier))}))
            .result;
    };
    EXPECT_EQ(withdraw(1), "refused:not-bound 700000001");
    ASSERT_EQ(Send("bindwechat", ToJsonText(BindWeChatReq{"user-1", "open-1"})).result, "bound");
    struct Case {
        double days;  // after the first connect
        int tier;
        const char* result;
    };
    const Case cases[] = {
        {0, 1, "refused:event-early 700000001"},  // day 1: 40 points at most, with the grace
        {0, 9, "refused:unknown-id 700000009"},
        {1.0 / 1440, 1, "granted 700000001"},  // Wednesday 00:00, day 2
        {2, 1, "replayed 700000001"},
        {8, 2, "refused:event-over 700000002"},  // the next Wednesday: day 9
        {7, 2, "granted 700000002"},             // Tuesday again, day 8: the last with the grace
        {30, 1, "replayed 700000001"},
    };
    for (const Case& c : cases) {
        clock.Set(start.AddDays(c.days));
        EXPECT_EQ(withdraw(c.tier), c.result) << "day " << c.days << ", tier " << c.tier;
    }
    EXPECT_EQ(Counters().adCoin, 0);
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
    {
        HeldDatabase held(dir.File("game.db"));
        ASSERT_TRUE(held.held);
        const GameReply blocked = Report();
        EXPECT_EQ(blocked.status, 500);
        EXPECT_EQ(blocked.result, "error:store");
    }
    EXPECT_EQ(Counters().adCoin, 1) << "the blocked report left no coin behind";
}

}  // namespace
}  // namespace quox::server
