#pragma once
// The game server's storage in one SQLite file: WAL journal, one connection shared by the
// server's threads under a lock, every statement prepared once with bound parameters. The
// file is readable by its owner only. Another process (the operator's payout commands) may
// open the same file at the same time.

#include <memory>
#include <string>

#include "server/IGameStore.h"

namespace quox::server {

class SqliteGameStore final : public IGameStore {
public:
    // How each commit reaches the disk.
    enum class ESync : int {
        Normal = 1,  // at checkpoints: a power cut may lose the last commits, never corrupts
        Full = 2,    // at every commit: a granted withdrawal survives a power cut
    };

    // Opens (creating when missing) the database at path and brings its tables up to date;
    // none, with error set, when it cannot.
    static std::unique_ptr<SqliteGameStore> Open(const std::string& path, ESync sync,
                                                 std::string* error);
    ~SqliteGameStore() override;
    SqliteGameStore(const SqliteGameStore&) = delete;
    SqliteGameStore& operator=(const SqliteGameStore&) = delete;

    bool Transact(const std::function<bool(IStoreTransaction&)>& work) override;

    // The connection and its statements (made by Open; Impl cannot be named outside).
    struct Impl;
    explicit SqliteGameStore(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace quox::server
