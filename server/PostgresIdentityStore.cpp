// The identity records in a PostgreSQL database (the game store's, by default), so that every
// server machine of a studio sees the same verified players. One connection, opened again
// once when it broke; verification requests are few beside the game's.

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>

#include <mutex>

#include "platform/Log.h"
#include "server/IdentitySchema.h"
#include "server/IdentityStore.h"
#include "server/PostgresGameStore.h"

namespace quox::server {

namespace {

// Taken while the table is made, so that servers starting together make it once.
constexpr long long kSchemaLock = 0x71756f79;

class PostgresIdentityStore final : public IdentityStore {
public:
    void Open(const std::string& url) {
        _url = url;
        _sql.open(*soci::factory_postgresql(), PostgresGameStore::ConnectText(url));
        soci::transaction schema(_sql);
        _sql << "SELECT pg_advisory_xact_lock(:k)", soci::use(kSchemaLock);
        _sql << "SET LOCAL client_min_messages TO warning";
        _sql << kIdentitiesTable;
        schema.commit();
    }

    bool Find(const std::string& playerId, std::optional<IdentityRecord>* record) override {
        return Run("find", [&] {
            soci::rowset<soci::row> rows =
                (_sql.prepare << "SELECT player_id, masked_name, masked_card, card_hash,"
                                 " birth_date, status, pi, verified_at, last_login_at"
                                 " FROM identities WHERE player_id = :p",
                 soci::use(playerId));
            record->reset();
            for (const soci::row& r : rows) {
                *record = IdentityRecord{r.get<std::string>(0), r.get<std::string>(1),
                                         r.get<std::string>(2), r.get<std::string>(3),
                                         r.get<std::string>(4), r.get<int>(5),
                                         r.get<std::string>(6), r.get<std::string>(7),
                                         r.get<std::string>(8)};
            }
        });
    }

    bool Add(const IdentityRecord& record) override {
        return Run("add", [&] {
            _sql << "INSERT INTO identities (player_id, masked_name, masked_card, card_hash,"
                    " birth_date, status, pi, verified_at, last_login_at) VALUES (:p, :n, :c,"
                    " :h, :b, :s, :pi, :v, :l) ON CONFLICT (player_id) DO NOTHING",
                soci::use(record.playerId), soci::use(record.maskedName),
                soci::use(record.maskedCard), soci::use(record.cardHash),
                soci::use(record.birthDate), soci::use(record.status), soci::use(record.pi),
                soci::use(record.verifiedAt), soci::use(record.lastLoginAt);
        });
    }

    bool RecordLogin(const std::string& playerId, const std::string& pi, const std::string& time,
                     bool* found) override {
        return Run("login", [&] {
            soci::statement update =
                (_sql.prepare << "UPDATE identities SET last_login_at = :t"
                                 " WHERE player_id = :p AND pi = :pi",
                 soci::use(time), soci::use(playerId), soci::use(pi));
            update.execute(true);
            *found = update.get_affected_rows() > 0;
        });
    }

private:
    // Runs one statement's work; a broken connection is opened again once. False (logged)
    // when it failed.
    template <class F>
    bool Run(const char* what, F&& work) {
        std::lock_guard<std::mutex> lock(_lock);
        for (int tries = 0;; ++tries) {
            try {
                work();
                return true;
            } catch (const std::exception& e) {
                if (tries > 0 || _sql.is_connected()) {
                    Log::Error(std::string("identity store: ") + what + " failed: " + e.what());
                    return false;
                }
                try {
                    _sql.reconnect();
                } catch (const std::exception&) {
                    // reported by the next try
                }
            }
        }
    }

    std::mutex _lock;
    std::string _url;
    soci::session _sql;
};

}  // namespace

std::unique_ptr<IdentityStore> IdentityStore::OpenPostgres(const std::string& url,
                                                           std::string* error) {
    auto store = std::make_unique<PostgresIdentityStore>();
    try {
        store->Open(url);
    } catch (const std::exception& e) {
        // The message names the server and the database, never the password of the URL.
        if (error != nullptr) {
            *error = std::string("cannot open the PostgreSQL identity store: ") + e.what();
        }
        return nullptr;
    }
    return store;
}

}  // namespace quox::server
