// The headless game (quox-sim on a scenario of play: buys, merges, sales and their money
// claimed, on an SQLite store file) killed with SIGKILL at random moments, again and again.
// After each kill the store's player record is complete (it deciphers and reads as a record
// with its identity) and it is the last save the script printed or one the game made after it:
// no hero and no money lost or doubled. The script prints the stored record after every
// command; an uninterrupted run of the same script (the game is deterministic on its seed and
// manual clock) gives every record the game saves, in order.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Settings.h"
#include "save/Cryption.h"
#include "save/PlayerData.h"
#include "server/ServerProcess.h"
#include "soak/KillRounds.h"

namespace quox::server_test {
namespace {

constexpr const char* kPrinted = "store Player_Quox = ";

// The play: buys, drags between cells (merges where the levels match, else moves and swaps),
// sales with their money pop-up collected, each followed by the stored record.
std::string Scenario(const std::string& store) {
    std::ostringstream script;
    script << "clock 2026-03-10 09:30:00\nseed 11\nstore " << store << "\n"
           << "table Player_Quox " << QUOX_SOURCE_DIR << "/tests/scenarios/data/main_player.txt\n"
           << "main\n";
    auto saved = [&script](const std::string& line) {
        script << line << "\nprint store Player_Quox\n";
    };
    for (int cycle = 0; cycle < 15; ++cycle) {
        for (int i = 0; i < 4; ++i) {
            saved("click PackageGrid/BuyBtn");
        }
        for (int from = 0; from < 8; from += 2) {
            saved("drag PackageGrid/" + std::to_string(from) + " PackageGrid/" +
                  std::to_string(from + 1));
            saved("tick 0.6");
            saved("home");
        }
        saved("drag PackageGrid/" + std::to_string(cycle % 4 * 2 + 1) + " PackageGrid/SellObj");
        saved("tick 2.6");
        saved("click ui_getmoney/GetBtn");
        saved("home");
    }
    return script.str();
}

// What a run printed: the stored record after each command (whole lines only: the kill
// may cut the last one).
std::vector<std::string> Printed(const std::string& out) {
    std::vector<std::string> records;
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = out.substr(at, end - at);
        if (line.rfind(kPrinted, 0) == 0) {
            records.push_back(line.substr(std::char_traits<char>::length(kPrinted)));
        }
    }
    return records;
}

// A record's money and heroes (levels, wherever they stand), or none when it does not read.
struct Facts {
    int64_t money = 0;
    std::multiset<std::string> heroes;
    bool operator==(const Facts&) const = default;
};
std::optional<Facts> Read(const std::string& stored) {
    Cryption cipher(Settings::Get("SaveCipherKey").value_or(""));
    std::optional<std::string> text = cipher.ConductDecrypt(stored);
    std::optional<PlayerData> player = text ? FromJsonText<PlayerData>(*text) : std::nullopt;
    if (!player || !player->HasIdentity()) {
        return std::nullopt;
    }
    Facts facts;
    facts.money = player->Money;
    for (const PackageData& cell : player->ItemDatas) {
        if (cell.itemData.ItemType == ItemType::Item) {
            facts.heroes.insert(std::to_string(cell.itemData.Level));
        }
    }
    return facts;
}

// Runs quox-sim on the script; killed after killAfter seconds when that is not negative.
struct SimRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
SimRun RunSim(const TempDir& dir, const std::string& script, double killAfter) {
    const std::vector<std::string> args{QUOX_BINARY_DIR "/quox-sim", "script", script};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string outPath = dir.File("sim.out");
    const std::string errPath = dir.File("sim.err");
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> argv = detail::Argv(args);
    pid_t pid = 0;
    SimRun run;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        run.err = "cannot start quox-sim";
        return run;
    }
    if (killAfter >= 0) {
        run.exitCode = detail::WaitFor(pid, killAfter);
        if (run.exitCode == -1) {
            kill(pid, SIGKILL);
            run.exitCode = detail::WaitFor(pid, 10);
        }
    } else {
        run.exitCode = detail::WaitFor(pid, 60);
        if (run.exitCode == -1) {
            kill(pid, SIGKILL);
            detail::WaitFor(pid, 10);
        }
    }
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    return run;
}

TEST(GameKillTest, KilledInPlayTheStoreHoldsTheLastSaveSeenOrALaterOne) {
    TempDir dir;
    const std::string script = dir.Write("play.txt", Scenario("game.db"));

    // The uninterrupted run, three times: every record in order (the same each time), and
    // how long the play lasts at the quickest (a busy machine slows some runs).
    std::vector<std::string> records;
    double length = 1e9;
    for (int run = 0; run < 3; ++run) {
        std::filesystem::remove(dir.File("game.db"));
        const auto started = std::chrono::steady_clock::now();
        const SimRun whole = RunSim(dir, script, -1);
        length = std::min(length, std::chrono::duration<double>(
                                      std::chrono::steady_clock::now() - started)
                                      .count());
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        ASSERT_TRUE(run == 0 || Printed(whole.out) == records) << "the play is not repeatable";
        records = Printed(whole.out);
    }
    ASSERT_GT(records.size(), 50u);
    std::vector<Facts> facts;
    for (const std::string& record : records) {
        std::optional<Facts> read = Read(record);
        ASSERT_TRUE(read) << "the uninterrupted run saved an unreadable record";
        facts.push_back(*read);
    }
    // The play changes both the money and the heroes.
    EXPECT_GT(facts.back().money, facts.front().money);
    EXPECT_NE(facts.back().heroes, facts.front().heroes);

    const int rounds = soak_test::KillRounds(40, 200);
    std::mt19937 random(7);
    // Most moments fall in the play, a few in the start-up before it.
    std::uniform_real_distribution<double> moment(length * 0.2, length * 0.9);
    std::map<std::string, int> outcomes;
    for (int round = 0; round < rounds; ++round) {
        std::filesystem::remove(dir.File("game.db"));
        std::filesystem::remove(dir.File("game.db-wal"));
        std::filesystem::remove(dir.File("game.db-shm"));
        const SimRun killed = RunSim(dir, script, moment(random));
        const std::vector<std::string> seen = Printed(killed.out);
        ASSERT_LE(seen.size(), records.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            ASSERT_TRUE(seen[i] == records[i]) << "round " << round << ": the runs differ at " << i;
        }
        if (killed.exitCode == 0) {
            ++outcomes["finished"];
            continue;
        }
        ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.err;
        std::unique_ptr<SqliteStore> store = SqliteStore::Open(dir.File("game.db"));
        ASSERT_TRUE(store) << "round " << round << ": the store does not open";
        const std::optional<std::string> stored = store->GetString("Player_Quox");
        if (seen.empty() && !stored) {
            ++outcomes["before any save"];
            continue;
        }
        ASSERT_TRUE(stored) << "round " << round << ": a save was seen, none is stored";
        const std::optional<Facts> loaded = Read(*stored);
        ASSERT_TRUE(loaded) << "round " << round << ": the stored record does not read";
        // The last record seen, or one the game saved after it (the kill may come after a
        // save and before its line was written).
        const size_t from = seen.empty() ? 0 : seen.size() - 1;
        const auto exact = std::find(records.begin() + static_cast<long>(from), records.end(),
                                     *stored);
        if (exact != records.end()) {
            ++outcomes[exact == records.begin() + static_cast<long>(from) ? "last seen"
                                                                          : "later save"];
            continue;
        }
        // A save between two printed ones (a command that saves twice): its money between
        // theirs, its heroes those of one of them.
        bool between = false;
        for (size_t j = from; j + 1 < facts.size() && !between; ++j) {
            between = loaded->money >= std::min(facts[j].money, facts[j + 1].money) &&
                      loaded->money <= std::max(facts[j].money, facts[j + 1].money) &&
                      (loaded->heroes == facts[j].heroes || loaded->heroes == facts[j + 1].heroes);
        }
        if (seen.empty() && !between) {
            // Killed before the first line: the imported record or the first loads' saves.
            between = Read(ReadWholeFile(QUOX_SOURCE_DIR "/tests/scenarios/data/main_player.txt"))
                          ->heroes == loaded->heroes;
        }
        EXPECT_TRUE(between) << "round " << round << ": money " << loaded->money
                             << " after the last seen record " << from;
        ++outcomes["between saves"];
    }
    std::string summary;
    for (const auto& [outcome, count] : outcomes) {
        summary += outcome + ": " + std::to_string(count) + ", ";
    }
    std::printf("%d kills of a %.1f s play: %s\n", rounds, length, summary.c_str());
}

}  // namespace
}  // namespace quox::server_test
