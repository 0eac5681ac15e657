#pragma once
// The game server's storage in a PostgreSQL database, through SOCI's PostgreSQL back end: a
// pool of connections, each request one transaction. Several server processes may share the
// database: what must hold across them holds through the database itself — the player's row
// is locked (SELECT … FOR UPDATE) for the whole of a request that changes it, unique
// constraints keep one payout per withdrawal id and one player per WeChat open id, and a
// transaction that loses such a race (a unique violation, a serialization failure or a
// deadlock) is run again from the start, so that it sees the winner's row.

#include <memory>
#include <string>
#include <string_view>

#include "server/IGameStore.h"

namespace quox::server {

class PostgresGameStore final : public IGameStore {
public:
    // True for a --db value that names a PostgreSQL database (postgresql:// or postgres://).
    static bool IsUrl(std::string_view db);
    // url as the connection text that reaches libpq whole (SOCI 4.0 mangles a URL without
    // any "key=value" parameter): with the server's application name added.
    static std::string ConnectText(const std::string& url);

    // Connects connections times to the database of url (a libpq connection URI) and brings
    // its tables to the current schema version; none, with error set, when it cannot.
    static std::unique_ptr<PostgresGameStore> Open(const std::string& url, std::string* error,
                                                   int connections = 8);
    ~PostgresGameStore() override;
    PostgresGameStore(const PostgresGameStore&) = delete;
    PostgresGameStore& operator=(const PostgresGameStore&) = delete;

    // A lazy commit does not wait for the write-ahead log to reach the disk
    // (synchronous_commit off for that transaction).
    bool Transact(const std::function<bool(IStoreTransaction&)>& work, ECommit commit) override;
    // A read-only snapshot (REPEATABLE READ).
    bool Read(const std::function<void(IStoreTransaction&)>& work) override;
    // Read from the database every time: other processes write sessions too.
    bool FindSession(std::string_view tokenHash, std::optional<SessionRow>& session) override;

    struct Impl;
    explicit PostgresGameStore(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace quox::server
