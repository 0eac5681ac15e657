#include "server/SqliteGameStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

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

#include "platform/Log.h"
#include "server/ServerCrypto.h"

namespace quox::server {

namespace {

constexpr int kSchemaVersion = 2;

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
    created_at TEXT NOT NULL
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

// The statements, by index into Impl::statements.
enum EStatement : int {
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
    kFindPlayer,
    kInsertPlayer,
    kUpdateCounters,
    kUpdateBinding,
    kPlayerWithOpenId,
    kFindPayout,
    kPlayerPayouts,
    kInsertPayout,
    kListPayouts,
    kMarkPaid,
    kStatementCount
};

constexpr const char* kStatementText[kStatementCount] = {
    "PRAGMA synchronous=FULL",
    "PRAGMA synchronous=NORMAL",
    "BEGIN IMMEDIATE",
    "BEGIN",
    "COMMIT",
    "ROLLBACK",
    "SAVEPOINT request",
    "RELEASE request",
    "ROLLBACK TO request",
    "SELECT token_hash, player_id, sign_key, revoked, created_at FROM sessions"
    " WHERE token_hash = ?1",
    "DELETE FROM sessions WHERE player_id = ?1 AND revoked = 1",
    "UPDATE sessions SET revoked = 1 WHERE player_id = ?1 AND revoked = 0",
    "INSERT INTO sessions (token_hash, player_id, sign_key, revoked, created_at)"
    " VALUES (?1, ?2, ?3, 0, ?4)",
    "SELECT player_id, game_id, ad_coin, ad_count, daily_ad_coin, ad_day, withdraw_videos,"
    " IFNULL(open_id, ''), user_id, created_at, daily_withdraw_videos, last_ad_at"
    " FROM players WHERE player_id = ?1",
    "INSERT INTO players (player_id, game_id, ad_coin, ad_count, daily_ad_coin, ad_day,"
    " withdraw_videos, open_id, user_id, created_at, daily_withdraw_videos, last_ad_at)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, NULLIF(?8, ''), ?9, ?10, ?11, ?12)",
    "UPDATE players SET ad_coin = ?2, ad_count = ?3, daily_ad_coin = ?4, ad_day = ?5,"
    " withdraw_videos = ?6, daily_withdraw_videos = ?7, last_ad_at = ?8 WHERE player_id = ?1",
    "UPDATE players SET open_id = NULLIF(?2, ''), user_id = ?3 WHERE player_id = ?1",
    "SELECT player_id FROM players WHERE open_id = ?1",
    "SELECT id, player_id, withdraw_id, kind, row_id, use_number, amount_fen, price, open_id,"
    " status, created_at, paid_at FROM payouts WHERE player_id = ?1 AND withdraw_id = ?2",
    "SELECT id, player_id, withdraw_id, kind, row_id, use_number, amount_fen, price, open_id,"
    " status, created_at, paid_at FROM payouts WHERE player_id = ?1 ORDER BY id",
    "INSERT INTO payouts (player_id, withdraw_id, kind, row_id, use_number, amount_fen, price,"
    " open_id, status, created_at, paid_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
    "SELECT id, player_id, withdraw_id, kind, row_id, use_number, amount_fen, price, open_id,"
    " status, created_at, paid_at FROM payouts ORDER BY id",
    "UPDATE payouts SET status = 2, paid_at = ?2 WHERE id = ?1 AND status = 1",
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

PayoutRow ReadPayout(sqlite3_stmt* s) {
    PayoutRow row;
    row.id = sqlite3_column_int64(s, 0);
    row.playerId = ColumnText(s, 1);
    row.withdrawId = sqlite3_column_int(s, 2);
    row.kind = static_cast<EPayoutKind>(sqlite3_column_int(s, 3));
    row.rowId = sqlite3_column_int(s, 4);
    row.useNumber = sqlite3_column_int(s, 5);
    row.amountFen = sqlite3_column_int64(s, 6);
    row.price = sqlite3_column_int(s, 7);
    row.openId = ColumnText(s, 8);
    row.status = static_cast<EPayoutStatus>(sqlite3_column_int(s, 9));
    row.createdAt = ColumnText(s, 10);
    row.paidAt = ColumnText(s, 11);
    return row;
}

}  // namespace

// The live sessions read so far, so that a request of a known session reads no database. Only
// this process writes sessions, so the cache is exact: a connect drops the player's entry once
// its batch has run, and a read that raced with it does not put a stale entry back.
class SessionCache {
public:
    // The cached live session of tokenHash, or none; generation receives the state read.
    std::optional<SessionRow> Find(const std::string& tokenHash, uint64_t& generation) const {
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
        if (row.revoked) {
            return;
        }
        std::unique_lock<std::shared_mutex> lock(_lock);
        if (generation != _generation) {
            return;
        }
        if (_byToken.size() >= kMaxEntries) {
            _byToken.clear();
            _byPlayer.clear();
        }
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
    bool committed = false;
    // Set and notified by the writer after committed. A plain condition variable: waiting
    // on an atomic spins with sched_yield first, which starves the busy server of CPU.
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
};

// A read-only connection of the pool, with every statement prepared.
struct Reader {
    sqlite3* db = nullptr;
    sqlite3_stmt* statements[kStatementCount] = {};
    ~Reader() {
        for (sqlite3_stmt* statement : statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
    }
};

struct SqliteGameStore::Impl {
    sqlite3* db = nullptr;
    ESync sync = ESync::Mixed;
    bool syncFull = true;  // the connection's synchronous setting now
    sqlite3_stmt* statements[kStatementCount] = {};

    // Requests queue their work; one writer thread runs what has queued up as one
    // transaction (each request inside its own savepoint) and wakes them all.
    std::mutex queueLock;
    std::condition_variable queued;
    std::condition_variable space;  // a full queue has room again
    std::vector<std::shared_ptr<StoreJob>> queue;
    // Idle read connections.
    std::string path;
    int busyMilliseconds = 5000;
    std::mutex readLock;
    std::vector<std::unique_ptr<Reader>> readers;
    SessionCache sessions;
    std::vector<std::string> changedPlayers;  // writer only
    bool stopping = false;
    std::thread writer;

    ~Impl() {
        if (writer.joinable()) {
            {
                std::lock_guard<std::mutex> guard(queueLock);
                stopping = true;
            }
            queued.notify_one();
            writer.join();
        }
        for (sqlite3_stmt*& statement : statements) {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
        if (db) {
            sqlite3_close(db);
        }
    }
    std::string Error() const { return db ? sqlite3_errmsg(db) : "no database"; }
    bool Exec(const char* sql, std::string* error) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) {
            return true;
        }
        if (error) {
            *error = message ? message : Error();
        }
        sqlite3_free(message);
        return false;
    }
};

namespace {

// One use of a prepared statement: bound, stepped, reset when it goes out of scope.
class Bound {
public:
    Bound(sqlite3_stmt* statement, bool& failed) : _s(statement), _failed(failed) {}
    ~Bound() {
        sqlite3_reset(_s);
        sqlite3_clear_bindings(_s);
    }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

    Bound& Text(int index, std::string_view value) {
        Check(sqlite3_bind_text(_s, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Bound& Int(int index, int64_t value) {
        Check(sqlite3_bind_int64(_s, index, value));
        return *this;
    }
    // True when a row came; false at the end or on failure (marked).
    bool Row() {
        const int rc = sqlite3_step(_s);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            Fail();
        }
        return false;
    }
    // Runs a statement without rows; false on failure.
    bool Run() {
        const int rc = sqlite3_step(_s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            Fail();
            return false;
        }
        return true;
    }
    sqlite3_stmt* Get() const { return _s; }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) {
            Fail();
        }
    }
    void Fail() {
        if (!_failed) {
            Log::Error(std::string("store: ") + sqlite3_errmsg(sqlite3_db_handle(_s)));
        }
        _failed = true;
    }
    sqlite3_stmt* _s;
    bool& _failed;
};

class SqliteTransaction final : public IStoreTransaction {
public:
    // A transaction on statements. A reader's transaction answers sessions from cache; the
    // writer's records in changedPlayers whose sessions it replaced.
    SqliteTransaction(sqlite3_stmt* const* statements, SessionCache* cache,
                      std::vector<std::string>* changedPlayers)
        : _statements(statements), _cache(cache), _changedPlayers(changedPlayers) {}
    bool Failed() const { return _failed; }

    std::optional<SessionRow> FindSession(std::string_view tokenHash) override {
        uint64_t generation = 0;
        const std::string key(tokenHash);
        if (_cache) {
            if (std::optional<SessionRow> cached = _cache->Find(key, generation)) {
                return cached;
            }
        }
        Bound q = Use(kFindSession);
        q.Text(1, tokenHash);
        if (!q.Row()) {
            return std::nullopt;
        }
        SessionRow row;
        row.tokenHash = ColumnText(q.Get(), 0);
        row.playerId = ColumnText(q.Get(), 1);
        row.signKey = ColumnText(q.Get(), 2);
        row.revoked = sqlite3_column_int(q.Get(), 3) != 0;
        row.createdAt = ColumnText(q.Get(), 4);
        if (_cache) {
            _cache->Add(row, generation);
        }
        return row;
    }

    bool ReplaceSessions(const SessionRow& session) override {
        if (_changedPlayers) {
            _changedPlayers->push_back(session.playerId);
        }
        {
            Bound drop = Use(kDropRevoked);
            if (!drop.Text(1, session.playerId).Run()) {
                return false;
            }
        }
        {
            Bound revoke = Use(kRevokeLive);
            if (!revoke.Text(1, session.playerId).Run()) {
                return false;
            }
        }
        Bound insert = Use(kInsertSession);
        insert.Text(1, session.tokenHash)
            .Text(2, session.playerId)
            .Text(3, session.signKey)
            .Text(4, session.createdAt);
        return insert.Run();
    }

    std::optional<PlayerRow> FindPlayer(std::string_view playerId) override {
        Bound q = Use(kFindPlayer);
        q.Text(1, playerId);
        if (!q.Row()) {
            return std::nullopt;
        }
        sqlite3_stmt* s = q.Get();
        PlayerRow row;
        row.playerId = ColumnText(s, 0);
        row.gameId = ColumnText(s, 1);
        row.adCoin = sqlite3_column_int(s, 2);
        row.adCount = sqlite3_column_int(s, 3);
        row.dailyAdCoin = sqlite3_column_int(s, 4);
        row.adDay = ColumnText(s, 5);
        row.withdrawVideos = sqlite3_column_int(s, 6);
        row.openId = ColumnText(s, 7);
        row.userId = ColumnText(s, 8);
        row.createdAt = ColumnText(s, 9);
        row.dailyWithdrawVideos = sqlite3_column_int(s, 10);
        row.lastAdTicks = sqlite3_column_int64(s, 11);
        return row;
    }

    bool InsertPlayer(const PlayerRow& p) override {
        Bound q = Use(kInsertPlayer);
        q.Text(1, p.playerId)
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
            .Int(12, p.lastAdTicks);
        return q.Run();
    }

    bool UpdateCounters(const PlayerRow& p) override {
        Bound q = Use(kUpdateCounters);
        q.Text(1, p.playerId)
            .Int(2, p.adCoin)
            .Int(3, p.adCount)
            .Int(4, p.dailyAdCoin)
            .Text(5, p.adDay)
            .Int(6, p.withdrawVideos)
            .Int(7, p.dailyWithdrawVideos)
            .Int(8, p.lastAdTicks);
        return q.Run();
    }

    bool UpdateBinding(const PlayerRow& p) override {
        Bound q = Use(kUpdateBinding);
        q.Text(1, p.playerId).Text(2, p.openId).Text(3, p.userId);
        return q.Run();
    }

    std::optional<std::string> PlayerWithOpenId(std::string_view openId) override {
        Bound q = Use(kPlayerWithOpenId);
        q.Text(1, openId);
        if (!q.Row()) {
            return std::nullopt;
        }
        return ColumnText(q.Get(), 0);
    }

    std::optional<PayoutRow> FindPayout(std::string_view playerId, int withdrawId) override {
        Bound q = Use(kFindPayout);
        q.Text(1, playerId).Int(2, withdrawId);
        if (!q.Row()) {
            return std::nullopt;
        }
        return ReadPayout(q.Get());
    }

    std::vector<PayoutRow> PlayerPayouts(std::string_view playerId) override {
        Bound q = Use(kPlayerPayouts);
        q.Text(1, playerId);
        std::vector<PayoutRow> rows;
        while (q.Row()) {
            rows.push_back(ReadPayout(q.Get()));
        }
        return rows;
    }

    bool InsertPayout(PayoutRow& p) override {
        {
            Bound q = Use(kInsertPayout);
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
            if (!q.Run()) {
                return false;
            }
        }
        p.id = sqlite3_last_insert_rowid(sqlite3_db_handle(_statements[kInsertPayout]));
        return true;
    }

    std::vector<PayoutRow> ListPayouts() override {
        Bound q = Use(kListPayouts);
        std::vector<PayoutRow> rows;
        while (q.Row()) {
            rows.push_back(ReadPayout(q.Get()));
        }
        return rows;
    }

    bool MarkPaid(int64_t id, std::string_view paidAt) override {
        Bound q = Use(kMarkPaid);
        q.Int(1, id).Text(2, paidAt);
        if (!q.Run()) {
            return false;
        }
        return sqlite3_changes(sqlite3_db_handle(_statements[kMarkPaid])) == 1;
    }

private:
    Bound Use(EStatement which) { return Bound(_statements[which], _failed); }

    sqlite3_stmt* const* _statements;
    SessionCache* _cache;
    std::vector<std::string>* _changedPlayers;
    bool _failed = false;
};

}  // namespace

namespace {

// Runs one prepared statement that returns no rows; false on failure.
bool RunStatement(sqlite3_stmt* statement) {
    bool failed = false;
    Bound bound(statement, failed);
    return bound.Run();
}

// Runs jobs as one transaction: each inside a savepoint that is released when its work keeps
// its changes and rolled back otherwise; then one commit for all.
void RunBatch(SqliteGameStore::Impl& impl, const std::vector<std::shared_ptr<StoreJob>>& jobs) {
    sqlite3_stmt* const* st = impl.statements;
    bool wantFull = impl.sync == SqliteGameStore::ESync::Full;
    for (const std::shared_ptr<StoreJob>& job : jobs) {
        wantFull = wantFull ||
                   (impl.sync == SqliteGameStore::ESync::Mixed && job->commit == ECommit::Durable);
    }
    // The setting can only change between transactions. In WAL mode a FULL commit syncs the
    // log with every lazy commit before it.
    if (wantFull != impl.syncFull && RunStatement(st[wantFull ? kSyncFull : kSyncNormal])) {
        impl.syncFull = wantFull;
    }
    if (!RunStatement(st[kBegin])) {
        return;
    }
    std::vector<StoreJob*> kept;
    for (const std::shared_ptr<StoreJob>& job : jobs) {
        if (sqlite3_get_autocommit(impl.db) != 0) {
            // A failure rolled the whole transaction back: what was kept so far is gone.
            kept.clear();
            if (!RunStatement(st[kBegin])) {
                return;
            }
        }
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
        if (sqlite3_get_autocommit(impl.db) != 0) {
            continue;
        }
        if (!keep || transaction.Failed()) {
            RunStatement(st[kRollbackTo]);
        } else {
            kept.push_back(job.get());
        }
        RunStatement(st[kRelease]);
    }
    if (sqlite3_get_autocommit(impl.db) != 0) {
        kept.clear();
    }
    if (!RunStatement(st[kCommit])) {
        RunStatement(st[kRollback]);
        return;
    }
    for (StoreJob* job : kept) {
        job->committed = true;
    }
}

void WriterLoop(SqliteGameStore::Impl& impl) {
    std::vector<std::shared_ptr<StoreJob>> batch;
    while (true) {
        {
            std::unique_lock<std::mutex> lock(impl.queueLock);
            impl.queued.wait(lock, [&impl] { return impl.stopping || !impl.queue.empty(); });
            if (impl.queue.empty()) {
                return;  // stopping, nothing left
            }
            const size_t take = std::min(kMaxBatch, impl.queue.size());
            const bool wasFull = impl.queue.size() >= kMaxQueued;
            batch.assign(impl.queue.begin(), impl.queue.begin() + static_cast<long>(take));
            impl.queue.erase(impl.queue.begin(), impl.queue.begin() + static_cast<long>(take));
            if (wasFull) {
                impl.space.notify_all();
            }
        }
        RunBatch(impl, batch);
        for (const std::string& player : impl.changedPlayers) {
            impl.sessions.DropPlayer(player);
        }
        impl.changedPlayers.clear();
        for (const std::shared_ptr<StoreJob>& job : batch) {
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

std::unique_ptr<SqliteGameStore> SqliteGameStore::Open(const std::string& path, ESync sync,
                                                       std::string* error, int busyMilliseconds) {
    auto impl = std::make_unique<Impl>();
    auto fail = [&](const std::string& why) -> std::unique_ptr<SqliteGameStore> {
        if (error) {
            *error = path + ": " + why;
        }
        return nullptr;
    };
    // Owner-only from the first byte: the file holds the session keys.
    const mode_t previous = umask(077);
    // Set up here, then used by the writer thread alone: no locking of its own.
    const int rc =
        sqlite3_open_v2(path.c_str(), &impl->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // WAL and a first statement create the files while the mask holds.
        impl->Exec("PRAGMA journal_mode=WAL", nullptr);
    }
    umask(previous);
    if (rc != SQLITE_OK) {
        return fail(impl->Error());
    }
    // A file made before (or by another program) keeps its mode otherwise.
    std::string modeError;
    if (!ServerCrypto::OwnerOnly(path, &modeError)) {
        return fail(modeError);
    }
    sqlite3_busy_timeout(impl->db, busyMilliseconds);
    impl->busyMilliseconds = busyMilliseconds;
    std::string why;
    impl->sync = sync;
    impl->syncFull = sync != ESync::Normal;
    const char* syncPragma =
        impl->syncFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    if (!impl->Exec("PRAGMA foreign_keys=ON", &why) || !impl->Exec(syncPragma, &why)) {
        return fail(why);
    }
    int fileVersion = 0;
    sqlite3_exec(
        impl->db, "PRAGMA user_version",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
            return 0;
        },
        &fileVersion, nullptr);
    if (fileVersion == 1 && !impl->Exec(kUpgradeFrom1, &why)) {
        return fail(why);
    }
    if (!impl->Exec(kSchema, &why)) {
        return fail(why);
    }
    const std::string version = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    if (!impl->Exec(version.c_str(), &why)) {
        return fail(why);
    }
    for (int i = 0; i < kStatementCount; ++i) {
        if (sqlite3_prepare_v3(impl->db, kStatementText[i], -1, SQLITE_PREPARE_PERSISTENT,
                               &impl->statements[i], nullptr) != SQLITE_OK) {
            return fail(impl->Error());
        }
    }
    impl->path = path;
    SqliteGameStore::Impl* raw = impl.get();
    impl->writer = std::thread([raw] { WriterLoop(*raw); });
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

bool SqliteGameStore::Transact(const std::function<bool(IStoreTransaction&)>& work,
                               ECommit commit) {
    auto job = std::make_shared<StoreJob>();
    job->work = [&work](IStoreTransaction& tx) { return work(tx); };
    job->commit = commit;
    Queue(job);
    std::unique_lock<std::mutex> lock(job->lock);
    job->finished.wait(lock, [&job] { return job->done; });
    return job->committed;
}

bool SqliteGameStore::FindSession(std::string_view tokenHash, std::optional<SessionRow>& session) {
    uint64_t generation = 0;
    session = _impl->sessions.Find(std::string(tokenHash), generation);
    if (session) {
        return true;
    }
    return Read([&](IStoreTransaction& tx) { session = tx.FindSession(tokenHash); });
}

bool SqliteGameStore::Read(const std::function<void(IStoreTransaction&)>& work) {
    std::unique_ptr<Reader> reader;
    {
        std::lock_guard<std::mutex> guard(_impl->readLock);
        if (!_impl->readers.empty()) {
            reader = std::move(_impl->readers.back());
            _impl->readers.pop_back();
        }
    }
    if (!reader) {
        reader = std::make_unique<Reader>();
        // A pooled reader serves one thread at a time.
        if (sqlite3_open_v2(_impl->path.c_str(), &reader->db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            Log::Error(std::string("store: no read connection: ") + sqlite3_errmsg(reader->db));
            return false;
        }
        sqlite3_busy_timeout(reader->db, _impl->busyMilliseconds);
        for (int i = 0; i < kStatementCount; ++i) {
            if (sqlite3_prepare_v3(reader->db, kStatementText[i], -1, SQLITE_PREPARE_PERSISTENT,
                                   &reader->statements[i], nullptr) != SQLITE_OK) {
                Log::Error(std::string("store: ") + sqlite3_errmsg(reader->db));
                return false;
            }
        }
    }
    if (!RunStatement(reader->statements[kBeginRead])) {
        return false;
    }
    bool ok = true;
    SqliteTransaction transaction(reader->statements, &_impl->sessions, nullptr);
    try {
        work(transaction);
    } catch (const std::exception& e) {
        Log::Error(std::string("store: read abandoned: ") + e.what());
        ok = false;
    }
    ok = RunStatement(reader->statements[kRollback]) && ok && !transaction.Failed();
    std::lock_guard<std::mutex> guard(_impl->readLock);
    _impl->readers.push_back(std::move(reader));
    return ok;
}

}  // namespace quox::server
