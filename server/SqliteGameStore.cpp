/*
 * Keeps players, sessions and payouts in an SQLite file, with one thread doing the writes and the
 * callers' threads doing the reads. Transact queues a job and sleeps; the writer takes up to 256
 * jobs, runs each in its own savepoint inside one transaction, commits, drops the changed players
 * from the session cache and then wakes the callers. Read runs on the calling thread with a pooled
 * read-only connection. Both hand the work a SqliteTransaction, which turns a thrown statement
 * error into a failed flag; that flag makes a write roll back and a read report false.
 */
#include "server/SqliteGameStore.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Database.h"
#include "platform/Log.h"

namespace quox::server {

namespace {

// Open's upgrade list has a step for versions 1 and 2, the ones below this. A change to the tables
// needs a higher number here and a step for the version it replaces.
constexpr int kSchemaVersion = 3;

// IF NOT EXISTS leaves a table that is already there as it is, so a new column must go both here
// and into an upgrade step. The UNIQUE pair in payouts allows one payout for each player and
// withdraw_id.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
    player_id TEXT PRIMARY KEY,
    game_id TEXT NOT NULL,
    ad_coin INTEGER NOT NULL DEFAULT 0,
    ad_count INTEGER NOT NULL DEFAULT 0,
    daily_ad_coin INTEGER NOT NULL DEFAULT 0,
    ad_day TEXT NOT NULL DEFAULT '',
    withdraw_videos INTEGER NOT NULL DEFAULT 0,
    daily_withdraw_videos INTEGER NOT NULL DEFAULT 0,
    last_ad_at INTEGER NOT NULL DEFAULT 0,
    open_id TEXT UNIQUE,
    user_id TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES players(player_id),
    sign_key TEXT NOT NULL,
    revoked INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    last_seen INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS sessions_by_player ON sessions(player_id);
CREATE TABLE IF NOT EXISTS payouts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id TEXT NOT NULL REFERENCES players(player_id),
    withdraw_id INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    row_id INTEGER NOT NULL,
    use_number INTEGER NOT NULL,
    amount_fen INTEGER NOT NULL,
    price INTEGER NOT NULL,
    open_id TEXT NOT NULL,
    status INTEGER NOT NULL,
    created_at TEXT NOT NULL,
    paid_at TEXT NOT NULL DEFAULT '',
    UNIQUE (player_id, withdraw_id)
);
)sql";

// What a file of schema version 1 lacks: the day's withdrawal videos and the time of the last
// ad report (ticks of 100 ns).
constexpr const char* kUpgradeFrom1 = R"sql(
ALTER TABLE players ADD COLUMN daily_withdraw_videos INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN last_ad_at INTEGER NOT NULL DEFAULT 0;
)sql";

// What a file of schema version 2 lacks: the time of each session's last request (ticks of
// 100 ns; 0 for the sessions made before, which count from their next request). A file
// without sessions gets the whole table from the schema.
void UpgradeFrom2(db::Database& d) {
    // SQLite refuses ALTER TABLE on a table that does not exist, hence the look into sqlite_master
    // first.
    db::Statement table(d, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'sessions'",
                        "", "i");
    if (table.RunOne() && table.IntAt(0) > 0) {
        d.Exec("ALTER TABLE sessions ADD COLUMN last_seen INTEGER NOT NULL DEFAULT 0");
    }
}

// The statements, by index into Impl::statements.
enum EStatement : int {
    // The order must be that of kStatementShapes, since the value is the index into the prepared
    // statements; kStatementCount stays last because it sizes that array.
    kSyncFull,
    kSyncNormal,
    kBegin,
    kBeginRead,
    kCommit,
    kRollback,
    kSavepoint,
    kRelease,
    kRollbackTo,
    kFindSession,
    kDropRevoked,
    kRevokeLive,
    kInsertSession,
    kTouchSession,
    kFindPlayer,
    kInsertPlayer,
    kUpdateCounters,
    kUpdateBinding,
    kPlayerWithOpenId,
    kFindPayout,
    kPlayerPayouts,
    kInsertPayout,
    kListPayouts,
    kCountPayouts,
    kMarkPaid,
    kStatementCount
};

// Each statement: its text, its parameters and its result columns ('t' text, 'i' number).
struct StatementShape {
    const char* text;
    // params has one letter for each ?n, counted from 1, and columns one for each result, read by
    // TextAt and IntAt from 0: kTouchSession's "ti" is a text ?1 and a number ?2.
    const char* params;
    const char* columns;
};

// Matches the column list shared by the three payout SELECTs and the indexes in ReadPayout; a
// column added to one must be added to all.
constexpr const char* kPayoutColumns = "itiiiiiititt";

// NULLIF stores an empty open_id as NULL and IFNULL turns it back when reading; SQLite lets NULL
// repeat under UNIQUE, so many players can be unbound. BEGIN IMMEDIATE takes the write lock at
// once, whereas the readers' plain BEGIN takes no lock before the first SELECT.
constexpr StatementShape kStatementShapes[kStatementCount] = {
    {"PRAGMA synchronous=FULL", "", ""},
    {"PRAGMA synchronous=NORMAL", "", ""},
    {"BEGIN IMMEDIATE", "", ""},
    {"BEGIN", "", ""},
    {"COMMIT", "", ""},
    {"ROLLBACK", "", ""},
    {"SAVEPOINT request", "", ""},
    {"RELEASE request", "", ""},
    {"ROLLBACK TO request", "", ""},
    {"SELECT token_hash, player_id, sign_key, revoked, created_at, last_seen FROM sessions"
     " WHERE token_hash = ?1",
     "t", "tttiti"},
    {"DELETE FROM sessions WHERE player_id = ?1 AND revoked = 1", "t", ""},
    {"UPDATE sessions SET revoked = 1 WHERE player_id = ?1 AND revoked = 0", "t", ""},
    {"INSERT INTO sessions (token_hash, player_id, sign_key, revoked, created_at, last_seen)"
     " VALUES (?1, ?2, ?3, 0, ?4, ?5)",
     "tttti", ""},
    {"UPDATE sessions SET last_seen = ?2 WHERE token_hash = ?1", "ti", ""},
    {"SELECT player_id, game_id, ad_coin, ad_count, daily_ad_coin, ad_day, withdraw_videos,"
     " IFNULL(open_id, ''), user_id, created_at, daily_withdraw_videos, last_ad_at"
     " FROM players WHERE player_id = ?1",
     "t", "ttiiititttii"},
    {"INSERT INTO players (player_id, game_id, ad_coin, ad_count, daily_ad_coin, ad_day,"
     " withdraw_videos, open_id, user_id, created_at, daily_withdraw_videos, last_ad_at)"
     " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, NULLIF(?8, ''), ?9, ?10, ?11, ?12)",
     "ttiiititttii", ""},
    {"UPDATE players SET ad_coin = ?2, ad_count = ?3, daily_ad_coin = ?4, ad_day = ?5,"
     " withdraw_videos = ?6, daily_withdraw_videos = ?7, last_ad_at = ?8 WHERE player_id = ?1",
     "tiiitiii", ""},
    {"UPDATE players SET open_id = NULLIF(?2, ''), user_id = ?3 WHERE player_id = ?1", "ttt", ""},
    {"SELECT player_id FROM players WHERE open_id = ?1", "t", "t"},
    {"SELECT id, player_id, withdraw_id, kind, row_id, use_number, amount_fen, price, open_id,"
     " status, created_at, paid_at FROM payouts WHERE player_id = ?1 AND withdraw_id = ?2",
     "ti", kPayoutColumns},
    {"SELECT id, player_id, withdraw_id, kind, row_id, use_number, amount_fen, price, open_id,"
     " status, created_at, paid_at FROM payouts WHERE player_id = ?1 ORDER BY id",
     "t", kPayoutColumns},
    {"INSERT INTO payouts (player_id, withdraw_id, kind, row_id, use_number, amount_fen, price,"
     " open_id, status, created_at, paid_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"
     " RETURNING id",
     "tiiiiiititt", "i"},
    {"SELECT id, player_id, withdraw_id, kind, row_id, use_number, amount_fen, price, open_id,"
     " status, created_at, paid_at FROM payouts ORDER BY id",
     "", kPayoutColumns},
    {"SELECT IFNULL(SUM(status = 1), 0), IFNULL(SUM(status = 2), 0) FROM payouts", "", "ii"},
    {"UPDATE payouts SET status = 2, paid_at = ?2 WHERE id = ?1 AND status = 1", "it", ""},
};


PayoutRow ReadPayout(const db::Statement& s) {
    PayoutRow row;
    row.id = s.IntAt(0);
    row.playerId = s.TextAt(1);
    row.withdrawId = static_cast<int>(s.IntAt(2));
    row.kind = static_cast<EPayoutKind>(s.IntAt(3));
    row.rowId = static_cast<int>(s.IntAt(4));
    row.useNumber = static_cast<int>(s.IntAt(5));
    row.amountFen = s.IntAt(6);
    row.price = static_cast<int>(s.IntAt(7));
    row.openId = s.TextAt(8);
    row.status = static_cast<EPayoutStatus>(s.IntAt(9));
    row.createdAt = s.TextAt(10);
    row.paidAt = s.TextAt(11);
    return row;
}

// A connection with every statement prepared.
struct Connection {
    std::unique_ptr<db::Database> db;  // first: the statements end before it closes
    std::vector<std::unique_ptr<db::Statement>> statements;

    Connection(const std::string& path, const db::OpenOptions& options)
        : db(db::Database::Open(path, options)) {}
    // Separate from the constructor because preparing a statement needs its tables and columns to
    // exist: Open runs the migration between the two.
    void Prepare() {
        for (const StatementShape& shape : kStatementShapes) {
            statements.push_back(
                std::make_unique<db::Statement>(*db, shape.text, shape.params, shape.columns));
        }
    }
    db::Statement& operator[](EStatement which) { return *statements[which]; }
};

}  // namespace

// The live sessions read so far, so that a request of a known session reads no database. Only
// this process writes sessions, so the cache is exact: a connect drops the player's entry once
// its batch has run, and a read that raced with it does not put a stale entry back.
class SessionCache {
public:
    // The cached live session of tokenHash, or none; generation receives the state read.
    std::optional<SessionRow> Find(const std::string& tokenHash, uint64_t& generation) const {
        // The generation is read under the same lock as the lookup, so that no DropPlayer can fall
        // between them.
        std::shared_lock<std::shared_mutex> lock(_lock);
        generation = _generation;
        auto it = _byToken.find(tokenHash);
        if (it == _byToken.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    // Keeps a live session read from the database, unless a connect ran since generation.
    void Add(const SessionRow& row, uint64_t generation) {
        // A revoked session stays out of the cache, so looking it up goes to the database.
        if (row.revoked) {
            return;
        }
        std::unique_lock<std::shared_mutex> lock(_lock);
        // A reader that saw generation 5 before its SELECT may hold the row as it was before a
        // commit; if DropPlayer has since made it 6, the row is not cached. A change to another
        // player counts as well, which costs no more than another read.
        if (generation != _generation) {
            return;
        }
        // Both maps are emptied together, as an entry left in one alone would break the pairing;
        // the sessions come back with later reads.
        if (_byToken.size() >= kMaxEntries) {
            _byToken.clear();
            _byPlayer.clear();
        }
        // One token is kept for each player. If the older one stayed, _byPlayer would no longer
        // point to it and DropPlayer could not reach it.
        auto previous = _byPlayer.find(row.playerId);
        if (previous != _byPlayer.end()) {
            _byToken.erase(previous->second);
        }
        _byToken[row.tokenHash] = row;
        _byPlayer[row.playerId] = row.tokenHash;
    }
    // Forgets the player's session (its sessions changed).
    void DropPlayer(const std::string& playerId) {
        std::unique_lock<std::shared_mutex> lock(_lock);
        // Counted even when the player has no entry, since a reader may be about to add the row it
        // read before the change.
        ++_generation;
        auto it = _byPlayer.find(playerId);
        if (it != _byPlayer.end()) {
            _byToken.erase(it->second);
            _byPlayer.erase(it);
        }
    }

private:
    static constexpr size_t kMaxEntries = 1'000'000;
    mutable std::shared_mutex _lock;
    uint64_t _generation = 0;
    std::unordered_map<std::string, SessionRow> _byToken;
    std::unordered_map<std::string, std::string> _byPlayer;
};

// Writes taken into one transaction at most, and queued at most (a full queue makes the
// next write wait).
constexpr size_t kMaxBatch = 256;
constexpr size_t kMaxQueued = 4096;

// One Transact call waiting for the writer (on finished).
struct StoreJob {
    std::function<bool(IStoreTransaction&)> work;
    ECommit commit = ECommit::Durable;
    // Stays false unless the commit that holds this job's changes succeeded.
    bool committed = false;
    // Set and notified by the writer after committed. A plain condition variable: waiting
    // on an atomic spins with sched_yield first, which starves the busy server of CPU.
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
};

struct SqliteGameStore::Impl {
    // Set up by Open, then used by the writer thread alone.
    std::unique_ptr<Connection> writer;
    // Under Mixed each batch picks FULL or NORMAL by its jobs; the other two values fix the
    // choice.
    ESync sync = ESync::Mixed;
    bool syncFull = true;  // the connection's synchronous setting now

    // Requests queue their work; one writer thread runs what has queued up as one
    // transaction (each request inside its own savepoint) and wakes them all.
    std::mutex queueLock;
    std::condition_variable queued;
    std::condition_variable space;  // a full queue has room again
    // Jobs in order of arrival, guarded by queueLock like stopping. The shared pointer keeps a job
    // alive for both the waiting caller and the writer's batch.
    std::vector<std::shared_ptr<StoreJob>> queue;
    // Idle read connections.
    std::string path;
    int busyMilliseconds = 5000;
    std::mutex readLock;
    std::vector<std::unique_ptr<Connection>> readers;
    SessionCache sessions;
    // Players whose cached session has to go after the batch. A rolled-back job may leave its
    // player here too, which only costs a fresh read.
    std::vector<std::string> changedPlayers;  // writer only
    bool stopping = false;
    std::thread writerThread;

    // Ends the writer before the members it uses are destroyed. The thread leaves its loop only
    // when the queue is empty, so jobs already queued still run. After a failed Open there is no
    // thread to join.
    ~Impl() {
        if (writerThread.joinable()) {
            {
                std::lock_guard<std::mutex> guard(queueLock);
                // Set under queueLock: otherwise the writer could test the flag, miss both the
                // change and the notification, and sleep on while join waits.
                stopping = true;
            }
            queued.notify_one();
            writerThread.join();
        }
    }
};

namespace {

// What work sees, for reads and writes alike. Its store methods run their statements inside Try,
// so a statement error shows up as none, false or an empty result, and Failed tells it apart from
// a row that is not there.
class SqliteTransaction final : public IStoreTransaction {
public:
    // A transaction on a connection's statements. A reader's transaction answers sessions
    // from cache; the writer's records in changedPlayers whose sessions it replaced.
    SqliteTransaction(Connection& connection, SessionCache* cache,
                      std::vector<std::string>* changedPlayers)
        : _c(connection), _cache(cache), _changedPlayers(changedPlayers) {}
    // Lets RunBatch and Read reject the whole piece of work even when it ignored the false or
    // empty result of a single call.
    bool Failed() const { return _failed; }

    // Returns revoked sessions too, with revoked set. The writer passes no cache and so reads what
    // its own transaction has written.
    std::optional<SessionRow> FindSession(std::string_view tokenHash) override {
        uint64_t generation = 0;
        const std::string key(tokenHash);
        if (_cache) {
            // Also fetches the generation before the SELECT below, the order Add relies on to
            // recognise an outdated row.
            if (std::optional<SessionRow> cached = _cache->Find(key, generation)) {
                return cached;
            }
        }
        return Try([&]() -> std::optional<SessionRow> {
            db::Statement& q = _c[kFindSession];
            if (!q.Text(1, tokenHash).RunOne()) {
                return std::nullopt;
            }
            SessionRow row;
            row.tokenHash = q.TextAt(0);
            row.playerId = q.TextAt(1);
            row.signKey = q.TextAt(2);
            row.revoked = q.IntAt(3) != 0;
            row.createdAt = q.TextAt(4);
            row.lastSeenTicks = q.IntAt(5);
            if (_cache) {
                _cache->Add(row, generation);
            }
            return row;
        });
    }

    bool ReplaceSessions(const SessionRow& session) override {
        if (_changedPlayers) {
            _changedPlayers->push_back(session.playerId);
        }
        return Try([&] {
            // Deletes first and revokes second, so the session being replaced stays as a revoked
            // row until the next replacement: with A revoked and B live, storing C removes A,
            // revokes B and leaves C live.
            _c[kDropRevoked].Text(1, session.playerId).Run();
            _c[kRevokeLive].Text(1, session.playerId).Run();
            _c[kInsertSession]
                .Text(1, session.tokenHash)
                .Text(2, session.playerId)
                .Text(3, session.signKey)
                .Text(4, session.createdAt)
                .Int(5, session.lastSeenTicks)
                .Run();
            return true;
        });
    }

    bool TouchSession(const SessionRow& session, int64_t lastSeenTicks) override {
        // The cached copy is dropped with the batch, so the next read sees the new time.
        if (_changedPlayers) {
            _changedPlayers->push_back(session.playerId);
        }
        return Try([&] {
            _c[kTouchSession].Text(1, session.tokenHash).Int(2, lastSeenTicks).Run();
            return true;
        });
    }

    std::optional<PlayerRow> FindPlayer(std::string_view playerId) override {
        return Try([&]() -> std::optional<PlayerRow> {
            db::Statement& s = _c[kFindPlayer];
            if (!s.Text(1, playerId).RunOne()) {
                return std::nullopt;
            }
            PlayerRow row;
            row.playerId = s.TextAt(0);
            row.gameId = s.TextAt(1);
            row.adCoin = static_cast<int>(s.IntAt(2));
            row.adCount = static_cast<int>(s.IntAt(3));
            row.dailyAdCoin = static_cast<int>(s.IntAt(4));
            row.adDay = s.TextAt(5);
            row.withdrawVideos = static_cast<int>(s.IntAt(6));
            row.openId = s.TextAt(7);
            row.userId = s.TextAt(8);
            row.createdAt = s.TextAt(9);
            row.dailyWithdrawVideos = static_cast<int>(s.IntAt(10));
            row.lastAdTicks = s.IntAt(11);
            return row;
        });
    }

    bool InsertPlayer(const PlayerRow& p) override {
        return Try([&] {
            _c[kInsertPlayer]
                .Text(1, p.playerId)
                .Text(2, p.gameId)
                .Int(3, p.adCoin)
                .Int(4, p.adCount)
                .Int(5, p.dailyAdCoin)
                .Text(6, p.adDay)
                .Int(7, p.withdrawVideos)
                .Text(8, p.openId)
                .Text(9, p.userId)
                .Text(10, p.createdAt)
                .Int(11, p.dailyWithdrawVideos)
                .Int(12, p.lastAdTicks)
                .Run();
            return true;
        });
    }

    // Writes the counters as given instead of adding to them, so p should be built from a row read
    // in the same transaction; otherwise the change of a job in between is lost. An unknown player
    // changes no row and still gives true.
    bool UpdateCounters(const PlayerRow& p) override {
        return Try([&] {
            _c[kUpdateCounters]
                .Text(1, p.playerId)
                .Int(2, p.adCoin)
                .Int(3, p.adCount)
                .Int(4, p.dailyAdCoin)
                .Text(5, p.adDay)
                .Int(6, p.withdrawVideos)
                .Int(7, p.dailyWithdrawVideos)
                .Int(8, p.lastAdTicks)
                .Run();
            return true;
        });
    }

    // An open_id that another player holds breaks the UNIQUE constraint and fails the whole job,
    // so work that wants to answer that case itself has to ask PlayerWithOpenId first.
    bool UpdateBinding(const PlayerRow& p) override {
        return Try([&] {
            _c[kUpdateBinding].Text(1, p.playerId).Text(2, p.openId).Text(3, p.userId).Run();
            return true;
        });
    }

    std::optional<std::string> PlayerWithOpenId(std::string_view openId) override {
        return Try([&]() -> std::optional<std::string> {
            db::Statement& q = _c[kPlayerWithOpenId];
            if (!q.Text(1, openId).RunOne()) {
                return std::nullopt;
            }
            return q.TextAt(0);
        });
    }

    std::optional<PayoutRow> FindPayout(std::string_view playerId, int withdrawId) override {
        return Try([&]() -> std::optional<PayoutRow> {
            db::Statement& q = _c[kFindPayout];
            if (!q.Text(1, playerId).Int(2, withdrawId).RunOne()) {
                return std::nullopt;
            }
            return ReadPayout(q);
        });
    }

    std::vector<PayoutRow> PlayerPayouts(std::string_view playerId) override {
        return Try([&] {
            db::Statement& q = _c[kPlayerPayouts];
            q.Text(1, playerId);
            return Payouts(q);
        });
    }

    // A second payout for the same player and withdraw_id breaks the UNIQUE pair and fails the
    // job. On success p.id is filled in, but the row lasts only if the batch commits.
    bool InsertPayout(PayoutRow& p) override {
        return Try([&] {
            db::Statement& q = _c[kInsertPayout];
            q.Text(1, p.playerId)
                .Int(2, p.withdrawId)
                .Int(3, static_cast<int>(p.kind))
                .Int(4, p.rowId)
                .Int(5, p.useNumber)
                .Int(6, p.amountFen)
                .Int(7, p.price)
                .Text(8, p.openId)
                .Int(9, static_cast<int>(p.status))
                .Text(10, p.createdAt)
                .Text(11, p.paidAt);
            if (!q.RunOne()) {
                return false;
            }
            p.id = q.IntAt(0);
            return true;
        });
    }

    std::vector<PayoutRow> ListPayouts() override {
        return Try([&] { return Payouts(_c[kListPayouts]); });
    }

    PayoutCounts CountPayouts() override {
        return Try([&] {
            // A comparison is 1 or 0 in SQLite, so SUM counts the matches: statuses 1, 1 and 2
            // give pending 2 and paid 1. IFNULL covers the empty table, where SUM is NULL.
            db::Statement& q = _c[kCountPayouts];
            PayoutCounts counts;
            if (q.RunOne()) {
                counts.pending = q.IntAt(0);
                counts.paid = q.IntAt(1);
            }
            return counts;
        });
    }

    bool MarkPaid(int64_t id, std::string_view paidAt) override {
        return Try([&] {
            db::Statement& q = _c[kMarkPaid];
            q.Int(1, id).Text(2, paidAt).Run();
            // The UPDATE matches only a row whose status is 1, so an unknown id or a repeated call
            // changes 0 rows, gives false and keeps the first paid_at.
            return q.Changes() == 1;
        });
    }

private:
    static std::vector<PayoutRow> Payouts(db::Statement& q) {
        std::vector<PayoutRow> rows;
        // Run tells whether there is a first row and Next whether there is another, so an empty
        // result skips the loop.
        for (bool row = q.Run(); row; row = q.Next()) {
            rows.push_back(ReadPayout(q));
        }
        return rows;
    }

    // Runs work; a failed statement marks the transaction failed (logged once) and answers
    // none (or false).
    template <class F>
    auto Try(F&& work) -> decltype(work()) {
        try {
            return work();
        } catch (const std::exception& e) {
            if (!_failed) {
                Log::Error(std::string("store: ") + e.what());
            }
            // Not cleared again, so a later call that succeeds cannot hide the failure.
            _failed = true;
            return {};
        }
    }

    Connection& _c;
    // Null for the writer, which must not cache rows that are not committed yet.
    SessionCache* _cache;
    std::vector<std::string>* _changedPlayers;
    bool _failed = false;
};

}  // namespace

namespace {

// Runs one statement that returns no rows; false (logged) on failure.
bool RunStatement(db::Statement& statement) {
    try {
        statement.Run();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("store: ") + e.what());
        return false;
    }
}

// Runs jobs as one transaction: each inside a savepoint that is released when its work keeps
// its changes and rolled back otherwise; then one commit for all.
void RunBatch(SqliteGameStore::Impl& impl, const std::vector<std::shared_ptr<StoreJob>>& jobs) {
    Connection& st = *impl.writer;
    db::Database& database = *st.db;
    bool wantFull = impl.sync == SqliteGameStore::ESync::Full;
    // One durable job is enough to make the whole batch commit with FULL; under Mixed, a batch of
    // lazy jobs goes with NORMAL.
    for (const std::shared_ptr<StoreJob>& job : jobs) {
        wantFull = wantFull ||
                   (impl.sync == SqliteGameStore::ESync::Mixed && job->commit == ECommit::Durable);
    }
    // The setting can only change between transactions. In WAL mode a FULL commit syncs the
    // log with every lazy commit before it.
    if (wantFull != impl.syncFull && RunStatement(st[wantFull ? kSyncFull : kSyncNormal])) {
        impl.syncFull = wantFull;
    }
    // Without a transaction no job has run, so committed is still false for each of them and
    // Transact reports that.
    if (!RunStatement(st[kBegin])) {
        return;
    }
    // Jobs whose changes are in the open transaction; they count as committed only after the
    // COMMIT below.
    std::vector<StoreJob*> kept;
    for (const std::shared_ptr<StoreJob>& job : jobs) {
        if (!database.InTransaction()) {
            // A failure rolled the whole transaction back: what was kept so far is gone.
            kept.clear();
            if (!RunStatement(st[kBegin])) {
                return;
            }
        }
        // Without a savepoint a job could not be undone alone, so it is skipped and reports false.
        if (!RunStatement(st[kSavepoint])) {
            continue;
        }
        SqliteTransaction transaction(st, nullptr, &impl.changedPlayers);
        bool keep = false;
        try {
            keep = job->work(transaction);
        } catch (const std::exception& e) {
            Log::Error(std::string("store: request abandoned: ") + e.what());
        }
        // Some SQLite errors, such as a full disk, can roll back the whole transaction and the
        // savepoint with it. Nothing is left to release then, and the next round clears kept and
        // begins again.
        if (!database.InTransaction()) {
            continue;
        }
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE follows in both
        // cases.
        if (!keep || transaction.Failed()) {
            RunStatement(st[kRollbackTo]);
        } else {
            kept.push_back(job.get());
        }
        RunStatement(st[kRelease]);
    }
    // The check at the top of the loop does not run after the last job, so a transaction lost
    // there is caught here.
    if (!database.InTransaction()) {
        kept.clear();
    }
    // A COMMIT that fails, for instance because the database is busy, can leave the transaction
    // open; the ROLLBACK ends it so that the next batch can begin.
    if (!RunStatement(st[kCommit])) {
        RunStatement(st[kRollback]);
        return;
    }
    for (StoreJob* job : kept) {
        job->committed = true;
    }
}

// Runs on writerThread until stopping is set and the queue is empty. It takes what gathered while
// the previous batch was running, so batches grow with the load and need no timer.
void WriterLoop(SqliteGameStore::Impl& impl) {
    std::vector<std::shared_ptr<StoreJob>> batch;
    while (true) {
        {
            std::unique_lock<std::mutex> lock(impl.queueLock);
            impl.queued.wait(lock, [&impl] { return impl.stopping || !impl.queue.empty(); });
            if (impl.queue.empty()) {
                return;  // stopping, nothing left
            }
            // With 300 jobs waiting, this round takes the first 256 and the next one starts with
            // the other 44.
            const size_t take = std::min(kMaxBatch, impl.queue.size());
            // Measured before the erase. Callers wait only on a queue of 4096, and as up to 256
            // places open at once, all of them are woken; those who find it full again go back to
            // waiting.
            const bool wasFull = impl.queue.size() >= kMaxQueued;
            batch.assign(impl.queue.begin(), impl.queue.begin() + static_cast<long>(take));
            impl.queue.erase(impl.queue.begin(), impl.queue.begin() + static_cast<long>(take));
            if (wasFull) {
                impl.space.notify_all();
            }
        }
        RunBatch(impl, batch);
        // Must come after the commit and before the wake-up: a reader still holding the old row
        // can then not cache it, and a caller returning from Transact does not meet its player's
        // replaced session in the cache.
        for (const std::string& player : impl.changedPlayers) {
            impl.sessions.DropPlayer(player);
        }
        impl.changedPlayers.clear();
        for (const std::shared_ptr<StoreJob>& job : batch) {
            // done changes under the job's lock, so the caller cannot miss the notification
            // between its test and its sleep.
            std::lock_guard<std::mutex> guard(job->lock);
            job->done = true;
            job->finished.notify_one();
        }
        batch.clear();
    }
}

}  // namespace

SqliteGameStore::SqliteGameStore(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

SqliteGameStore::~SqliteGameStore() = default;

// Opens, migrates and prepares on the calling thread, then starts the writer. On a database
// failure the result is null, error (when given) holds the path and the reason, and no thread has
// started.
std::unique_ptr<SqliteGameStore> SqliteGameStore::Open(const std::string& path, ESync sync,
                                                       std::string* error, int busyMilliseconds) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->busyMilliseconds = busyMilliseconds;
    impl->sync = sync;
    // Mixed starts with FULL and drops to NORMAL at its first batch of lazy jobs.
    impl->syncFull = sync != ESync::Normal;
    // Owner-only from the first byte: the file holds the session keys.
    db::OpenOptions options;
    options.ownerOnly = true;
    options.sync = impl->syncFull ? db::ESync::Full : db::ESync::Normal;
    options.busyMilliseconds = busyMilliseconds;
    const db::Schema schema = {
        kSchemaVersion,
        kSchema,
        {{1, [](db::Database& d) { d.Exec(kUpgradeFrom1); }},
         {2, UpgradeFrom2}},
        {},
        true,
    };
    try {
        impl->writer = std::make_unique<Connection>(path, options);
        // SQLite keeps this setting per connection. The writer needs it for the REFERENCES clauses
        // to be enforced; the read-only connections do not.
        impl->writer->db->Exec("PRAGMA foreign_keys=ON");
        db::Migrate(*impl->writer->db, schema);
        impl->writer->Prepare();
    } catch (const std::exception& e) {
        if (error) {
            *error = path + ": " + e.what();
        }
        return nullptr;
    }
    // The Impl object keeps its address when the unique_ptr is moved into the store below, so the
    // thread's pointer stays valid.
    SqliteGameStore::Impl* raw = impl.get();
    impl->writerThread = std::thread([raw] { WriterLoop(*raw); });
    return std::make_unique<SqliteGameStore>(std::move(impl));
}

void SqliteGameStore::Queue(std::shared_ptr<StoreJob> job) {
    {
        std::unique_lock<std::mutex> lock(_impl->queueLock);
        _impl->space.wait(lock, [this] { return _impl->queue.size() < kMaxQueued; });
        _impl->queue.push_back(std::move(job));
    }
    _impl->queued.notify_one();
}

// True only when work returned true, no statement failed and the batch was committed. Must not be
// called from inside work: that runs on the writer thread, which would wait for a job it alone can
// run.
bool SqliteGameStore::Transact(const std::function<bool(IStoreTransaction&)>& work,
                               ECommit commit) {
    auto job = std::make_shared<StoreJob>();
    // Keeping a reference to the caller's function is enough, because Transact does not return
    // before the writer has set done.
    job->work = [&work](IStoreTransaction& tx) { return work(tx); };
    job->commit = commit;
    Queue(job);
    std::unique_lock<std::mutex> lock(job->lock);
    job->finished.wait(lock, [&job] { return job->done; });
    return job->committed;
}

// True means that the lookup worked, not that there is a session; session tells that. The cache is
// tried first without a connection, and on a miss the transaction asks it again to get a
// generation taken just before the SELECT.
bool SqliteGameStore::FindSession(std::string_view tokenHash, std::optional<SessionRow>& session) {
    uint64_t generation = 0;
    session = _impl->sessions.Find(std::string(tokenHash), generation);
    if (session) {
        return true;
    }
    return Read([&](IStoreTransaction& tx) { session = tx.FindSession(tokenHash); });
}

// Runs work over a connection that no other thread uses meanwhile, so reads do not pass through
// the writer's queue. A new connection is opened only when the pool has no idle one.
bool SqliteGameStore::Read(const std::function<void(IStoreTransaction&)>& work) {
    std::unique_ptr<Connection> reader;
    {
        std::lock_guard<std::mutex> guard(_impl->readLock);
        if (!_impl->readers.empty()) {
            reader = std::move(_impl->readers.back());
            _impl->readers.pop_back();
        }
    }
    if (!reader) {
        // A pooled reader serves one thread at a time.
        db::OpenOptions options;
        options.readOnly = true;
        options.busyMilliseconds = _impl->busyMilliseconds;
        try {
            reader = std::make_unique<Connection>(_impl->path, options);
            reader->Prepare();
        } catch (const std::exception& e) {
            Log::Error(std::string("store: no read connection: ") + e.what());
            return false;
        }
    }
    // The connection does not go back to the pool here but is closed with reader.
    if (!RunStatement((*reader)[kBeginRead])) {
        return false;
    }
    bool ok = true;
    SqliteTransaction transaction(*reader, &_impl->sessions, nullptr);
    try {
        work(transaction);
    } catch (const std::exception& e) {
        Log::Error(std::string("store: read abandoned: ") + e.what());
        ok = false;
    }
    // ROLLBACK stands first so that it runs even when work failed. A read has no changes to keep,
    // and ending the transaction lets the next user of the connection see newer data.
    ok = RunStatement((*reader)[kRollback]) && ok && !transaction.Failed();
    std::lock_guard<std::mutex> guard(_impl->readLock);
    _impl->readers.push_back(std::move(reader));
    return ok;
}

}  // namespace quox::server
