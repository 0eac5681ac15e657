#include "server/PostgresGameStore.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Log.h"

namespace quox::server {

namespace {

// Each version's statements, in order: a database at version N runs the lists from N on.
const std::vector<std::vector<const char*>> kMigrations = {
    {
        R"sql(CREATE TABLE players (
            player_id TEXT PRIMARY KEY,
            game_id TEXT NOT NULL,
            ad_coin INTEGER NOT NULL DEFAULT 0,
            ad_count INTEGER NOT NULL DEFAULT 0,
            daily_ad_coin INTEGER NOT NULL DEFAULT 0,
            ad_day TEXT NOT NULL DEFAULT '',
            withdraw_videos INTEGER NOT NULL DEFAULT 0,
            daily_withdraw_videos INTEGER NOT NULL DEFAULT 0,
            last_ad_at BIGINT NOT NULL DEFAULT 0,
            open_id TEXT UNIQUE,
            user_id TEXT NOT NULL DEFAULT '',
            created_at TEXT NOT NULL))sql",
        R"sql(CREATE TABLE sessions (
            token_hash TEXT PRIMARY KEY,
            player_id TEXT NOT NULL REFERENCES players(player_id),
            sign_key TEXT NOT NULL,
            revoked INTEGER NOT NULL DEFAULT 0,
            created_at TEXT NOT NULL))sql",
        "CREATE INDEX sessions_by_player ON sessions(player_id)",
        R"sql(CREATE TABLE payouts (
            id BIGSERIAL PRIMARY KEY,
            player_id TEXT NOT NULL REFERENCES players(player_id),
            withdraw_id INTEGER NOT NULL,
            kind INTEGER NOT NULL,
            row_id INTEGER NOT NULL,
            use_number INTEGER NOT NULL,
            amount_fen BIGINT NOT NULL,
            price INTEGER NOT NULL,
            open_id TEXT NOT NULL,
            status INTEGER NOT NULL,
            created_at TEXT NOT NULL,
            paid_at TEXT NOT NULL DEFAULT '',
            UNIQUE (player_id, withdraw_id)))sql",
    },
    // The time of each session's last request (ticks of 100 ns; 0 for the sessions made
    // before, which count from their next request).
    {
        "ALTER TABLE sessions ADD COLUMN last_seen BIGINT NOT NULL DEFAULT 0",
    },
};

// Taken for the migration, so that servers starting together migrate one after the other.
constexpr long long kMigrationLock = 0x71756f78;  // "quox"

// The states after which a transaction is run again: it lost a race another transaction won.
bool Retryable(const std::string& state) {
    return state == "23505" || state == "40001" || state == "40P01";
}

// How often a transaction that lost a race runs again.
constexpr int kAttempts = 5;

constexpr const char* kPayoutColumns =
    "id, player_id, withdraw_id, kind, row_id, use_number, amount_fen, price, open_id, status,"
    " created_at, paid_at";

PayoutRow ReadPayout(const soci::row& r) {
    PayoutRow row;
    row.id = r.get<long long>(0);
    row.playerId = r.get<std::string>(1);
    row.withdrawId = r.get<int>(2);
    row.kind = static_cast<EPayoutKind>(r.get<int>(3));
    row.rowId = r.get<int>(4);
    row.useNumber = r.get<int>(5);
    row.amountFen = r.get<long long>(6);
    row.price = r.get<int>(7);
    row.openId = r.get<std::string>(8);
    row.status = static_cast<EPayoutStatus>(r.get<int>(9));
    row.createdAt = r.get<std::string>(10);
    row.paidAt = r.get<std::string>(11);
    return row;
}

class PostgresTransaction final : public IStoreTransaction {
public:
    // writing: the player's row is locked when read, until the transaction ends.
    PostgresTransaction(soci::session& sql, bool writing) : _sql(sql), _writing(writing) {}
    bool Failed() const { return _failed; }
    // The SQLSTATE of the first failed statement ("" when none or unknown).
    const std::string& FailedState() const { return _state; }

    std::optional<SessionRow> FindSession(std::string_view tokenHash) override {
        return Try([&] { return FindSessionRow(_sql, std::string(tokenHash)); });
    }

    bool ReplaceSessions(const SessionRow& s) override {
        const long long lastSeen = s.lastSeenTicks;
        return Try([&] {
            _sql << "DELETE FROM sessions WHERE player_id = :p AND revoked = 1",
                soci::use(s.playerId);
            _sql << "UPDATE sessions SET revoked = 1 WHERE player_id = :p AND revoked = 0",
                soci::use(s.playerId);
            _sql << "INSERT INTO sessions (token_hash, player_id, sign_key, revoked, created_at,"
                    " last_seen) VALUES (:t, :p, :k, 0, :c, :l)",
                soci::use(s.tokenHash), soci::use(s.playerId), soci::use(s.signKey),
                soci::use(s.createdAt), soci::use(lastSeen);
            return true;
        });
    }

    bool TouchSession(const SessionRow& s, int64_t lastSeenTicks) override {
        const long long lastSeen = lastSeenTicks;
        return Try([&] {
            _sql << "UPDATE sessions SET last_seen = :l WHERE token_hash = :t",
                soci::use(lastSeen), soci::use(s.tokenHash);
            return true;
        });
    }

    std::optional<PlayerRow> FindPlayer(std::string_view playerId) override {
        return Try([&]() -> std::optional<PlayerRow> {
            const std::string id(playerId);
            std::string sql =
                "SELECT player_id, game_id, ad_coin, ad_count, daily_ad_coin, ad_day,"
                " withdraw_videos, COALESCE(open_id, ''), user_id, created_at,"
                " daily_withdraw_videos, last_ad_at FROM players WHERE player_id = :p";
            if (_writing) {
                sql += " FOR UPDATE";
            }
            soci::rowset<soci::row> rows = (_sql.prepare << sql, soci::use(id));
            for (const soci::row& r : rows) {
                PlayerRow row;
                row.playerId = r.get<std::string>(0);
                row.gameId = r.get<std::string>(1);
                row.adCoin = r.get<int>(2);
                row.adCount = r.get<int>(3);
                row.dailyAdCoin = r.get<int>(4);
                row.adDay = r.get<std::string>(5);
                row.withdrawVideos = r.get<int>(6);
                row.openId = r.get<std::string>(7);
                row.userId = r.get<std::string>(8);
                row.createdAt = r.get<std::string>(9);
                row.dailyWithdrawVideos = r.get<int>(10);
                row.lastAdTicks = r.get<long long>(11);
                return row;
            }
            return std::nullopt;
        });
    }

    bool InsertPlayer(const PlayerRow& p) override {
        return Try([&] {
            const long long lastAd = p.lastAdTicks;
            _sql << "INSERT INTO players (player_id, game_id, ad_coin, ad_count, daily_ad_coin,"
                    " ad_day, withdraw_videos, open_id, user_id, created_at,"
                    " daily_withdraw_videos, last_ad_at) VALUES (:p, :g, :c, :n, :d, :day, :w,"
                    " NULLIF(:o, ''), :u, :at, :dw, :last)",
                soci::use(p.playerId), soci::use(p.gameId), soci::use(p.adCoin),
                soci::use(p.adCount), soci::use(p.dailyAdCoin), soci::use(p.adDay),
                soci::use(p.withdrawVideos), soci::use(p.openId), soci::use(p.userId),
                soci::use(p.createdAt), soci::use(p.dailyWithdrawVideos), soci::use(lastAd);
            return true;
        });
    }

    bool UpdateCounters(const PlayerRow& p) override {
        return Try([&] {
            const long long lastAd = p.lastAdTicks;
            _sql << "UPDATE players SET ad_coin = :c, ad_count = :n, daily_ad_coin = :d,"
                    " ad_day = :day, withdraw_videos = :w, daily_withdraw_videos = :dw,"
                    " last_ad_at = :last WHERE player_id = :p",
                soci::use(p.adCoin), soci::use(p.adCount), soci::use(p.dailyAdCoin),
                soci::use(p.adDay), soci::use(p.withdrawVideos), soci::use(p.dailyWithdrawVideos),
                soci::use(lastAd), soci::use(p.playerId);
            return true;
        });
    }

    bool UpdateBinding(const PlayerRow& p) override {
        return Try([&] {
            _sql << "UPDATE players SET open_id = NULLIF(:o, ''), user_id = :u"
                    " WHERE player_id = :p",
                soci::use(p.openId), soci::use(p.userId), soci::use(p.playerId);
            return true;
        });
    }

    std::optional<std::string> PlayerWithOpenId(std::string_view openId) override {
        return Try([&]() -> std::optional<std::string> {
            const std::string id(openId);
            std::string player;
            _sql << "SELECT player_id FROM players WHERE open_id = :o", soci::use(id),
                soci::into(player);
            if (!_sql.got_data()) {
                return std::nullopt;
            }
            return player;
        });
    }

    std::optional<PayoutRow> FindPayout(std::string_view playerId, int withdrawId) override {
        return Try([&]() -> std::optional<PayoutRow> {
            std::vector<PayoutRow> rows =
                Payouts(" WHERE player_id = :p AND withdraw_id = :w", std::string(playerId),
                        withdrawId);
            if (rows.empty()) {
                return std::nullopt;
            }
            return rows.front();
        });
    }

    std::vector<PayoutRow> PlayerPayouts(std::string_view playerId) override {
        return Try([&] { return Payouts(" WHERE player_id = :p", std::string(playerId)); });
    }

    bool InsertPayout(PayoutRow& p) override {
        return Try([&] {
            const long long fen = p.amountFen;
            const int kind = static_cast<int>(p.kind);
            const int status = static_cast<int>(p.status);
            long long id = 0;
            _sql << "INSERT INTO payouts (player_id, withdraw_id, kind, row_id, use_number,"
                    " amount_fen, price, open_id, status, created_at, paid_at)"
                    " VALUES (:p, :w, :k, :r, :u, :f, :pr, :o, :s, :c, :pa) RETURNING id",
                soci::use(p.playerId), soci::use(p.withdrawId), soci::use(kind),
                soci::use(p.rowId), soci::use(p.useNumber), soci::use(fen), soci::use(p.price),
                soci::use(p.openId), soci::use(status), soci::use(p.createdAt),
                soci::use(p.paidAt), soci::into(id);
            p.id = id;
            return true;
        });
    }

    std::vector<PayoutRow> ListPayouts() override {
        return Try([&] { return Payouts(""); });
    }

    PayoutCounts CountPayouts() override {
        return Try([&] {
            long long pending = 0;
            long long paid = 0;
            _sql << "SELECT COUNT(*) FILTER (WHERE status = 1), COUNT(*) FILTER (WHERE status = 2)"
                    " FROM payouts",
                soci::into(pending), soci::into(paid);
            return PayoutCounts{pending, paid};
        });
    }

    bool MarkPaid(int64_t id, std::string_view paidAt) override {
        return Try([&] {
            const long long payout = id;
            const std::string at(paidAt);
            soci::statement update =
                (_sql.prepare << "UPDATE payouts SET status = 2, paid_at = :at"
                                 " WHERE id = :id AND status = 1",
                 soci::use(at), soci::use(payout));
            update.execute(true);
            return update.get_affected_rows() == 1;
        });
    }

    static std::optional<SessionRow> FindSessionRow(soci::session& sql, const std::string& hash) {
        soci::rowset<soci::row> rows =
            (sql.prepare << "SELECT token_hash, player_id, sign_key, revoked, created_at,"
                            " last_seen FROM sessions WHERE token_hash = :t",
             soci::use(hash));
        for (const soci::row& r : rows) {
            return SessionRow{r.get<std::string>(0), r.get<std::string>(1),
                              r.get<std::string>(2), r.get<int>(3) != 0, r.get<std::string>(4),
                              r.get<long long>(5)};
        }
        return std::nullopt;
    }

private:
    // The payouts matching where (with its parameters), oldest first.
    template <class... Params>
    std::vector<PayoutRow> Payouts(const std::string& where, const Params&... params) {
        std::vector<PayoutRow> payouts;
        const std::string text =
            std::string("SELECT ") + kPayoutColumns + " FROM payouts" + where + " ORDER BY id";
        soci::rowset<soci::row> rows = ((_sql.prepare << text), ..., soci::use(params));
        for (const soci::row& r : rows) {
            payouts.push_back(ReadPayout(r));
        }
        return payouts;
    }

    template <class F>
    auto Try(F&& work) -> decltype(work()) {
        if (_failed) {
            return {};  // the transaction is aborted: every later statement would fail
        }
        try {
            return work();
        } catch (const soci::postgresql_soci_error& e) {
            _state = e.sqlstate();
            if (!Retryable(_state)) {
                Log::Error(std::string("store: ") + e.what());
            }
        } catch (const std::exception& e) {
            Log::Error(std::string("store: ") + e.what());
        }
        _failed = true;
        return {};
    }

    soci::session& _sql;
    bool _writing;
    bool _failed = false;
    std::string _state;
};

}  // namespace

struct PostgresGameStore::Impl {
    explicit Impl(size_t size) : pool(size), size(size) {}
    soci::connection_pool pool;
    size_t size;

    // Runs one transaction begun with begin on a pooled connection; false when it could not
    // run or commit. A broken connection is opened again once.
    template <class F>
    bool Run(const char* begin, F&& body) {
        soci::session sql(pool);
        for (int tries = 0;; ++tries) {
            try {
                sql << begin;
                break;
            } catch (const std::exception& e) {
                if (tries > 0) {
                    Log::Error(std::string("store: ") + e.what());
                    return false;
                }
                try {
                    sql.reconnect();
                } catch (const std::exception&) {
                    // reported by the next try
                }
            }
        }
        return body(sql);
    }
};

namespace {


}  // namespace

// The URL as SOCI must be given it: SOCI 4.0 takes its own options out of a connection text
// by splitting it into key=value words and joins them again with an "=", so a URL without
// one (postgresql://user:password@host:5432/db) reached libpq as the database "db=". The
// server's name as the application name gives every URL its "=" and shows the server's
// connections in pg_stat_activity.
std::string PostgresGameStore::ConnectText(const std::string& url) {
    if (url.find("application_name=") != std::string::npos) {
        return url;
    }
    const char last = url.back();
    const char* separator = last == '?' || last == '&'           ? ""
                            : url.find('?') == std::string::npos ? "?"
                                                                 : "&";
    return url + separator + "application_name=quox-server";
}

bool PostgresGameStore::IsUrl(std::string_view db) {
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

PostgresGameStore::PostgresGameStore(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

PostgresGameStore::~PostgresGameStore() = default;

std::unique_ptr<PostgresGameStore> PostgresGameStore::Open(const std::string& url,
                                                           std::string* error, int connections) {
    auto impl = std::make_unique<Impl>(static_cast<size_t>(std::max(1, connections)));
    try {
        for (size_t i = 0; i < impl->size; ++i) {
            impl->pool.at(i).open(*soci::factory_postgresql(), ConnectText(url));
        }
        soci::session& sql = impl->pool.at(0);
        soci::transaction migration(sql);
        sql << "SELECT pg_advisory_xact_lock(:k)", soci::use(kMigrationLock);
        sql << "SET LOCAL client_min_messages TO warning";
        sql << "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
        int version = 0;
        sql << "SELECT COALESCE(MAX(version), 0) FROM schema_version", soci::into(version);
        const int current = static_cast<int>(kMigrations.size());
        if (version > current) {
            *error = "the database is at schema version " + std::to_string(version) +
                     ", newer than this server's " + std::to_string(current);
            return nullptr;
        }
        for (int step = version; step < current; ++step) {
            for (const char* statement : kMigrations[static_cast<size_t>(step)]) {
                sql << statement;
            }
        }
        if (version < current) {
            sql << "DELETE FROM schema_version";
            sql << "INSERT INTO schema_version (version) VALUES (:v)", soci::use(current);
        }
        migration.commit();
    } catch (const std::exception& e) {
        // The message names the server and the database, never the password of the URL.
        *error = std::string("cannot open the PostgreSQL store: ") + e.what();
        return nullptr;
    }
    return std::make_unique<PostgresGameStore>(std::move(impl));
}

bool PostgresGameStore::Transact(const std::function<bool(IStoreTransaction&)>& work,
                                 ECommit commit) {
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        bool lost = false;
        bool committed = false;
        _impl->Run("BEGIN ISOLATION LEVEL READ COMMITTED", [&](soci::session& sql) {
            PostgresTransaction transaction(sql, true);
            bool keep = false;
            try {
                if (commit == ECommit::Lazy) {
                    sql << "SET LOCAL synchronous_commit TO OFF";
                }
                keep = work(transaction) && !transaction.Failed();
                if (keep) {
                    sql << "COMMIT";
                    committed = true;
                    return true;
                }
            } catch (const soci::postgresql_soci_error& e) {
                // a failed commit: a serialization failure or a unique violation deferred to it
                lost = Retryable(e.sqlstate());
                if (!lost) {
                    Log::Error(std::string("store: ") + e.what());
                }
            } catch (const std::exception& e) {
                Log::Error(std::string("store: transaction abandoned: ") + e.what());
            }
            lost = lost || Retryable(transaction.FailedState());
            try {
                sql << "ROLLBACK";
            } catch (const std::exception& e) {
                Log::Error(std::string("store: ") + e.what());
            }
            return false;
        });
        if (committed || !lost) {
            return committed;
        }
    }
    Log::Error("store: a transaction lost its race " + std::to_string(kAttempts) + " times");
    return false;
}

bool PostgresGameStore::Read(const std::function<void(IStoreTransaction&)>& work) {
    return _impl->Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", [&](soci::session& sql) {
        PostgresTransaction transaction(sql, false);
        bool ok = true;
        try {
            work(transaction);
        } catch (const std::exception& e) {
            Log::Error(std::string("store: read abandoned: ") + e.what());
            ok = false;
        }
        try {
            sql << "ROLLBACK";
        } catch (const std::exception& e) {
            Log::Error(std::string("store: ") + e.what());
            ok = false;
        }
        return ok && !transaction.Failed();
    });
}

bool PostgresGameStore::FindSession(std::string_view tokenHash,
                                    std::optional<SessionRow>& session) {
    bool found = false;
    const bool read = Read([&](IStoreTransaction& tx) {
        session = tx.FindSession(tokenHash);
        found = true;
    });
    return read && found;
}

}  // namespace quox::server
