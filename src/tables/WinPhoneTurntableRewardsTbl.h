#pragma once
// The phone-lottery turntable table: slots by round, and the rules that draw a slot, tell a
// full chip kind and move the wheel to its next round. The rules read the player's lottery
// state through Data (the player record's WinPhoneData: ChipCount(rewardType), DrawCount(slot),
// HasSignCount, RMBChipCount, CurrentRound, DrawCountList).

#include "core/Utils.h"
#include "platform/JsonRecord.h"
#include "tables/TableClass.h"
#include "tables/WinPhoneMiscTbl.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

// One turntable slot of a round.
struct WinPhoneTurntableRewardsConfig {
    int round = 0;
    int rewardIndex = 0;
    int rewardType = 0;
    std::string rewardName;
    int count = 0;
    int weight = 0;
    int maxDrawCount = 0;  // 0: not counted by the round rule; negative: unlimited
};
QUOX_RECORD(WinPhoneTurntableRewardsConfig, round, rewardIndex, rewardType, rewardName, count,
            weight, maxDrawCount)

// The WinPhoneTurntableRewards table (asset "WinPhoneTurntableRewards").
class WinPhoneTurntableRewardsTbl : public TableClass<WinPhoneTurntableRewardsConfig> {
public:
    using Rows = std::vector<WinPhoneTurntableRewardsConfig>;

    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "WinPhoneTurntableRewards";

    // The rows grouped by round, each in table order (built on first use).
    const std::map<int, Rows>& GetTurntableRewardsMap() const {
        if (!_rounds) {
            _rounds.emplace();
            for (const WinPhoneTurntableRewardsConfig& row : list) {
                (*_rounds)[row.round].push_back(row);
            }
        }
        return *_rounds;
    }
    // The rows of one round in table order (empty for a round without rows).
    const Rows& GetRound(int round) const {
        static const Rows none;
        const auto& rounds = GetTurntableRewardsMap();
        auto it = rounds.find(round);
        return it == rounds.end() ? none : it->second;
    }
    // The last round: MAX_ROUND, raised to the table's highest round.
    int MaxRound() const {
        const auto& rounds = GetTurntableRewardsMap();
        return rounds.empty() ? WinPhoneMiscTbl::MAX_ROUND
                              : std::max(WinPhoneMiscTbl::MAX_ROUND, rounds.rbegin()->first);
    }

    // Uniform integer in from–to, both included.
    static int RandomRange(int from, int to) { return Utils::RandomRange(from, to); }

    // True when row's chips would take its kind past the cap of the settings (the cash cap
    // for cash, huaWeiChipMax for the others, the sign-in chips not counted); other kinds
    // and a missing settings row are never full.
    template <class Data>
    static bool ChipIsFull(const WinPhoneTurntableRewardsConfig& row, const Data& data,
                           const WinPhoneMiscTbl& misc) {
        const WinPhoneMiscConfig* settings = misc.Misc();
        if (settings == nullptr || row.rewardType < WinPhoneMiscTbl::PHONE_CHIP_1 ||
            row.rewardType > WinPhoneMiscTbl::PHONE_CHIP_2) {
            return false;
        }
        const int64_t count = row.count;
        if (row.rewardType == WinPhoneMiscTbl::MONEY) {
            return data.RMBChipCount + count > settings->RMBChipMax;
        }
        return data.ChipCount(row.rewardType) + count - misc.GetSignPhoneCount(data.HasSignCount) >
               settings->huaWeiChipMax;
    }

    // One slot of the current round drawn by weight among the rows whose chips are not full
    // and whose draws this round are not used up; when none is left, the round's first cash
    // row; none when the round has no such row either.
    template <class Data>
    std::optional<WinPhoneTurntableRewardsConfig> RandomTurntableReward(
        const Data& data, const WinPhoneMiscTbl& misc) const {
        const Rows& rows = GetRound(data.CurrentRound);
        std::map<int64_t, const WinPhoneTurntableRewardsConfig*> byWeight;
        for (const WinPhoneTurntableRewardsConfig& row : rows) {
            if (ChipIsFull(row, data, misc)) {
                continue;
            }
            if (row.maxDrawCount >= 0 && data.DrawCount(row.rewardIndex) >= row.maxDrawCount) {
                continue;
            }
            const int64_t top = byWeight.empty() ? 0 : byWeight.rbegin()->first;
            byWeight[top + row.weight] = &row;
        }
        if (!byWeight.empty()) {
            const int64_t top = byWeight.rbegin()->first;
            if (top >= 0 && top <= INT32_MAX) {
                const int r = RandomRange(0, static_cast<int>(top));
                return *byWeight.lower_bound(r)->second;
            }
        }
        for (const WinPhoneTurntableRewardsConfig& row : rows) {
            if (row.rewardType == WinPhoneMiscTbl::MONEY) {
                return row;
            }
        }
        return std::nullopt;
    }

    // Moves data to the next round when every counted slot of the current one whose chips
    // are not full was drawn its maxDrawCount times (an unlimited slot once), emptying the
    // draw counts; never past MaxRound() nor into a round without rows. True when it moved.
    template <class Data>
    bool UpdateTurntableRewardPoolRound(Data& data, const WinPhoneMiscTbl& misc) const {
        if (data.CurrentRound >= MaxRound() || data.DrawCountList.empty() ||
            GetRound(data.CurrentRound + 1).empty()) {
            return false;
        }
        for (const WinPhoneTurntableRewardsConfig& row : GetRound(data.CurrentRound)) {
            if (row.maxDrawCount == 0 || ChipIsFull(row, data, misc)) {
                continue;
            }
            if (!data.HasDrawn(row.rewardIndex) ||
                data.DrawCount(row.rewardIndex) < row.maxDrawCount) {
                return false;
            }
        }
        ++data.CurrentRound;
        data.DrawCountList.clear();
        return true;
    }

private:
    // Built on first use (frame thread); never part of the table text.
    mutable std::optional<std::map<int, Rows>> _rounds;
};

}  // namespace quox
