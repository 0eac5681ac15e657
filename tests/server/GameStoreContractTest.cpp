// What the game's rules need of a store, on each store: two server instances (two stores, two
// services) on one database, racing each other. The daily ad-coin cap, one payout per
// withdrawal id and one player per WeChat open id hold through the database alone. The
// PostgreSQL cases run on a throw-away cluster and skip, saying why, where none can start.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "online/Request.h"
#include "online/SyncAdType.h"
#include "platform/JsonRecord.h"
#include "save/Cryption.h"
#include "server/GameService.h"
#include "server/IdentityStore.h"
#include "server/PostgresCluster.h"
#include "server/PostgresGameStore.h"
#include "server/ServerTables.h"
#include "server/ServerTestSupport.h"
#include "server/SqliteGameStore.h"

namespace quox::server {
namespace {

using server_test::AppKey;

// Each test body runs once per store name listed at the end of the suite. The fixture opens two
// stores on the same database and puts one service on each, so a rule that only held inside one
// instance's memory would fail here. Connect goes through the first service and Counters through
// the second, so a session made on one instance must also be known to the other.
class GameStoreContractTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        server_test::WriteServerTables(dir);
        dir.Write("tables/SevenGoal.json", server_test::kSevenGoal);
        dir.Write("tables/SevenGoalWithDrawItem.json", server_test::kSevenGoalWithDrawItem);
        std::string error;
        tables = ServerTables::Load(dir.File("tables"), AppKey(), &error);
        ASSERT_TRUE(tables) << error;
        // Both stores are opened before any service is built. OpenStore returns null for a missing
        // PostgreSQL as well as for a failed open, so skipped has to be looked at before the
        // assertion; the other way round, a machine without PostgreSQL would fail instead of
        // skipping.
        for (auto& store : stores) {
            store = OpenStore();
            if (!skipped.empty()) {
                GTEST_SKIP() << skipped;
            }
            ASSERT_TRUE(store);
        }
        for (size_t i = 0; i < 2; ++i) {
            services[i] = std::make_unique<GameService>(*stores[i], *tables, AppKey(), 0);
        }
    }

    // A store on the test's database (made by the first call); none, with skipped set, when
    // the database cannot be had here.
    std::unique_ptr<IGameStore> OpenStore() {
        std::string error;
        // The parameter is a C string, so it is wrapped to compare its characters and not its
        // address. Any name other than "sqlite" takes the PostgreSQL path below.
        if (std::string(GetParam()) == "sqlite") {
            // Both calls name the same file in the test's folder, which is what makes the two
            // SQLite stores share a database.
            auto store = SqliteGameStore::Open(dir.File("game.db"), SqliteGameStore::ESync::Normal,
                                               &error);
            EXPECT_TRUE(store) << error;
            return store;
        }
        // Only the first call finds url empty and makes a database. The second reuses the URL, so
        // both stores meet in one database.
        if (url.empty()) {
            std::string why;
            server_test::PostgresCluster* cluster = server_test::PostgresCluster::Shared(&why);
            if (!cluster) {
                skipped = why;
                return nullptr;
            }
            url = cluster->NewDatabase(&error);
            EXPECT_FALSE(url.empty()) << error;
        }
        auto store = PostgresGameStore::Open(url, &error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // The decoded reply of request id with json, through service.
    std::optional<quox::Request::Response> Call(GameService& service, const ConnectResp& session,
                                                const std::string& id, const std::string& json) {
        // The session's own key encrypts the request and decrypts the reply. Empty json is sent as
        // an empty body, not as an encrypted empty text. A reply that does not decrypt is parsed
        // as empty text, so callers look at the optional before they use it.
        Cryption key(session.signKey);
        const GameReply reply =
            service.Handle(id, session.token, json.empty() ? "" : key.ConductEncryption(json).value());
        return FromJsonText<quox::Request::Response>(key.ConductDecrypt(reply.body).value_or(""));
    }
    ConnectResp Connect(const std::string& playerId) {
        // No session exists yet, so connect is encrypted with the application key and carries an
        // empty token. The reply is read in two steps: the envelope first, then the ConnectResp
        // held as JSON text in its msg. A failure is recorded, but the test goes on with whatever
        // session could be read.
        Cryption app(AppKey());
        const GameReply reply = services[0]->Handle(
            "connect", "", app.ConductEncryption(ToJsonText(ConnectReq{playerId, "g"})).value());
        auto envelope =
            FromJsonText<quox::Request::Response>(app.ConductDecrypt(reply.body).value_or(""));
        EXPECT_TRUE(envelope && envelope->status == "success") << reply.body;
        return envelope ? FromJsonText<ConnectResp>(envelope->msg).value_or(ConnectResp{})
                        : ConnectResp{};
    }
    SyncAdCountResp Counters(const ConnectResp& session) {
        // Asked of the second instance, so counts reported through the first must be visible
        // there. Without an envelope the result is -1 for both counters, which cannot be mistaken
        // for a player who has earned nothing.
        auto envelope = Call(*services[1], session, "syncadcount", "");
        return envelope ? FromJsonText<SyncAdCountResp>(envelope->msg).value_or(SyncAdCountResp{})
                        : SyncAdCountResp{-1, -1};
    }
    // Runs work(instance, thread) on threads threads, half of them on each instance.
    template <class F>
    void Race(int threads, F work) {
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t) {
            // Thread t works on service t % 2: of four threads, 0 and 2 use the first and 1 and 3
            // the second. t is captured by value because the loop goes on changing it while the
            // threads start.
            running.emplace_back([&, t] { work(*services[t % 2], t); });
        }
        // All threads are joined before returning, since work and the caller's counters are used
        // by reference. The checks after a Race therefore see final values.
        for (std::thread& thread : running) {
            thread.join();
        }
    }

    // Members are destroyed in reverse order: services first, then the stores they were built on,
    // then the tables, and the folder holding the SQLite file last. Keep this order when adding
    // members.
    server_test::TempDir dir;
    std::optional<ServerTables> tables;
    std::string url;
    std::string skipped;
    std::unique_ptr<IGameStore> stores[2];
    std::unique_ptr<GameService> services[2];
};

TEST_P(GameStoreContractTest, TheDailyCapHoldsAcrossInstances) {
    const ConnectResp session = Connect("player-a");
    const std::string report = ToJsonText(AddAdCountReq{static_cast<int>(SyncAdType::Normal), {}});
    std::atomic<int> counted{0};
    // Four threads of 20 reports each make 80, well past the cap of 50, so the instances are still
    // racing when the cap is reached.
    Race(4, [&](GameService& service, int) {
        for (int i = 0; i < 20; ++i) {
            auto reply = Call(service, session, "addadcount", report);
            // The comparison adds 0 or 1, and the addition is atomic because all threads share the
            // counter.
            counted += reply && reply->status == "success";
        }
    });
    EXPECT_EQ(counted, 80);
    const SyncAdCountResp counters = Counters(session);
    // The two numbers part at the cap: a report past it is still answered with success and still
    // counted, but earns no coin.
    EXPECT_EQ(counters.adCount, 80) << "every report counted once";
    EXPECT_EQ(counters.adCoin, 50) << "no more than the day's cap";
}

TEST_P(GameStoreContractTest, AWithdrawalIdIsPaidOnceAndAOneTimeTierOnce) {
    const ConnectResp session = Connect("player-a");
    // The open id is bound before any withdrawal, as in every test here that withdraws.
    ASSERT_EQ(Call(*services[0], session, "bindwechat",
                   ToJsonText(BindWeChatReq{"user-1", "open-1"}))
                  ->status,
              "success");
    const std::string report = ToJsonText(AddAdCountReq{static_cast<int>(SyncAdType::Normal), {}});
    // Ten reports, five through each instance, earn ten coins: enough to pay the price of 2
    // several times over, so a second charge would show in the balance.
    for (int i = 0; i < 10; ++i) {
        Call(*services[i % 2], session, "addadcount", report);
    }
    // Everyone asks for the one-time tier 1 (2 coins) at once, through both instances.
    std::atomic<int> granted{0};
    Race(8, [&](GameService& service, int) {
        // All eight threads send the same id, 101. granted counts the answers, not the payments.
        auto reply = Call(service, session, "withdraw", ToJsonText(WithdrawReq{"101"}));
        std::optional<WithdrawResp> resp =
            reply ? FromJsonText<WithdrawResp>(reply->msg) : std::nullopt;
        granted += resp && resp->success;
    });
    EXPECT_EQ(granted, 8) << "a granted id is answered as granted again";
    // This 8 has nothing to do with the eight threads: it is 10 coins earned less one price of 2.
    // A second charge would leave 6.
    EXPECT_EQ(Counters(session).adCoin, 8) << "the price is taken once";
    std::vector<PayoutRow> payouts;
    // The rows are copied out to be checked after the read. A single row shows that the eight
    // granted answers stand for one payout.
    ASSERT_TRUE(stores[1]->Read([&](IStoreTransaction& tx) { payouts = tx.ListPayouts(); }));
    ASSERT_EQ(payouts.size(), 1u);
    EXPECT_EQ(payouts[0].withdrawId, 101);
    // 102 is a new id on the same tier, so the rule that repeats the answer of a granted id does
    // not apply and the tier's own limit must refuse it.
    auto again = Call(*services[1], session, "withdraw", ToJsonText(WithdrawReq{"102"}));
    ASSERT_TRUE(again);
    // The fallback says success, so a reply that cannot be parsed fails the check instead of
    // passing for a refusal.
    EXPECT_FALSE(FromJsonText<WithdrawResp>(again->msg).value_or(WithdrawResp{true, 0, 0}).success)
        << "the one-time tier is used up";
}

TEST_P(GameStoreContractTest, TheSevenDayTierIsPaidOnceAcrossInstances) {
    const ConnectResp session = Connect("player-a");
    ASSERT_EQ(
        Call(*services[0], session, "bindwechat", ToJsonText(BindWeChatReq{"user-1", "open-1"}))
            ->status,
        "success");
    // The event's withdrawals share the withdraw request with the tiers; the id alone tells them
    // apart. Day row 2 becomes SevenGoalWithdrawBase + 2, sent as text like any other id.
    const std::string request = ToJsonText(WithdrawReq{std::to_string(SevenGoalWithdrawId(2))});
    std::atomic<int> granted{0};
    Race(8, [&](GameService& service, int) {
        auto reply = Call(service, session, "withdraw", request);
        std::optional<WithdrawResp> resp =
            reply ? FromJsonText<WithdrawResp>(reply->msg) : std::nullopt;
        granted += resp && resp->success;
    });
    EXPECT_EQ(granted, 8) << "the event's id is answered as granted every time";
    std::vector<PayoutRow> payouts;
    ASSERT_TRUE(stores[0]->Read([&](IStoreTransaction& tx) { payouts = tx.ListPayouts(); }));
    ASSERT_EQ(payouts.size(), 1u);
    // The stored row keeps both forms, the full withdrawal id and the row number 2 within the
    // event.
    EXPECT_EQ(payouts[0].withdrawId, SevenGoalWithdrawBase + 2);
    EXPECT_EQ(payouts[0].kind, EPayoutKind::SevenGoal);
    EXPECT_EQ(payouts[0].rowId, 2);
    EXPECT_EQ(payouts[0].amountFen, 100);
    EXPECT_EQ(payouts[0].price, 0);
    EXPECT_EQ(payouts[0].status, EPayoutStatus::Pending);
    // No ad was reported in this test, so the eight grants also show that a player without coins
    // can take the event's payout.
    EXPECT_EQ(Counters(session).adCoin, 0) << "the event costs no ad coins";
}

TEST_P(GameStoreContractTest, OneOpenIdBindsOnePlayerAcrossInstances) {
    std::vector<ConnectResp> sessions;
    // Eight different players connect before the race, so that only the binding itself is
    // contested.
    for (int i = 0; i < 8; ++i) {
        sessions.push_back(Connect("player-" + std::to_string(i)));
    }
    std::atomic<int> bound{0};
    Race(8, [&](GameService& service, int t) {
        // Each thread uses the session at its own index. The vector no longer changes at this
        // point, so reading it needs no lock.
        auto reply = Call(service, sessions[static_cast<size_t>(t)], "bindwechat",
                          ToJsonText(BindWeChatReq{"user", "open-shared"}));
        std::optional<BindWeChatResp> resp =
            reply ? FromJsonText<BindWeChatResp>(reply->msg) : std::nullopt;
        // A loser must get a readable answer with success false. Without this check, a store error
        // caused by the collision would look the same as an orderly refusal.
        EXPECT_TRUE(resp) << "every bind is answered, none with a store error";
        bound += resp && resp->success;
    });
    EXPECT_EQ(bound, 1);
    std::optional<std::string> owner;
    // Which player wins depends on the timing, so the test asks only that the open id has an
    // owner, not who it is.
    ASSERT_TRUE(stores[0]->Read([&](IStoreTransaction& tx) { owner = tx.PlayerWithOpenId("open-shared"); }));
    EXPECT_TRUE(owner);
}

TEST_P(GameStoreContractTest, PayoutCountsAndMarkPaid) {
    const ConnectResp session = Connect("player-a");
    Call(*services[0], session, "bindwechat", ToJsonText(BindWeChatReq{"user-1", "open-1"}));
    const std::string report = ToJsonText(AddAdCountReq{static_cast<int>(SyncAdType::Normal), {}});
    // Three reports earn three coins. Withdrawal 101 costs 2 of them, and 201 has to be covered by
    // the 1 that is left.
    for (int i = 0; i < 3; ++i) {
        Call(*services[0], session, "addadcount", report);
    }
    Call(*services[0], session, "withdraw", ToJsonText(WithdrawReq{"101"}));
    Call(*services[1], session, "withdraw", ToJsonText(WithdrawReq{"201"}));
    // The replies to the withdrawals above were not looked at; this count is what shows that both
    // were granted, one through each instance.
    ASSERT_EQ(services[1]->CountPayouts().value_or(PayoutCounts{}).pending, 2);
    bool marked = false;
    // The body's return value tells Transact whether the change stands. marked keeps MarkPaid's
    // own answer, so that it can be checked apart from the commit. Payout numbers start at 1 in
    // the fresh database, so 1 is the first withdrawal.
    ASSERT_TRUE(stores[0]->Transact(
        [&](IStoreTransaction& tx) { return marked = tx.MarkPaid(1, "2026-03-10 12:00:00"); },
        ECommit::Durable));
    EXPECT_TRUE(marked);
    // The second attempt comes through the other store, so the refusal must rest on the stored
    // status.
    EXPECT_FALSE(stores[1]->Transact([&](IStoreTransaction& tx) { return tx.MarkPaid(1, "x"); },
                                     ECommit::Durable))
        << "a payout is marked paid once";
    // One payout moved from pending to paid, so the total is still two: the refused attempt
    // changed neither number.
    const PayoutCounts counts = services[0]->CountPayouts().value_or(PayoutCounts{});
    EXPECT_EQ(counts.pending, 1);
    EXPECT_EQ(counts.paid, 1);
}

// The last argument turns the parameter into the test's name suffix, for which GoogleTest allows
// only letters, digits and underscores. A further store needs a name here and a branch of its own
// in OpenStore.
INSTANTIATE_TEST_SUITE_P(Stores, GameStoreContractTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

// A new database of the shared cluster for each test (skipped where PostgreSQL cannot run).
class PostgresGameStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        cluster = server_test::PostgresCluster::Shared(&why);
        if (!cluster) {
            GTEST_SKIP() << why;
        }
        url = cluster->NewDatabase(&why);
        ASSERT_FALSE(url.empty()) << why;
        const size_t start = url.find("@/") + 2;
        name = url.substr(start, url.find('?') - start);
    }

    // Shared between tests and not owned by the fixture.
    server_test::PostgresCluster* cluster = nullptr;
    std::string url;   // postgresql://quox@/NAME?host=…
    std::string name;  // the database's name
};

TEST_F(PostgresGameStoreTest, ADatabaseOfANewerSchemaIsRefused) {
    std::string error;
    // The store is closed again at the end of the statement. This first open prepares the schema,
    // and the one after it must accept what it finds.
    ASSERT_TRUE(PostgresGameStore::Open(url, &error)) << error;
    ASSERT_TRUE(PostgresGameStore::Open(url, &error)) << "a second start finds it migrated: " << error;
    {
        // Writes a version from the future straight into the table, past the store. The block ends
        // the session before the store is opened again.
        soci::session sql(*soci::factory_postgresql(), url);
        sql << "UPDATE schema_version SET version = 99";
    }
    EXPECT_FALSE(PostgresGameStore::Open(url, &error));
    EXPECT_NE(error.find("schema version 99"), std::string::npos) << error;
}

// A URL of user, password, host, port and database only, as an operator writes it, reaches
// that database, for the game store and the real-name records alike (no parameters to lean
// on; libpq takes the host from PGHOST).
TEST_F(PostgresGameStoreTest, AUrlWithoutParametersOpensItsDatabase) {
    std::string error;
    // The variable belongs to the whole process, so it is set just for the two opens and removed
    // before the first assertion. An assertion placed between would return early and leave it set
    // for later tests.
    setenv("PGHOST", cluster->SocketFolder().c_str(), 1);
    std::unique_ptr<PostgresGameStore> store =
        PostgresGameStore::Open("postgresql://quox@/" + name, &error);
    std::string identityError;
    std::unique_ptr<IdentityStore> identities =
        IdentityStore::Open("postgresql://quox@/" + name, "hashing-key", &identityError);
    unsetenv("PGHOST");
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(identities) << "the real-name records open the same URL: " << identityError;
    // Starts at -1, so that a 0 can only come from a read that ran and found the new database
    // empty.
    int64_t payouts = -1;
    EXPECT_TRUE(store->Read(
        [&](IStoreTransaction& tx) { payouts = static_cast<int64_t>(tx.ListPayouts().size()); }));
    EXPECT_EQ(payouts, 0);
}

// The built server on a PostgreSQL --db: the game's requests and the operator's commands.
TEST_F(PostgresGameStoreTest, TheServerRunsOnAPostgresqlDatabase) {
    std::string error;
    server_test::TempDir dir;
    // Shared by the server and the payouts command below, so both work on the same database and
    // tables.
    const std::vector<std::string> common{"--db", url, "--tables",
                                          server_test::WriteServerTables(dir)};

    // An identity database without a hash key must be refused at start-up with exit code 2, before
    // the server serves anything.
    std::vector<std::string> noKey = common;
    noKey.insert(noKey.end(), {"--identity-db", dir.File("identity.db")});
    const server_test::CommandResult refused = server_test::RunServerCommand(noKey, dir);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("needs --hash-key"), std::string::npos) << refused.err;

    std::vector<std::string> args = noKey;
    args.insert(args.end(), {"--hash-key", "0123456789abcdef0123", "--ad-gap-seconds", "0"});
    auto server = server_test::ServerProcess::Start(args, dir.File("server.log"), &error);
    ASSERT_TRUE(server) << error;
    server_test::ProtocolClient player(server->Port());
    ASSERT_TRUE(player.Connect("player-a"));
    ASSERT_TRUE(player.Bind("open-1"));
    // Two videos earn two coins, just the price of withdrawal 101, so the balance ends at 0.
    player.WatchVideos(2);
    EXPECT_TRUE(player.Withdraw("101").success);
    EXPECT_EQ(player.Counters().adCoin, 0);

    // The database goes away, then comes back: the health check and the metrics say so.
    auto health = [&] {
        auto reply = player.Get("/healthz");
        // No reply at all gives 0, which differs from any HTTP status.
        return reply ? reply->status : 0;
    };
    EXPECT_EQ(health(), 200);
    auto admin = [&](const std::string& allow) {
        // Connects to the postgres database, because the connections to the test's own are the
        // ones being cut.
        soci::session sql(*soci::factory_postgresql(), cluster->Url("postgres"));
        // Refusing new connections has to come before ending the old ones; in the other order the
        // server could connect again in between. The COUNT folds the result into a single row.
        sql << "ALTER DATABASE " + name + " ALLOW_CONNECTIONS " + allow;
        sql << "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = '" +
                   name + "'";
    };
    admin("false");
    EXPECT_EQ(health(), 503);
    auto metrics = player.Get("/metrics");
    ASSERT_TRUE(metrics);
    // The line breaks on both sides pin a whole line of the metrics, value included. The page
    // itself must still be served while the database is away.
    EXPECT_NE(metrics->body.find("\nquox_store_up 0\n"), std::string::npos) << metrics->body;
    admin("true");
    EXPECT_EQ(health(), 200) << "a broken connection is opened again";
    // The server is stopped before its log is read, so the log is complete by then.
    EXPECT_EQ(server->Stop(), 0);
    const std::string log = server->Log();
    EXPECT_NE(log.find(", db postgresql:///quox_test_"), std::string::npos) << log;
    EXPECT_EQ(log.find("host="), std::string::npos) << "the URL's parameters stay out of the log";

    // The server has already exited, so the command has to read the payout from the database by
    // itself.
    std::vector<std::string> list{"payouts", "list"};
    list.insert(list.end(), common.begin(), common.end());
    const server_test::CommandResult listed = server_test::RunServerCommand(list, dir);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // One row of the listing: payout 1, pending, for player-a, withdrawal id 101 from a tier, at a
    // price of 2 coins, to open-1. The closing tab leaves what follows it unchecked.
    EXPECT_NE(listed.out.find("1\tpending\tplayer-a\t101\ttier\t0.30\t2\topen-1\t"),
              std::string::npos)
        << listed.out;
}

}  // namespace
}  // namespace quox::server
