#pragma once
// Plays a scenario script against the real game (docs/scenarios.md): one command per line,
// '#' starts a comment line. A failed expect stops the run with the line, the expression,
// the wanted and the actual value; a line it cannot read stops it with the line and what
// was expected.

#include <chrono>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Geometry.h"
#include "platform/Log.h"

namespace quox {
class Game;
class IKeyValueStore;
class SilentAudio;
class World;
class Node;
}  // namespace quox

namespace quox::sim {

class ScriptHost;
struct ExpectParts;

class ScriptRunner {
public:
    // Exit codes of a run.
    static constexpr int kPassed = 0;
    static constexpr int kExpectFailed = 1;
    static constexpr int kScriptError = 2;
    // The frame length of tick without DT, and of the frames other commands run.
    static constexpr float kDefaultDt = 1.0f / 60;
    // How long `boot` runs frames at most before it hands back to the script.
    static constexpr float kBootLimitSeconds = 30;
    // How long one frame waits in real time for the answers of requests in flight.
    static constexpr std::chrono::seconds kNetworkWaitLimit{15};

    // Writes print output to out and failures to err; echoes the game's log lines to err
    // when verbose.
    ScriptRunner(std::ostream& out, std::ostream& err, bool verbose = false);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs the script file; files named by its commands are found next to it.
    int RunFile(const std::string& path);
    // Runs script text; name labels the messages, baseDir resolves the files it names.
    int Run(std::string_view text, const std::string& name, const std::string& baseDir);
    // Runs one command line as a script line does (the bots of `quox-sim play` speak the
    // same commands); the exit code of the line, with message set unless it passed.
    int RunLine(std::string_view line, std::string* message);
    // Where the files named by RunLine's commands are found (the current folder by default).
    void SetBaseDir(std::string dir) { _baseDir = std::move(dir); }
    // Before the game starts: every request fails at once with no connection (a game that
    // plays offline instead of waiting for a server that is not there).
    void PlayOffline() { _offline = true; }
    // The game once a command started it, else none (read by the bots; they act through
    // RunLine only).
    Game* GetGame() { return _game.get(); }
    // Game seconds run by frames so far, over every launch.
    double GameSeconds() const { return _gameSeconds; }
    // The host of the game running now.
    const ScriptHost& Host() const { return *_host; }

private:
    // The outcome of one command.
    struct Outcome {
        int code = kPassed;
        std::string message;  // for a script error or a failed expect
    };
    // Splits a line into the command word and the rest.
    Outcome Execute(std::string_view line);
    // Execute, with what the game throws turned into a script error.
    Outcome Guarded(std::string_view line);
    Outcome Error(std::string message) const { return {kScriptError, std::move(message)}; }

    Outcome CommandClock(std::string_view rest);
    Outcome CommandSeed(std::string_view rest);
    Outcome CommandStore(std::string_view rest);
    Outcome CommandTable(std::string_view rest);
    Outcome CommandHost(std::string_view rest);
    Outcome CommandServer(std::string_view rest);
    Outcome CommandBoot(std::string_view rest);
    Outcome CommandMain(std::string_view rest);
    Outcome CommandTick(std::string_view rest);
    Outcome CommandClick(std::string_view rest);
    Outcome CommandDrag(std::string_view rest);
    Outcome CommandPress(std::string_view rest);
    Outcome CommandMove(std::string_view rest);
    Outcome CommandRelease(std::string_view rest);
    Outcome CommandRestart(std::string_view rest);
    Outcome CommandLet(std::string_view rest);
    Outcome CommandType(std::string_view rest);
    Outcome CommandExpect(std::string_view rest);
    Outcome CommandPrint(std::string_view rest);
    Outcome CommandSnapshot(std::string_view rest);
    Outcome CommandShow(std::string_view rest);
    Outcome CommandClose(std::string_view rest);
    Outcome CommandHome(std::string_view rest);
    Outcome CommandToast(std::string_view rest);
    Outcome CommandVideo(std::string_view rest);
    Outcome CommandFullScreen(std::string_view rest);
    Outcome CommandWLogin(std::string_view rest);
    Outcome CommandGuide(std::string_view rest);

    // The value of an expression, or none with error set.
    std::optional<std::string> Evaluate(std::string_view expr, std::string* error);
    std::optional<std::string> EvaluateRecord(std::string_view expr, std::string* error);
    std::optional<std::string> EvaluateNode(std::string_view rest, std::string* error);
    std::optional<std::string> EvaluateCell(std::string_view rest, std::string* error);
    std::optional<std::string> EvaluateLane(std::string_view rest, std::string* error);
    // Whether "EXPR OP VALUE" holds now; none (error says why) when it cannot be checked.
    // actual receives the value of EXPR.
    std::optional<bool> Check(const ExpectParts& parts, std::string* actual,
                              std::string* error);
    // The node of a path of names: a screen name or a node under the scene or persistent
    // roots, then each further segment the first descendant of that name.
    Node* Resolve(std::string_view path);

    // Starts the game on the store and host set up so far (once).
    void EnsureGame();
    // Opens the boot scene and runs frames until it hands back (see `boot`).
    void RunBoot();
    // Opens the game scene directly and runs one frame (see `main`).
    void RunMain();
    // Runs one frame: wall and game time advance by dt.
    void Frame(float dt);
    // The pointer goes down at / moves to / goes up at world point, then a frame runs.
    void PointerDown(Vec2 world);
    void PointerMove(Vec2 world);
    void PointerUp(Vec2 world);
    // The visible node at path, or none with error set.
    Node* VisibleNode(std::string_view path, std::string* error);
    // A press and release at the centre of node, then a frame.
    void Tap(Node& node);
    // A path relative to the script's folder (absolute paths stay).
    std::string FromScript(std::string_view path) const;

    std::ostream& _out;
    std::ostream& _err;
    ManualClock _clock;
    LogCapture _log;
    std::string _name;
    std::string _baseDir;
    int _lineNumber = 0;

    std::unique_ptr<ScriptHost> _hostOwned;  // until the game takes it
    ScriptHost* _host = nullptr;
    // The store outlives every launch of the game; each launch borrows it.
    std::unique_ptr<IKeyValueStore> _storeOwned;
    IKeyValueStore* _store = nullptr;
    SilentAudio* _audio = nullptr;
    std::unique_ptr<Game> _game;
    std::string _serverUrl;
    bool _offline = false;
    double _gameSeconds = 0;
    std::vector<int> _rewards;  // ad types of the videos whose reward ran
    // How the game was last opened, so that a restart opens it the same way.
    enum class Entry { None, Boot, Main };
    Entry _entry = Entry::None;
    // The pointer held by press until release, and where it is.
    bool _pressed = false;
    Vec2 _pointer;
    std::map<std::string, std::string> _variables;  // set by let
};

}  // namespace quox::sim
