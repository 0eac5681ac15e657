/*
 * Counts withdrawals per tier, trims the history and drives the video progress bar. For a video
 * row, AddProgress fills the bar, CanWithDraw opens the payout, GetWithDrawId names the request
 * and FinishWithDraw books it.
 */
#include "save/WithDrawData.h"

#include <algorithm>

#include "core/MyMath.h"
#include "tables/WithDrawVideoTbl.h"

namespace quox {

void WithDrawData::Init() {
    WithDrawList.clear();
    WithDrawRecordList.clear();
}

void WithDrawData::CheckDate() {
    if (WithDrawRecordList.size() > MaxRecords) {
        // Records at the front are dropped, so new ones must be appended at the end: with 53
        // stored, the first 3 go.
        const auto drop = static_cast<std::ptrdiff_t>(WithDrawRecordList.size() - MaxRecords);
        WithDrawRecordList.erase(WithDrawRecordList.begin(), WithDrawRecordList.begin() + drop);
    }
}

const WithDrawLimitItem* WithDrawData::GetWithDraw(int id) const {
    for (const WithDrawLimitItem& item : WithDrawList) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

std::optional<int> WithDrawData::GetCount(int id) const {
    const WithDrawLimitItem* item = GetWithDraw(id);
    return item != nullptr ? std::optional<int>(item->count) : std::nullopt;
}

void WithDrawData::AddWithDraw(int id) {
    for (WithDrawLimitItem& item : WithDrawList) {
        if (item.id == id) {
            item.count = MyMath::SaturatingAdd(item.count, 1);
            return;
        }
    }
    WithDrawList.emplace_back(id, 1);
}

void WithDrawVideoData::AddProgress(float ratio) {
    if (Finished)
        return;
    Progress += ratio;
    // Held below 1, the bar can never look full when nothing is left to pay out.
    if (LeaveCount <= 0)
        Progress = std::clamp(Progress, 0.0f, 0.99f);
}

bool WithDrawVideoData::CanWithDraw() const {
    return LeaveCount >= 1 && !Finished && Progress >= 1.0f;
}

int WithDrawVideoData::GetWithDrawId(const WithDrawVideoConfig& config) const {
    // With id 3 and number 5, LeaveCount 5 gives 301 and LeaveCount 4 gives 302. FinishWithDraw
    // lowers LeaveCount, so the id must be taken before it runs.
    return config.id * 100 + 1 + (config.number - LeaveCount);
}

void WithDrawVideoData::FinishWithDraw() {
    LeaveCount -= 1;
    Progress = 0;
    if (LeaveCount <= 0)
        Finished = true;
}

}  // namespace quox
