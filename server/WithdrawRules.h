#pragma once
// How the server decides a withdrawal request. The id is row × 100 + use. A row of the
// withdrawal table (a tier) follows the tier rule the game decides by (tables/WithDrawRule):
// every earlier tier used up, this tier not, the use number the next one, the ad-coin price of
// that use covered. A row
// of the withdrawal-video table needs a use number after the last granted one and enough
// withdrawal videos reported to have filled the row that often. Both need a bound WeChat
// account. The device's money balance is the device's own check.
//
// A seven-day event tier (SevenGoalWithdrawBase + tier id) is paid once per player, to a bound
// account, while the event can still run and once its days can have brought the tier's
// progress. The server counts the event from the player's first connect (the day the game
// made its record), with a day's grace either way for the device's clock and time zone; the
// goals the player claimed are the device's own check.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "online/GameServerRecords.h"
#include "server/ServerTables.h"
#include "server/StoreRecords.h"

namespace quox::server {

enum class EWithdrawVerdict : int {
    Granted = 0,
    UnknownId = 1,     // no row of either table has that id, or the use is 0
    NotBound = 2,      // no WeChat account bound
    Closed = 3,        // a tier with maxCount 0, or a video row that cannot fill
    EarlierTiers = 4,  // an earlier tier is not used up
    UsedUp = 5,        // every use of the row is taken
    WrongUse = 6,      // the use number is not the next one
    AdCoins = 7,       // fewer ad coins than the price
    Videos = 8,        // fewer withdrawal videos than the row needs
    BadPrice = 9,      // the price list has no number for this use
    EventOver = 10,    // the seven-day event is over
    EventEarly = 11,   // the event's days so far cannot have brought the tier's progress
};

struct WithdrawDecision {
    EWithdrawVerdict verdict = EWithdrawVerdict::UnknownId;
    EPayoutKind kind = EPayoutKind::Tier;
    int rowId = 0;
    int use = 0;
    int price = 0;          // ad coins to deduct
    int64_t amountFen = 0;  // the row's amount in 1/100 yuan

    bool Granted() const { return verdict == EWithdrawVerdict::Granted; }
};

class WithdrawRules {
public:
    // Rules over tables (borrowed).
    explicit WithdrawRules(const ServerTables& tables) : _tables(tables) {}

    // The verdict on withdrawId for player, whose granted withdrawals are granted.
    WithdrawDecision Decide(int withdrawId, const PlayerRow& player,
                            const std::vector<PayoutRow>& granted) const;

    // The most withdrawal videos the video rows can use: every video feeds every row, so the
    // row that takes longest to pay out all its uses with its smallest draws (one video more
    // a use for the device's rounding). No limit (INT_MAX) when a row can draw nothing.
    int UsableVideos() const;

    // A withdrawal id from its decimal text (1 to 9 digits, nothing else); none otherwise.
    static std::optional<int> ParseId(std::string_view text);
    // A short name of a verdict for the log ("granted", "earlier-tiers", …).
    static const char* VerdictName(EWithdrawVerdict verdict);

private:
    WithdrawDecision DecideTier(const WithDrawConfig& row, int use, const PlayerRow& player,
                                const std::vector<PayoutRow>& granted) const;
    WithdrawDecision DecideVideo(const WithDrawVideoConfig& row, int use, const PlayerRow& player,
                                 const std::vector<PayoutRow>& granted) const;
    WithdrawDecision DecideSevenGoal(int tierId, const PlayerRow& player) const;

    const ServerTables& _tables;
};

}  // namespace quox::server
