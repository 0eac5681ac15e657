/*
 * Checks a folder of JSON tables and two language texts, and returns the problems as a list
 * instead of stopping at the first. CheckFolder drives it: it runs CheckTableText on each file
 * that has a schema and keeps the parsed arrays in a map by asset name. Once the map is full, it
 * goes to the checks that compare tables with each other or apply rules of one feature; the
 * language texts come last. IntOf gives none for a missing or unreadable member, so a rule guarded
 * by it stays quiet about a value that the schema pass reports.
 */
#include "tables/TableChecker.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "platform/JsonRecord.h"
#include "tables/ByteReader.h"
#include "tables/LanguageKeys.h"
#include "tables/LevelRewardTbl.h"
#include "tables/LevelUpTbl.h"
#include "tables/TableManager.h"
#include "tables/TableSchema.h"

namespace quox {

namespace fs = std::filesystem;

namespace {

// Settings the game reads: key, kind, whether the code gives a default.
struct SettingKey {
    // Compared with the "key" member of the Config rows by exact case, so "bossMoneyMin" and
    // "BossMoneyMin" are two settings.
    std::string_view key;
    // The type the value text must parse as; a String setting accepts whatever text it holds.
    EFieldKind kind;
    // When false, a Config table without the key is a problem; when true, the missing key passes
    // in silence.
    bool hasDefault;
};

// CheckCrossTables walks this list, not the Config rows, so a key that stands only in the table
// gets no check of its value. A new entry with false makes each Config table that lacks the key
// report it.
constexpr SettingKey kSettings[] = {
    {"ADCD", EFieldKind::Int32, true},
    {"AdFeedAdDelaySeconds", EFieldKind::Float, true},
    {"AdGetMoneyLimit", EFieldKind::Int32, true},
    {"BonusFeedWindow", EFieldKind::String, false},
    {"bossMoneyMin", EFieldKind::Int32, true},
    {"bossMoneyMax", EFieldKind::Int32, true},
    {"CreateEnergyTime", EFieldKind::Int32, false},
    {"EnergyDailyCount", EFieldKind::Int32, true},
    {"EnergyDailyFLAchieveBtnCD", EFieldKind::Int32, true},
    {"EnergyFSADPro", EFieldKind::Float, false},
    {"FeedAdDelaySeconds", EFieldKind::Float, true},
    {"FlyRedPocketCD", EFieldKind::Int32, true},
    {"FlyRedPocketDailyCount", EFieldKind::Int32, true},
    {"FlyRedPocketMoneyMin", EFieldKind::Int32, true},
    {"FlyRedPocketMoneyMax", EFieldKind::Int32, true},
    {"FreeEnergy", EFieldKind::Int32, false},
    {"gameLevelUpMoneyMin", EFieldKind::Int32, true},
    {"gameLevelUpMoneyMax", EFieldKind::Int32, true},
    {"GuideMaxLevel", EFieldKind::Int32, false},
    {"GuideStopSeconds", EFieldKind::Int32, false},
    {"LevelRewardCoe", EFieldKind::Float, false},
    {"LevelRewardMax", EFieldKind::Int64, false},
    {"LevelUpExp_1", EFieldKind::Int32, false},
    {"LevelUpExp_2", EFieldKind::Int32, false},
    {"LevelUpExp_3", EFieldKind::Int32, false},
    {"LevelUpExp_4", EFieldKind::Int32, false},
    {"LevelUpExp_5", EFieldKind::Int32, false},
    {"LevelUpExp_6", EFieldKind::Int32, false},
    {"LevelUpExp_7", EFieldKind::Int32, false},
    {"MaxEnergy", EFieldKind::Int32, false},
    {"MaxLevelEnergy", EFieldKind::Int32, false},
    {"MaxLv", EFieldKind::Int32, true},
    {"maxScale", EFieldKind::Float, false},
    {"minScale", EFieldKind::Float, false},
    {"MergeEnergy", EFieldKind::Int32, false},
    {"NewPlayerEnergy", EFieldKind::Int32, true},
    {"PackageMoneyTimeMin", EFieldKind::Int32, false},
    {"PackageMoneyTimeMax", EFieldKind::Int32, false},
    {"RecommendationLimitLevel", EFieldKind::Int32, false},
    {"RedBagLessMin", EFieldKind::Int32, false},
    {"RedBagLessMax", EFieldKind::Int32, false},
    {"RedBagMoreMin", EFieldKind::Int32, false},
    {"RedBagMoreMax", EFieldKind::Int32, false},
    {"RewardEnergLevel", EFieldKind::Int32, false},
    {"RewardViewInteractionAdDelaySeconds", EFieldKind::Float, true},
    {"RewardViewInteractionAdPro", EFieldKind::Float, true},
    {"RouletteAdCountList", EFieldKind::String, true},
    {"RouletteCount", EFieldKind::Int32, true},
};

// The fields that identify a record of a table (duplicates are reported).
const std::map<std::string, std::vector<std::string>, std::less<>>& KeyFields() {
    // Several fields form one combined key: two Level rows may share id and wave as long as type
    // differs. A table that is not listed here has its records compared as a whole by
    // CheckTableRules, and RecordLabel gives only their position. std::less<> lets find take a
    // string_view without building a string.
    static const std::map<std::string, std::vector<std::string>, std::less<>> keys = {
        {"Bonus", {"day"}},
        {"Config", {"key"}},
        {"Enemy", {"type"}},
        {"Hero", {"Level"}},
        {"Level", {"id", "wave", "type"}},
        {"LevelReward", {"Level"}},
        {"LevelUp", {"Level"}},
        {"LevelUpReward", {"Level"}},
        {"OnlineReward", {"id"}},
        {"PigLevel", {"level"}},
        {"Robot", {"id"}},
        {"Roulette", {"index"}},
        {"SevenGoal", {"day", "type"}},
        {"SevenGoalWithDrawItem", {"id"}},
        {"Shop", {"TechID"}},
        {"Sign", {"day"}},
        {"SignOnlineReward", {"min"}},
        {"Task", {"taskId"}},
        {"Technology", {"TechID"}},
        {"WinPhoneNoticeConfig", {"id"}},
        {"WinPhoneRobotConfig", {"id"}},
        {"WinPhoneTurntableRewards", {"round", "rewardIndex"}},
        {"WithDraw", {"id"}},
        {"WithDrawNewPlayer", {"id"}},
        {"WithDrawVideo", {"id"}},
    };
    return keys;
}

// Tables whose rows are found by position: the field must count up from start by one.
struct Numbering {
    std::string_view field;
    // The number the first row must hold; the row at index i must hold start + i.
    int64_t start;
    std::optional<size_t> rows;  // the exact number of rows, when the game fixes it
};

const std::map<std::string, Numbering, std::less<>>& Numberings() {
    // Hero must run from 1 to 72 and Roulette from 0 to 7. With nullopt the length is free, so a
    // longer LevelUp table passes as long as its levels have no gap.
    static const std::map<std::string, Numbering, std::less<>> numberings = {
        {"Hero", {"Level", 1, 72}},
        {"LevelUp", {"Level", 1, std::nullopt}},
        {"Technology", {"TechID", 1, std::nullopt}},
        {"Shop", {"TechID", 1, std::nullopt}},
        {"PigLevel", {"level", 1, std::nullopt}},
        {"Sign", {"day", 1, std::nullopt}},
        {"Bonus", {"day", 1, std::nullopt}},
        {"Roulette", {"index", 0, 8}},
    };
    return numberings;
}

// Used for comparing names without regard to case, never for a lookup.
std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Binary mode hands the bytes over unchanged, which the language texts need because ByteReader
// decodes them. None means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Why value does not read as a field of type T, as the game reads it; none when it does.
template <class T>
std::optional<std::string> Misfit(const Json& value) {
    // Runs the reader on a scratch field and turns its exception into the reason, so the type
    // rules are not written a second time here. The field is thrown away; callers that want the
    // value read it again.
    try {
        T field{};
        ReadJsonValue(value, field);
        return std::nullopt;
    } catch (const JsonValueError& e) {
        return e.Reason();
    }
}

// Reads in 64 bits whatever the column's own kind is, so a range rule can still see a number too
// large for an int field. On a record that is not an object, find gives end() and the result is
// none, so callers may pass elements they have not tested.
std::optional<int64_t> IntOf(const Json& record, std::string_view field) {
    auto it = record.find(std::string(field));
    if (it == record.end() || Misfit<int64_t>(*it))
        return std::nullopt;
    int64_t value = 0;
    ReadJsonValue(*it, value);
    return value;
}

// A missing member, one that is not a string and an empty string all give an empty text. A rule
// that tests for empty therefore also fires on a missing member, next to the report from
// CheckColumns.
std::string TextOf(const Json& record, std::string_view field) {
    auto it = record.find(std::string(field));
    if (it == record.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

// "17" for numbers, the text itself for strings.
std::string ValueText(const Json& value) {
    // The number 7 and the string "7" give the same text, so the duplicate check treats them as
    // the same key.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Words the report for a table element that is not an object; CheckTableText calls it for nothing
// else.
std::string KindOfValue(const Json& value) {
    if (value.is_null())
        return "null";
    if (value.is_boolean())
        return "bool";
    if (value.is_string())
        return "string";
    // Must come before the is_number test, which is true for decimals as well and would call them
    // integers.
    if (value.is_number_float())
        return "decimal number";
    if (value.is_number())
        return "integer";
    if (value.is_array())
        return "array";
    return "object";
}

// Finds members that appear twice in one object (the parser keeps only one of them).
class DuplicateFinder : public nlohmann::json_sax<nlohmann::json> {
public:
    // Gathered during the parse and turned into problems by CheckTableText afterwards.
    struct Duplicate {
        int64_t record;  // 0-based element of the top-level array, −1 outside
        std::string member;
    };
    // In the order the repeats appear in the text; a name met three times in one object gives two
    // entries.
    std::vector<Duplicate> duplicates;

    // The value handlers return true only to let the parse go on; nothing about a value matters
    // for finding repeated names.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    // An object that opens at depth 1 lies directly in the top-level array and moves the record
    // count on. In [{"a":{}},{}] the outer objects become records 0 and 1, while the inner one
    // opens at depth 2 and is not counted.
    bool start_object(std::size_t) override {
        if (_depth == 1)
            ++_record;
        ++_depth;
        // Each open object gets its own set of names, so a nested object may reuse a name of the
        // object around it.
        _keys.emplace_back();
        return true;
    }
    bool key(string_t& name) override {
        // The insert fails when the name is already in the innermost open object. Depth 2 means a
        // member directly in a record; a repeat at another depth is stored with −1 and reported
        // for the whole file.
        if (!_keys.back().insert(name).second)
            duplicates.push_back({_depth == 2 ? _record : -1, name});
        return true;
    }
    // Undoes both steps of start_object, so that members after a nested object are compared with
    // the outer object's names again.
    bool end_object() override {
        --_depth;
        _keys.pop_back();
        return true;
    }
    // Arrays count towards the depth but have no set of names, so _keys can be shorter than
    // _depth.
    bool start_array(std::size_t) override {
        ++_depth;
        return true;
    }
    bool end_array() override {
        --_depth;
        return true;
    }
    // Returning false ends this parse without a message. CheckTableText parses the same text again
    // with Json::parse, whose exception supplies the wording.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Open arrays and objects together; 0 outside the top-level value.
    int _depth = 0;
    // Starts at −1 so that the first record becomes 0.
    int64_t _record = -1;
    // One set for each open object, the innermost last.
    std::vector<std::set<std::string>> _keys;
};

// Ties a file name to the shared problem list, so that a check passes only the record and the
// message. It keeps a reference to the list and must not outlive it. Several reports may append to
// one list in turn, as the checks below do.
class Report {
public:
    explicit Report(std::vector<TableProblem>& problems, std::string file)
        : _problems(problems), _file(std::move(file)) {}
    void Add(std::string record, std::string message) {
        _problems.push_back({_file, std::move(record), std::move(message)});
    }

private:
    std::vector<TableProblem>& _problems;
    std::string _file;
};

// "record 6 (Level 6)": the 1-based position and the identifying fields when readable.
std::string RecordLabel(std::string_view assetName, const Json& record, size_t index) {
    // For a Level row at index 5 with id 2, wave 1 and type 3, the result is "record 6 (id 2, wave
    // 1, type 3)".
    std::string label = "record " + std::to_string(index + 1);
    auto keys = KeyFields().find(assetName);
    if (keys == KeyFields().end() || !record.is_object())
        return label;
    std::string ids;
    // Key fields the record lacks are left out of the label; when none is present, only the
    // position remains.
    for (const std::string& field : keys->second) {
        auto it = record.find(field);
        if (it == record.end())
            continue;
        if (!ids.empty())
            ids += ", ";
        ids += field + " " + ValueText(*it);
    }
    return ids.empty() ? label : label + " (" + ids + ")";
}

// Picks the C++ type from the schema's kind and lets Misfit try the value; one that fits adds
// nothing. CheckTableText calls it only for members the schema knows.
void CheckMember(Report& report, const std::string& label, const FieldInfo& field,
                 const Json& value) {
    const std::string where = "member \"" + field.name + "\": ";
    // Null is settled here with its own message and does not reach Misfit.
    if (value.is_null()) {
        report.Add(label, where + "null (the game keeps the default)");
        return;
    }
    std::optional<std::string> misfit;
    // A new field kind needs its case here: without one, misfit stays empty and members of that
    // kind pass unchecked.
    switch (field.kind) {
        case EFieldKind::Int32:
            misfit = Misfit<int32_t>(value);
            break;
        case EFieldKind::Int64:
            misfit = Misfit<int64_t>(value);
            break;
        case EFieldKind::Float:
            misfit = Misfit<float>(value);
            break;
        case EFieldKind::String:
            misfit = Misfit<std::string>(value);
            break;
        case EFieldKind::Bool:
            misfit = Misfit<bool>(value);
            break;
    }
    if (misfit)
        report.Add(label, where + *misfit);
}

// The default a missing member leaves in a field of that kind.
std::string_view DefaultText(EFieldKind kind) {
    // Int32 and Int64 share the last branch. The text only words the messages of CheckColumns; it
    // sets no value.
    switch (kind) {
        case EFieldKind::Float:
            return "0.0";
        case EFieldKind::String:
            return "\"\"";
        case EFieldKind::Bool:
            return "false";
        default:
            return "0";
    }
}

// Every field of the record is a column the game reads: one missing from every record is
// reported once, one missing from some records per record.
void CheckColumns(Report& report, std::string_view assetName, const TableSchema& schema,
                  const Json& array) {
    for (const FieldInfo& field : schema.fields) {
        // The indexes are gathered first because only after the whole walk is it known whether to
        // report the column once or record by record.
        std::vector<size_t> missing;
        for (size_t i = 0; i < array.size(); ++i) {
            // Elements that are not objects are passed over but still count in array.size(). In a
            // table of two records that lack the column and one stray number, missing holds 2 of
            // 3, so the two records are reported one by one.
            if (array[i].is_object() && !array[i].contains(field.name))
                missing.push_back(i);
        }
        const std::string reads = "(the game reads " + std::string(DefaultText(field.kind)) + ")";
        // The test for empty keeps a table without rows from reporting each column, since 0
        // missing would equal 0 rows.
        if (!missing.empty() && missing.size() == array.size()) {
            report.Add("", "column \"" + field.name + "\" is missing from every record " + reads);
            continue;
        }
        for (size_t i : missing) {
            report.Add(RecordLabel(assetName, array[i], i),
                       "member \"" + field.name + "\" is missing " + reads);
        }
    }
}

// Rules of single tables beyond the schema.
void CheckTableRules(Report& report, std::string_view assetName, const Json& array) {
    auto label = [&](size_t i) { return RecordLabel(assetName, array[i], i); };
    auto keys = KeyFields().find(assetName);
    if (keys != KeyFields().end()) {
        // Maps each key to the first index that had it. emplace leaves an existing entry alone, so
        // a third copy is also reported against the first record, not the second.
        std::map<std::string, size_t> seen;
        for (size_t i = 0; i < array.size(); ++i) {
            if (!array[i].is_object())
                continue;
            std::string id;
            for (const std::string& field : keys->second) {
                auto it = array[i].find(field);
                // The separator keeps the parts of a key apart: without it, id 1 with wave 12 and
                // id 11 with wave 2 would both begin "112". A missing field counts as a value of
                // its own, so two records that lack the same field and agree on the rest are
                // duplicates.
                id += (it == array[i].end() ? std::string("<missing>") : ValueText(*it)) + "\x1f";
            }
            auto [first, fresh] = seen.emplace(id, i);
            if (!fresh) {
                report.Add(label(i), "duplicate key: record " + std::to_string(first->second + 1) +
                                         " has the same key");
            }
        }
    }
    // Without known key fields, two records are duplicates only if their whole dumped text is
    // equal.
    if (keys == KeyFields().end()) {
        std::map<std::string, size_t> seen;
        for (size_t i = 0; i < array.size(); ++i) {
            auto [first, fresh] = seen.emplace(array[i].dump(), i);
            if (!fresh) {
                report.Add(label(i), "duplicate record: the same as record " +
                                         std::to_string(first->second + 1));
            }
        }
    }
    auto numbering = Numberings().find(assetName);
    if (numbering != Numberings().end()) {
        const Numbering& rule = numbering->second;
        // Tested apart from the numbering because a table cut short can still be numbered
        // correctly: a Hero table with rows 1 to 71 passes the loop below.
        if (rule.rows && array.size() != *rule.rows) {
            report.Add("", "the table must have exactly " + std::to_string(*rule.rows) +
                               " rows, it has " + std::to_string(array.size()));
        }
        // A gap shifts all rows after it. Levels 1, 2, 4, 5 are reported at records 3 and 4, which
        // should hold 3 and 4.
        for (size_t i = 0; i < array.size(); ++i) {
            const int64_t want = rule.start + static_cast<int64_t>(i);
            auto got = IntOf(array[i], rule.field);
            // Unlike the range rules below, a missing or unreadable number counts as wrong here,
            // because rows are found by position and each one must prove its place.
            if (!got || *got != want) {
                report.Add(label(i), std::string(rule.field) + " must be " + std::to_string(want) +
                                         " (rows are numbered " + std::to_string(rule.start) +
                                         ", " + std::to_string(rule.start + 1) + ", … in order)");
            }
        }
    }
    for (size_t i = 0; i < array.size(); ++i) {
        const Json& record = array[i];
        if (!record.is_object())
            continue;
        // A member that is missing or does not read passes, so that the report of the schema pass
        // is not doubled.
        auto atLeast = [&](std::string_view field, int64_t low) {
            auto value = IntOf(record, field);
            if (value && *value < low) {
                report.Add(label(i),
                           std::string(field) + " must be at least " + std::to_string(low));
            }
        };
        // Both bounds must read before they are compared, and equal bounds pass.
        auto ordered = [&](std::string_view low, std::string_view high) {
            auto a = IntOf(record, low);
            auto b = IntOf(record, high);
            if (a && b && *a > *b) {
                report.Add(label(i), std::string(low) + " is above " + std::string(high));
            }
        };
        // The asset name selects the rules; a table without a branch here gets only the key and
        // numbering checks above.
        if (assetName == "Hero") {
            ordered("BuyLevelMin", "BuyLevelMax");
            ordered("MergeRedPocketMin", "MergeRedPocketMax");
            ordered("MergeFlyRedPocketMin", "MergeFlyRedPocketMax");
            atLeast("Attack", 1);
        } else if (assetName == "Level") {
            atLeast("wave", 1);
            atLeast("num", 1);
        } else if (assetName == "PigLevel") {
            atLeast("needAdCoin", 1);
        } else if (assetName == "WithDraw") {
            auto id = IntOf(record, "id");
            if (id && (*id < 1 || *id > 9))
                report.Add(label(i), "id must be 1 to 9");
            auto maxCount = IntOf(record, "maxCount");
            const std::string prices = TextOf(record, "costAdCoin");
            size_t count = 0;
            bool numbers = true;
            // Counts the parts and tests them in one walk. For "5,10" the first round reads "5"
            // and the loop step makes count 1; the second finds no comma, makes it 2 and leaves.
            // An empty text gives one empty part, so count is 1 and numbers is false.
            for (size_t start = 0;; ++count) {
                const size_t comma = prices.find(',', start);
                // For the last part comma is npos, and npos - start is still at least the length
                // left, so substr takes the text to its end.
                const std::string part = prices.substr(start, comma - start);
                int value = 0;
                auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
                // from_chars stops at the first character it cannot use, so the end test is what
                // rejects "5x" or "5 ". A leading space or a number too large for int shows up in
                // ec.
                if (ec != std::errc() || end != part.data() + part.size())
                    numbers = false;
                if (comma == std::string::npos) {
                    ++count;
                    break;
                }
                start = comma + 1;
            }
            if (!numbers)
                report.Add(label(i), "costAdCoin \"" + prices + "\" is not a list of integers");
            // A maxCount of 3 with "5,10" is reported, because 2 prices do not cover 3 uses. A
            // maxCount of 0 sets no rule for the count. The count is tested even when a part was
            // not a number, so one record can give both reports.
            if (maxCount && *maxCount == -1 && count != 1) {
                report.Add(label(i), "a one-time tier (maxCount -1) has one price");
            } else if (maxCount && *maxCount > 0 && count != static_cast<size_t>(*maxCount)) {
                report.Add(label(i), "costAdCoin must hold one price per allowed use (" +
                                         std::to_string(*maxCount) + ")");
            }
        }
    }
}

// What CheckFolder keeps of each table for the checks that need more than one of them or know the
// rules of a feature.
struct LoadedTable {
    // The file name with its extension, as it appears in the problems.
    std::string file;
    // Stays null when the text did not parse, which is why the checks ask is_array() before they
    // use it.
    Json array;
};

// Gathers the enemy types and hero levels first and then holds the Level rows against them, so the
// order of the blocks matters. The Config part stands on its own.
void CheckCrossTables(std::vector<TableProblem>& problems,
                      const std::map<std::string, LoadedTable, std::less<>>& tables) {
    // Gives null both for a table that is not in the map and for one whose text is no array, so
    // each block needs one test only. The pointer leads into the map, which does not change during
    // the checks.
    auto find = [&](std::string_view name) -> const LoadedTable* {
        auto it = tables.find(name);
        return it == tables.end() || !it->second.array.is_array() ? nullptr : &it->second;
    };
    // Without an Enemy table this stays empty, and then each Level row with a readable type is
    // reported. The same holds for heroLevels and the Hero table.
    std::set<int64_t> enemyTypes;
    std::set<int64_t> heroLevels;
    if (auto* enemy = find("Enemy")) {
        for (const Json& r : enemy->array) {
            if (auto t = IntOf(r, "type"))
                enemyTypes.insert(*t);
        }
    }
    if (auto* hero = find("Hero")) {
        for (const Json& r : hero->array) {
            if (auto l = IntOf(r, "Level"))
                heroLevels.insert(*l);
        }
    }
    if (auto* level = find("Level")) {
        Report report(problems, level->file);
        std::set<int64_t> ids;
        for (size_t i = 0; i < level->array.size(); ++i) {
            const Json& r = level->array[i];
            // The contains tests come first because operator[] on a const Json requires the key to
            // exist. The position is part of the label because several rows can share id and wave.
            const std::string label = "record " + std::to_string(i + 1) + " (id " +
                                      (r.contains("id") ? ValueText(r["id"]) : "?") + ", wave " +
                                      (r.contains("wave") ? ValueText(r["wave"]) : "?") + ")";
            if (auto id = IntOf(r, "id"))
                ids.insert(*id);
            auto type = IntOf(r, "type");
            if (type && !enemyTypes.contains(*type)) {
                report.Add(label, "enemy type " + std::to_string(*type) + " has no row in Enemy");
            }
            auto enemyLevel = IntOf(r, "level");
            if (enemyLevel && !heroLevels.contains(*enemyLevel)) {
                report.Add(label,
                           "enemy level " + std::to_string(*enemyLevel) +
                               " has no hero row (enemy health comes from the hero of that level)");
            }
        }
        // Each id from 1 to 50 needs at least one row, and a gap is reported once for the whole
        // file. Ids above 50 are neither required nor refused.
        for (int64_t id = 1; id <= 50; ++id) {
            if (!ids.contains(id))
                report.Add("", "battle level " + std::to_string(id) + " has no rows");
        }
    }
    if (auto* config = find("Config")) {
        Report report(problems, config->file);
        std::map<std::string, std::string> values;
        // emplace keeps the first row of a repeated key, so that is the value tested below;
        // CheckTableRules reports the repeat itself.
        for (const Json& r : config->array)
            values.emplace(TextOf(r, "key"), TextOf(r, "value"));
        for (const SettingKey& setting : kSettings) {
            auto it = values.find(std::string(setting.key));
            // A missing key ends the work on this setting either way; only one without a default
            // is worth a report.
            if (it == values.end()) {
                if (!setting.hasDefault) {
                    report.Add("key " + std::string(setting.key),
                               "missing setting (the game has no default)");
                }
                continue;
            }
            const std::string& text = it->second;
            std::string why;
            // Stays true for a String setting, since none of the branches below applies to it.
            bool ok = true;
            if (setting.kind == EFieldKind::Int32)
                ok = ParseNumberText<int32_t>(text, &why).has_value();
            else if (setting.kind == EFieldKind::Int64)
                ok = ParseNumberText<int64_t>(text, &why).has_value();
            else if (setting.kind == EFieldKind::Float)
                ok = ParseNumberText<float>(text, &why).has_value();
            if (!ok)
                report.Add("key " + std::string(setting.key), "value " + why);
        }
    }
}

// The daily benefits and the piggy bank: the pig needs a level below the top row and a feed
// price on every level; each withdrawal-video row needs an id that no withdrawal tier holds
// (the server tells the two kinds of request apart by it), its uses in the last two digits of
// the request id, and bounds that can fill its bar.
void CheckBenefitsTables(std::vector<TableProblem>& problems,
                         const std::map<std::string, LoadedTable, std::less<>>& tables) {
    auto find = [&](std::string_view name) -> const LoadedTable* {
        auto it = tables.find(name);
        return it == tables.end() || !it->second.array.is_array() ? nullptr : &it->second;
    };
    if (const LoadedTable* pig = find("PigLevel")) {
        Report report(problems, pig->file);
        if (pig->array.size() < 2) {
            report.Add("",
                       "the last row only marks the top level: the pig needs at least one "
                       "level below it (2 rows or more)");
        }
        for (size_t i = 0; i < pig->array.size(); ++i) {
            // The loop includes the last row, so the top level needs a valid price too.
            auto cost = IntOf(pig->array[i], "costAdCoin");
            if (cost && *cost < 1)
                report.Add(RecordLabel("PigLevel", pig->array[i], i),
                           "costAdCoin must be at least 1 (a feed takes ad coins)");
        }
    }
    const LoadedTable* video = find("WithDrawVideo");
    // What follows concerns WithDrawVideo alone, so the function may end here; a rule for another
    // table has to stand above this line.
    if (video == nullptr)
        return;
    // Stays empty when there is no WithDraw table, and then the clash test below cannot fire.
    std::set<int64_t> tierIds;
    if (const LoadedTable* tiers = find("WithDraw")) {
        for (const Json& r : tiers->array) {
            if (auto id = IntOf(r, "id"))
                tierIds.insert(*id);
        }
    }
    // Reads as double because amounts and ratios may have fractions, which an integer read is not
    // meant for. A number written as a string gives none here, and its rule is skipped.
    auto number = [](const Json& record, std::string_view field) -> std::optional<double> {
        auto it = record.find(std::string(field));
        if (it == record.end() || !it->is_number())
            return std::nullopt;
        return it->get<double>();
    };
    constexpr int64_t MaxUses = 99;          // the use is the request id's last two digits
    // The largest row with the largest use gives 9999999 × 100 + 99 = 999999999, which just fits
    // nine digits. One more row id would need a tenth digit.
    constexpr int64_t MaxRowId = 9'999'999;  // request ids have at most 9 digits
    Report report(problems, video->file);
    for (size_t i = 0; i < video->array.size(); ++i) {
        const Json& r = video->array[i];
        const std::string label = RecordLabel("WithDrawVideo", r, i);
        auto id = IntOf(r, "id");
        if (id && (*id < 1 || *id > MaxRowId))
            report.Add(label, "id must be 1 to " + std::to_string(MaxRowId) +
                                  " (the request id is id × 100 + use)");
        // Tested apart from the range, so an id can be reported for both reasons.
        if (id && tierIds.contains(*id))
            report.Add(label, "id " + std::to_string(*id) +
                                  " is also a WithDraw tier: the server would take its payouts "
                                  "for tier withdrawals");
        auto uses = IntOf(r, "number");
        if (uses && (*uses < 0 || *uses > MaxUses))
            report.Add(label, "number must be 0 to " + std::to_string(MaxUses));
        auto amount = number(r, "amount");
        if (amount && *amount <= 0)
            report.Add(label, "amount must be above 0");
        auto low = number(r, "randomRatioMin");
        auto high = number(r, "randomRatioMax");
        if (low && *low < 0)
            report.Add(label, "randomRatioMin must be at least 0");
        // Equal bounds pass; they fix the ratio to one value.
        if (low && high && *low > *high)
            report.Add(label, "randomRatioMin is above randomRatioMax");
        // A maximum of 0 is accepted on a row whose number is 0 or missing, because no use of it
        // has a bar to fill.
        if (high && *high <= 0 && uses && *uses > 0)
            report.Add(label, "randomRatioMax must be above 0: the bar would never fill");
    }
}

// The research rows and the shop rows: what each row kind can pay, and the daily allowance the
// two tables share (both keep one saved entry per row id; the day restarts an entry's count
// by its research row).
void CheckResearchTables(std::vector<TableProblem>& problems,
                         const std::map<std::string, LoadedTable, std::less<>>& tables) {
    auto find = [&](std::string_view name) -> const LoadedTable* {
        auto it = tables.find(name);
        return it == tables.end() || !it->second.array.is_array() ? nullptr : &it->second;
    };
    // Filled by the Technology block and read by the Shop block, so research has to come first.
    // Without a Technology table it stays empty, and each audit-money shop row with a daily limit
    // is reported.
    std::map<int64_t, int64_t> studyLimits;  // research TechID → WatchCount
    if (const LoadedTable* tech = find("Technology")) {
        Report report(problems, tech->file);
        for (size_t i = 0; i < tech->array.size(); ++i) {
            const Json& r = tech->array[i];
            const std::string label = RecordLabel("Technology", r, i);
            // A missing WatchCount is stored as 0, which the shop rule below takes as no daily
            // limit. If a TechID repeats, the last row's limit stands.
            if (auto id = IntOf(r, "TechID"))
                studyLimits[*id] = IntOf(r, "WatchCount").value_or(0);
            // Both branches share the one value read here. The longest time accepted is 86399
            // seconds, which is 23:59:59.
            if (auto time = IntOf(r, "PerNeedTime"); time && *time < 1)
                report.Add(label, "PerNeedTime must be at least 1 (a study of no time)");
            else if (time && *time >= 86400)
                report.Add(label,
                           "PerNeedTime must be below 86400 (the countdown shows hours, "
                           "minutes and seconds of one day)");
            if (auto type = IntOf(r, "AwardType"); type && (*type < 1 || *type > 4))
                report.Add(label, "AwardType must be 1 to 4 (money, energy, boxes, audit money)");
            if (auto ad = IntOf(r, "LookAdvertising"); ad && *ad != 0 && *ad != 1)
                report.Add(label, "LookAdvertising must be 0 or 1");
            if (TextOf(r, "ResourcesPicture").empty())
                report.Add(label, "ResourcesPicture names no sprite");
        }
    }
    if (const LoadedTable* shop = find("Shop")) {
        Report report(problems, shop->file);
        for (size_t i = 0; i < shop->array.size(); ++i) {
            const Json& r = shop->array[i];
            const std::string label = RecordLabel("Shop", r, i);
            // The same column is a time in Technology and a price here, so 0 is accepted in this
            // table but not in that one.
            if (auto price = IntOf(r, "PerNeedTime"); price && *price < 0)
                report.Add(label, "PerNeedTime (the price) must be at least 0");
            auto type = IntOf(r, "AwardType");
            if (type && (*type < 2 || *type > 4))
                report.Add(label, "AwardType must be 2 to 4 (the shop sells no money)");
            // Only audit-money rows are bought by video; a video button on another row would
            // pay without a video, and an audit-money row without one plays a video anyway.
            auto ad = IntOf(r, "LookAdvertising");
            // The two conditions must agree. LookAdvertising 1 with AwardType 3 is reported, and
            // so is LookAdvertising 0 with AwardType 4.
            if (type && ad && (*ad == 1) != (*type == 4))
                report.Add(label, "LookAdvertising 1 goes with AwardType 4 and only with it");
            auto limit = IntOf(r, "WatchCount");
            auto id = IntOf(r, "TechID");
            // Rows with other award types may carry no limit, so only the audit-money rows reach
            // the next rule with one.
            if (limit && *limit > 0 && type && *type != 4)
                report.Add(label, "WatchCount must be 0: only video purchases count against it");
            if (limit && *limit > 0 && type && *type == 4 && id) {
                auto study = studyLimits.find(*id);
                // A shop row 5 with a limit of 3 needs a research row 5 whose WatchCount is above
                // 0. The two limits need not be equal, only both present.
                if (study == studyLimits.end() || study->second <= 0)
                    report.Add(label, "a daily limit needs a research row " + std::to_string(*id) +
                                          " with a daily limit: only that row restarts the "
                                          "count each day");
            }
        }
    }
    // Rules for the columns both tables share. Each table gets its own Report, so the problem
    // carries the right file name.
    for (std::string_view table : {"Technology", "Shop"}) {
        const LoadedTable* rows = find(table);
        if (!rows)
            continue;
        Report report(problems, rows->file);
        for (size_t i = 0; i < rows->array.size(); ++i) {
            const Json& r = rows->array[i];
            auto count = r.find("AwardCount");
            // Read as double because the shop's column is a float: 0.5 is reported and 1.5 is not.
            // Only a JSON number is tested; a number written as a string is passed over.
            if (count != r.end() && count->is_number() && count->get<double>() < 1)
                report.Add(RecordLabel(table, r, i),
                           "AwardCount must be at least 1 (the reward screens take whole units)");
            if (TextOf(r, "IconName").empty())
                report.Add(RecordLabel(table, r, i), "IconName names no sprite");
        }
    }
}

// The daily and progression features' tables: prize kinds the game hands out, amounts, the
// rows their screens lay out, and levels that meet between tables.
void CheckRewardTables(std::vector<TableProblem>& problems,
                       const std::map<std::string, LoadedTable, std::less<>>& tables) {
    auto find = [&](std::string_view name) -> const LoadedTable* {
        auto it = tables.find(name);
        return it == tables.end() || !it->second.array.is_array() ? nullptr : &it->second;
    };
    // One prize column: kind in [low, high], amount at least 1 for a prize.
    struct PrizeColumns {
        // The columns are named for each table because their spelling differs: rewardType in Sign,
        // RewardType in LevelReward.
        std::string_view table, type, count;
        // Both ends belong to the range.
        int64_t low, high;
        bool orNone;  // a kind of 0 or less is a row without a prize
        // Only worded into the message, so it has to be changed by hand together with low and
        // high.
        std::string_view kinds;
    };
    // The same number can mean different prizes: 1 is energy in Roulette and money in Sign. That
    // is why each table carries its own range and wording.
    constexpr PrizeColumns kPrizes[] = {
        {"Roulette", "rewardType", "count", 1, 4, false, "1 energy, 2 money, 3 boxes, 4 audit money"},
        {"Sign", "rewardType", "rewardCount", 1, 4, false, "1 money, 2 energy, 3 boxes, 4 audit money"},
        {"SignOnlineReward", "rewardType", "rewardCount", 1, 2, false, "1 money, 2 energy"},
        {"OnlineReward", "rewardType", "rewardCount", 1, 2, false, "1 money, 2 energy"},
        {"LevelUp", "LevelUpRewardType", "LevelUpRewardCount", 1, 5, true,
         "0 none, 1 money, 2 withdrawal, 3 energy, 4 audit money, 5 boxes"},
        {"LevelReward", "RewardType", "LevelUpRewardCount", 1, 5, true,
         "0 none, 1 money, 2 withdrawal, 3 energy, 4 audit money, 5 boxes"},
    };
    for (const PrizeColumns& rule : kPrizes) {
        const LoadedTable* table = find(rule.table);
        if (table == nullptr)
            continue;
        Report report(problems, table->file);
        for (size_t i = 0; i < table->array.size(); ++i) {
            const Json& r = table->array[i];
            auto type = IntOf(r, rule.type);
            // A kind of 0 in LevelUp is skipped together with its amount, so a row without a prize
            // may hold any count. In Roulette orNone is false, and a kind of 0 goes on to be
            // reported.
            if (!type || (rule.orNone && *type <= 0))
                continue;
            const std::string label = RecordLabel(rule.table, r, i);
            // The check goes on after a wrong kind, so the amount is still tested and both faults
            // show in one run.
            if (*type < rule.low || *type > rule.high) {
                report.Add(label, std::string(rule.type) + " " + std::to_string(*type) +
                                      " is no prize kind (" + std::string(rule.kinds) + ")");
            }
            auto count = IntOf(r, rule.count);
            if (count && *count < 1)
                report.Add(label, std::string(rule.count) + " of a prize must be at least 1");
        }
    }
    // Tables whose rows a screen lays out by position.
    struct Rows {
        std::string_view table;
        // A minimum, not an exact count: a Sign table with more than 7 rows passes.
        size_t rows;
        std::string_view what;
    };
    constexpr Rows kRows[] = {
        {"Sign", 7, "the sign-in calendar has 7 day cells"},
        {"SignOnlineReward", 4, "the sign-in screen shows 4 online prizes"},
        {"OnlineReward", 1, "the main screen offers the first online-time row"},
    };
    // Counts elements only; what the rows hold is left to the other rules.
    for (const Rows& rule : kRows) {
        if (const LoadedTable* table = find(rule.table); table && table->array.size() < rule.rows) {
            Report(problems, table->file)
                .Add("", "needs at least " + std::to_string(rule.rows) + " rows: " +
                             std::string(rule.what));
        }
    }
    // The prize ladders: one screen row per prize, highest level first, so every prize row
    // must have a row of the screen (the lowest levels would be cut) and every screen row a
    // prize.
    struct Ladder {
        std::string_view table, type;
        int rows;
        std::string_view screen;
    };
    // The row counts come from the table classes, so this check and other users of PrizeRows share
    // one number. One prize per fourth hero level up to 72 gives the 18 of LevelReward.
    constexpr Ladder kLadders[] = {
        {"LevelUp", "LevelUpRewardType", LevelUpTbl::PrizeRows, "the level-up screen"},
        {"LevelReward", "RewardType", LevelRewardTbl::PrizeRows, "the hero-level screen"},
    };
    // Kept beyond the loop because the LevelUpReward block compares its rows with the LevelUp
    // levels. An entry exists only for a ladder table that was found.
    std::map<std::string_view, std::set<int64_t>> prizeLevels;
    for (const Ladder& rule : kLadders) {
        const LoadedTable* table = find(rule.table);
        if (table == nullptr)
            continue;
        // operator[] creates the entry even if no prize follows, and that is how the block below
        // tells an empty ladder from an absent table.
        std::set<int64_t>& levels = prizeLevels[rule.table];
        for (const Json& r : table->array) {
            auto type = IntOf(r, rule.type);
            auto level = IntOf(r, "Level");
            // The levels go into a set, so two prize rows for one level count as one, and rows
            // without a prize or a readable level do not count.
            if (type && *type > 0 && level)
                levels.insert(*level);
        }
        // Too few and too many are both wrong: LevelUp is reported with 58 prize levels as well as
        // with 60.
        if (levels.size() != static_cast<size_t>(rule.rows)) {
            Report(problems, table->file)
                .Add("", std::to_string(levels.size()) + " prize rows, but " +
                             std::string(rule.screen) + " lays out " + std::to_string(rule.rows));
        }
    }
    if (const LoadedTable* hero = find("LevelReward")) {
        Report report(problems, hero->file);
        // Starts at 0, so a first level of 1 counts as rising.
        int64_t last = 0;
        for (size_t i = 0; i < hero->array.size(); ++i) {
            const Json& r = hero->array[i];
            auto level = IntOf(r, "Level");
            // A row without a readable level is left out altogether: its icon is not tested and
            // last stays as it was.
            if (!level)
                continue;
            const std::string label = RecordLabel("LevelReward", r, i);
            if (*level < 1 || *level > 72)
                report.Add(label, "Level must be a hero level, 1 to 72");
            if (*level <= last)
                report.Add(label, "levels must rise from row to row");
            // Moved on even after a failed test, so each row is compared with the one before it.
            // Levels 4, 20, 8, 12 give one report, at 8; 12 passes because it is above 8.
            last = *level;
            if (TextOf(r, "Icon").empty())
                report.Add(label, "Icon must name the hero's picture");
        }
    }
    // The audit game's red point follows LevelUpReward while its screen lists the prizes of
    // LevelUp: a level only one of them holds is a red point that never goes or a prize
    // without one.
    if (const LoadedTable* red = find("LevelUpReward"); red && prizeLevels.contains("LevelUp")) {
        Report report(problems, red->file);
        // The condition above has made sure that the entry exists, so operator[] does not add an
        // empty one here.
        const std::set<int64_t>& prizes = prizeLevels["LevelUp"];
        std::set<int64_t> points;
        for (size_t i = 0; i < red->array.size(); ++i) {
            auto level = IntOf(red->array[i], "Level");
            if (!level)
                continue;
            // Recorded before the prize test, so the loop below knows the levels this table has
            // whether or not they matched.
            points.insert(*level);
            if (!prizes.contains(*level)) {
                report.Add(RecordLabel("LevelUpReward", red->array[i], i),
                           "level " + std::to_string(*level) +
                               " has no prize in LevelUp: its red point could never be cleared");
            }
        }
        // The other direction of the comparison. With prizes at 2 and 3 and rows at 3 and 4, the
        // loop above reports 4 and this one reports 2.
        for (int64_t level : prizes) {
            if (!points.contains(level)) {
                report.Add("", "the prize of level " + std::to_string(level) +
                                   " in LevelUp has no row here: no red point shows it");
            }
        }
    }
    if (const LoadedTable* online = find("SignOnlineReward")) {
        Report report(problems, online->file);
        int64_t last = 0;
        for (size_t i = 0; i < online->array.size(); ++i) {
            auto min = IntOf(online->array[i], "min");
            if (!min)
                continue;
            // Because last starts at 0, this one test covers both rules: the first value must be
            // above 0 and each later one above its predecessor. Values 5, 10, 10 are reported at
            // the third row.
            if (*min <= last) {
                report.Add(RecordLabel("SignOnlineReward", online->array[i], i),
                           "min must be above 0 and rise from row to row (the progress bar)");
            }
            last = *min;
        }
    }
    if (const LoadedTable* online = find("OnlineReward")) {
        Report report(problems, online->file);
        for (size_t i = 0; i < online->array.size(); ++i) {
            const Json& r = online->array[i];
            auto id = IntOf(r, "id");
            if (id && *id < 1)
                report.Add(RecordLabel("OnlineReward", r, i), "id must be at least 1 (0 means none)");
            auto seconds = IntOf(r, "seconds");
            if (seconds && *seconds < 1)
                report.Add(RecordLabel("OnlineReward", r, i), "seconds must be at least 1");
        }
    }
    if (const LoadedTable* roulette = find("Roulette")) {
        Report report(problems, roulette->file);
        int64_t total = 0;
        for (size_t i = 0; i < roulette->array.size(); ++i) {
            auto weight = IntOf(roulette->array[i], "weight");
            if (weight && *weight < 0)
                report.Add(RecordLabel("Roulette", roulette->array[i], i), "weight must not be negative");
            // A negative weight adds nothing, so it cannot hide or cause an empty wheel: weights 5
            // and −5 give a total of 5, not 0. A missing weight also counts as 0.
            total += weight ? std::max<int64_t>(*weight, 0) : 0;
            auto ad = IntOf(roulette->array[i], "ad");
            if (ad && *ad != 0 && *ad != 1)
                report.Add(RecordLabel("Roulette", roulette->array[i], i), "ad must be 0 or 1");
        }
        // An empty table is passed over here because CheckTableRules already reports that Roulette
        // does not have its 8 rows.
        if (!roulette->array.empty() && total == 0)
            report.Add("", "the weights add up to 0: no slot could be drawn by weight");
    }
}

// The phone lottery: its settings row, the wheel's rounds with one slot per wheel index, a
// cash slot in every round (paid when every other slot is full), and notices that name a
// winner drawn from the robots.
void CheckWinPhoneTables(std::vector<TableProblem>& problems,
                         const std::map<std::string, LoadedTable, std::less<>>& tables) {
    auto find = [&](std::string_view name) -> const LoadedTable* {
        auto it = tables.find(name);
        return it == tables.end() || !it->second.array.is_array() ? nullptr : &it->second;
    };
    if (auto* misc = find("WinPhoneMisc")) {
        Report report(problems, misc->file);
        // This test must come before the first record is taken; later records of the table are not
        // looked at.
        if (misc->array.empty()) {
            report.Add("", "no settings record (the lottery stays closed)");
        } else {
            const Json& first = misc->array[0];
            for (std::string_view cap : {"huaWeiChipMax", "RMBChipMax"}) {
                auto value = IntOf(first, cap);
                if (value && *value < 1)
                    report.Add("record 1", std::string(cap) + " must be at least 1");
            }
            const std::string chips = TextOf(first, "signPhoneChipStr");
            // An empty text passes without a round. The <= lets the loop run once more after a
            // closing comma, so "1,2," ends in an empty part and is reported. After the last part
            // start becomes chips.size() + 1 and the loop ends.
            for (size_t start = 0; !chips.empty() && start <= chips.size();) {
                // min turns the npos of a missing comma into the end of the text, so the last part
                // needs no case of its own.
                const size_t comma = std::min(chips.find(',', start), chips.size());
                const std::string part = chips.substr(start, comma - start);
                int value = 0;
                auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
                // Leaves at the first bad part, so a text with several faults gives one report.
                // Zero is accepted as a chip count.
                if (ec != std::errc() || end != part.data() + part.size() || value < 0) {
                    report.Add("record 1",
                               "signPhoneChipStr \"" + chips + "\" is not a list of chip counts");
                    break;
                }
                start = comma + 1;
            }
        }
    }
    if (auto* wheel = find("WinPhoneTurntableRewards")) {
        Report report(problems, wheel->file);
        // Holds row indexes by round, in table order; the position in each list is later compared
        // with rewardIndex. Rounds below 1 are reported and left out.
        std::map<int64_t, std::vector<size_t>> rounds;
        for (size_t i = 0; i < wheel->array.size(); ++i) {
            const Json& r = wheel->array[i];
            const std::string label = RecordLabel("WinPhoneTurntableRewards", r, i);
            if (auto round = IntOf(r, "round")) {
                if (*round < 1)
                    report.Add(label, "round must be at least 1");
                else
                    rounds[*round].push_back(i);
            }
            auto type = IntOf(r, "rewardType");
            if (type && (*type < 1 || *type > 8))
                report.Add(label, "rewardType " + std::to_string(*type) +
                                      " is no prize kind (1 to 8): the slot pays nothing");
            auto count = IntOf(r, "count");
            if (count && *count < 1)
                report.Add(label, "count must be at least 1");
            auto weight = IntOf(r, "weight");
            if (weight && *weight < 0)
                report.Add(label, "weight must not be negative");
        }
        // The map is sorted by round, so its last entry has the highest one.
        const int64_t last = rounds.empty() ? 0 : rounds.rbegin()->first;
        // Goes at least to round 3, whatever the table holds. Rounds 1, 2 and 5 give reports for 3
        // and 4; a table without rows gives them for 1, 2 and 3.
        for (int64_t round = 1; round <= std::max<int64_t>(last, 3); ++round) {
            const std::string where = "round " + std::to_string(round);
            auto it = rounds.find(round);
            if (it == rounds.end()) {
                report.Add(where,
                           "has no slots (rounds 1 to 3 and every round up to the last "
                           "must have them; the wheel stops before it)");
                continue;
            }
            const std::vector<size_t>& rows = it->second;
            // The slots are still checked one by one after a wrong count, since a misplaced
            // rewardIndex may show which slot is missing or extra.
            if (rows.size() != 8)
                report.Add(where, "must have 8 slots, it has " + std::to_string(rows.size()));
            bool cash = false;
            int64_t drawable = 0;
            // k is the place within the round, not within the table. With eight slots a round in
            // order, the ninth row of the table is k 0 of round 2.
            for (size_t k = 0; k < rows.size(); ++k) {
                const Json& r = wheel->array[rows[k]];
                auto index = IntOf(r, "rewardIndex");
                if (!index || *index != static_cast<int64_t>(k)) {
                    report.Add(RecordLabel("WinPhoneTurntableRewards", r, rows[k]),
                               "rewardIndex must be " + std::to_string(k) +
                                   " (the slots of a round are its wheel indexes 0 to 7 in order)");
                }
                // The optional is compared directly: a missing or unreadable rewardType is not
                // equal to 4 and so is no cash slot.
                cash = cash || IntOf(r, "rewardType") == 4;
                // Only weights that can come into play are added. A missing maxDrawCount counts as
                // 0 and shuts the slot out; any other value, a negative one included, leaves it
                // drawable.
                if (IntOf(r, "maxDrawCount").value_or(0) != 0)
                    drawable += std::max<int64_t>(IntOf(r, "weight").value_or(0), 0);
            }
            if (!cash)
                report.Add(where,
                           "has no cash slot (rewardType 4), which is paid when every "
                           "other slot is full");
            if (drawable == 0 && !rows.empty())
                report.Add(where, "no slot can be drawn (each has maxDrawCount 0 or weight 0)");
        }
    }
    if (auto* notices = find("WinPhoneNoticeConfig")) {
        Report report(problems, notices->file);
        int64_t total = 0;
        for (size_t i = 0; i < notices->array.size(); ++i) {
            const Json& r = notices->array[i];
            const std::string label = RecordLabel("WinPhoneNoticeConfig", r, i);
            auto prob = IntOf(r, "prob");
            if (prob && *prob < 0)
                report.Add(label, "prob must not be negative");
            // Missing and negative values count as 0, so a negative prob cannot cancel a positive
            // one in the sum.
            total += std::max<int64_t>(prob.value_or(0), 0);
            // A desc that is missing or not a string reads as empty and is reported here too.
            if (TextOf(r, "desc").find("玩家") == std::string::npos)
                report.Add(label, "desc must name the winner \"玩家\" (a robot's name goes there)");
        }
        if (!notices->array.empty() && total == 0)
            report.Add("", "no notice has a positive prob (the notice bar stays hidden)");
        // Only a robot table that is there but empty is reported; an absent one is left to
        // CheckFolder's report of missing tables.
        auto* robots = find("WinPhoneRobotConfig");
        if (!notices->array.empty() && robots && robots->array.empty())
            report.Add("", "notices need robots in WinPhoneRobotConfig to name the winners");
    }
    if (auto* robots = find("WinPhoneRobotConfig")) {
        Report report(problems, robots->file);
        for (size_t i = 0; i < robots->array.size(); ++i) {
            if (TextOf(robots->array[i], "nickName").empty())
                report.Add(RecordLabel("WinPhoneRobotConfig", robots->array[i], i),
                           "nickName is empty");
        }
    }
}

// The seven-day event: goals of the ten kinds on the seven days, one per (day, type) (the key
// check), each with a target; its withdrawal tier (the screen shows the first) within reach
// of all the goals' scores and with an id the game server keeps apart from the other
// withdrawals; in audit mode every goal pays audit money, boxes or energy.
void CheckSevenGoalTables(std::vector<TableProblem>& problems,
                          const std::map<std::string, LoadedTable, std::less<>>& tables,
                          bool audit) {
    constexpr int64_t kKinds = 10;
    constexpr int64_t kDays = 7;
    // Keeps request ids below the next hundred million: 700000000 + 99999999 = 799999999.
    constexpr int64_t kLargestTier = 99'999'999;
    // Summed over the goals and then used as the ceiling for the tiers below, so the goals must be
    // read first.
    int64_t score = 0;
    // The iterator is kept because the tier check must tell an absent goal table from goals that
    // add up to 0.
    auto goals = tables.find("SevenGoal");
    if (goals != tables.end() && goals->second.array.is_array()) {
        Report report(problems, goals->second.file);
        const Json& array = goals->second.array;
        for (size_t i = 0; i < array.size(); ++i) {
            const std::string label = RecordLabel("SevenGoal", array[i], i);
            auto type = IntOf(array[i], "type");
            if (type && (*type < 1 || *type > kKinds))
                report.Add(label, "type " + std::to_string(*type) + " is no goal kind (1 to 10)");
            auto day = IntOf(array[i], "day");
            if (day && (*day < 1 || *day > kDays))
                report.Add(label, "day " + std::to_string(*day) + " is no event day (1 to 7)");
            auto target = IntOf(array[i], "maxProgress");
            if (target && *target < 1)
                report.Add(label, "maxProgress must be at least 1");
            auto points = IntOf(array[i], "score");
            if (points && *points < 0)
                report.Add(label, "score must not be negative");
            // Counts only positive scores, as SevenGoalTbl::ScoreUpToDay does, so scores 10, −5
            // and 20 give 30. value_or guards the dereference: a missing score is taken as 0 and
            // never read.
            score += points.value_or(0) > 0 ? *points : 0;
            auto reward = IntOf(array[i], "rewardtype");
            // A rewardtype of 1 passes this test; CheckAuditTables is the one that reports it as
            // money.
            if (audit && reward && (*reward < 1 || *reward > 4))
                report.Add(label, "rewardtype " + std::to_string(*reward) +
                                      " pays nothing in audit mode (2 energy, 3 boxes, 4 money)");
        }
    }
    auto tiers = tables.find("SevenGoalWithDrawItem");
    if (tiers == tables.end() || !tiers->second.array.is_array())
        return;
    Report report(problems, tiers->second.file);
    const Json& array = tiers->second.array;
    if (array.empty())
        report.Add("", "the event needs a withdrawal tier (the screen shows the first row)");
    // All tiers are checked, not just the first row that the screen shows.
    for (size_t i = 0; i < array.size(); ++i) {
        const std::string label = RecordLabel("SevenGoalWithDrawItem", array[i], i);
        auto id = IntOf(array[i], "id");
        if (id && (*id < 1 || *id > kLargestTier))
            report.Add(label, "id must be 1 to 99999999 (its request id is 700000000 + id)");
        auto target = IntOf(array[i], "maxProgress");
        // Skipped when there is no SevenGoal table, since score would then be 0 for want of rows.
        // A target equal to the full score passes, because claiming all goals reaches it.
        if (target && goals != tables.end() && *target > score) {
            report.Add(label, "maxProgress " + std::to_string(*target) +
                                  " is above the score of every goal together (" +
                                  std::to_string(score) + ")");
        }
    }
}

// Task chains: every preTaskId names a task, and no chain comes back to a task of its own
// (such a task would never be listed: each waits for the one before to be claimed).
void CheckTaskChains(std::vector<TableProblem>& problems,
                     const std::map<std::string, LoadedTable, std::less<>>& tables) {
    auto it = tables.find("Task");
    if (it == tables.end() || !it->second.array.is_array())
        return;
    const Json& array = it->second.array;
    Report report(problems, it->second.file);
    std::map<std::string, std::string> pre;  // task id -> its preTaskId
    // Built in full before any chain is followed, because a task may name one that stands later in
    // the table. For a repeated taskId the first row counts.
    for (const Json& r : array)
        pre.emplace(TextOf(r, "taskId"), TextOf(r, "preTaskId"));
    for (size_t i = 0; i < array.size(); ++i) {
        const std::string id = TextOf(array[i], "taskId");
        const std::string first = TextOf(array[i], "preTaskId");
        // An empty preTaskId marks the start of a chain, and there is nothing to follow.
        if (first.empty())
            continue;
        if (!pre.contains(first)) {
            report.Add(RecordLabel("Task", array[i], i),
                       "preTaskId \"" + first + "\" names no task");
            // The missing link is reported once, at the task that names it; tasks further down the
            // chain are not blamed for it.
            continue;
        }
        // Walks back along the chain; at most one step per task before it must end.
        std::string at = first;
        // With A after B, B after C and C after A, the walk from A visits B, C and A and reports
        // A; B and C get their own reports. A task D that only leads into that ring never meets
        // itself, so the step limit is what ends its walk.
        for (size_t steps = 0; !at.empty() && steps <= pre.size(); ++steps) {
            if (at == id) {
                report.Add(RecordLabel("Task", array[i], i),
                           "its chain of preTaskId comes back to itself (" + first + " … " + id +
                               "): it would never be listed");
                break;
            }
            auto next = pre.find(at);
            // An id without a row ends the walk like an empty preTaskId does.
            at = next == pre.end() ? std::string() : next->second;
        }
    }
}

// Audit mode shows no money: its tables give audit money, energy or boxes instead.
void CheckAuditTables(std::vector<TableProblem>& problems,
                      const std::map<std::string, LoadedTable, std::less<>>& tables) {
    struct MoneyField {
        std::string_view table;
        std::string_view field;
        int64_t money;  // the value that means real money in that column
    };
    // LevelUp and LevelReward stand here twice because two of their kinds, money and withdrawal,
    // are ruled out. Roulette uses 2 where Sign uses 1, so the value is kept with the column.
    constexpr MoneyField kMoney[] = {
        {"Sign", "rewardType", 1},        {"Roulette", "rewardType", 2},
        {"Task", "rewardType", 1},        {"LevelUp", "LevelUpRewardType", 1},
        {"LevelReward", "RewardType", 1}, {"Technology", "AwardType", 1},
        {"LevelUp", "LevelUpRewardType", 2}, {"LevelReward", "RewardType", 2},
        {"SevenGoal", "rewardtype", 1},
    };
    for (const MoneyField& rule : kMoney) {
        auto it = tables.find(rule.table);
        if (it == tables.end() || !it->second.array.is_array())
            continue;
        Report report(problems, it->second.file);
        const Json& array = it->second.array;
        for (size_t i = 0; i < array.size(); ++i) {
            auto value = IntOf(array[i], rule.field);
            // A kind that is missing or does not read passes; it cannot be said to pay money.
            if (value && *value == rule.money) {
                report.Add(RecordLabel(rule.table, array[i], i),
                           std::string(rule.field) + " " + std::to_string(rule.money) +
                               " pays money, which audit mode must not show");
            }
        }
    }
    auto misc = tables.find("WinPhoneMisc");
    if (misc != tables.end() && misc->second.array.is_array() && !misc->second.array.empty()) {
        const Json& first = misc->second.array[0];
        // contains comes first because operator[] on a const Json needs an existing key. A
        // settings record without the flag passes.
        if (first.contains("openFunction") && first["openFunction"] == true) {
            Report(problems, misc->second.file)
                .Add("record 1", "the phone lottery must stay closed in audit mode");
        }
    }
}

}  // namespace

// Joins the parts with colons, as in "Hero.json: record 6 (Level 6): message". A problem of the
// whole file has an empty record, and the middle part is dropped.
std::string TableProblem::ToString() const {
    std::string text = file;
    if (!record.empty())
        text += ": " + record;
    return text + ": " + message;
}

// Gives up early in three cases where nothing further can be read: no schema for the name, text
// that is not JSON, and JSON that is no array. After that it keeps going, so one call lists the
// faults of members, columns, loading and table rules together. Its result covers this table
// alone; comparisons between tables are left to CheckFolder.
std::vector<TableProblem> TableChecker::CheckTableText(std::string_view file,
                                                       std::string_view assetName,
                                                       std::string_view text) {
    std::vector<TableProblem> problems;
    Report report(problems, std::string(file));
    const TableSchema* schema = TableSchema::Find(assetName);
    if (!schema) {
        report.Add("", "no table class " + TableManager::GetTblClassName(assetName));
        return problems;
    }
    DuplicateFinder finder;
    Json array;
    try {
        // The event pass has to do the search for repeated members, because they are already
        // merged in the parsed value. It ends quietly on bad syntax, and the parse on the next
        // line then throws the error that is reported.
        nlohmann::json::sax_parse(text, &finder);
        array = Json::parse(text);
    } catch (const std::exception& e) {
        report.Add("", std::string("not JSON: ") + e.what());
        return problems;
    }
    for (const auto& duplicate : finder.duplicates) {
        // A repeat outside the records has −1 and is reported for the file as a whole.
        const std::string where =
            duplicate.record >= 0 ? "record " + std::to_string(duplicate.record + 1) : "";
        report.Add(where,
                   "member \"" + duplicate.member + "\" appears twice (only one of them is read)");
    }
    if (!array.is_array()) {
        report.Add("", "the table text is not a JSON array of records");
        return problems;
    }
    const std::string recordClass = TableManager::GetTblConfigClassName(assetName);
    for (size_t i = 0; i < array.size(); ++i) {
        const Json& record = array[i];
        const std::string label = RecordLabel(assetName, record, i);
        if (!record.is_object()) {
            report.Add(label, "not an object but " + KindOfValue(record));
            // The members of such an element cannot be checked, so it gets this one report here
            // and the loop moves on.
            continue;
        }
        // Goes from the record to the schema and finds members the schema does not know;
        // CheckColumns goes the other way and finds fields the record lacks.
        for (const auto& [name, value] : record.items()) {
            const FieldInfo* field = schema->Field(name);
            // A misspelt member therefore shows up twice: here as unknown, and in CheckColumns as
            // missing under its right name.
            if (!field) {
                report.Add(label, "member \"" + name + "\" matches no field of " + recordClass +
                                      " (the game ignores it)");
                continue;
            }
            CheckMember(report, label, *field, value);
        }
    }
    CheckColumns(report, assetName, *schema, array);
    TableManager::EParseError error = TableManager::EParseError::None;
    std::string detail;
    // Runs the text through the table loader as well, so that a fault the checks above do not
    // cover still comes out, with the loader's own detail.
    if (!TableManager::ParseTable(assetName, text, &error, &detail)) {
        report.Add("", "the game does not load it: 获取表格出错，生成的json有误 " +
                           std::string(assetName) + " (" + detail + ")");
    }
    // Runs even if the load failed, so the rule faults do not stay hidden until the first fault is
    // gone.
    CheckTableRules(report, assetName, array);
    return problems;
}

// Makes two passes over one decoded dictionary: the required keys are looked up by name, and for
// audit text each entry is searched, including those whose key is not in LanguageKeys.
std::vector<TableProblem> TableChecker::CheckLanguageText(std::string_view file,
                                                          std::string_view text, bool audit) {
    std::vector<TableProblem> problems;
    Report report(problems, std::string(file));
    const auto dictionary = ByteReader(text).ReadDictionary();
    for (std::string_view key : LanguageKeys::All()) {
        auto it = dictionary.find(std::string(key));
        // An empty text counts as missing.
        if (it == dictionary.end() || it->second.empty()) {
            report.Add("key " + std::string(key), "missing (the game would show the key itself)");
            continue;
        }
        if (key.starts_with("redRecord_")) {
            const size_t comma = it->second.find(',');
            // Asks for exactly one comma with something after it: "a,b" passes, while "a", "a,"
            // and "a,b,c" are reported.
            if (comma == std::string::npos || comma + 1 >= it->second.size() ||
                it->second.find(',', comma + 1) != std::string::npos) {
                report.Add("key " + std::string(key),
                           "must be \"name,icon sprite\" (two comma fields)");
            }
        }
    }
    if (audit) {
        // The last word is a single character, so any text that contains it is reported, even
        // inside a longer word without a link to money.
        constexpr std::string_view kMoneyWords[] = {"提现", "现金", "红包", "人民币", "微信", "元"};
        for (const auto& [key, value] : dictionary) {
            // The search does not stop at the first hit, so a text with two of the words gives two
            // reports.
            for (std::string_view word : kMoneyWords) {
                if (value.find(word) != std::string::npos) {
                    report.Add("key " + key,
                               "audit text uses the money word \"" + std::string(word) + "\"");
                }
            }
        }
    }
    return problems;
}

// Works in a fixed order: list the files, check each one alone, look for absent tables, compare
// the loaded tables, then check the language texts. The comparisons need the finished map, so no
// file may be added after them.
std::vector<TableProblem> TableChecker::CheckFolder(const std::string& dir) {
    std::vector<TableProblem> problems;
    fs::path folder = fs::path(dir).lexically_normal();
    // A path that ends in a slash has an empty file name. Stepping up once turns "data/Tables/"
    // into "data/Tables", which both the _Audit test and the search for the neighbouring Config
    // folder depend on.
    if (folder.filename().empty())
        folder = folder.parent_path();
    std::error_code ec;
    // The error_code form does not throw, so a path that is absent or cannot be examined ends as a
    // normal problem.
    if (!fs::is_directory(folder, ec)) {
        problems.push_back({dir, "", "not a folder"});
        return problems;
    }
    // The folder's name alone decides the mode: "Tables_Audit" is checked as audit data and
    // "Tables" is not. Case matters.
    const bool audit = folder.filename().string().ends_with("_Audit");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Subfolders are not entered, and names that begin with a dot are left out before they
        // could be reported as unknown tables.
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with('.')) {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order; sorting makes the problems come out in the same
    // order on each run.
    std::sort(files.begin(), files.end());

    std::map<std::string, LoadedTable, std::less<>> tables;
    for (const fs::path& path : files) {
        const std::string file = path.filename().string();
        const std::string asset = path.stem().string();
        const bool isText = asset == "Text" || asset == "Text_Audit";
        // A language text in an ordinary folder is passed over here and checked at the end of the
        // function. In an audit folder it goes on and is reported as a file that is not a table.
        if (isText && !audit)
            continue;
        Report report(problems, file);
        if (isText || path.extension() != ".json") {
            report.Add("",
                       "not a table, but the game tries every file of this folder as one "
                       "(获取表格出错，请检查是否有该表格" +
                           TableManager::GetTblClassName(asset) + " ,并生成了相关的类)");
            continue;
        }
        if (!TableSchema::Find(asset)) {
            const TableSchema* near = nullptr;
            for (const TableSchema& schema : TableSchema::All()) {
                // The exact lookup has failed by now, so a match here means that only the case
                // differs. For a table LevelUp, a file levelup.json gets this clearer message
                // instead of being called unknown.
                if (Lower(schema.assetName) == Lower(asset))
                    near = &schema;
            }
            if (near) {
                report.Add("", "name differs in case from " + near->assetName +
                                   ".json: the game registers it as " +
                                   TableManager::GetTblClassName(asset) + " and finds no " +
                                   TableManager::GetTblClassName(near->assetName));
            } else {
                report.Add("", "no table class " + TableManager::GetTblClassName(asset) +
                                   " (获取表格出错，请检查是否有该表格" +
                                   TableManager::GetTblClassName(asset) + " ,并生成了相关的类)");
            }
            // A file without a schema is not loaded, so it cannot stand in for a table in the
            // checks below.
            continue;
        }
        auto text = ReadFile(path);
        if (!text) {
            report.Add("", "cannot be read");
            continue;
        }
        auto found = CheckTableText(file, asset, *text);
        problems.insert(problems.end(), found.begin(), found.end());
        // The array starts as null and stays so if the parse below throws. The table still enters
        // the map, so it counts as present and the comparisons skip it.
        LoadedTable loaded{file, Json()};
        try {
            // Parsed again because CheckTableText returns only the problems, not the array. The
            // exception can be dropped: CheckTableText has already reported the same text as not
            // JSON.
            loaded.array = Json::parse(*text);
        } catch (const std::exception&) {
        }
        tables.emplace(asset, std::move(loaded));
    }
    // The opposite question to the loop above: there each file needs a schema, here each schema
    // needs a file.
    for (const TableSchema& schema : TableSchema::All()) {
        if (!tables.contains(schema.assetName)) {
            problems.push_back({schema.assetName + ".json", "",
                                "missing: the game would have no " +
                                    TableManager::GetTblClassName(schema.assetName)});
        }
    }
    // Each check copes with tables that are absent or not arrays, so they run whatever was found.
    // Their order decides only the order of the problems.
    CheckCrossTables(problems, tables);
    CheckTaskChains(problems, tables);
    CheckBenefitsTables(problems, tables);
    CheckResearchTables(problems, tables);
    CheckRewardTables(problems, tables);
    CheckWinPhoneTables(problems, tables);
    CheckSevenGoalTables(problems, tables, audit);
    if (audit)
        CheckAuditTables(problems, tables);

    // Both texts are checked for either kind of folder.
    for (std::string_view name : {"Text", "Text_Audit"}) {
        const std::string file = std::string(name) + ".txt";
        fs::path path = folder / file;
        // If the text is not in the folder itself, the Config folder beside it is tried: for
        // data/Tables that is data/Config/Text.txt.
        if (!fs::exists(path, ec))
            path = folder.parent_path() / "Config" / file;
        auto text = ReadFile(path);
        if (!text) {
            problems.push_back(
                {file, "", "missing (looked in " + folder.string() + " and its Config folder)"});
            continue;
        }
        // The money words are looked for by the name of the text, not by the kind of folder, so
        // Text_Audit is searched for them even when an ordinary folder is checked.
        auto found = CheckLanguageText(file, *text, name == "Text_Audit");
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

}  // namespace quox
