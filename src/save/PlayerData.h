#pragma once
// The saved record of one player: levels, experience, money, energy, ad counters, online
// time, the records of every feature, and the economy operations that change them. The
// data manager owns the one live record; nothing else keeps a copy.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "save/EGetMoneyType.h"
#include "save/ELevelUpExpType.h"
#include "save/JsonOptional.h"
#include "save/LevelUpRewardData.h"
#include "save/PackageData.h"
#include "save/RedPocketRecord.h"
#include "save/RouletteData.h"
#include "save/SaveJsonWriter.h"
#include "save/SevenGoalData.h"
#include "save/SignData.h"
#include "save/TaskData.h"
#include "save/TechonologyData.h"
#include "save/WinPhoneData.h"
#include "save/WithDrawData.h"

namespace quox {

struct HeroConfig;

struct PlayerData {
    // Ad coins for withdrawals that videos can earn in one day.
    static constexpr int MaxDailyAdCoin = 50;
    // Lines of the money history kept: the newest, so that a save costs the same after
    // years of play (no screen lists the history; the withdrawal records are kept apart).
    static constexpr size_t MaxRedRecords = 500;

    bool IsNewPlayer = false;       // true until the record is first loaded back from the store
    int PlayerLevel = 0;            // player level reached by experience
    int Level = 0;                  // highest hero level reached on the board
    int GameLevel = 0;              // current battle level
    int Exp = 0;                    // experience towards the next player level
    std::string Id;                 // display id
    std::string NickName;           // display name
    std::string HeadName;           // avatar sprite name
    int64_t Money = 0;              // 1/10000 yuan
    int Energy = 0;                 // spent to buy heroes
    // Seconds played today and in total. Doubles: a float stops counting 1/60 s frames once
    // it passes six days.
    double TodayOnlineTime = 0;
    double TotalOnlineTime = 0;
    std::string LoginDateTime;      // first start of the current day, "yyyy-MM-dd HH:mm:ss"
    int TodayEnergyCount = 0;       // daily-benefit energy grants left today
    float DailyFLBtnCountDown = 0;  // seconds before the daily-benefit energy button works
    std::vector<WithDrawVideoData> WithDrawVideoDataList;  // withdrawal-video progress per row
    SevenGoalData SevenGoalDatas;                          // seven-day goals
    quox::TaskData TaskData;                               // tasks
    quox::RouletteData RouletteData;                       // roulette draws
    quox::OnlineRewardData OnlineRewardData;               // online-time reward
    quox::LevelUpRewardData LevelUpRewardData;             // claimed level-up prizes
    quox::LevelRewardData LevelRewardData;                 // claimed hero-level prizes
    std::vector<PackageData> ItemDatas;                    // the merge board, one entry per cell
    quox::SignData SignData;                               // daily sign-in
    quox::WithDrawData WithDrawData;                       // withdrawal uses and history
    quox::WinPhoneData WinPhoneData;                       // phone lottery
    int WinPhoneTurnCount = 0;                             // phone-lottery turns left today
    TechonologyData TechData;                              // research and shop rows
    bool InGuide = false;                                  // first-run guide active
    int GuideStep = 0;                                     // guide step
    std::string GUID;                                      // player id sent at log-in
    bool BindWeChat = false;                               // WeChat account bound
    int TotalADCount = 0;                        // reward videos watched in total (server-synced)
    int DailyAdCoin = 0;                         // ad coins earned today (at most MaxDailyAdCoin)
    std::optional<std::string> OpenId;           // WeChat open id
    std::optional<std::string> UserId;           // WeChat user id
    int64_t EndTime = 0;                         // local ticks of the last save
    int PigLevel = 0;                            // piggy-bank level
    int PigExp = 0;                              // piggy-bank progress
    int AdCoin = 0;                              // ad coins for withdrawals (server-synced)
    int AdConut = 0;                             // ad coins for the piggy bank
    int FlyRedPocketDailyCount = 0;              // fly-in red packets taken today
    float FlyRedPocketTime = 0;                  // seconds since the last fly-in red packet
    std::vector<int> BossRedPocketList;          // boss amounts waiting to be collected
    std::vector<RedPocketRecord> RedRecordList;  // money history, the newest MaxRedRecords
    std::vector<std::string> AddressList;        // name, phone, address

    // A new player's record (reported to the host with its GUID).
    static PlayerData CreatePlayerData();
    // The avatar sprite to show: HeadName, or for a record without an avatar name one of the
    // same avatars picked by Id, so that the player keeps one face.
    std::string HeadSprite() const;

    // The record carries its identity (Id and GUID); without it the record is unreadable.
    bool HasIdentity() const;
    // Puts every loaded value the game could never have made (a negative count, a level
    // below 1 or past its table, a save time outside the calendar) to the nearest valid
    // one, with a log line per value; a money history longer than MaxRedRecords (an older
    // save) keeps its newest lines.
    void Repair();

    // The start-of-run refresh: event day, goal table, history trim, sign-in cycle; on the
    // first start of a day also the daily counters.
    void DailyRefresh();
    // Per-frame clocks: online times, fly-in red-packet timer, sign-in online time and the
    // daily-benefit cool-down.
    void UpdateTime(float deltaTime);

    // Adds money (a negative amount changes nothing) with its history line and counters,
    // and reports it to the host; the new Money.
    int64_t AddMoney(int64_t addMoney, EGetMoneyType type);
    // Takes money without any check or history line; the new Money.
    int64_t UseMoney(int64_t useMoney);
    // Takes a yuan amount (a withdrawal) with its history line; the new Money as float.
    float UseMoney(float useMoney, EGetMoneyType type);

    // Adds experience and climbs the level table (the top level keeps collecting); the new
    // Exp. A non-positive amount changes nothing.
    int AddExp(int exp);
    // Adds the experience of a source (setting "LevelUpExp_" + its number; a missing setting
    // adds nothing, logged).
    void AddExp(ELevelUpExpType expType);
    // Progress in the current level, Exp / the level's LevelUpExp.
    float GetExpRatio() const;

    // Adds positive energy, no cap; the new Energy.
    int AddEnergy(int num);
    // Takes positive energy, no floor; the new Energy.
    int UseEnergy(int num);

    // One finished reward video: ad coins (at most 50 a day for withdrawals), counters,
    // the video task and its experience.
    void AddAdCount();
    // Adds to the piggy-bank ad coins and saves.
    void ChangeAdCoin(int adCoin);
    // The reward of a won level, called after GameLevel was raised: a boss amount when the
    // level closed a stage of 5, else maybe a level money pop-up.
    void AddBossRedPocket();

    // The hero's level is reached on the board.
    bool IsUnLockHero(const HeroConfig& hero) const;
    // LoginDateTime as a moment; year 1 when it cannot be read.
    DateTime getLoginDataTime() const;
    // Writes LoginDateTime.
    void setLoginDataTime(DateTime time);
    // Appends a line to the money history, dropping the oldest past MaxRedRecords.
    void AddRedRecord(RedPocketRecord record);
    // The piggy bank can be fed.
    bool HasRedPoint_Pig() const;
    // [stage, place in the stage] of a battle level: 1 → [1, 1], 5 → [1, 5], 6 → [2, 1].
    static std::array<int, 2> GetGameLevelStage(int level);
    // The Level table id used for the reward of the level won just before gameLevel: the won
    // level, with levels above 50 reusing rows 11–50.
    static int GetLevelRowId(int gameLevel);
    // Some goal of that seven-day event day is ready to claim.
    bool ShowSevenDayRedPoint(int day);
};
QUOX_SAVE_RECORD(PlayerData, IsNewPlayer, PlayerLevel, Level, GameLevel, Exp, Id, NickName,
                 HeadName, Money, Energy, TodayOnlineTime, TotalOnlineTime, LoginDateTime,
                 TodayEnergyCount, DailyFLBtnCountDown, WithDrawVideoDataList, SevenGoalDatas,
                 TaskData, RouletteData, OnlineRewardData, LevelUpRewardData, LevelRewardData,
                 ItemDatas, SignData, WithDrawData, WinPhoneData, WinPhoneTurnCount, TechData,
                 InGuide, GuideStep, GUID, BindWeChat, TotalADCount, DailyAdCoin, OpenId, UserId,
                 EndTime, PigLevel, PigExp, AdCoin, AdConut, FlyRedPocketDailyCount,
                 FlyRedPocketTime, BossRedPocketList, RedRecordList, AddressList)

}  // namespace quox
