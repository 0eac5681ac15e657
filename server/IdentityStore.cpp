#include "server/IdentityStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <mutex>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "server/IdCard.h"
#include "server/ServerCrypto.h"

namespace quox::server {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS identities (
    player_id TEXT PRIMARY KEY,
    masked_name TEXT NOT NULL,
    masked_card TEXT NOT NULL,
    card_hash TEXT NOT NULL,
    birth_date TEXT NOT NULL,
    status INTEGER NOT NULL,
    pi TEXT NOT NULL UNIQUE,
    verified_at TEXT NOT NULL,
    last_login_at TEXT NOT NULL DEFAULT ''
);
)sql";

enum EStatement : int { kFind, kAdd, kLogin, kStatementCount };

constexpr std::array<const char*, kStatementCount> kStatementText = {
    "SELECT player_id, masked_name, masked_card, card_hash, birth_date, status, pi, verified_at,"
    " last_login_at FROM identities WHERE player_id = ?1",
    "INSERT INTO identities (player_id, masked_name, masked_card, card_hash, birth_date, status,"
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

// The earlier layout kept the MD5 of the number and its first 6 and last 4 characters: with
// the birth date that is the number itself, which is rebuilt once to fingerprint and mask it
// anew. A row whose number does not rebuild keeps a fingerprint of its old MD5.
constexpr const char* kSetAside = "ALTER TABLE identities RENAME TO identities_md5";
constexpr const char* kMoveBack = R"sql(
INSERT INTO identities SELECT player_id, masked_name, masked_card, md5_card, birth_date, status,
    pi, verified_at, last_login_at FROM identities_md5;
DROP TABLE identities_md5;
)sql";

// The rewritten card columns of one earlier row.
void RewriteCard(const std::string& hashKey, std::string& masked, std::string& hash,
                 const std::string& birthDate) {
    std::string digits;
    for (char c : birthDate) {
        if (c != '-') {
            digits += c;
        }
    }
    std::optional<IdCard> card;
    if (masked.size() == 18 && digits.size() == 8) {
        card = IdCard::Parse(masked.substr(0, 6) + digits + masked.substr(14), Clock::Now());
    }
    hash = card ? card->Fingerprint(hashKey)
                : ServerCrypto::KeyedHex(hashKey, "id-card-md5:" + hash).substr(0, 32);
    masked = IdCard::Mask(card ? card->Number() : masked);
}

class SqliteIdentityStore final : public IdentityStore {
public:
    ~SqliteIdentityStore() override {
        for (sqlite3_stmt* statement : _statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(_db);
    }

    bool Open(const std::string& path, const std::string& hashKey, std::string* error) {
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
        if (!ServerCrypto::OwnerOnly(path, error)) {
            return false;
        }
        sqlite3_busy_timeout(_db, 5000);
        // Freed pages are zeroed: a rewritten or removed row leaves nothing behind.
        if (!Exec("PRAGMA secure_delete=ON", path, error) ||
            !Exec("PRAGMA synchronous=FULL", path, error) || !Exec(kSchema, path, error) ||
            !Migrate(hashKey, path, error)) {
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
        row.cardHash = ColumnText(find, 3);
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
        Bind(add, 4, record.cardHash);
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
    bool Exec(const char* sql, const std::string& path, std::string* error) {
        char* message = nullptr;
        if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) {
            return true;
        }
        *error = path + ": " + (message != nullptr ? message : sqlite3_errmsg(_db));
        sqlite3_free(message);
        return false;
    }

    // Rewrites the rows of the earlier layout, in one transaction; true when there were none.
    bool Migrate(const std::string& hashKey, const std::string& path, std::string* error) {
        sqlite3_stmt* probe = nullptr;
        const bool earlier =
            sqlite3_prepare_v2(_db, "SELECT md5_card FROM identities LIMIT 0", -1, &probe,
                               nullptr) == SQLITE_OK;
        sqlite3_finalize(probe);
        if (!earlier) {
            return true;
        }
        if (!Exec("BEGIN IMMEDIATE", path, error)) {
            return false;
        }
        sqlite3_stmt* read = nullptr;
        sqlite3_stmt* write = nullptr;
        bool ok = Exec(kSetAside, path, error) && Exec(kSchema, path, error) &&
                  Exec(kMoveBack, path, error) &&
                  sqlite3_prepare_v2(_db,
                                     "SELECT player_id, masked_card, card_hash, birth_date"
                                     " FROM identities",
                                     -1, &read, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(_db,
                                     "UPDATE identities SET masked_card = ?2, card_hash = ?3"
                                     " WHERE player_id = ?1",
                                     -1, &write, nullptr) == SQLITE_OK;
        int rewritten = 0;
        while (ok && sqlite3_step(read) == SQLITE_ROW) {
            std::string masked = ColumnText(read, 1);
            std::string hash = ColumnText(read, 2);
            RewriteCard(hashKey, masked, hash, ColumnText(read, 3));
            sqlite3_reset(write);
            Bind(write, 1, ColumnText(read, 0));
            Bind(write, 2, masked);
            Bind(write, 3, hash);
            ok = sqlite3_step(write) == SQLITE_DONE;
            ++rewritten;
        }
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        if (!ok || !Exec("COMMIT", path, error)) {
            if (error->empty()) {
                *error = path + ": " + sqlite3_errmsg(_db);
            }
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        // The old rows' bytes may still sit in the journal: fold it back and truncate it.
        sqlite3_exec(_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        Log::Info("identity store: " + std::to_string(rewritten) +
                  " records moved to fingerprints and short masks");
        return true;
    }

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
                                                         const std::string& hashKey,
                                                         std::string* error) {
    auto store = std::make_unique<SqliteIdentityStore>();
    std::string why;
    if (!store->Open(path, hashKey, &why)) {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    }
    return store;
}

}  // namespace quox::server
