#pragma once
// The game server's storage. Every request runs its reads and writes in one transaction, so
// two requests of one player never interleave; a store shared by several server machines
// (a networked SQL database) implements the same contract with its own locking.

#include <functional>

#include "server/IStoreTransaction.h"

namespace quox::server {

class IGameStore {
public:
    virtual ~IGameStore() = default;
    // Runs work in one transaction. Commits when work returns true and no statement failed;
    // otherwise rolls back. True when committed.
    virtual bool Transact(const std::function<bool(IStoreTransaction&)>& work) = 0;
};

}  // namespace quox::server
