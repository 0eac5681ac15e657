// quox-sim play: bots play the real game headless, many players in parallel processes, and
// a report with plots comes out (docs/balance.md).

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "BotPlayer.h"
#include "PlayReport.h"
#include "SimCommand.h"

namespace fs = std::filesystem;

namespace quox::sim {

namespace {

// CLI11 writes parsed flags straight into these fields. The two preludes differ: this struct's
// prelude is the path given on the command line, while play.prelude holds the lines read from that
// file by the callback.
struct PlayCommandOptions {
    PlayOptions play;
    int players = 1;
    int jobs = 1;
    std::string bot = "greedy";
    std::string report;
    std::string prelude;
};

// The progress bar on stderr: players done, game minutes played and their pace.
class Progress {
public:
    explicit Progress(int players) : _players(players) {}
    void Minute() {
        ++_minutes;
        Draw(false);
    }
    void PlayerDone() {
        ++_done;
        Draw(false);
    }
    void Finish() {
        Draw(true);
        std::cerr << "\n";
    }

private:
    // Minute and PlayerDone call this for each progress byte or callback, so redraws are limited
    // to one per 200 ms. Counts still advance between redraws, and Finish forces a last draw so
    // that the final line shows the full totals.
    void Draw(bool force) {
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - _drawn < std::chrono::milliseconds(200)) {
            return;
        }
        _drawn = now;
        const double seconds = std::chrono::duration<double>(now - _start).count();
        constexpr int kWidth = 30;
        // Integer division rounds down: with 7 of 20 players done, 30 * 7 / 20 gives 10 filled
        // cells. Zero players shows a full bar instead of dividing by zero.
        const int filled = _players > 0 ? kWidth * _done / _players : kWidth;
        char line[160];
        // The leading carriage return moves back to the start of the line, so each draw overwrites
        // the one before. The write is bounded by the buffer's size.
        std::snprintf(line, sizeof line, "\r[%s%s] %d/%d players  %ld game min  %.0f game min/s ",
                      std::string(static_cast<size_t>(filled), '#').c_str(),
                      std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), _done,
                      _players, _minutes,
                      seconds > 0 ? static_cast<double>(_minutes) / seconds : 0.0);
        std::cerr << line << std::flush;
    }

    int _players;
    int _done = 0;
    long _minutes = 0;
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point _drawn{};
};

// Plays the players of one worker (every jobs-th from first); each result is written as
// JSON into workDir, and a byte on the progress pipe tells each minute ('m') and player ('d').
void PlayWorker(const BotStyle& style, const PlayCommandOptions& options, int first,
                const fs::path& workDir, int progress) {
    // Workers share no queue; the stride alone splits the players. With 8 players and 3 jobs,
    // worker 0 plays 0, 3, 6, worker 1 plays 1, 4, 7 and worker 2 plays 2, 5, so no index is
    // played twice.
    for (int i = first; i < options.players; i += options.jobs) {
        const PlayerRun run = PlayOne(style, options.play, i, [progress] {
            [[maybe_unused]] const ssize_t n = write(progress, "m", 1);
        });
        // The temporary stream is closed at the end of this statement, so the result is in its
        // file before the 'd' byte announces the player as done.
        std::ofstream(workDir / (std::to_string(i) + ".json")) << RunToJson(run).dump();
        [[maybe_unused]] const ssize_t n = write(progress, "d", 1);
    }
}

// Plays every player on jobs worker processes and collects their runs in index order.
std::vector<PlayerRun> PlayInWorkers(const BotStyle& style, const PlayCommandOptions& options,
                                     Progress& progress) {
    // mkdtemp replaces the XXXXXX in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "quox-play-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a work folder in " +
                                 fs::temp_directory_path().string());
    }
    const fs::path workDir(pattern);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        throw std::runtime_error("cannot open the progress pipe");
    }
    std::vector<pid_t> workers;
    // Stops at the number of players, so that a large --jobs starts no worker without a player to
    // play.
    for (int w = 0; w < options.jobs && w < options.players; ++w) {
        // A failed fork adds no worker and is not reported here. The players of that stride then
        // have no result file, which the collecting loop below turns into a failure.
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            PlayWorker(style, options, w, workDir, pipeEnds[1]);
            close(pipeEnds[1]);
            // _exit ends the child without running the exit handlers or flushing the stdio buffers
            // it inherited from the parent, which would otherwise happen once more in each worker.
            _exit(0);
        }
        if (child > 0) {
            workers.push_back(child);
        }
    }
    // The parent must give up its own write end before reading. A pipe reports its end only when
    // no process holds a write end, so the loop below would otherwise wait forever.
    close(pipeEnds[1]);
    char bytes[256];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], bytes, sizeof bytes);
        if (n <= 0) {
            break;  // every worker closed its end
        }
        // One read may return bytes of several workers mixed together. Each message is a single
        // byte that names no player, so neither order nor framing matters.
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] == 'm') {
                progress.Minute();
            } else {
                progress.PlayerDone();
            }
        }
    }
    close(pipeEnds[0]);
    // A worker succeeds only if it exits normally with status 0; death by a signal counts as a
    // failure too. No worker at all means that every fork failed.
    bool failed = workers.empty();
    for (const pid_t worker : workers) {
        int status = 0;
        failed = failed || waitpid(worker, &status, 0) != worker || !WIFEXITED(status) ||
                 WEXITSTATUS(status) != 0;
    }
    std::vector<PlayerRun> runs;
    // Reading by index makes the order of runs independent of which worker finished first, and the
    // same as in a run with one job.
    for (int i = 0; i < options.players; ++i) {
        std::ifstream in(workDir / (std::to_string(i) + ".json"));
        // With exceptions turned off, a missing, empty or cut-off file gives a discarded value.
        // The loop can then go on and count how many players did come back.
        Json json = Json::parse(in, nullptr, false);
        if (json.is_discarded()) {
            failed = true;
            continue;
        }
        runs.push_back(RunFromJson(json));
    }
    std::error_code ignored;
    // The folder is removed before the failure is thrown, so it goes in both cases. The error code
    // overload keeps a failed removal from throwing and hiding the result.
    fs::remove_all(workDir, ignored);
    // Partial results are not returned: one missing player fails the whole command, so the
    // report's figures never cover fewer players than were asked for.
    if (failed) {
        throw std::runtime_error("a worker process failed; " + std::to_string(runs.size()) +
                                 " of " + std::to_string(options.players) + " players came back");
    }
    return runs;
}

void RegisterPlay(CLI::App& app) {
    // The options are bound by reference to the fields of this object, and parsing happens after
    // this function has returned. The callback's copy of the shared pointer keeps the object alive
    // until then.
    auto options = std::make_shared<PlayCommandOptions>();
    std::vector<std::string> bots;
    for (const BotStyle& style : BotStyles()) {
        bots.push_back(style.name);
    }
    CLI::App* play = app.add_subcommand(
        "play",
        "bots play the real game headless and a balance report is written; exit 0, 1 when a "
        "bot met a dead end");
    play->add_option("--minutes", options->play.minutes, "game minutes per player")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    play->add_option("--players", options->players, "players")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    play->add_option("--bot", options->bot, "how the bots play")
        ->check(CLI::IsMember(bots))
        ->capture_default_str();
    play->add_option("--seed", options->play.seed, "player i plays on seed × 1000 + i")
        ->capture_default_str();
    play->add_option("--jobs", options->jobs, "players played at once, each in a process")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    play->add_option("--tables", options->play.tables,
                     "a folder of tables (NAME.json, Text.txt) played instead of the shipped ones")
        ->check(CLI::ExistingDirectory);
    play->add_flag("--audit", options->play.audit, "play the audit game");
    play->add_option("--server", options->play.server,
                     "a quox-server URL to play against (withdrawals go through it)");
    play->add_option("--report", options->report, "the folder the report is written to");
    play->add_option("--prelude", options->prelude,
                     "a scenario script run once the game is open, before each bot plays")
        ->check(CLI::ExistingFile);
    // Exit codes: 2 when the report folder, the play or the report itself fails, 1 when the run
    // completed but a bot met a dead end, 0 otherwise.
    play->callback([options] {
        // The pointer is not null here: --bot accepts only names taken from BotStyles, and the
        // default is one of them.
        const BotStyle& style = *FindBotStyle(options->bot);
        if (!options->play.server.empty() && !options->play.server.starts_with("http://") &&
            !options->play.server.starts_with("https://")) {
            throw CLI::ValidationError("--server", "expected an http:// or https:// URL");
        }
        if (!options->prelude.empty()) {
            std::ifstream in(options->prelude);
            for (std::string line; std::getline(in, line);) {
                // Blank lines and lines whose first visible character is # are dropped, and
                // leading blanks are cut from the others. Trailing characters stay as they are.
                const size_t start = line.find_first_not_of(" \t\r");
                if (start != std::string::npos && line[start] != '#') {
                    options->play.prelude.push_back(line.substr(start));
                }
            }
            // A bare file name has an empty parent path, which becomes "." below;
            // "scripts/start.txt" gives "scripts".
            options->play.baseDir = fs::path(options->prelude).parent_path().string();
            if (options->play.baseDir.empty()) {
                options->play.baseDir = ".";
            }
        }
        if (!options->report.empty()) {
            // A folder that cannot be made fails now, not after the whole run.
            std::error_code code;
            fs::create_directories(options->report, code);
            if (code) {
                std::cerr << "quox-sim play: cannot create " << options->report << ": "
                          << code.message() << "\n";
                throw CLI::RuntimeError(2);
            }
        }
        Progress progress(options->players);
        const auto start = std::chrono::steady_clock::now();
        std::vector<PlayerRun> runs;
        try {
            // A single job plays in this process, without fork, pipe or work folder. The runs go
            // directly into the vector instead of through JSON, so both paths must deliver the
            // same fields.
            if (options->jobs == 1) {
                for (int i = 0; i < options->players; ++i) {
                    runs.push_back(
                        PlayOne(style, options->play, i, [&progress] { progress.Minute(); }));
                    progress.PlayerDone();
                }
            } else {
                runs = PlayInWorkers(style, *options, progress);
            }
        } catch (const std::exception& e) {
            std::cerr << "\nquox-sim play: " << e.what() << "\n";
            throw CLI::RuntimeError(2);
        }
        progress.Finish();
        PlayRunInfo info{
            options->bot, options->play, options->players, options->jobs,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
        const Json summary = Summarize(info, runs);
        if (!options->report.empty()) {
            std::string error;
            if (!WriteReport(options->report, info, runs, &error)) {
                std::cerr << "quox-sim play: " << error << "\n";
                throw CLI::RuntimeError(2);
            }
            std::cout << "report: " << (fs::path(options->report) / "index.html").string() << "\n";
        }
        // dump prints null when there is no finite median, for example when most players never
        // reached a tier; reading the value as a double would throw there.
        std::cout << "first tier (median minutes): "
                  << summary["first_tier_minutes"]["median"].dump() << ", reached by "
                  << summary["first_tier_minutes"]["players"].get<int>() << " of "
                  << options->players << " players\n";
        for (const Json& dead : summary["dead_ends"]) {
            std::cout << "dead end: player " << dead["player"].get<int>() << " at minute "
                      << dead["minute"].dump() << " on " << dead["screen"].get<std::string>()
                      << ": " << dead["what"].get<std::string>() << "\n";
        }
        // Thrown last, so a run with dead ends still writes its report and lists each of them
        // before it exits with 1.
        if (!summary["dead_ends"].empty()) {
            throw CLI::RuntimeError(1);
        }
    });
}

}  // namespace

QUOX_SIM_COMMAND("play", RegisterPlay);

}  // namespace quox::sim
