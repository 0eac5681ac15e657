#pragma once
// The game server's storage in one SQLite file, on the database layer: WAL journal, one
// writer connection (its own thread, group commit) and a pool of read-only connections,
// every statement prepared once with bound parameters. The file is readable by its owner
// only. Another process (the operator's payout commands) may
// open the same file at the same time.

#include <memory>
#include <string>

#include "server/IGameStore.h"

namespace quox::server {

// A write queued for the store's writer thread (defined with the store).
struct StoreJob;

class SqliteGameStore final : public IGameStore {
public:
    // How commits reach the disk.
    enum class ESync : int {
        Normal = 1,  // every commit lazy: a power cut may lose the last ones, never corrupts
        Mixed = 2,   // as each request asks (ECommit)
        Full = 3,    // every commit durable
    };

    // Opens (creating when missing) the database at path and brings its tables up to date;
    // none, with error set, when it cannot. A write waits up to busyMilliseconds for another
    // process's lock before it fails.
    static std::unique_ptr<SqliteGameStore> Open(const std::string& path, ESync sync,
                                                 std::string* error, int busyMilliseconds = 5000);
    ~SqliteGameStore() override;
    SqliteGameStore(const SqliteGameStore&) = delete;
    SqliteGameStore& operator=(const SqliteGameStore&) = delete;

    // Writes go to one writer thread that commits what has queued up together (each request
    // in its own savepoint), so that a commit's cost is shared.
    bool Transact(const std::function<bool(IStoreTransaction&)>& work, ECommit commit) override;
    // Reads run on a pool of read-only connections, in parallel.
    bool Read(const std::function<void(IStoreTransaction&)>& work) override;
    // Known live sessions come from memory: only this process writes sessions.
    bool FindSession(std::string_view tokenHash, std::optional<SessionRow>& session) override;

    // The connection and its statements (made by Open; Impl cannot be named outside).
    struct Impl;
    explicit SqliteGameStore(std::unique_ptr<Impl> impl);

private:
    void Queue(std::shared_ptr<StoreJob> job);

    std::unique_ptr<Impl> _impl;
};

}  // namespace quox::server
