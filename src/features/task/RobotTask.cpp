/*
 * Runs the bonus pool day by day. Init takes the public record and StartTask first rearms joiners
 * left from earlier, then runs each missed day, then runs today's noon or waits for it in NoonRun.
 * Run does one day's work: it picks robots, refreshes the pool, writes the joining times, records
 * the date and hands the schedule to BonusRobotTask. The dates in TimerMap keep StartTask from
 * running a day twice.
 */
#include "features/task/RobotTask.h"

#include <algorithm>
#include <random>
#include <vector>

#include "core/StringFormat.h"
#include "core/Utils.h"
#include "features/task/BonusRobotTask.h"
#include "online/SDKManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "save/DataManager.h"
#include "tables/BonusTbl.h"
#include "tables/RobotTbl.h"
#include "tables/TableManager.h"

namespace quox {

namespace {

// Index of one draw from 0 … count − 1 by a generator seeded with seed alone.
size_t DrawIndex(int seed, size_t count) {
    // The count must be at least 1, as count - 1 would wrap around at 0; Run draws only when there
    // are candidates.
    std::mt19937 generator(static_cast<uint32_t>(seed));
    std::uniform_int_distribution<size_t> index(0, count - 1);
    return index(generator);
}

}  // namespace

RobotTask::RobotTask(DataManager& data, const SDKManager& sdk, BonusRobotTask& joiners)
    : SingletonBehaviour(std::string(TypeName)),
      _dataManager(data),
      _sdk(sdk),
      _bonusRobotTask(joiners) {}

void RobotTask::Init() {
    // StartTask and Run both do nothing while this pointer is null, so it is set first.
    _data = _dataManager.PublicData();
    StartTask();
}

bool RobotTask::NoonPending() const {
    return _noonRun != 0 && IsRoutineRunning(_noonRun);
}

std::optional<DateTime> RobotTask::OpenDate() const {
    std::optional<DateTime> open = DateTime::Parse(_sdk.BonusOpenTime);
    // The length check keeps out texts that parse but are not a plain ten-character date, such as
    // one with a time.
    if (!open || _sdk.BonusOpenTime.size() != 10) {
        Log::Error("BonusOpenTime \"" + _sdk.BonusOpenTime +
                   "\" is no date yyyy-MM-dd: no robot runs");
        return std::nullopt;
    }
    return open;
}

void RobotTask::StartTask() {
    // A later start of the same run replaces the earlier one's noon run.
    if (_noonRun != 0) {
        StopRoutine(_noonRun);
        _noonRun = 0;
    }
    if (_data == nullptr) {
        return;
    }
    Log::Info("检测之前残余的待分红机器人");
    // Comes before the missed days, so joiners left from an earlier start are armed or joined even
    // when the start date is invalid and the method ends below.
    _bonusRobotTask.Generate(true);
    Log::Info("检测今天之前漏掉的天数");
    const std::optional<DateTime> open = OpenDate();
    if (!open) {
        return;
    }
    const DateTime now = Clock::Now();
    const int days = static_cast<int>(Utils::DateDiffDay(now, *open));
    if (days < 1) {
        Log::Info("未开始，开始时间为：" + _sdk.BonusOpenTime);
        return;
    }
    auto done = [this](const std::string& date) {
        const auto& map = _data->TimerMap;
        return std::find(map.begin(), map.end(), date) != map.end();
    };
    {
        DataManager::PublicSaveBatch oneSave(_dataManager);
        // Covers the opening day up to yesterday. If the pool opened on the 1st and today is the
        // 4th, days is 3 and the loop visits the 1st, 2nd and 3rd; today is handled further down.
        for (int d = 0; d < days; ++d) {
            const DateTime date = open->AddDays(d);
            if (!done(date.ToDateString())) {
                // The missed day is run as of its own noon. With false its robots join within the
                // call, so the next day's refresh already finds them in the pool.
                Run(date.AddSeconds(12 * 3600), false);
            }
        }
    }
    Log::Info("检测今天的12点");
    const DateTime noon = now.Date().AddSeconds(12 * 3600);
    const std::string today = now.ToDateString();
    if (done(today)) {
        Log::Info("今天的12点," + today + "已经执行了");
    } else if (now < noon) {
        const int64_t seconds = Utils::DateDiffSecond(noon, now);
        Log::Info("未到12点，倒计时,秒：" + std::to_string(seconds));
        // The id is kept so that a later StartTask can stop this wait. At 11:58:30 the wait is 90
        // seconds.
        _noonRun = StartRoutine(NoonRun(static_cast<double>(seconds), noon));
    } else {
        Log::Info("已过12点，直接执行");
        Run(noon, false);
    }
}

Routine RobotTask::NoonRun(double seconds, DateTime noon) {
    co_await WaitRealSeconds{seconds};
    // Cleared before Run because the wait is over: NoonPending then says false and a later start
    // has nothing to stop.
    _noonRun = 0;
    // Passes the planned noon, not the clock's time, so the joining times count from 12:00
    // exactly.
    Run(noon, true);
}

// Does not look at TimerMap itself; the caller has to make sure that the day has not been run.
void RobotTask::Run(DateTime now, bool isDelay) {
    if (_data == nullptr) {
        return;
    }
    const std::optional<DateTime> open = OpenDate();
    if (!open) {
        return;
    }
    // The difference is 0 on the opening date, which makes it day 1; three days later it is day 4.
    const int day = static_cast<int>(Utils::DateDiffDay(now, *open)) + 1;
    Log::Info("机器人任务开始执行，当前天数：" + std::to_string(day) + ",当前时间" +
              now.ToString());
    const auto bonusTbl = TableManager::GetTable<BonusTbl>();
    const BonusConfig* row = bonusTbl ? bonusTbl->RowForDay(day) : nullptr;
    if (row == nullptr) {
        Log::Error("no bonus row for day " + std::to_string(day) + ": no robot is chosen");
    } else if (row->day != day) {
        Log::Info("day " + std::to_string(day) + " is past the bonus table: its last row (day " +
                  std::to_string(row->day) + ") stands for it");
    }
    const int n = row ? row->newlyAddBonusPeopleCount : 0;

    std::vector<RobotData> chosen;
    // An empty robot list is only filled here and nobody is chosen; picking starts with the next
    // run.
    if (_data->RobotKeyList.empty()) {
        if (const auto robots = TableManager::GetTable<RobotTbl>()) {
            const size_t count = std::min(MaxRobots, robots->list.size());
            for (size_t i = 0; i < count; ++i) {
                _data->RobotKeyList.emplace_back(robots->list[i]);
            }
        }
    } else {
        std::vector<const RobotData*> candidates;
        for (const RobotData& robot : _data->RobotKeyList) {
            if (robot.Level == RobotData::CandidateLevel) {
                candidates.push_back(&robot);
            }
        }
        // A negative number counts as 0, and the number of candidates is the upper limit, without
        // which the loop below could never end: 5 wanted from 3 candidates gives 3.
        const size_t k = std::min(static_cast<size_t>(std::max(n, 0)), candidates.size());
        std::vector<size_t> picked;
        int seed = _data->BonusRandomSeed;
        while (picked.size() < k) {
            const size_t index = DrawIndex(seed, candidates.size());
            // The seed moves on even after a repeated index, since the same seed would draw the
            // same index again. Three picks with one repeat starting at seed 10 take four draws
            // and leave 14 for the next run.
            seed += 1;
            if (std::find(picked.begin(), picked.end(), index) == picked.end()) {
                picked.push_back(index);
            }
        }
        _data->BonusRandomSeed = seed;
        for (size_t index : picked) {
            // Copies are taken, so the joining time written below does not touch the entries in
            // RobotKeyList.
            chosen.push_back(*candidates[index]);
        }
    }

    BonusData& bonus = _data->BonusData;
    bonus.RefreshBonusData(day);
    Log::Info(
        Format("分红详情:昨日收益:{0},历史收益:{1},每栋楼收益:{2},全网总数:{3}, "
               "今日产出:{4},今日待产出:{5},名单人数:{6}",
               bonus.YesterdayIncome, bonus.HistoryIncome, bonus.OneBuildingYesterdayIncome,
               bonus.BonusBuildingNum, bonus.TodayNewAddBonusBuildingNum,
               bonus.TodayCanAddBonusBuildingNum, static_cast<int>(bonus.BonusPlayerInfos.size())));
    for (size_t i = 0; i < chosen.size(); ++i) {
        RobotData& robot = chosen[i];
        // The first robot gets 12:01 and the third 12:03 when now is noon. Generate parses this
        // text back into a time.
        robot.Parm = now.AddSeconds(60.0 * static_cast<double>(i + 1)).ToString();
        _data->BonusRobotKeyList.push_back(robot);
        Log::Info(Format("新增待分红机器人到玩家数据PlayerData中,{0},{1},{2}", robot.Id,
                         robot.NickName, *robot.Parm));
    }
    _data->TimerMap.push_back(now.ToDateString());
    // Date, seed and schedule are saved before anyone joins. If the program ends while robots
    // wait, the next StartTask finds them in the schedule.
    _dataManager.SavePublicData();
    _bonusRobotTask.Generate(isDelay);
}

}  // namespace quox
