/*
 * Tracks a seven-day sign-in cycle by dates and the day's online prizes by minutes. Check replaces
 * an expired cycle, while Sign adds to whatever cycle it finds, so Check has to come first when
 * the cycle may have run out. The online side is separate: ResetDaily clears it, and IsCanOnline
 * and ClaimOnline share OnlineRewardGet.
 */
#include "save/SignData.h"

#include <algorithm>
#include <optional>

#include "core/Utils.h"
#include "platform/Clock.h"
#include "tables/SignOnlineRewardTbl.h"
#include "tables/TableManager.h"

namespace quox {

namespace {

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void SignData::Init() {
    StartTime = Clock::Now().ToDateString();
    SignTimeList.clear();
    OnlineRewardGet.clear();
    OnlineTime = 0;
}

void SignData::Check() {
    const DateTime today = Clock::Now().Date();
    const std::optional<DateTime> start = DateTime::Parse(StartTime);
    // Started on the 1st, the cycle still holds on the 7th (6 days) and is replaced on the 8th.
    if (!start || Utils::DateDiffDay(today, start->Date()) >= CycleDays) {
        StartTime = today.ToDateString();
        SignTimeList.clear();
    }
}

void SignData::ResetDaily() {
    OnlineRewardGet.clear();
    OnlineTime = 0;
}

DateTime SignData::GetStartTime() const {
    const std::optional<DateTime> start = DateTime::Parse(StartTime);
    return start ? start->Date() : Clock::Now().Date();
}

int SignData::GetCurDayNum() const {
    const double days = Utils::DateDiffDay(Clock::Now().Date(), GetStartTime());
    // Three days after the start is day 4; the upper limit matters when Check has not yet replaced
    // an old cycle.
    return std::clamp(static_cast<int>(days) + 1, 1, CycleDays);
}

bool SignData::Signed() const {
    return Contains(SignTimeList, Clock::Now().ToDateString());
}

bool SignData::IsCanSign(DateTime now) const {
    const std::string today = now.ToDateString();
    if (Contains(SignTimeList, today) || now.Date() < GetStartTime()) {
        return false;
    }
    // "yyyy-MM-dd" orders as the dates do.
    return std::all_of(SignTimeList.begin(), SignTimeList.end(),
                       [&](const std::string& date) { return date < today; });
}

bool SignData::Sign(DateTime now) {
    if (!IsCanSign(now)) {
        return false;
    }
    SignTimeList.push_back(now.ToDateString());
    return true;
}

bool SignData::IsCanOnline(int index) const {
    const auto table = TableManager::GetTable<SignOnlineRewardTbl>();
    if (!table || index < 0 || index >= static_cast<int>(table->list.size())) {
        return false;
    }
    const int min = table->list[static_cast<size_t>(index)].min;
    // Claims are kept by minutes, not by row, so two rows with the same min share one claim. A min
    // of 5 opens at 300 seconds, as 299 still count as 4 minutes.
    return OnlineMinute() >= min && !Contains(OnlineRewardGet, min);
}

bool SignData::IsCanOnline() const {
    const auto table = TableManager::GetTable<SignOnlineRewardTbl>();
    const int count = table ? static_cast<int>(table->list.size()) : 0;
    for (int i = 0; i < count; ++i) {
        if (IsCanOnline(i)) {
            return true;
        }
    }
    return false;
}

bool SignData::ClaimOnline(int min) {
    // Only a repeat is refused here; whether the time has been reached is for IsCanOnline to
    // answer beforehand.
    if (Contains(OnlineRewardGet, min)) {
        return false;
    }
    OnlineRewardGet.push_back(min);
    return true;
}

}  // namespace quox
