#pragma once
// Withdrawal state of the player record: uses per tier, the withdrawal history, and the
// progress of the daily-benefit withdrawal videos.

#include <optional>
#include <vector>

#include "save/RedPocketRecord.h"
#include "save/SaveJsonWriter.h"

namespace quox {

struct WithDrawVideoConfig;

// Withdrawals done in one tier.
struct WithDrawLimitItem {
    int id = 0;
    int count = 0;

    WithDrawLimitItem() = default;
    // Tier id and uses.
    WithDrawLimitItem(int id_, int count_) : id(id_), count(count_) {}
};
QUOX_SAVE_RECORD(WithDrawLimitItem, id, count)

// Uses per tier and the withdrawal history.
struct WithDrawData {
    // The history keeps this many records after a daily trim.
    static constexpr size_t MaxRecords = 50;

    std::vector<WithDrawLimitItem> WithDrawList;
    std::vector<RedPocketRecord> WithDrawRecordList;

    // Fresh lists (a new player).
    void Init();
    // Keeps only the MaxRecords most recent history records (run by the daily refresh).
    void CheckDate();
    // The entry of tier id, or none before its first use.
    const WithDrawLimitItem* GetWithDraw(int id) const;
    // The uses of tier id so far, or none before its first use.
    std::optional<int> GetCount(int id) const;
    // Counts one use of tier id (its entry is created on the first use).
    void AddWithDraw(int id);
};
QUOX_SAVE_RECORD(WithDrawData, WithDrawList, WithDrawRecordList)

// Progress of one withdrawal-video row.
struct WithDrawVideoData {
    int Id = 0;
    float Progress = 0;  // 1.0 = full
    bool Finished = false;
    int LeaveCount = 0;

    // Adds the progress of one video; nothing once finished. Without withdrawals left the
    // progress stays within [0, 0.99]; with some left it is not clamped and may pass 1.
    void AddProgress(float ratio);
    // At least one withdrawal left, not finished and the bar full.
    bool CanWithDraw() const;
    // The request id of the next payout of this row: id × 100 + 1 + uses so far.
    int GetWithDrawId(const WithDrawVideoConfig& config) const;
    // A payout the server granted: one withdrawal used, the bar empty (any excess lost),
    // finished once none is left. Not saved here. A refused or failed request changes nothing.
    void FinishWithDraw();
};
QUOX_SAVE_RECORD(WithDrawVideoData, Id, Progress, Finished, LeaveCount)

}  // namespace quox
