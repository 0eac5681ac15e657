#pragma once
// Withdrawal state of the player record: uses per tier, the withdrawal history, and the
// progress of the daily-benefit withdrawal videos.

#include <vector>

#include "platform/JsonRecord.h"
#include "save/RedPocketRecord.h"

namespace quox {

// Withdrawals done in one tier.
struct WithDrawLimitItem {
    int id = 0;
    int count = 0;

    WithDrawLimitItem() = default;
    // Tier id and uses.
    WithDrawLimitItem(int id_, int count_) : id(id_), count(count_) {}
};
QUOX_RECORD(WithDrawLimitItem, id, count)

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
};
QUOX_RECORD(WithDrawData, WithDrawList, WithDrawRecordList)

// Progress of one withdrawal-video row.
struct WithDrawVideoData {
    int Id = 0;
    float Progress = 0;  // 1.0 = full
    bool Finished = false;
    int LeaveCount = 0;
};
QUOX_RECORD(WithDrawVideoData, Id, Progress, Finished, LeaveCount)

}  // namespace quox
