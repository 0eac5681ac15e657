/*
 * Builds, from one folder, the rows that withdrawals are decided by and the enciphered package of
 * the folder's tables. The load runs in stages: both withdrawal tables, the optional event tables,
 * the video pause, then the package. A problem either ends the whole load with an error or adds a
 * warning and lets it go on. The lookups scan the loaded rows and return pointers into them, which
 * must not outlive the rows.
 */
#include "server/ServerTables.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "online/GameServerRecords.h"
#include "tables/ConfigTbl.h"
#include "tables/TableManager.h"
#include "tables/TablePackage.h"

namespace quox::server {

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, so the package gets the file's own bytes. An empty file
// gives an empty text, not none.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// AssetName gives both the file name and the name handed to the parser, so the two cannot differ
// for a type. The cast yields null for a failed parse and for a table of another type alike.
template <class Table>
std::shared_ptr<const Table> ParseFile(const fs::path& dir, std::string* error) {
    const std::string name(Table::AssetName);
    const fs::path path = dir / (name + ".json");
    std::optional<std::string> text = ReadFile(path);
    if (!text) {
        *error = path.string() + ": cannot be read";
        return nullptr;
    }
    std::string detail;
    auto table = std::dynamic_pointer_cast<const Table>(
        TableManager::ParseTable(name, *text, nullptr, &detail));
    if (!table) {
        *error = path.string() + ": not a " + name + " table: " + detail;
    }
    return table;
}

}  // namespace

std::optional<ServerTables> ServerTables::Load(const std::string& dir, const std::string& appKey,
                                               std::string* error) {
    std::string why;
    ServerTables tables;
    auto tiers = ParseFile<WithDrawTbl>(dir, &why);
    // The second table is parsed only once the first has succeeded, so why holds the message of
    // the failure that stopped the load.
    auto videos = tiers ? ParseFile<WithDrawVideoTbl>(dir, &why) : nullptr;
    if (!tiers || !videos) {
        *error = why;
        return std::nullopt;
    }
    tables._tiers = tiers->list;
    tables._videos = videos->list;

    for (const WithDrawVideoConfig& video : tables._videos) {
        // Tier searches _tiers, so this check must come after the rows are assigned above.
        if (tables.Tier(video.id)) {
            tables._warnings.push_back("withdrawal-video row " + std::to_string(video.id) +
                                       " shares its id with a tier: its requests are taken as "
                                       "tier withdrawals (give video rows ids from 11 up)");
        }
    }
    for (const WithDrawConfig& tier : tables._tiers) {
        if (tier.id <= 0 || tier.id > 9) {
            tables._warnings.push_back(
                "tier " + std::to_string(tier.id) +
                " lies outside 1-9: the withdrawal screen cannot ask for it");
        }
    }

    // The seven-day event: its goals (how much progress a day can have brought) and its tiers.
    const bool hasGoals = fs::exists(fs::path(dir) / "SevenGoal.json");
    const bool hasTiers = fs::exists(fs::path(dir) / "SevenGoalWithDrawItem.json");
    // With neither file the event stays empty without a warning, and one file alone only warns.
    // When both exist, a failure to read or parse either ends the load.
    if (hasGoals && hasTiers) {
        auto goals = ParseFile<SevenGoalTbl>(dir, &why);
        auto sevenTiers = goals ? ParseFile<SevenGoalWithDrawItemTbl>(dir, &why) : nullptr;
        if (!goals || !sevenTiers) {
            *error = why;
            return std::nullopt;
        }
        tables._sevenGoals.list = goals->list;
        tables._sevenGoalTiers.list = sevenTiers->list;
    } else if (hasGoals || hasTiers) {
        tables._warnings.emplace_back(
            "the seven-day event needs both SevenGoal.json and SevenGoalWithDrawItem.json: its "
            "withdrawals are refused");
    }
    for (const WithDrawConfig& tier : tables._tiers) {
        // The product is taken in 64 bits because an int would overflow from id 21474837 up. This
        // check and the next run even when the event tables are absent.
        if (tier.id * int64_t{100} >= SevenGoalWithdrawBase) {
            tables._warnings.push_back("tier " + std::to_string(tier.id) +
                                       " reaches the ids of the seven-day event's requests");
        }
    }
    for (const WithDrawVideoConfig& video : tables._videos) {
        if (video.id * int64_t{100} >= SevenGoalWithdrawBase) {
            tables._warnings.push_back("withdrawal-video row " + std::to_string(video.id) +
                                       " reaches the ids of the seven-day event's requests");
        }
    }

    // The game's pause between two rewarded videos, as the game reads it.
    if (fs::exists(fs::path(dir) / "Config.json")) {
        // Nothing in this block ends the load: a broken file or value warns and leaves the default
        // of 3 seconds, and a file without ADCD leaves it silently.
        auto settings = ParseFile<ConfigTbl>(dir, &why);
        const ConfigConfig* coolDown = settings ? settings->GetConfig("ADCD") : nullptr;
        if (!settings) {
            tables._warnings.push_back(why + " (the video cool-down is taken as 3 seconds)");
        } else if (coolDown) {
            const std::string& text = coolDown->value;
            int seconds = 0;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
            // The number must fill the whole text and not be negative: "5" and "0" are taken,
            // while "5s", " 5", "" and "-1" are not.
            if (ec == std::errc() && ptr == text.data() + text.size() && seconds >= 0) {
                tables._videoCoolDownSeconds = seconds;
            } else {
                tables._warnings.push_back("the setting ADCD \"" + text +
                                           "\" is not a number of seconds (taken as 3)");
            }
        }
    }

    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const fs::path& path = entry.path();
        // The listing does not descend into subfolders, and a folder whose name ends in .json is
        // passed over.
        if (entry.is_regular_file() &&
            (path.extension() == ".json" || path.filename() == "Text.txt")) {
            files.push_back(path);
        }
    }
    // Directory order is unspecified; sorting makes the same files give the same order in the
    // package and in _packed on each load.
    std::sort(files.begin(), files.end());
    TableJson package;
    for (const fs::path& path : files) {
        // Files are packed here as plain text without being parsed, so tables the server itself
        // does not use go in too. One that cannot be read ends the load, even if it is such a
        // table.
        std::optional<std::string> text = ReadFile(path);
        if (!text) {
            *error = path.string() + ": cannot be read";
            return std::nullopt;
        }
        package.TableList.push_back({path.stem().string(), std::move(*text)});
        tables._packed.push_back(path.stem().string());
    }
    // Packing needs all the texts, so an appKey that cannot encipher shows up only here, after the
    // tables have been read.
    std::optional<std::string> packed = TablePackage::Pack(package, appKey);
    if (!packed) {
        *error = "the app key cannot encipher the table-update package";
        return std::nullopt;
    }
    tables._package = std::move(*packed);
    return tables;
}

// The scan runs in table order, so of several rows sharing an id the first wins and the later ones
// cannot be reached by id.
const WithDrawConfig* ServerTables::Tier(int id) const {
    auto it = std::find_if(_tiers.begin(), _tiers.end(),
                           [id](const WithDrawConfig& row) { return row.id == id; });
    return it == _tiers.end() ? nullptr : &*it;
}

// The search is left to the table itself, whose list stays empty unless both event files were
// loaded.
const SevenGoalWithDrawItemConfig* ServerTables::SevenGoalTier(int id) const {
    return _sevenGoalTiers.GetWithDrawItem(id);
}

// Only video rows are searched: a tier with the same id is not noticed here, so code that accepts
// both kinds has to choose which to ask first.
const WithDrawVideoConfig* ServerTables::Video(int id) const {
    auto it = std::find_if(_videos.begin(), _videos.end(),
                           [id](const WithDrawVideoConfig& row) { return row.id == id; });
    return it == _videos.end() ? nullptr : &*it;
}

}  // namespace quox::server
