#pragma once
// The game server's storage. Every request runs its reads and writes in one transaction, so
// two requests of one player never interleave; a store shared by several server machines
// (a networked SQL database) implements the same contract with its own locking.

#include <functional>
#include <optional>
#include <string_view>

#include "server/IStoreTransaction.h"

namespace quox::server {

// How far a commit must have reached before Transact returns.
enum class ECommit : int {
    Durable = 1,  // on the disk: survives a power cut (sessions, bindings, withdrawals)
    Lazy = 2,     // handed to the OS: survives a crash of the server, may be lost with power
};

class IGameStore {
public:
    virtual ~IGameStore() = default;
    // Runs work in one transaction. Commits when work returns true and no statement failed;
    // otherwise rolls back. True when committed. A durable commit also makes every earlier
    // lazy one durable.
    virtual bool Transact(const std::function<bool(IStoreTransaction&)>& work, ECommit commit) = 0;
    // Runs work on a consistent snapshot, alongside other reads and the writes; its writes
    // fail. False when the store could not run it.
    virtual bool Read(const std::function<void(IStoreTransaction&)>& work) = 0;
    // The session of a token hash outside any transaction (a store may answer from memory):
    // session receives it, or none when unknown. False when the store could not look.
    virtual bool FindSession(std::string_view tokenHash, std::optional<SessionRow>& session) = 0;
};

}  // namespace quox::server
