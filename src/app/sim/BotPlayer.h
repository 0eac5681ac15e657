#pragma once
// The bots of `quox-sim play`: players that play the real game headless through the
// scenario runner. A bot reads the screen and the player record as a player reads the
// display, and acts only as a player does, with the runner's click and drag commands on the
// real screens' nodes. A button that does nothing or a pop-up it cannot get past stops the
// bot and is reported as a dead end with the screen's name.
//
// Screens the bot knows (the reward pop-ups, the sign-in, the roulette, the tips page, the
// withdrawal screen) it answers: a video button when its style watches videos, else a free
// take, each button once per visit, then the close button. Any other screen it closes
// through its close button; a screen without one is a dead end.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quox::sim {

// How a bot plays.
struct BotStyle {
    std::string name;
    std::string description;
    bool watchesVideos = true;  // presses video buttons (and buys on empty energy for a refill)
    bool opensFeatures = true;  // opens the side buttons that show a red point
    bool playsBoard = true;     // buys, merges, sells and opens red bags
    // A session of sessionMinutes[0]–[1] minutes, then awayHours[0]–[1] hours with the game
    // closed; 0 minutes: one session over the whole run.
    double sessionMinutes[2] = {0, 0};
    double awayHours[2] = {0, 0};
};

// Every bot, by name: greedy, noads, casual, idle.
const std::vector<BotStyle>& BotStyles();
// The bot of that name, or none.
const BotStyle* FindBotStyle(std::string_view name);

// What one run plays.
struct PlayOptions {
    double minutes = 60;  // game time per player (time in sessions; away time not counted)
    uint64_t seed = 1;    // player i plays on seed × 1000 + i
    std::string tables;   // a folder of tables to play instead of the shipped ones
    bool audit = false;   // play the audit game
    std::string server;   // a quox-server URL to play against; empty: offline
    // Scenario lines run once the game is open, before the bot plays (a clock, a stored
    // player, a screen to start on); files they name are found from baseDir.
    std::vector<std::string> prelude;
    std::string baseDir = ".";
    float frameSeconds = 1.0f / 30;  // the length of one frame
    double sampleSeconds = 30;       // game seconds between two rows of the time series
};

// One row of a player's time series.
struct PlaySample {
    double minute = 0;
    int64_t money = 0;  // 1/10000 yuan, less the withdrawals reached
    int adCoin = 0;
    int topHero = 0;
    int battleLevel = 0;
    int playerLevel = 0;
    int energy = 0;
    int videos = 0;
    int withdrawals = 0;  // tier uses reached (offline) or granted (with a server)
    int popups = 0;
};

// A place the bot could not get past.
struct DeadEnd {
    double minute = 0;
    std::string screen;  // the screen's name, "MainPage" for the main screen
    std::string what;
};

// What one player did.
struct PlayerRun {
    int index = 0;
    std::vector<PlaySample> samples;
    // The minute of each withdrawal reached, in order (tier id and minute).
    std::vector<std::pair<int, double>> withdrawals;
    // Ad coins of the price of each withdrawal reached, in the same order.
    std::vector<int> withdrawalPrices;
    std::vector<double> defeatMinutes;
    // The battle level that held the player longest and for how many minutes.
    int longestLevel = 0;
    double longestLevelMinutes = 0;
    // The highest battle level won in the first five minutes, and the defeats in them.
    int levelsWonInFiveMinutes = 0;
    // How often each screen opened.
    std::map<std::string, int> popupsByScreen;
    int64_t moneyEarned = 0;  // 1/10000 yuan, withdrawals included
    int videos = 0;
    std::optional<DeadEnd> deadEnd;
};

// Plays player index; onMinute (may be empty) runs after each game minute played.
PlayerRun PlayOne(const BotStyle& style, const PlayOptions& options, int index,
                  const std::function<void()>& onMinute);

}  // namespace quox::sim
