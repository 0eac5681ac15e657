#pragma once
// The device-wide robot rivals and bonus pool kept in the public record.

#include <optional>
#include <string>
#include <vector>

#include "save/JsonOptional.h"
#include "save/SaveJsonWriter.h"

namespace quox {

struct RobotConfig;

// A fake player: Level 39 = not yet in the pool, 40 = joined.
struct RobotData {
    static constexpr int CandidateLevel = 39;
    static constexpr int JoinedLevel = 40;

    std::string Id;  // "robot_" + the robot table's id
    std::string NickName;
    std::string Photo;
    int Level = 0;
    std::optional<std::string> Parm;  // joining time "yyyy-MM-dd HH:mm:ss" of a scheduled joiner

    RobotData() = default;
    // A candidate made from a robot table row.
    explicit RobotData(const RobotConfig& config);
    // Takes every field of other.
    void ChangeRobotData(const RobotData& other) { *this = other; }
};
QUOX_SAVE_RECORD(RobotData, Id, NickName, Photo, Level, Parm)

// One recent joiner of the pool.
struct BonusPlayerInfo {
    std::string NickName;
    std::string Photo;
    std::string TimeStr;  // "HH:mm:ss"

    BonusPlayerInfo() = default;
    // A joiner line.
    BonusPlayerInfo(std::string nickName, std::string photo, std::string timeStr)
        : NickName(std::move(nickName)), Photo(std::move(photo)), TimeStr(std::move(timeStr)) {}
};
QUOX_SAVE_RECORD(BonusPlayerInfo, NickName, Photo, TimeStr)

// The pool's counters.
struct BonusData {
    float YesterdayIncome = 0;
    float HistoryIncome = 0;
    float OneBuildingYesterdayIncome = 0;
    int BonusBuildingNum = 0;
    int TodayNewAddBonusBuildingNum = 0;
    int TodayCanAddBonusBuildingNum = 0;
    std::vector<BonusPlayerInfo> BonusPlayerInfos;

    // The most recent joiners kept for the list.
    static constexpr size_t MaxPlayerInfos = 5;

    // The day's run: from day 2 on, yesterday's figures from the day's row (the last row
    // past the table) and today's joiners cleared; on every day the room left for today.
    void RefreshBonusData(int day);
    // Room left today: day × 100 buildings in all, less those built.
    void CalTodayCanAddBuildingNum(int day);
    // A robot joined at timeStr ("yyyy-MM-dd HH:mm:ss"): one building more while today has
    // room, and a line of the joiner list while it is not full.
    void AddNewBonusBuilding(const RobotData& robot, const std::string& timeStr);
};
QUOX_SAVE_RECORD(BonusData, YesterdayIncome, HistoryIncome, OneBuildingYesterdayIncome,
                 BonusBuildingNum, TodayNewAddBonusBuildingNum, TodayCanAddBonusBuildingNum,
                 BonusPlayerInfos)

}  // namespace quox
