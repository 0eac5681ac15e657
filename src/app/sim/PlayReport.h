#pragma once
// The report of a `quox-sim play` run: the figures over every player (summary.json), one CSV
// time series per player, plots made with gnuplot (median and 10–90 % bands of money, battle
// level and top hero level against time, histograms of the minutes to the first withdrawal
// tier and of the videos per yuan) and an index.html that shows them with the key figures.

#include <string>
#include <vector>

#include "BotPlayer.h"
#include "platform/JsonRecord.h"

namespace quox::sim {

// What a run played and how long it took.
struct PlayRunInfo {
    std::string bot;
    PlayOptions options;
    int players = 0;
    int jobs = 1;
    double wallSeconds = 0;
};

// The figures over the players (what summary.json holds).
Json Summarize(const PlayRunInfo& info, const std::vector<PlayerRun>& runs);

// A player's run as JSON and back (how worker processes hand their players over).
Json RunToJson(const PlayerRun& run);
PlayerRun RunFromJson(const Json& json);

// Writes the whole report into dir (created when missing); false with error set when a file
// cannot be written. Plots need gnuplot on the PATH; without it the report says so and the
// rest is written.
bool WriteReport(const std::string& dir, const PlayRunInfo& info,
                 const std::vector<PlayerRun>& runs, std::string* error);

}  // namespace quox::sim
