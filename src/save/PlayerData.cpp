/*
 * Creates, repairs and advances the player record and applies the economy to it. CreatePlayerData
 * fills a new record, Repair brings loaded values into range, DailyRefresh opens the day and
 * UpdateTime runs the clocks. One gain can set off others: a finished video raises the ad
 * counters, a task count and experience, and experience can raise the player level, which the host
 * is told. Host, pop-ups and audit mode are reached through the data manager's hooks; where a hook
 * is absent the record still changes. Changes stay in memory except in ChangeAdCoin and the boss
 * branch of AddBossRedPocket, which save.
 */
#include "save/PlayerData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "core/MyMath.h"
#include "core/StringFormat.h"
#include "core/TimeUtils.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "save/DataManager.h"
#include "tables/Config.h"
#include "tables/HeroTbl.h"
#include "tables/LevelTbl.h"
#include "tables/LevelUpTbl.h"
#include "tables/PigLevelTbl.h"
#include "tables/SevenGoalTbl.h"
#include "tables/TableManager.h"

namespace quox {

namespace {

const SaveHooks& Hooks() {
    return DataManager::CurrentHooks();
}

// A setting with a default; a value that does not convert is logged and the default used.
int SettingOr(std::string_view key, int defaultValue) {
    try {
        return Config::Get<int>(key, defaultValue);
    } catch (const ConfigError& e) {
        Log::Error(e.what());
        return defaultValue;
    }
}

bool InAudit() {
    const SaveHooks& hooks = Hooks();
    // Without the hook the game counts as not in audit, so the normal prize tables and pop-ups
    // apply.
    return hooks.inAudit ? hooks.inAudit() : false;
}

bool ScreenVisible() {
    const SaveHooks& hooks = Hooks();
    return hooks.screenVisible ? hooks.screenVisible() : false;
}

void ShowMoney(MoneyPopup popup) {
    const SaveHooks& hooks = Hooks();
    if (hooks.showMoney) {
        hooks.showMoney(std::move(popup));
        return;
    }
    Log::Info("no screen manager: money pop-up not shown");
}

// Returns null, after logging the unreported call, when no host is set; callers test the pointer
// and carry on, so a missing host never blocks a change to the record.
IHost* Host(std::string_view call) {
    IHost* host = Hooks().host;
    if (!host)
        Log::Info("no host: " + std::string(call) + " not reported");
    return host;
}

// A uniform integer in [lo, hi), hi excluded; lo when the range is empty.
int RandomBelow(int lo, int hi) {
    // Random::Range includes both ends, hence hi - 1: the limits 100 and 500 give 100 to 499.
    // Equal or reversed limits from the settings give lo.
    return hi > lo ? Random::Range(lo, hi - 1) : lo;
}

// 32 lower-case hex digits from the game's random source.
std::string NewGuid() {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string guid;
    guid.reserve(32);
    for (int half = 0; half < 2; ++half) {
        // One 64-bit draw yields 16 digits, taken from the lowest four bits upwards, so two draws
        // fill the 32.
        uint64_t bits = Random::Next();
        for (int i = 0; i < 16; ++i, bits >>= 4)
            guid.push_back(Hex[bits & 0xF]);
    }
    return guid;
}

// LevelUpExp of the level-table row of level, or none (logged).
std::optional<int> NeedOf(const LevelUpTbl& table, int level) {
    const LevelUpConfig* row =
        table.GetConfig([level](const LevelUpConfig& c) { return c.Level == level; });
    if (!row) {
        Log::Error("没有找到匹配的LevelUpConfig数据 Level=" + std::to_string(level));
        return std::nullopt;
    }
    return row->LevelUpExp;
}

// The last tick of the calendar (9999-12-31 23:59:59.9999999).
constexpr int64_t LastTick = 3'155'378'975'999'999'999;

// Puts value within [lo, hi] and logs the change.
template <class T>
void RepairField(T& value, std::string_view name, T lo, T hi) {
    const T repaired = std::clamp(value, lo, hi);
    if (repaired == value)
        return;
    Log::Error(Format("player record: {0} {1} is out of range, repaired to {2}", name,
                      std::to_string(value), std::to_string(repaired)));
    value = repaired;
}

template <class T>
void RepairAtLeast(T& value, std::string_view name, T lo) {
    RepairField(value, name, lo, std::numeric_limits<T>::max());
}

// The number of rows of a table, or the type's largest value when the table is not loaded.
template <class Table>
int TopLevel() {
    // INT_MAX for an unloaded table leaves Repair without an upper limit, so a failed table load
    // cannot pull a player's level down. The row count serves as the top level, which relies on
    // levels numbered from 1 without gaps.
    auto table = TableManager::GetTable<Table>();
    return table && !table->list.empty() ? static_cast<int>(table->list.size()) : INT_MAX;
}

}  // namespace

std::string PlayerData::HeadSprite() const {
    static constexpr std::string_view kAvatar = "icon_head_";
    // The name must be longer than the prefix, so a bare "icon_head_" without a number also falls
    // through to the avatar picked by Id.
    if (HeadName.size() > kAvatar.size() && HeadName.starts_with(kAvatar)) {
        return HeadName;
    }
    uint32_t hash = 0;
    for (unsigned char c : Id) {
        // The unsigned hash wraps on overflow, which is well defined, so an Id gives the same
        // avatar on each run. Id "12" gives 49 * 31 + 50 = 1569, 1569 % 15 = 9, and so
        // icon_head_10.
        hash = hash * 31 + c;
    }
    return std::string(kAvatar) + std::to_string(1 + hash % 15);
}

PlayerData PlayerData::CreatePlayerData() {
    PlayerData p;
    p.IsNewPlayer = true;
    p.PlayerLevel = 1;
    p.Level = 1;
    p.GameLevel = 1;
    p.Exp = 0;
    p.Id = std::to_string(Random::Range(100000000, 999999998));
    p.NickName = "游客" + std::to_string(Random::Range(10000, 99998));
    p.HeadName = "icon_head_" + std::to_string(Random::Range(1, 15));
    p.Money = 0;
    p.Energy = SettingOr("NewPlayerEnergy", 40);
    // DailyRefresh compares this moment with the current day to decide whether the daily counters
    // need a reset; the counters below are already filled for today.
    p.LoginDateTime = Clock::Now().ToString();
    p.TodayEnergyCount = SettingOr("EnergyDailyCount", 50);
    p.SevenGoalDatas.Init();
    p.SignData.Init();
    p.RouletteData.Start();
    p.WithDrawData.Init();
    p.WinPhoneData.Init();
    p.WinPhoneTurnCount = 10;
    p.InGuide = true;
    p.GuideStep = 1;
    const SaveHooks& hooks = Hooks();
    const std::string device = hooks.deviceUniqueIdentifier ? hooks.deviceUniqueIdentifier() : "";
    // A device identifier is used only when it has at least 64 bytes, cut to the first 64; a
    // shorter or absent one is replaced by 32 random digits. GUID must be set before the
    // registration below, which reports it.
    p.GUID = device.size() >= 64 ? device.substr(0, 64) : NewGuid();
    p.PigLevel = 1;
    p.AddressList = {"", "", ""};
    if (IHost* host = Host("SDKRegister"))
        host->SDKRegister(p.GUID);
    return p;
}

void PlayerData::AddRedRecord(RedPocketRecord record) {
    // Makes room before the append: all but the newest 499 lines go, so the list ends at 500. This
    // also shortens a list that was already too long, since 503 lines lose 4.
    if (RedRecordList.size() >= MaxRedRecords)
        RedRecordList.erase(RedRecordList.begin(),
                            RedRecordList.end() - static_cast<ptrdiff_t>(MaxRedRecords - 1));
    RedRecordList.push_back(std::move(record));
}

bool PlayerData::HasIdentity() const {
    return !Id.empty() && !GUID.empty();
}

void PlayerData::Repair() {
    RepairField(PlayerLevel, "PlayerLevel", 1, TopLevel<LevelUpTbl>());
    RepairField(Level, "Level", 1, TopLevel<HeroTbl>());
    RepairAtLeast(GameLevel, "GameLevel", 1);
    RepairAtLeast(Exp, "Exp", 0);
    RepairAtLeast<int64_t>(Money, "Money", 0);
    RepairAtLeast(Energy, "Energy", 0);
    RepairAtLeast(TodayOnlineTime, "TodayOnlineTime", 0.0);
    RepairAtLeast(TotalOnlineTime, "TotalOnlineTime", 0.0);
    RepairAtLeast(TodayEnergyCount, "TodayEnergyCount", 0);
    RepairField(WinPhoneTurnCount, "WinPhoneTurnCount", 0, 10);
    WinPhoneData.Repair();
    // Keeps the three places for name, phone and address: missing entries are added as empty
    // strings and extra ones are cut off the end.
    if (AddressList.size() != 3) {
        Log::Error(Format("player record: AddressList has {0} entries, repaired to 3",
                          AddressList.size()));
        AddressList.resize(3);
    }
    RepairAtLeast(TotalADCount, "TotalADCount", 0);
    RepairField(DailyAdCoin, "DailyAdCoin", 0, MaxDailyAdCoin);
    // Must come before the roulette step below, which builds a DateTime from EndTime and needs
    // ticks inside the calendar.
    RepairField<int64_t>(EndTime, "EndTime", 0, LastTick);
    RepairAtLeast(PigLevel, "PigLevel", 1);
    RepairAtLeast(PigExp, "PigExp", 0);
    RepairAtLeast(AdCoin, "AdCoin", 0);
    RepairAtLeast(AdConut, "AdConut", 0);
    RepairAtLeast(FlyRedPocketDailyCount, "FlyRedPocketDailyCount", 0);
    RepairAtLeast(FlyRedPocketTime, "FlyRedPocketTime", 0.0f);
    // A record saved before the roulette kept its period's day: the draws were counted on
    // the day of the last save at the latest (or of the day's first start, without a save
    // time); with neither the next check starts a new period.
    if (RouletteData.LastResetDate.empty()) {
        const DateTime last = EndTime > 0 ? DateTime{EndTime} : getLoginDataTime();
        if (last.Ticks > 0) {
            RouletteData.LastResetDate = last.ToDateString();
            Log::Info("player record: the roulette counts on " + RouletteData.LastResetDate);
        }
    }
    if (RedRecordList.size() > MaxRedRecords) {
        Log::Info(Format("player record: the money history keeps its newest {0} of {1} lines",
                         MaxRedRecords, RedRecordList.size()));
        // New lines are appended at the back, so erasing from the front drops the oldest.
        RedRecordList.erase(RedRecordList.begin(),
                            RedRecordList.end() - static_cast<ptrdiff_t>(MaxRedRecords));
    }
}

void PlayerData::DailyRefresh() {
    SevenGoalDatas.NowDay();
    SevenGoalDatas.CheckTask(Level);
    WithDrawData.CheckDate();
    SignData.Check();
    // Restarts at every call, not just on a new day, so time from an earlier run does not count
    // towards the next fly-in packet.
    FlyRedPocketTime = 0;
    // The stored login day must be read here before setLoginDataTime overwrites it; moved below
    // that call, the test would see today and the daily counters would not reset.
    if (!TimeUtils::IsDailyFirst(getLoginDataTime().Ticks))
        return;
    WinPhoneTurnCount = 10;
    TodayOnlineTime = 0;
    setLoginDataTime(Clock::Now());
    TaskData.ResetDailyTask();
    OnlineRewardData.Reset();
    SignData.ResetDaily();
    DailyAdCoin = 0;
    TechData.newDay();
    TodayEnergyCount = SettingOr("EnergyDailyCount", 50);
    FlyRedPocketDailyCount = 0;
}

void PlayerData::UpdateTime(float deltaTime) {
    FlyRedPocketTime += deltaTime;
    TodayOnlineTime += deltaTime;
    TotalOnlineTime += deltaTime;
    OnlineRewardData.UpdateTime(deltaTime);
    SignData.UpdateTime(deltaTime);
    // The last step can leave the value slightly below zero, for example 0.01 - 0.016 = -0.006,
    // where it then stays; readers should test for <= 0 rather than == 0.
    if (DailyFLBtnCountDown > 0)
        DailyFLBtnCountDown -= deltaTime;
}

int64_t PlayerData::AddMoney(int64_t addMoney, EGetMoneyType type) {
    if (addMoney < 0)
        return Money;
    // Enemy and merge gains leave no history line, though they still count for the balance, the
    // task and the host. A board gain also advances the seven-day goal for dropped red packets.
    if (type != EGetMoneyType::Enemy && type != EGetMoneyType::Merge) {
        if (type == EGetMoneyType::Board)
            SevenGoalDatas.AddTaskProgress(SevenGoalType::DropRedPocket, 1);
        AddRedRecord({Clock::Now().ToDateString(), static_cast<float>(addMoney),
                      static_cast<int>(type)});
    }
    Money = MyMath::SaturatingAdd(Money, addMoney);
    // The task counter takes an int, so a larger amount is capped at INT_MAX instead of being cut
    // to a wrong number. Money itself receives the full amount and stops at its type's limit.
    TaskData.AddTaskCount(ETaskType::TotalMoney,
                          static_cast<int>(std::min<int64_t>(addMoney, INT_MAX)));
    if (IHost* host = Host("getRedPocket"))
        host->getRedPocket(static_cast<float>(addMoney));
    return Money;
}

int64_t PlayerData::UseMoney(int64_t useMoney) {
    // The balance can fall below zero here, so the caller must compare it with useMoney first.
    Money -= useMoney;
    return Money;
}

float PlayerData::UseMoney(float useMoney, EGetMoneyType type) {
    // The line stores the amount in yuan with a minus sign, whereas AddMoney stores units of
    // 1/10000 yuan.
    AddRedRecord({Clock::Now().ToDateString(), -useMoney, static_cast<int>(type)});
    // Single-precision product, as the amounts are floats: 0.7 yuan is 7000 units, not 6999.
    const float units = useMoney * 10000.0f;
    Money -= static_cast<int64_t>(units);
    return static_cast<float>(Money);
}

int PlayerData::AddExp(int exp) {
    if (exp <= 0)
        return Exp;
    Exp = MyMath::SaturatingAdd(Exp, exp);
    auto table = TableManager::GetTable<LevelUpTbl>();
    // The experience is kept even when the table is not loaded; the next call that finds the table
    // climbs the levels owed.
    if (!table)
        return Exp;
    std::optional<int> need = NeedOf(*table, PlayerLevel);
    // One gain can climb several levels, each paid from Exp and reported separately. With 250 Exp
    // and needs of 100 and then 120, the player rises two levels and keeps 30. A level without a
    // row ends the climb.
    while (need && Exp >= *need) {
        // At the top level the loop stops before paying, so Exp keeps growing past the need.
        if (PlayerLevel >= static_cast<int>(table->list.size()))
            break;
        PlayerLevel += 1;
        Exp -= *need;
        need = NeedOf(*table, PlayerLevel);
        if (IHost* host = Host("levelUp"))
            host->levelUp(PlayerLevel);
    }
    return Exp;
}

void PlayerData::AddExp(ELevelUpExpType expType) {
    int exp = 0;
    try {
        // This call passes no default, so a missing setting throws as well as an unreadable one.
        // Merge, number 3, reads "LevelUpExp_3".
        exp = Config::Get<int>("LevelUpExp_" + std::to_string(static_cast<int>(expType)));
    } catch (const ConfigError& e) {
        Log::Error(std::string("no experience added: ") + e.what());
        return;
    }
    AddExp(exp);
}

float PlayerData::GetExpRatio() const {
    auto table = TableManager::GetTable<LevelUpTbl>();
    if (!table)
        return 0;
    const std::optional<int> need = NeedOf(*table, PlayerLevel);
    // Guards the division. The ratio can exceed 1 at the top level, where Exp is no longer spent,
    // so a progress bar needs its own limit.
    if (!need || *need <= 0)
        return 0;
    return static_cast<float>(Exp) / static_cast<float>(*need);
}

int PlayerData::AddEnergy(int num) {
    if (num > 0)
        Energy = MyMath::SaturatingAdd(Energy, num);
    return Energy;
}

int PlayerData::UseEnergy(int num) {
    // Energy may become negative, so the caller checks that there is enough before spending.
    if (num > 0)
        Energy -= num;
    return Energy;
}

void PlayerData::AddAdCount() {
    // The daily limit covers AdCoin alone: the 51st video of a day still raises AdConut,
    // TotalADCount, the task and the experience.
    if (DailyAdCoin < MaxDailyAdCoin) {
        DailyAdCoin += 1;
        AdCoin = MyMath::SaturatingAdd(AdCoin, 1);
    }
    AdConut = MyMath::SaturatingAdd(AdConut, 1);
    TotalADCount = MyMath::SaturatingAdd(TotalADCount, 1);
    TaskData.AddTaskCount(ETaskType::TotalAdCount, 1);
    AddExp(ELevelUpExpType::PlayAd);
}

void PlayerData::ChangeAdCoin(int adCoin) {
    // Changes the piggy-bank counter AdConut, not AdCoin, which pays for withdrawals.
    AdConut = MyMath::SaturatingAdd(AdConut, adCoin);
    DataManager::SaveCurrentPlayer();
}

void PlayerData::AddBossRedPocket() {
    // GameLevel is already the next level, so a stage change means that the level just won was the
    // last of its five: at GameLevel 6, level 5 has stage 1 and level 6 has stage 2.
    if (GetGameLevelStage(GameLevel - 1)[0] < GetGameLevelStage(GameLevel)[0]) {
        const int amount =
            RandomBelow(SettingOr("bossMoneyMin", 100), SettingOr("bossMoneyMax", 500));
        // The amount is stored and saved before anything is shown, so it is not lost if the pop-up
        // is delayed or the game closes.
        BossRedPocketList.push_back(amount);
        DataManager::SaveCurrentPlayer();
        if (ScreenVisible())
            return;  // the amount waits in the list
        if (!InAudit()) {
            ShowMoney({.bossMoney = true});
            return;
        }
        // The amount leaves the list when it is collected, not when it is shown. The callback
        // holds this, so the record must stay at its address until the pop-up is done. The pop-up
        // shows the front of the list, which may be an older amount than the one just added.
        std::function<void()> collected = [this] {
            if (!BossRedPocketList.empty())
                BossRedPocketList.erase(BossRedPocketList.begin());
            DataManager::SaveCurrentPlayer();
        };
        ShowMoney({.amount = BossRedPocketList.front(),
                   .source = EGetMoneyType::Sell,
                   .auditLook = true,
                   .onGet = std::move(collected)});
        return;
    }
    const int rowId = GetLevelRowId(GameLevel);
    const int r = Random::Range(0, 9);
    auto table = TableManager::GetTable<LevelTbl>();
    const LevelConfig* row =
        table ? table->GetConfig([rowId](const LevelConfig& c) { return c.id == rowId; }) : nullptr;
    // The comparison lets equal values through: with a row value of 0.5, draws 0 to 5 pay, six out
    // of ten. No pop-up appears while a screen is visible or when the row is missing.
    if (ScreenVisible() || !row || static_cast<float>(r) / 10.0f > row->redPocektPro)
        return;
    const int amount =
        RandomBelow(SettingOr("gameLevelUpMoneyMin", 100), SettingOr("gameLevelUpMoneyMax", 500));
    if (!InAudit())
        ShowMoney({.amount = amount, .source = EGetMoneyType::MapUp});
    else
        ShowMoney({.amount = amount, .source = EGetMoneyType::Sell, .auditLook = true});
}

bool PlayerData::IsUnLockHero(const HeroConfig& hero) const {
    return Level >= hero.Level;
}

DateTime PlayerData::getLoginDataTime() const {
    return DateTime::Parse(LoginDateTime).value_or(DateTime{});
}

void PlayerData::setLoginDataTime(DateTime time) {
    LoginDateTime = time.ToString();
}

bool PlayerData::HasRedPoint_Pig() const {
    auto table = TableManager::GetTable<PigLevelTbl>();
    if (!table || table->list.empty())
        return false;
    // The last row's level is the cap, where nothing is left to pay for. The range check after it
    // protects the index below, since level 1 uses row 0.
    if (PigLevel >= table->list.back().level)
        return false;
    if (PigLevel < 1 || static_cast<size_t>(PigLevel) > table->list.size())
        return false;
    return AdConut >= table->list[static_cast<size_t>(PigLevel - 1)].costAdCoin;
}

std::array<int, 2> PlayerData::GetGameLevelStage(int level) {
    // Dividing by 5.0 keeps the fraction that ceil needs. Level 10 gives [2, 5] and level 11 gives
    // [3, 1]; the remainder 0 stands for place 5.
    const int stage = static_cast<int>(std::ceil(level / 5.0));
    const int place = level % 5 == 0 ? 5 : level % 5;
    return {stage, place};
}

int PlayerData::GetLevelRowId(int gameLevel) {
    int row = gameLevel - 1;
    if (row >= 50)
        row = ((gameLevel - 12) % 40) + 11;
    return row;
}

bool PlayerData::ShowSevenDayRedPoint(int day) {
    auto table = TableManager::GetTable<SevenGoalTbl>();
    if (!table)
        return false;
    for (const SevenGoalConfig& row : table->list) {
        if (row.day != day)
            continue;
        // The table says which goals belong to the day, and the record holds their status; a row
        // without a stored goal is passed over. Status 1 means ready to claim.
        const SevenGoalItemData* goal = SevenGoalDatas.GetByDayType(row.type, day);
        if (goal && goal->Status == 1)
            return true;
    }
    return false;
}

}  // namespace quox
