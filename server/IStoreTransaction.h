#pragma once
// What the game server reads and writes inside one store transaction. A failed statement
// marks the transaction failed (the store rolls it back); lookups then answer none.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "server/StoreRecords.h"

namespace quox::server {

class IStoreTransaction {
public:
    virtual ~IStoreTransaction() = default;

    // The session of a token hash, revoked ones included; none when unknown.
    virtual std::optional<SessionRow> FindSession(std::string_view tokenHash) = 0;
    // Makes session the player's only live one: earlier live sessions become revoked, older
    // revoked ones are dropped.
    virtual bool ReplaceSessions(const SessionRow& session) = 0;
    // Notes the session's latest request at lastSeenTicks.
    virtual bool TouchSession(const SessionRow& session, int64_t lastSeenTicks) = 0;

    virtual std::optional<PlayerRow> FindPlayer(std::string_view playerId) = 0;
    virtual bool InsertPlayer(const PlayerRow& player) = 0;
    // Writes the ad counters of an existing player.
    virtual bool UpdateCounters(const PlayerRow& player) = 0;
    // Writes the WeChat binding of an existing player.
    virtual bool UpdateBinding(const PlayerRow& player) = 0;
    // The player bound to a WeChat open id, or none.
    virtual std::optional<std::string> PlayerWithOpenId(std::string_view openId) = 0;

    // The granted withdrawal of a player with that id, or none.
    virtual std::optional<PayoutRow> FindPayout(std::string_view playerId, int withdrawId) = 0;
    // Every granted withdrawal of a player, oldest first.
    virtual std::vector<PayoutRow> PlayerPayouts(std::string_view playerId) = 0;
    // Stores a granted withdrawal; payout.id receives its number.
    virtual bool InsertPayout(PayoutRow& payout) = 0;
    // Every granted withdrawal, oldest first.
    virtual std::vector<PayoutRow> ListPayouts() = 0;
    // The counts of granted withdrawals by status.
    virtual PayoutCounts CountPayouts() = 0;
    // Marks a pending payout paid; false when no pending payout has that id.
    virtual bool MarkPaid(int64_t id, std::string_view paidAt) = 0;
};

}  // namespace quox::server
