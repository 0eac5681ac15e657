/*
 * Keeps the lottery's chip counters, sign-in stamp and per-slot draw counts. DoPlay and Sign both
 * pay chips through AddChips, which holds a counter within 0 to PrizeChips, and Repair forces
 * loaded values into those same limits. CounterOf is the single mapping from prize kind to
 * counter, shared by the reading and the writing accessor.
 */
#include "save/WinPhoneData.h"

#include <algorithm>

#include "core/MyMath.h"
#include "core/StringFormat.h"
#include "core/TimeUtils.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "tables/WinPhoneMiscTbl.h"
#include "tables/WinPhoneTurntableRewardsTbl.h"

namespace quox {

namespace {

// The addition saturates before the clamp, so a huge chips value cannot wrap to a negative sum and
// empty the counter. For example 95 + 10 gives 100, and 5 - 8 gives 0.
int AddChips(int counter, int chips) {
    return std::clamp(MyMath::SaturatingAdd(counter, chips), 0, WinPhoneData::PrizeChips);
}

void RepairCount(int& value, const std::string& name, int lo, int hi) {
    const int repaired = std::clamp(value, lo, hi);
    // A value already in range is neither logged nor written; 130 chips are logged and become 100.
    if (repaired != value) {
        Log::Error(Format("player record: WinPhoneData.{0} {1} is out of range, repaired to {2}",
                          name, std::to_string(value), std::to_string(repaired)));
        value = repaired;
    }
}

// The counter of a prize kind in data (const or not), or none.
template <class Data>
auto* CounterOf(Data& data, int rewardType) {
    // A new prize kind needs a case here, or its draws pay no chips and ChipCount reports 0 for
    // it.
    switch (rewardType) {
        case WinPhoneMiscTbl::PHONE_CHIP_1:
            return &data.PhoneChipCount1;
        case WinPhoneMiscTbl::JD_CHIP_50:
            return &data.JDChipCount1;
        case WinPhoneMiscTbl::JD_CHIP_100:
            return &data.JDChipCount2;
        case WinPhoneMiscTbl::MONEY:
            return &data.RMBChipCount;
        case WinPhoneMiscTbl::HF_CHIP_50:
            return &data.HFChipCount1;
        case WinPhoneMiscTbl::HF_CHIP_100:
            return &data.HFChipCount2;
        case WinPhoneMiscTbl::AIR_CHIP:
            return &data.AIRChipCount;
        case WinPhoneMiscTbl::PHONE_CHIP_2:
            return &data.PhoneChipCount2;
        default:
            // The cast gives this return the same pointer type as the cases above, const or not; a
            // bare nullptr would break the deduced return type.
            return static_cast<decltype(&data.PhoneChipCount1)>(nullptr);
    }
}

}  // namespace

void WinPhoneData::Init() {
    // Dated yesterday so that today's sign-in bonus is still open. Chips, turns played and the
    // sign-in count are left as they are.
    LastSignTime = Clock::Now().AddDays(-1).ToString();
    CurrentRound = 1;
    DrawCountList.clear();
}

int* WinPhoneData::ChipCounter(int rewardType) {
    return CounterOf(*this, rewardType);
}

int WinPhoneData::ChipCount(int rewardType) const {
    const int* counter = CounterOf(*this, rewardType);
    return counter != nullptr ? *counter : 0;
}

bool WinPhoneData::HasDrawn(int rewardIndex) const {
    // The entry itself counts, not its Count: a slot whose count Repair raised to 0 is still
    // drawn.
    return std::any_of(DrawCountList.begin(), DrawCountList.end(),
                       [&](const WinPhoneDrawCount& d) { return d.Id == rewardIndex; });
}

int WinPhoneData::DrawCount(int rewardIndex) const {
    for (const WinPhoneDrawCount& draw : DrawCountList) {
        if (draw.Id == rewardIndex) {
            return draw.Count;
        }
    }
    return 0;
}

void WinPhoneData::DoPlay(const WinPhoneTurntableRewardsConfig& row) {
    PlayCount = MyMath::SaturatingAdd(PlayCount, 1);
    // A kind without a counter pays nothing, yet the turn and the slot's draw are still counted.
    if (int* counter = ChipCounter(row.rewardType)) {
        *counter = AddChips(*counter, row.count);
    }
    for (WinPhoneDrawCount& draw : DrawCountList) {
        if (draw.Id == row.rewardIndex) {
            draw.Count = MyMath::SaturatingAdd(draw.Count, 1);
            return;
        }
    }
    // Reached only when no entry matched, which keeps one entry per slot; DrawCount relies on
    // that, as it reads the first match.
    DrawCountList.push_back({row.rewardIndex, 1});
}

void WinPhoneData::Sign(int chip) {
    LastSignTime = Clock::Now().ToString();
    HasSignCount = MyMath::SaturatingAdd(HasSignCount, 1);
    PhoneChipCount1 = AddChips(PhoneChipCount1, chip);
}

bool WinPhoneData::HasRedPoint(int turnCount) const {
    // Text that does not parse counts as never signed and shows the badge. That test must come
    // first, because the next one reads the parsed value.
    const std::optional<DateTime> last = DateTime::Parse(LastSignTime);
    return !last || TimeUtils::IsDailyFirst(last->Ticks) || turnCount > 0;
}

void WinPhoneData::Repair() {
    // With INT32_MAX as the upper limit only negative values are changed here.
    RepairCount(HasSignCount, "HasSignCount", 0, INT32_MAX);
    RepairCount(PlayCount, "PlayCount", 0, INT32_MAX);
    RepairCount(PhoneChipCount1, "PhoneChipCount1", 0, PrizeChips);
    RepairCount(PhoneChipCount2, "PhoneChipCount2", 0, PrizeChips);
    RepairCount(HFChipCount1, "HFChipCount1", 0, PrizeChips);
    RepairCount(HFChipCount2, "HFChipCount2", 0, PrizeChips);
    RepairCount(JDChipCount1, "JDChipCount1", 0, PrizeChips);
    RepairCount(JDChipCount2, "JDChipCount2", 0, PrizeChips);
    RepairCount(AIRChipCount, "AIRChipCount", 0, PrizeChips);
    RepairCount(RMBChipCount, "RMBChipCount", 0, PrizeChips);
    // Rounds start at 1, so a stored 0 or less becomes 1.
    RepairCount(CurrentRound, "CurrentRound", 1, INT32_MAX);
    for (WinPhoneDrawCount& draw : DrawCountList) {
        RepairCount(draw.Count, "DrawCountList.Count", 0, INT32_MAX);
    }
}

}  // namespace quox
