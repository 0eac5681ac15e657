#include "server/IdentityStore.h"

#include <array>
#include <mutex>
#include <vector>

#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Log.h"
#include "server/IdCard.h"
#include "server/IdentitySchema.h"
#include "server/PostgresGameStore.h"
#include "server/ServerCrypto.h"

namespace quox::server {

namespace {

constexpr const char* kFindText =
    "SELECT player_id, masked_name, masked_card, card_hash, birth_date, status, pi, verified_at,"
    " last_login_at FROM identities WHERE player_id = ?1";
constexpr const char* kAddText =
    "INSERT INTO identities (player_id, masked_name, masked_card, card_hash, birth_date, status,"
    " pi, verified_at, last_login_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
    " ON CONFLICT (player_id) DO NOTHING";
constexpr const char* kLoginText =
    "UPDATE identities SET last_login_at = ?3 WHERE player_id = ?1 AND pi = ?2";
constexpr const char* kRecordColumns = "tttttittt";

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

// The table's layout tells the schema version (the file may be the game server's, whose
// header version is the game store's): 0 without the table, 1 for the earlier layout.
int IdentityVersion(db::Database& database) {
    try {
        database.QueryText("SELECT md5_card FROM identities LIMIT 0");
        return 1;
    } catch (const db::DatabaseError&) {
    }
    return database.QueryText("SELECT name FROM sqlite_master WHERE type = 'table'"
                              " AND name = 'identities'")
                   .empty()
               ? 0
               : 2;
}

// Rewrites the rows of the earlier layout (inside the migration's transaction); rewritten
// receives their count.
void RewriteEarlierRows(db::Database& database, const std::string& hashKey, int& rewritten) {
    database.Exec(kSetAside);
    database.Exec(kIdentitiesTable);
    database.Exec(kMoveBack);
    db::Statement read(database, "SELECT player_id, masked_card, card_hash, birth_date FROM identities",
                       "", "tttt");
    db::Statement write(
        database, "UPDATE identities SET masked_card = ?2, card_hash = ?3 WHERE player_id = ?1",
        "ttt");
    std::vector<std::array<std::string, 3>> rows;
    for (bool row = read.Run(); row; row = read.Next()) {
        std::string masked = read.TextAt(1);
        std::string hash = read.TextAt(2);
        RewriteCard(hashKey, masked, hash, read.TextAt(3));
        rows.push_back({read.TextAt(0), std::move(masked), std::move(hash)});
    }
    for (const auto& [playerId, masked, hash] : rows) {
        write.Text(1, playerId).Text(2, masked).Text(3, hash).Run();
    }
    rewritten = static_cast<int>(rows.size());
}

class SqliteIdentityStore final : public IdentityStore {
public:
    void Open(const std::string& path, const std::string& hashKey) {
        db::OpenOptions options;
        options.ownerOnly = true;
        options.sync = db::ESync::Full;
        options.busyMilliseconds = 5000;
        _db = db::Database::Open(path, options);
        // Freed pages are zeroed: a rewritten or removed row leaves nothing behind.
        _db->Exec("PRAGMA secure_delete=ON");
        int rewritten = 0;
        const db::Schema schema = {
            2,
            kIdentitiesTable,
            {{1, [&](db::Database& d) { RewriteEarlierRows(d, hashKey, rewritten); }}},
            IdentityVersion,
            false,
        };
        if (db::Migrate(*_db, schema) == 1) {
            // The old rows' bytes may still sit in the journal: fold it back and truncate it.
            _db->QueryText("PRAGMA wal_checkpoint(TRUNCATE)");
            Log::Info("identity store: " + std::to_string(rewritten) +
                      " records moved to fingerprints and short masks");
        }
        _find.emplace(*_db, kFindText, "t", kRecordColumns);
        _add.emplace(*_db, kAddText, kRecordColumns);
        _login.emplace(*_db, kLoginText, "ttt");
    }

    bool Find(const std::string& playerId, std::optional<IdentityRecord>* record) override {
        std::lock_guard<std::mutex> lock(_lock);
        try {
            db::Statement& find = *_find;
            if (!find.Text(1, playerId).RunOne()) {
                record->reset();
                return true;
            }
            IdentityRecord row;
            row.playerId = find.TextAt(0);
            row.maskedName = find.TextAt(1);
            row.maskedCard = find.TextAt(2);
            row.cardHash = find.TextAt(3);
            row.birthDate = find.TextAt(4);
            row.status = static_cast<int>(find.IntAt(5));
            row.pi = find.TextAt(6);
            row.verifiedAt = find.TextAt(7);
            row.lastLoginAt = find.TextAt(8);
            *record = std::move(row);
            return true;
        } catch (const std::exception& e) {
            return Failed("find", e);
        }
    }

    bool Add(const IdentityRecord& record) override {
        std::lock_guard<std::mutex> lock(_lock);
        try {
            _add->Text(1, record.playerId)
                .Text(2, record.maskedName)
                .Text(3, record.maskedCard)
                .Text(4, record.cardHash)
                .Text(5, record.birthDate)
                .Int(6, record.status)
                .Text(7, record.pi)
                .Text(8, record.verifiedAt)
                .Text(9, record.lastLoginAt)
                .Run();
            return true;
        } catch (const std::exception& e) {
            return Failed("add", e);
        }
    }

    bool RecordLogin(const std::string& playerId, const std::string& pi, const std::string& time,
                     bool* found) override {
        std::lock_guard<std::mutex> lock(_lock);
        try {
            _login->Text(1, playerId).Text(2, pi).Text(3, time).Run();
            *found = _login->Changes() > 0;
            return true;
        } catch (const std::exception& e) {
            return Failed("login", e);
        }
    }

private:
    static bool Failed(const char* what, const std::exception& e) {
        Log::Error(std::string("identity store: ") + what + " failed: " + e.what());
        return false;
    }

    std::mutex _lock;
    std::unique_ptr<db::Database> _db;  // first: the statements end before it closes
    std::optional<db::Statement> _find;
    std::optional<db::Statement> _add;
    std::optional<db::Statement> _login;
};

}  // namespace

std::unique_ptr<IdentityStore> IdentityStore::Open(const std::string& location,
                                                   const std::string& hashKey,
                                                   std::string* error) {
    return PostgresGameStore::IsUrl(location) ? OpenPostgres(location, error)
                                              : OpenSqlite(location, hashKey, error);
}

std::unique_ptr<IdentityStore> IdentityStore::OpenSqlite(const std::string& path,
                                                         const std::string& hashKey,
                                                         std::string* error) {
    auto store = std::make_unique<SqliteIdentityStore>();
    try {
        store->Open(path, hashKey);
    } catch (const std::exception& e) {
        if (error != nullptr) {
            *error = path + ": " + e.what();
        }
        return nullptr;
    }
    return store;
}

}  // namespace quox::server
