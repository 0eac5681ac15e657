/*
 * Turns the runs of many players into a report folder: a JSON summary, one CSV per player, data
 * files for gnuplot and an HTML page. Summarize condenses the runs into one JSON value, which the
 * page reads back by key, so the two must change together. Values that a player has none of travel
 * as infinity or NaN through the statistics and become null in JSON and a dash on the page.
 * WriteReport writes the data before it starts gnuplot and the page after it, since the page
 * depends on whether the plots were made. RunToJson and RunFromJson carry a run between processes.
 */
#include "PlayReport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace quox::sim {

namespace {

// Money is counted in whole 1/10000 yuan in the runs; it is divided by this only where a figure is
// shown in yuan.
constexpr double kUnitsPerYuan = 10000;
// Marks something that did not happen, such as a tier never reached. It sorts after every real
// time, which keeps those players in the quantiles as the slowest ones.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The q-quantile (0–1) of values by linear interpolation between ranks; NaN for none.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return std::nan("");
    }
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const size_t low = static_cast<size_t>(std::floor(at));
    // Keeps the upper neighbour inside the list when the rank is the last one, as with a single
    // value.
    const size_t high = std::min(low + 1, values.size() - 1);
    // Interpolating with infinity would give infinity or NaN, so the nearer rank is taken whole.
    // For 10 and infinity, q = 0.1 gives rank 0.1 and returns 10, while q = 0.5 is a tie, takes
    // the upper rank and returns infinity.
    if (std::isinf(values[low]) || std::isinf(values[high])) {
        return values[at - static_cast<double>(low) < 0.5 ? low : high];
    }
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

// A figure as JSON: none for NaN or infinity (nothing to tell).
Json Figure(double value) {
    // JSON has no notation for these values, so readers of the summary must be ready for null in
    // place of a number.
    if (!std::isfinite(value)) {
        return nullptr;
    }
    // Keeps two decimals: 12.3456 becomes 1234.56, rounds to 1235 and comes out as 12.35.
    return std::round(value * 100) / 100;
}

// An empty list gives null for all three points, so the keys are there even when no player has a
// value.
Json Spread(const std::vector<double>& values) {
    return Json{{"p10", Figure(Quantile(values, 0.1))},
                {"median", Figure(Quantile(values, 0.5))},
                {"p90", Figure(Quantile(values, 0.9))}};
}

// Minutes to the first withdrawal of each player; infinity for a player who reached none.
std::vector<double> FirstTierMinutes(const std::vector<PlayerRun>& runs) {
    std::vector<double> minutes;
    for (const PlayerRun& run : runs) {
        // Relies on the withdrawals being in the order they were reached. Each run adds exactly
        // one entry, so the list has as many entries as there are players.
        minutes.push_back(run.withdrawals.empty() ? kInfinity : run.withdrawals.front().second);
    }
    return minutes;
}

// NaN for a player who earned nothing, which the histogram then leaves out. 12 videos for 30000
// units, that is 3 yuan, give 4.
double VideosPerYuan(const PlayerRun& run) {
    return run.moneyEarned > 0 ? run.videos / (static_cast<double>(run.moneyEarned) / kUnitsPerYuan)
                               : std::nan("");
}

// Works in one pass over the input, so the ampersands it writes itself are not escaped again.
std::string Escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Takes figures that may be null. Numbers use the stream's default format of six significant
// digits without trailing zeros, so 12.50 shows as 12.5.
std::string FigureText(const Json& figure) {
    if (figure.is_null()) {
        return "–";
    }
    std::ostringstream out;
    out << figure.get<double>();
    return out.str();
}

// Writes text to path; false with error set when it cannot.
bool WriteFile(const fs::path& path, const std::string& text, std::string* error) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A stream that could not be opened is already in a failed state and ignores the write, so
    // this one check covers both opening and writing.
    if (!out) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The fields must stay in the order of the header row. Money is left in 1/10000 yuan here, unlike
// in the bands, which are in yuan.
std::string Csv(const PlayerRun& run) {
    std::ostringstream out;
    out << "minute,money,ad_coins,top_hero_level,battle_level,player_level,energy,videos,"
           "withdrawals,popups\n";
    for (const PlaySample& s : run.samples) {
        out << s.minute << "," << s.money << "," << s.adCoin << "," << s.topHero << ","
            << s.battleLevel << "," << s.playerLevel << "," << s.energy << "," << s.videos << ","
            << s.withdrawals << "," << s.popups << "\n";
    }
    return out.str();
}

// Rows of minute and the 10/50/90 % points of money (yuan), battle level and top hero level
// over the players, one row per sample time.
std::string Bands(const PlayRunInfo& info, const std::vector<PlayerRun>& runs) {
    // Keyed by the number of the sample, not by its minute, so that small floating-point
    // differences between players do not split one time into several rows. The ordered map also
    // gives the rows in time order.
    std::map<long long, std::array<std::vector<double>, 3>> byTime;
    const double step = info.options.sampleSeconds / 60;
    for (const PlayerRun& run : runs) {
        for (const PlaySample& s : run.samples) {
            // With a sample every 30 seconds the step is 0.5 minutes, so minutes 1.4999 and 1.5
            // both land in slot 3. A player whose samples end early adds nothing to later slots,
            // so those rows rest on fewer players.
            auto& at = byTime[std::llround(s.minute / step)];
            at[0].push_back(static_cast<double>(s.money) / kUnitsPerYuan);
            at[1].push_back(s.battleLevel);
            at[2].push_back(s.topHero);
        }
    }
    std::ostringstream out;
    out << "# minute money10 money50 money90 battle10 battle50 battle90 hero10 hero50 hero90\n";
    for (const auto& [slot, figures] : byTime) {
        out << static_cast<double>(slot) * step;
        // Writes nine columns after the minute: 2 to 4 for money, 5 to 7 for battle level, 8 to 10
        // for hero level. The plot script picks its columns by these numbers.
        for (const auto& values : figures) {
            for (const double q : {0.1, 0.5, 0.9}) {
                out << " " << Quantile(values, q);
            }
        }
        out << "\n";
    }
    return out.str();
}

// A histogram of the finite values: rows of bin centre and count.
std::string Histogram(const std::vector<double>& all) {
    std::vector<double> values;
    std::copy_if(all.begin(), all.end(), std::back_inserter(values),
                 [](double v) { return std::isfinite(v); });
    std::ostringstream out;
    out << "# centre count\n";
    // With nothing to count, one zero row is written so that the data file still has a point for
    // gnuplot to draw.
    if (values.empty()) {
        out << "0 0\n";
        return out.str();
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // Twice the whole part of the square root, held between 5 and 40: 50 values give 7 * 2 = 14
    // bins, 4 values give 5 and 400 or more give 40.
    const int bins = std::clamp(static_cast<int>(std::sqrt(values.size())) * 2, 5, 40);
    // When all values are equal the range is zero; the minimum width keeps the division below from
    // being by zero, and everything falls into the first bin.
    const double width = std::max((*high - *low) / bins, 1e-6);
    std::vector<int> counts(static_cast<size_t>(bins), 0);
    for (const double v : values) {
        // The largest value would fall just past the last bin. For 0 to 10 in 5 bins of width 2,
        // 10 gives index 5 and is put into bin 4.
        const int bin = std::min(static_cast<int>((v - *low) / width), bins - 1);
        ++counts[static_cast<size_t>(bin)];
    }
    for (int i = 0; i < bins; ++i) {
        out << *low + (i + 0.5) * width << " " << counts[static_cast<size_t>(i)] << "\n";
    }
    return out.str();
}

// The script reads and writes by bare file names, so it must run inside the report folder. The
// .dat names must match those in WriteReport and the .png names those in Html. In the band plots
// the column triples are minute, lower edge and upper edge.
constexpr const char* kPlots = R"gp(set terminal pngcairo size 900,480 font "sans,11"
set grid
set key top left
set xlabel "game minutes"
set style fill transparent solid 0.25 noborder

set output "money.png"
set title "money (yuan): median and 10-90 % of the players"
set ylabel "yuan"
plot "bands.dat" using 1:2:4 with filledcurves lc rgb "#d04040" title "10-90 %", \
     "" using 1:3 with lines lw 2 lc rgb "#a01010" title "median"

set output "battle_level.png"
set title "battle level: median and 10-90 % of the players"
set ylabel "battle level"
plot "bands.dat" using 1:5:7 with filledcurves lc rgb "#4060d0" title "10-90 %", \
     "" using 1:6 with lines lw 2 lc rgb "#102080" title "median"

set output "top_hero_level.png"
set title "top hero level: median and 10-90 % of the players"
set ylabel "hero level"
plot "bands.dat" using 1:8:10 with filledcurves lc rgb "#40a040" title "10-90 %", \
     "" using 1:9 with lines lw 2 lc rgb "#106010" title "median"

set style fill solid 0.6 border
set key off
set output "first_tier.png"
set title "minutes to the first withdrawal tier (players who reached it)"
set xlabel "game minutes"
set ylabel "players"
plot "first_tier.dat" using 1:2 with boxes lc rgb "#c08020"

set output "videos_per_yuan.png"
set title "videos watched per yuan earned, per player"
set xlabel "videos per yuan"
set ylabel "players"
plot "videos_per_yuan.dat" using 1:2 with boxes lc rgb "#8040a0"
)gp";

// Runs gnuplot on the script in dir (no shell: the folder's name is never a command).
bool RunGnuplot(const fs::path& dir, const std::string& script) {
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // Only the child changes its folder; the parent's relative paths, such as the report
        // folder itself, keep their meaning.
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        // Looks gnuplot up in PATH and returns only if it could not be started. The child must
        // then leave through _exit, or a second copy of the program would go on from here.
        execlp("gnuplot", "gnuplot", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // A gnuplot that is not installed ends as exit code 127, so it gives false just like a script
    // that failed.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Most values come from the summary, already rounded and possibly null, hence FigureText. Counts
// are read as integers directly because Summarize always sets them.
std::string Html(const PlayRunInfo& info, const Json& summary, bool plotted) {
    // These lookups are on a constant value, where a missing key is not created as null. A key
    // renamed in Summarize must be renamed here as well.
    const Json& first = summary["first_tier_minutes"];
    const Json& final = summary["at_end"];
    std::vector<std::pair<std::string, std::string>> rows = {
        {"bot", info.bot},
        {"players", std::to_string(info.players)},
        {"game minutes per player", FigureText(Figure(info.options.minutes))},
        {"seed", std::to_string(info.options.seed)},
        {"first withdrawal tier reached by",
         std::to_string(first["players"].get<int>()) + " of " + std::to_string(info.players)},
        {"minutes to the first tier (median, 10-90 %)", FigureText(first["median"]) + " (" +
                                                            FigureText(first["p10"]) + "-" +
                                                            FigureText(first["p90"]) + ")"},
        {"longest hold of one battle level (minutes, worst player)",
         FigureText(summary["longest_level"]["worst_minutes"]) + " (level " +
             std::to_string(summary["longest_level"]["worst_level"].get<int>()) + ")"},
        {"videos per yuan earned (all players)", FigureText(summary["videos_per_yuan"])},
        {"money at the end (yuan, median)", FigureText(final["money_yuan"]["median"])},
        {"top hero level at the end (median)", FigureText(final["top_hero_level"]["median"])},
        {"battle level at the end (median)", FigureText(final["battle_level"]["median"])},
        {"player level at the end (median)", FigureText(final["player_level"]["median"])},
        {"videos watched (median)", FigureText(final["videos"]["median"])},
        {"pop-ups per minute (median)", FigureText(summary["popups_per_minute"]["median"])},
        {"battle levels won in the first 5 minutes (median)",
         FigureText(summary["first_five_minutes"]["levels_won"]["median"])},
        {"defeats in the first 5 minutes (median)",
         FigureText(summary["first_five_minutes"]["defeats"]["median"])},
        {"dead ends", std::to_string(summary["dead_ends"].size())},
        {"wall seconds", FigureText(summary["wall_seconds"])},
        {"game minutes per second", FigureText(summary["game_minutes_per_second"])},
    };
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<title>Quox balance: "
        << Escape(info.bot)
        << "</title>\n<style>body{font-family:sans-serif;margin:2em;max-width:1000px}"
           "table{border-collapse:collapse}td{border:1px solid #bbb;padding:4px 10px}"
           "td:last-child{text-align:right}img{max-width:100%;margin:1em 0}</style></head>"
           "<body>\n<h1>Quox balance run: "
        << Escape(info.bot) << " bot</h1>\n<table>\n";
    for (const auto& [name, value] : rows) {
        out << "<tr><td>" << Escape(name) << "</td><td>" << Escape(value) << "</td></tr>\n";
    }
    out << "</table>\n";
    if (!summary["dead_ends"].empty()) {
        out << "<h2>Dead ends</h2>\n<ul>\n";
        // Screen names and descriptions are free text from the run, so they are escaped like the
        // table cells.
        for (const Json& dead : summary["dead_ends"]) {
            out << "<li>player " << dead["player"].get<int>() << ", minute "
                << FigureText(dead["minute"]) << ", " << Escape(dead["screen"].get<std::string>())
                << ": " << Escape(dead["what"].get<std::string>()) << "</li>\n";
        }
        out << "</ul>\n";
    }
    if (plotted) {
        // Each name is the base name of an image set by the plot script; the links are relative,
        // so the folder can be moved as a whole.
        for (const char* plot :
             {"money", "battle_level", "top_hero_level", "first_tier", "videos_per_yuan"}) {
            out << "<img src=\"" << plot << ".png\" alt=\"" << plot << "\">\n";
        }
    } else {
        out << "<p>No plots: gnuplot did not run (install gnuplot-nox).</p>\n";
    }
    out << "<p>Per player: <code>players/player_N.csv</code>; every figure: "
           "<a href=\"summary.json\">summary.json</a>.</p>\n</body></html>\n";
    return out.str();
}

}  // namespace

Json Summarize(const PlayRunInfo& info, const std::vector<PlayerRun>& runs) {
    const std::vector<double> first = FirstTierMinutes(runs);
    std::vector<double> reached;
    std::copy_if(first.begin(), first.end(), std::back_inserter(reached),
                 [](double v) { return std::isfinite(v); });
    // Two spreads are kept: over all players, and under "reached" over those who got there. For
    // 10, 20 and never, the median over all is 20, while the one over those who reached it is 15.
    Json firstTier = Spread(first);
    firstTier["players"] = static_cast<int>(reached.size());
    firstTier["reached"] = Spread(reached);

    std::map<int, int> tierPlayers;
    std::vector<double> holds;
    double worstHold = 0;
    int worstLevel = 0;
    std::vector<double> money, hero, battle, playerLevel, videos, popups, wonEarly, defeatsEarly;
    double allVideos = 0, allYuan = 0;
    double shortestDefeatGap = kInfinity;
    Json deadEnds = Json::array();
    std::map<std::string, int> screens;
    for (const PlayerRun& run : runs) {
        for (const auto& [screen, count] : run.popupsByScreen) {
            screens[screen] += count;
        }
        // Counts players per tier, not uses. A run with withdrawals of tiers 1, 1 and 2 adds one
        // to tier 1 and one to tier 2.
        std::map<int, bool> seen;
        for (const auto& [tier, minute] : run.withdrawals) {
            (void)minute;
            if (!seen[tier]) {
                seen[tier] = true;
                ++tierPlayers[tier];
            }
        }
        holds.push_back(run.longestLevelMinutes);
        // The strict comparison keeps the earlier run on a tie, and level 0 with 0 minutes remains
        // if no run held a level for any time.
        if (run.longestLevelMinutes > worstHold) {
            worstHold = run.longestLevelMinutes;
            worstLevel = run.longestLevel;
        }
        // The last sample stands for the player's state at the end. A run without samples is left
        // out of these spreads but still counts in the totals and early figures below.
        if (!run.samples.empty()) {
            const PlaySample& last = run.samples.back();
            money.push_back(static_cast<double>(last.money) / kUnitsPerYuan);
            hero.push_back(last.topHero);
            battle.push_back(last.battleLevel);
            playerLevel.push_back(last.playerLevel);
            videos.push_back(last.videos);
            // The sample's pop-up count is divided by its minute to give a rate over the run; a
            // sample at minute 0 counts as a rate of 0.
            popups.push_back(last.minute > 0 ? last.popups / last.minute : 0);
        }
        // Sums over all players, so the ratio below weights each by what they did. 10 videos for 1
        // yuan and 10 for 4 yuan give 20 / 5 = 4, not the 6.25 that averaging 10 and 2.5 would
        // give.
        allVideos += run.videos;
        allYuan += static_cast<double>(run.moneyEarned) / kUnitsPerYuan;
        wonEarly.push_back(run.levelsWonInFiveMinutes);
        defeatsEarly.push_back(static_cast<double>(std::count_if(
            run.defeatMinutes.begin(), run.defeatMinutes.end(), [](double m) { return m <= 5; })));
        // Compares neighbours, which relies on the minutes being in ascending order. If no player
        // was defeated twice, the gap stays infinite and becomes null in the summary.
        for (size_t i = 1; i < run.defeatMinutes.size(); ++i) {
            shortestDefeatGap =
                std::min(shortestDefeatGap, run.defeatMinutes[i] - run.defeatMinutes[i - 1]);
        }
        if (run.deadEnd) {
            deadEnds.push_back({{"player", run.index},
                                {"minute", Figure(run.deadEnd->minute)},
                                {"screen", run.deadEnd->screen},
                                {"what", run.deadEnd->what}});
        }
    }
    // Starts as an object so that a run without withdrawals gives an empty object, not null. JSON
    // keys are strings, so the tier ids are converted.
    Json tiers = Json::object();
    for (const auto& [tier, players] : tierPlayers) {
        tiers[std::to_string(tier)] = players;
    }
    // Uses the minutes asked for, not those in the samples. 20 players at 60 minutes in 100 wall
    // seconds give 1200 / 100 = 12 game minutes per second.
    const double playedSeconds = info.options.minutes * 60 * info.players;
    return Json{
        {"bot", info.bot},
        {"players", info.players},
        {"minutes", info.options.minutes},
        {"seed", info.options.seed},
        {"server", !info.options.server.empty()},
        {"audit", info.options.audit},
        {"jobs", info.jobs},
        {"first_tier_minutes", firstTier},
        {"players_per_tier", tiers},
        {"longest_level",
         {{"worst_minutes", Figure(worstHold)},
          {"worst_level", worstLevel},
          {"minutes", Spread(holds)}}},
        {"videos_per_yuan", Figure(allYuan > 0 ? allVideos / allYuan : std::nan(""))},
        {"at_end",
         {{"money_yuan", Spread(money)},
          {"top_hero_level", Spread(hero)},
          {"battle_level", Spread(battle)},
          {"player_level", Spread(playerLevel)},
          {"videos", Spread(videos)}}},
        {"popups_per_minute", Spread(popups)},
        {"popups_by_screen", screens},
        {"first_five_minutes",
         {{"levels_won", Spread(wonEarly)},
          {"defeats", Spread(defeatsEarly)},
          {"shortest_minutes_between_defeats", Figure(shortestDefeatGap)}}},
        {"dead_ends", deadEnds},
        {"wall_seconds", Figure(info.wallSeconds)},
        {"game_minutes_per_second",
         Figure(info.wallSeconds > 0 ? playedSeconds / 60 / info.wallSeconds : std::nan(""))},
    };
}

// Values are stored unrounded, unlike in the summary, so that a run that came from a worker gives
// the same figures as one played in this process.
Json RunToJson(const PlayerRun& run) {
    Json samples = Json::array();
    for (const PlaySample& s : run.samples) {
        // Samples are stored as plain arrays without names, so this order must match the indices
        // in RunFromJson. A new field needs a change in both places.
        samples.push_back({s.minute, s.money, s.adCoin, s.topHero, s.battleLevel, s.playerLevel,
                           s.energy, s.videos, s.withdrawals, s.popups});
    }
    Json withdrawals = Json::array();
    // The prices are read with the index of the withdrawals, so both lists must have the same
    // length and order.
    for (size_t i = 0; i < run.withdrawals.size(); ++i) {
        withdrawals.push_back(
            {run.withdrawals[i].first, run.withdrawals[i].second, run.withdrawalPrices[i]});
    }
    Json json{{"index", run.index},
              {"samples", samples},
              {"withdrawals", withdrawals},
              {"defeats", run.defeatMinutes},
              {"longestLevel", run.longestLevel},
              {"longestLevelMinutes", run.longestLevelMinutes},
              {"levelsWonInFiveMinutes", run.levelsWonInFiveMinutes},
              {"popupsByScreen", run.popupsByScreen},
              {"moneyEarned", run.moneyEarned},
              {"videos", run.videos}};
    // The key is written only for a run that met a dead end; RunFromJson takes its absence to mean
    // that there was none.
    if (run.deadEnd) {
        json["deadEnd"] = {run.deadEnd->minute, run.deadEnd->screen, run.deadEnd->what};
    }
    return json;
}

// Expects exactly what RunToJson wrote: a missing top-level key or a value of the wrong type
// throws instead of leaving a default.
PlayerRun RunFromJson(const Json& json) {
    PlayerRun run;
    run.index = json.at("index").get<int>();
    for (const Json& s : json.at("samples")) {
        run.samples.push_back({s[0].get<double>(), s[1].get<int64_t>(), s[2].get<int>(),
                               s[3].get<int>(), s[4].get<int>(), s[5].get<int>(), s[6].get<int>(),
                               s[7].get<int>(), s[8].get<int>(), s[9].get<int>()});
    }
    for (const Json& w : json.at("withdrawals")) {
        // Each triple is split again into the two parallel lists, which keeps them equally long.
        run.withdrawals.emplace_back(w[0].get<int>(), w[1].get<double>());
        run.withdrawalPrices.push_back(w[2].get<int>());
    }
    run.defeatMinutes = json.at("defeats").get<std::vector<double>>();
    run.longestLevel = json.at("longestLevel").get<int>();
    run.longestLevelMinutes = json.at("longestLevelMinutes").get<double>();
    run.levelsWonInFiveMinutes = json.at("levelsWonInFiveMinutes").get<int>();
    run.popupsByScreen = json.at("popupsByScreen").get<std::map<std::string, int>>();
    run.moneyEarned = json.at("moneyEarned").get<int64_t>();
    run.videos = json.at("videos").get<int>();
    if (json.contains("deadEnd")) {
        const Json& d = json["deadEnd"];
        run.deadEnd = DeadEnd{d[0].get<double>(), d[1].get<std::string>(), d[2].get<std::string>()};
    }
    return run;
}

// Stops at the first failure with error set; files already written stay in the folder.
bool WriteReport(const std::string& dir, const PlayRunInfo& info,
                 const std::vector<PlayerRun>& runs, std::string* error) {
    const fs::path root(dir);
    std::error_code code;
    fs::create_directories(root / "players", code);
    if (code) {
        *error = "cannot create " + (root / "players").string() + ": " + code.message();
        return false;
    }
    for (const PlayerRun& run : runs) {
        char name[32];
        // Padded to four digits so that names sort by player: index 7 gives player_0007.csv.
        // Larger indices simply get longer names.
        std::snprintf(name, sizeof name, "player_%04d.csv", run.index);
        if (!WriteFile(root / "players" / name, Csv(run), error)) {
            return false;
        }
    }
    const Json summary = Summarize(info, runs);
    std::vector<double> first = FirstTierMinutes(runs), perYuan;
    for (const PlayerRun& run : runs) {
        perYuan.push_back(VideosPerYuan(run));
    }
    // The chain stops at the first file that fails, so error describes that one. All data files
    // and the script must be in place before gnuplot starts below.
    if (!WriteFile(root / "summary.json", summary.dump(2) + "\n", error) ||
        !WriteFile(root / "bands.dat", Bands(info, runs), error) ||
        !WriteFile(root / "first_tier.dat", Histogram(first), error) ||
        !WriteFile(root / "videos_per_yuan.dat", Histogram(perYuan), error) ||
        !WriteFile(root / "plots.gp", kPlots, error)) {
        return false;
    }
    // Missing plots do not fail the report: the result only decides whether the page shows the
    // images or a note.
    const bool plotted = RunGnuplot(root, "plots.gp");
    return WriteFile(root / "index.html", Html(info, summary, plotted), error);
}

}  // namespace quox::sim
