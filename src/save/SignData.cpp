#include "save/SignData.h"

#include "core/Utils.h"
#include "platform/Clock.h"

namespace quox {

void SignData::Init() {
    StartTime = Clock::Now().ToDateString();
    SignTimeList.clear();
    OnlineRewardGet.clear();
    OnlineTime = 0;
}

void SignData::Check() {
    const DateTime today = Clock::Now().Date();
    const std::optional<DateTime> start = DateTime::Parse(StartTime);
    if (!start || Utils::DateDiffDay(today, start->Date()) >= 7) {
        StartTime = today.ToDateString();
        SignTimeList.clear();
    }
}

void SignData::ResetDaily() {
    OnlineRewardGet.clear();
    OnlineTime = 0;
}

}  // namespace quox
