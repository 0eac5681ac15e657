#include "server/IdentityStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <mutex>

#include "platform/Log.h"

namespace quox::server {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS identities (
    player_id TEXT PRIMARY KEY,
    masked_name TEXT NOT NULL,
    masked_card TEXT NOT NULL,
    md5_card TEXT NOT NULL,
    birth_date TEXT NOT NULL,
    status INTEGER NOT NULL,
    pi TEXT NOT NULL UNIQUE,
    verified_at TEXT NOT NULL,
    last_login_at TEXT NOT NULL DEFAULT ''
);
)sql";

enum EStatement : int { kFind, kAdd, kLogin, kStatementCount };

constexpr std::array<const char*, kStatementCount> kStatementText = {
    "SELECT player_id, masked_name, masked_card, md5_card, birth_date, status, pi, verified_at,"
    " last_login_at FROM identities WHERE player_id = ?1",
    "INSERT INTO identities (player_id, masked_name, masked_card, md5_card, birth_date, status,"
    " pi, verified_at, last_login_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
    " ON CONFLICT (player_id) DO NOTHING",
    "UPDATE identities SET last_login_at = ?3 WHERE player_id = ?1 AND pi = ?2",
};

// Resets a statement when its run ends, so that no read stays open between requests.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() { sqlite3_reset(statement); }
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

class SqliteIdentityStore final : public IdentityStore {
public:
    ~SqliteIdentityStore() override {
        for (sqlite3_stmt* statement : _statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(_db);
    }

    bool Open(const std::string& path, std::string* error) {
        // Owner-only when this connection creates the file.
        const mode_t previous = umask(077);
        int rc = sqlite3_open_v2(path.c_str(), &_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        }
        umask(previous);
        if (rc != SQLITE_OK) {
            *error = path + ": " + sqlite3_errmsg(_db);
            return false;
        }
        sqlite3_busy_timeout(_db, 5000);
        char* message = nullptr;
        if (sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, &message) != SQLITE_OK ||
            sqlite3_exec(_db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
            *error = path + ": " + (message != nullptr ? message : sqlite3_errmsg(_db));
            sqlite3_free(message);
            return false;
        }
        for (int i = 0; i < kStatementCount; ++i) {
            if (sqlite3_prepare_v3(_db, kStatementText[i], -1, SQLITE_PREPARE_PERSISTENT,
                                   &_statements[i], nullptr) != SQLITE_OK) {
                *error = path + ": " + sqlite3_errmsg(_db);
                return false;
            }
        }
        return true;
    }

    bool Find(const std::string& playerId, std::optional<IdentityRecord>* record) override {
        std::lock_guard<std::mutex> lock(_lock);
        sqlite3_stmt* find = Statement(kFind);
        const ResetOnExit done{find};
        Bind(find, 1, playerId);
        const int rc = sqlite3_step(find);
        if (rc == SQLITE_DONE) {
            record->reset();
            return true;
        }
        if (rc != SQLITE_ROW) {
            return Failed("find");
        }
        IdentityRecord row;
        row.playerId = ColumnText(find, 0);
        row.maskedName = ColumnText(find, 1);
        row.maskedCard = ColumnText(find, 2);
        row.md5Card = ColumnText(find, 3);
        row.birthDate = ColumnText(find, 4);
        row.status = sqlite3_column_int(find, 5);
        row.pi = ColumnText(find, 6);
        row.verifiedAt = ColumnText(find, 7);
        row.lastLoginAt = ColumnText(find, 8);
        *record = std::move(row);
        return true;
    }

    bool Add(const IdentityRecord& record) override {
        std::lock_guard<std::mutex> lock(_lock);
        sqlite3_stmt* add = Statement(kAdd);
        const ResetOnExit done{add};
        Bind(add, 1, record.playerId);
        Bind(add, 2, record.maskedName);
        Bind(add, 3, record.maskedCard);
        Bind(add, 4, record.md5Card);
        Bind(add, 5, record.birthDate);
        sqlite3_bind_int(add, 6, record.status);
        Bind(add, 7, record.pi);
        Bind(add, 8, record.verifiedAt);
        Bind(add, 9, record.lastLoginAt);
        return sqlite3_step(add) == SQLITE_DONE || Failed("add");
    }

    bool RecordLogin(const std::string& playerId, const std::string& pi, const std::string& time,
                     bool* found) override {
        std::lock_guard<std::mutex> lock(_lock);
        sqlite3_stmt* login = Statement(kLogin);
        const ResetOnExit done{login};
        Bind(login, 1, playerId);
        Bind(login, 2, pi);
        Bind(login, 3, time);
        if (sqlite3_step(login) != SQLITE_DONE) {
            return Failed("login");
        }
        *found = sqlite3_changes(_db) > 0;
        return true;
    }

private:
    // The statement, reset and cleared for a new run.
    sqlite3_stmt* Statement(EStatement which) {
        sqlite3_stmt* statement = _statements[which];
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return statement;
    }
    static void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    bool Failed(const char* what) {
        Log::Error(std::string("identity store: ") + what + " failed: " + sqlite3_errmsg(_db));
        return false;
    }

    std::mutex _lock;
    sqlite3* _db = nullptr;
    std::array<sqlite3_stmt*, kStatementCount> _statements{};
};

}  // namespace

std::unique_ptr<IdentityStore> IdentityStore::OpenSqlite(const std::string& path,
                                                         std::string* error) {
    auto store = std::make_unique<SqliteIdentityStore>();
    std::string why;
    if (!store->Open(path, &why)) {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    }
    return store;
}

}  // namespace quox::server
