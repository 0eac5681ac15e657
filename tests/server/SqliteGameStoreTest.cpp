// The game store opens files of its earlier schemas (the first: no day's withdrawal videos,
// no time of the last ad report; the second: no time of a session's last request) and keeps
// every row of them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "server/ServerProcess.h"
#include "server/SqliteGameStore.h"

namespace quox::server {
namespace {

// Builds database files in two older layouts with raw SQLite, opens them through the store and
// checks that the old rows survive and the new columns can be used. Each old file carries its
// layout number in user_version, next to tables of that layout. The raw connection is closed
// before the store opens the file, and later checks go through the store alone.
constexpr const char* kFirstSchema = R"sql(
CREATE TABLE players (
    player_id TEXT PRIMARY KEY,
    game_id TEXT NOT NULL,
    ad_coin INTEGER NOT NULL DEFAULT 0,
    ad_count INTEGER NOT NULL DEFAULT 0,
    daily_ad_coin INTEGER NOT NULL DEFAULT 0,
    ad_day TEXT NOT NULL DEFAULT '',
    withdraw_videos INTEGER NOT NULL DEFAULT 0,
    open_id TEXT UNIQUE,
    user_id TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL
);
INSERT INTO players VALUES ('player-a', 'g', 7, 9, 3, '2026-03-10', 4, 'open-1', 'user-1',
                            '2026-03-10 12:00:00');
PRAGMA user_version=1;
)sql";

TEST(SqliteGameStoreTest, AFileOfTheFirstSchemaIsUpgradedWithItsRows) {
    server_test::TempDir dir;
    const std::string path = dir.File("old.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kFirstSchema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // The first pass meets the old layout and writes the two added columns; the second opens the
    // file already upgraded and must find those values, so an upgrade that ran again and reset
    // them would fail here.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        std::string error;
        auto store = SqliteGameStore::Open(path, SqliteGameStore::ESync::Normal, &error);
        ASSERT_TRUE(store) << error;
        std::optional<PlayerRow> player;
        ASSERT_TRUE(store->Transact(
                        [&](IStoreTransaction& tx) {
                            player = tx.FindPlayer("player-a");
                            if (player && opening == 0) {
                                player->dailyWithdrawVideos = 2;
                                player->lastAdTicks = 42;
                                return tx.UpdateCounters(*player);
                            }
                            // The second pass only reads, and its false result makes Transact
                            // return false, which the comparison with opening == 0 expects.
                            return false;
                        },
                        ECommit::Durable) == (opening == 0));
        ASSERT_TRUE(player);
        // The row's numbers differ (7, 9, 4), so a value that landed in the wrong column would
        // show.
        EXPECT_EQ(player->adCoin, 7);
        EXPECT_EQ(player->adCount, 9);
        EXPECT_EQ(player->withdrawVideos, 4);
        EXPECT_EQ(player->openId, "open-1");
        // In pass 0 this sees the copy changed in memory; only pass 1, which changes nothing,
        // proves that 2 and 42 reached the file.
        EXPECT_EQ(player->dailyWithdrawVideos, 2);
        EXPECT_EQ(player->lastAdTicks, 42);
    }
}

TEST(SqliteGameStoreTest, SessionsOfTheSecondSchemaKeepWorkingAndCountFromTheirNextRequest) {
    server_test::TempDir dir;
    const std::string path = dir.File("v2.db");
    {
        std::string error;
        auto store = SqliteGameStore::Open(path, SqliteGameStore::ESync::Normal, &error);
        ASSERT_TRUE(store) << error;
    }
    // The file as the second schema left it: sessions without their last request's time.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Only sessions goes back to the old layout; players keeps its current columns, so its insert
    // names the three it fills and leaves the rest to their defaults.
    const char* downgrade = R"sql(
DROP TABLE sessions;
CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL,
                       sign_key TEXT NOT NULL, revoked INTEGER NOT NULL DEFAULT 0,
                       created_at TEXT NOT NULL);
INSERT INTO players (player_id, game_id, created_at) VALUES ('player-a', 'g', '2026-03-10');
INSERT INTO sessions VALUES ('hash-a', 'player-a', 'key-a', 0, '2026-03-10 12:00:00');
PRAGMA user_version=2;
)sql";
    ASSERT_EQ(sqlite3_exec(db, downgrade, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    std::string error;
    auto store = SqliteGameStore::Open(path, SqliteGameStore::ESync::Normal, &error);
    ASSERT_TRUE(store) << error;
    std::optional<SessionRow> session;
    // This lookup must come before the write: it gives the store the chance to keep a copy with
    // time 0, which the lookup after TouchSession must not return.
    ASSERT_TRUE(store->FindSession("hash-a", session));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->signKey, "key-a");
    EXPECT_EQ(session->lastSeenTicks, 0) << "not known: it counts from its next request";
    ASSERT_TRUE(store->Transact(
        [&](IStoreTransaction& tx) { return tx.TouchSession(*session, 1234); }, ECommit::Durable));
    ASSERT_TRUE(store->FindSession("hash-a", session));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->lastSeenTicks, 1234) << "the cached copy went with the write";
}

}  // namespace
}  // namespace quox::server
