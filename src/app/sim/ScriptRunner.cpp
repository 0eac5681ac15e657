/*
 * Runs scenario scripts against a real Game, one line at a time. Run splits the text and passes
 * each line through Guarded to Execute, which picks a handler by the first word; expect, let and
 * print read the game's state as text through Evaluate. The game starts on first need in
 * EnsureGame and advances through Frame, which moves the scripted clock and the game together. The
 * runner keeps the store, variables and rewards itself, so they survive a restart, while host and
 * audio are reached through raw pointers once the game owns them.
 */
#include "ScriptRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "ScriptHost.h"
#include "ScriptText.h"
#include "app/Game.h"
#include "battle/BattleManager.h"
#include "battle/Bullet.h"
#include "battle/BulletPool.h"
#include "battle/Enemy.h"
#include "battle/Hero.h"
#include "core/SceneLoader.h"
#include "core/StringFormat.h"
#include "features/guide/GuideManager.h"
#include "online/IdAuthentic.h"
#include "online/NetWork.h"
#include "online/SDKManager.h"
#include "platform/Audio.h"
#include "platform/DateTime.h"
#include "platform/Http.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Selectable.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "platform/sdl/OffscreenCapture.h"
#include "save/AddressMask.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"
#include "ui/LocalizationManager.h"
#include "ui/TipsView.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

namespace quox::sim {

namespace {

// The first Text under node (itself included), depth first.
const Text* FirstText(const Node& node) {
    if (const auto* text = dynamic_cast<const Text*>(&node)) {
        return text;
    }
    for (const auto& child : node.Children()) {
        if (const Text* found = FirstText(*child)) {
            return found;
        }
    }
    return nullptr;
}

// The "?" covers a number outside the enum, which a cast can produce.
const char* ItemTypeName(ItemType type) {
    switch (type) {
        case ItemType::Cell:
            return "Cell";
        case ItemType::Item:
            return "Item";
        case ItemType::Bag:
            return "Bag";
        case ItemType::Box:
            return "Box";
    }
    return "?";
}

// A record's JSON member as a script value: texts without quotes, the rest as JSON.
std::string JsonValueText(const Json& value) {
    // Dumping a string would add JSON quotes, and an expect would then have to write them too.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // An indent of -1 gives one compact line; invalid UTF-8 is replaced instead of throwing.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Walks ".name" and "[i]" steps of path below document.
std::optional<Json> WalkJson(const Json& document, std::string_view path, std::string* error) {
    // Moves a pointer through the document and copies only the final element. An empty path
    // therefore yields the whole document.
    const Json* at = &document;
    size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '.') {
            // For ".a[2].b" the first member ends at the bracket, giving "a" and i = 2; the
            // bracket step reads 2 and sets i = 5; the last step finds no further separator and
            // takes "b" up to the end.
            size_t end = path.find_first_of(".[", i + 1);
            if (end == std::string_view::npos) {
                end = path.size();
            }
            const std::string member(path.substr(i + 1, end - i - 1));
            // The contains test is required: operator[] on a const Json has no defined result for
            // a missing key. The empty name catches paths such as "..".
            if (member.empty() || !at->is_object() || !at->contains(member)) {
                *error = "no member \"" + member + "\" at " + std::string(path.substr(0, i));
                return std::nullopt;
            }
            at = &(*at)[member];
            i = end;
        } else if (path[i] == '[') {
            // An unclosed bracket and a non-numeric index both end as an empty index, and so in
            // the same message.
            const size_t end = path.find(']', i);
            const std::optional<long long> index =
                end == std::string_view::npos ? std::nullopt
                                              : ParseInteger(path.substr(i + 1, end - i - 1));
            if (!index) {
                *error = "expected [INDEX] in " + std::string(path);
                return std::nullopt;
            }
            // The negative test comes before the cast, which would turn -1 into a huge position.
            if (!at->is_array() || *index < 0 || static_cast<size_t>(*index) >= at->size()) {
                *error = "no element [" + std::to_string(*index) + "] at " +
                         std::string(path.substr(0, i)) + " (size " +
                         std::to_string(at->is_array() ? at->size() : 0) + ")";
                return std::nullopt;
            }
            at = &(*at)[static_cast<size_t>(*index)];
            i = end + 1;
        } else {
            *error = "expected .NAME or [INDEX] in " + std::string(path);
            return std::nullopt;
        }
    }
    // The copy is needed because callers walk a local document. std::in_place builds it directly,
    // leaving nlohmann's implicit conversions no say in which constructor is chosen.
    return std::optional<Json>(std::in_place, *at);
}

// A store that forwards to the runner's store: every launch of the game borrows the same
// one, so what a launch saved is there for the next.
class BorrowedStore final : public IKeyValueStore {
public:
    // Holds a reference, so the runner's store must outlive the game. Destroying the game deletes
    // just this wrapper.
    explicit BorrowedStore(IKeyValueStore& store) : _store(store) {}
    std::optional<std::string> GetString(std::string_view key) override {
        return _store.GetString(key);
    }
    std::optional<int> GetInt(std::string_view key) override { return _store.GetInt(key); }
    bool SetString(std::string_view key, std::string_view value) override {
        return _store.SetString(key, value);
    }
    bool SetInt(std::string_view key, int value) override { return _store.SetInt(key, value); }
    bool HasKey(std::string_view key) override { return _store.HasKey(key); }
    bool DeleteKey(std::string_view key) override { return _store.DeleteKey(key); }
    std::vector<std::string> Keys() override { return _store.Keys(); }

private:
    IKeyValueStore& _store;
};

// The enemies on the lane (placed or walking), normal enemies before bosses, each in pool
// order.
std::vector<const Enemy*> LaneEnemies(const BattleManager& lane) {
    std::vector<const Enemy*> enemies;
    // Positions count the enemies that pass the filter, not pool slots. When one leaves the lane,
    // those after it move down by one, so a script's enemy N can mean another enemy a frame later.
    for (const std::vector<Enemy*>* pool : {&lane.Enemies(), &lane.Bosses()}) {
        for (const Enemy* enemy : *pool) {
            if (enemy->State() == EnemyState::Born || enemy->State() == EnemyState::Move) {
                enemies.push_back(enemy);
            }
        }
    }
    return enemies;
}

// A client with no network: each request ends at the next poll with no connection.
class OfflineHttpClient final : public IHttpClient {
public:
    // The request is dropped and its callback kept, so that the caller gets its answer from Poll
    // and not from inside Send.
    void Send(HttpRequest request, HttpCallback done) override {
        (void)request;
        _waiting.push_back(std::move(done));
    }
    void Poll() override {
        std::vector<HttpCallback> due;
        // Swapped out first because a callback may send again. That push then lands in the empty
        // _waiting, does not disturb this loop and waits for the next poll.
        due.swap(_waiting);
        HttpResponse refused;
        refused.error = "offline";
        for (HttpCallback& done : due) {
            done(refused);
        }
    }
    // Counts unanswered callbacks, which is what the wait loop in Frame watches; a poll brings it
    // to 0 unless a callback sent again.
    int InFlight() const override { return static_cast<int>(_waiting.size()); }

private:
    std::vector<HttpCallback> _waiting;
};

// Red, green, blue, alpha without blanks, so that a colour is a single word in an expect.
std::string ColorText(Color color) {
    return std::to_string(color.r) + "," + std::to_string(color.g) + "," +
           std::to_string(color.b) + "," + std::to_string(color.a);
}

}  // namespace

// Fixes the start time and the random seed, so two runs of a script begin alike unless its clock
// or seed lines say otherwise.
ScriptRunner::ScriptRunner(std::ostream& out, std::ostream& err, bool verbose)
    : _out(out), _err(err), _clock(DateTime::From(2026, 1, 1, 9, 0, 0)) {
    if (verbose) {
        // The sink captures this and the clock below is installed by address; the destructor has
        // to take both back before the runner is gone.
        Log::SetSink([this](const LogLine& line) {
            _err << (line.level == LogLevel::Error ? "[error] " : "[info] ") << line.text << "\n";
        });
    } else {
        Log::SetSink(nullptr);
    }
    Clock::Install(&_clock);
    Random::Seed(0);
    // Without a readable configuration _host stays null, and Run refuses to start. The constructor
    // itself reports nothing.
    if (std::optional<HostConfig> config = HostConfig::Load()) {
        _hostOwned = std::make_unique<ScriptHost>(std::move(*config));
        // Ownership later moves into the game, but the object stays where it is, so this pointer
        // remains valid until the game is destroyed.
        _host = _hostOwned.get();
    }
}

ScriptRunner::~ScriptRunner() {
    // The game goes first, while the clock, the random source and the log sink it may use during
    // its own shutdown are still in place.
    _game.reset();
    Clock::Install(nullptr);
    Random::Unseed();
    Log::ResetSink();
}

int ScriptRunner::RunFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        _err << path << ": cannot be read\n";
        return kScriptError;
    }
    std::stringstream text;
    text << in.rdbuf();
    const fs::path file(path);
    // Paths in the script are relative to its folder: "dir/a.txt" gives "dir", and a bare "a.txt"
    // gives ".".
    return Run(text.str(), path, file.has_parent_path() ? file.parent_path().string() : ".");
}

int ScriptRunner::Run(std::string_view text, const std::string& name, const std::string& baseDir) {
    _name = name;
    _baseDir = baseDir;
    if (_host == nullptr) {
        _err << name << ": the host answers (assets/host.json) are missing or unreadable\n";
        return kScriptError;
    }
    _lineNumber = 0;
    size_t start = 0;
    // The <= handles the end of the text. For "a\nb" (size 3) start goes 0, 2, 4 and the loop
    // stops. Text that ends in a line break gives one last empty line, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so messages name the line as an
        // editor shows it.
        ++_lineNumber;
        line = Trim(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const Outcome outcome = Guarded(line);
        // The first error or failed expect ends the script; later lines would act on a state the
        // script did not plan for.
        if (outcome.code == kScriptError) {
            _err << name << ":" << _lineNumber << ": error: " << outcome.message << "\n";
            return kScriptError;
        }
        // No line break is added here because the message of a failed expect brings its own.
        if (outcome.code == kExpectFailed) {
            _err << name << ":" << _lineNumber << ": " << outcome.message;
            return kExpectFailed;
        }
    }
    return kPassed;
}

// Runs a single line the way Run does, but hands code and message to the caller and prints
// nothing. The message is overwritten on success too.
int ScriptRunner::RunLine(std::string_view line, std::string* message) {
    Outcome outcome = Guarded(Trim(line));
    *message = std::move(outcome.message);
    return outcome.code;
}

// Turns a standard exception from the game or a parser into a script error, so Run can still
// report it with its line number.
ScriptRunner::Outcome ScriptRunner::Guarded(std::string_view line) {
    try {
        return Execute(line);
    } catch (const std::exception& e) {
        return Error(std::string("the game threw: ") + e.what());
    }
}

ScriptRunner::Outcome ScriptRunner::Execute(std::string_view line) {
    const auto [word, rest] = SplitWord(line);
    using Handler = Outcome (ScriptRunner::*)(std::string_view);
    // Built once, on the first call. A new command needs an entry here and its name in the error
    // text below.
    static const std::pair<std::string_view, Handler> kCommands[] = {
        {"clock", &ScriptRunner::CommandClock},
        {"seed", &ScriptRunner::CommandSeed},
        {"store", &ScriptRunner::CommandStore},
        {"table", &ScriptRunner::CommandTable},
        {"host", &ScriptRunner::CommandHost},
        {"server", &ScriptRunner::CommandServer},
        {"boot", &ScriptRunner::CommandBoot},
        {"main", &ScriptRunner::CommandMain},
        {"tick", &ScriptRunner::CommandTick},
        {"click", &ScriptRunner::CommandClick},
        {"drag", &ScriptRunner::CommandDrag},
        {"press", &ScriptRunner::CommandPress},
        {"move", &ScriptRunner::CommandMove},
        {"release", &ScriptRunner::CommandRelease},
        {"restart", &ScriptRunner::CommandRestart},
        {"let", &ScriptRunner::CommandLet},
        {"type", &ScriptRunner::CommandType},
        {"expect", &ScriptRunner::CommandExpect},
        {"print", &ScriptRunner::CommandPrint},
        {"snapshot", &ScriptRunner::CommandSnapshot},
        {"show", &ScriptRunner::CommandShow},
        {"close", &ScriptRunner::CommandClose},
        {"home", &ScriptRunner::CommandHome},
        {"toast", &ScriptRunner::CommandToast},
        {"video", &ScriptRunner::CommandVideo},
        {"fullscreen", &ScriptRunner::CommandFullScreen},
        {"wlogin", &ScriptRunner::CommandWLogin},
        {"guide", &ScriptRunner::CommandGuide},
    };
    for (const auto& [name, handler] : kCommands) {
        if (word == name) {
            return (this->*handler)(rest);
        }
    }
    return Error("unknown command \"" + std::string(word) +
                 "\"; expected one of clock, seed, store, table, host, server, boot, main, "
                 "tick, click, drag, press, move, release, restart, type, expect, let, print, "
                 "snapshot, show, close, home, toast, video, fullscreen, wlogin, guide");
}

// --- set-up commands

ScriptRunner::Outcome ScriptRunner::CommandClock(std::string_view rest) {
    // 19 is the length of the full form, 10 for the date, a blank and 8 for the time. It is
    // checked first so that shorter or longer texts never reach Parse.
    const std::optional<DateTime> time =
        rest.size() == 19 ? DateTime::Parse(rest) : std::optional<DateTime>{};
    if (!time) {
        return Error("expected clock YYYY-MM-DD HH:MM:SS");
    }
    // Sets the time without running a frame; the game meets the jump at its next step.
    _clock.Set(*time);
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandSeed(std::string_view rest) {
    const std::optional<long long> seed = ParseInteger(rest);
    // Refused before the cast to unsigned, where -1 would become a very large seed.
    if (!seed || *seed < 0) {
        return Error("expected seed N (a whole number, 0 or more)");
    }
    Random::Seed(static_cast<uint64_t>(*seed));
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandStore(std::string_view rest) {
    if (rest.empty()) {
        return Error("expected store new or store PATH");
    }
    // A running game holds a reference to the current store, which the assignment below would
    // destroy.
    if (_game) {
        return Error("store must come before the game starts");
    }
    if (rest == "new") {
        // Replaces any earlier store. Tables that were put into a memory store before this line
        // are lost with it, so store belongs ahead of table.
        _storeOwned = std::make_unique<MemoryStore>();
    } else {
        // Resolved against the script's folder, not the working directory.
        const std::string path = FromScript(rest);
        std::unique_ptr<SqliteStore> opened = SqliteStore::Open(path);
        if (!opened) {
            return Error("cannot open the store " + path);
        }
        _storeOwned = std::move(opened);
    }
    _store = _storeOwned.get();
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandTable(std::string_view rest) {
    const auto [name, file] = SplitWord(rest);
    if (name.empty() || file.empty()) {
        return Error("expected table NAME FILE");
    }
    const std::string path = FromScript(file);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Error("cannot read " + path);
    }
    std::stringstream text;
    text << in.rdbuf();
    // A table line may come first in a script; it then creates the memory store that EnsureGame
    // would otherwise create.
    if (_store == nullptr) {
        _storeOwned = std::make_unique<MemoryStore>();
        _store = _storeOwned.get();
    }
    // Stored under the table's name even when a game is running, so a launch after restart finds
    // it as well.
    if (!_store->SetString(name, text.str())) {
        return Error("the store refused " + std::string(name));
    }
    if (!_game) {
        return {};
    }
    // A running game takes the update at once, as the boot's table update does.
    LocalizationManager& language = _game->GetLocalizationManager();
    // The language texts are refreshed through the localization manager; all other names go to the
    // table manager, which refuses text that does not fit.
    if (name == language.textAsset) {
        language.RefreshDic(text.str());
    } else if (!TableManager::RefreshTbl(name, text.str())) {
        return Error(path + " is not a table " + std::string(name));
    }
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandHost(std::string_view rest) {
    const auto [kind, value] = SplitWord(rest);
    std::string error;
    // "answer" and "set" are tried before the request kinds. Answer releases a held request, set
    // overrides one configured method answer, and what remains sets a mode.
    if (kind == "answer") {
        const auto [answerKind, answer] = SplitWord(value);
        if (answerKind.empty() || answer.empty()) {
            return Error("expected host answer KIND VALUE");
        }
        if (!_host->AnswerHeld(answerKind, Unquote(answer), &error)) {
            return Error(error);
        }
        return {};
    }
    if (kind == "set") {
        const auto [method, answer] = SplitWord(value);
        // Only the name is required here, so a method can be set to an empty answer.
        if (method.empty()) {
            return Error("expected host set NAME VALUE");
        }
        if (!_host->Config().Set(method, Unquote(answer), &error)) {
            return Error(error);
        }
        return {};
    }
    if (kind.empty() || value.empty()) {
        return Error("expected host KIND MODE, host answer KIND VALUE or host set NAME VALUE");
    }
    if (!_host->SetMode(kind, value, &error)) {
        return Error(error);
    }
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandServer(std::string_view rest) {
    // Blanks are refused because everything after the command word counts as the address.
    if (!(rest.starts_with("http://") || rest.starts_with("https://")) ||
        rest.find_first_of(" \t") != std::string_view::npos) {
        return Error("expected server URL (http:// or https://)");
    }
    _serverUrl = std::string(rest);
    // Trailing slashes go, since each address below adds its own and would otherwise contain two
    // in a row.
    while (!_serverUrl.empty() && _serverUrl.back() == '/') {
        _serverUrl.pop_back();
    }
    // Every service of the game at the one reference server.
    const std::string gameUrl = _serverUrl + "/game/";
    const std::string serviceUrl = _serverUrl + "/";
    // Overrides the settings for services that have yet to read them; those already running are
    // updated further down.
    Settings::Override("GameServerUrl", gameUrl);
    Settings::Override("IpCountryUrl", _serverUrl + "/json/");
    Settings::Override("IdServiceUrl", serviceUrl);
    std::string error;
    if (!_host->Config().Set("getVersionURL", _serverUrl + "/version", &error)) {
        return Error(error);
    }
    // A network object that exists has its own Url, which a changed setting would not reach. The
    // identity service below is treated the same way.
    if (NetWork* network = NetWork::Instance()) {
        network->Url = gameUrl;
    }
    if (IdAuthentic* id = IdAuthentic::Instance()) {
        id->SetUrl(serviceUrl);
    }
    return {};
}

// --- game commands

void ScriptRunner::EnsureGame() {
    // Called by everything that needs a game, so a script may begin with almost any line. It
    // builds the game but opens no scene; that is left to boot and main.
    if (_game) {
        return;
    }
    if (_store == nullptr) {
        _storeOwned = std::make_unique<MemoryStore>();
        _store = _storeOwned.get();
    }
    auto audio = std::make_unique<SilentAudio>();
    // Taken before ownership moves into the options, because the audio expression reads the list
    // of plays through it.
    _audio = audio.get();
    GameOptions options;
    // After this move _hostOwned is empty and _host points to an object that belongs to the game.
    // CommandRestart relies on this order.
    options.host = std::move(_hostOwned);
    // Wrapped so that destroying the game leaves the stored data for the next launch.
    options.store = std::make_unique<BorrowedStore>(*_store);
    options.http = _offline ? std::make_unique<OfflineHttpClient>() : MakeCurlHttpClient();
    options.audio = std::move(audio);
    _game = std::make_unique<Game>(std::move(options));
    // A fixed screen size keeps node positions and snapshots the same from run to run.
    _game->GetWorld().SetScreenSize(static_cast<int>(World::ReferenceWidth),
                                    static_cast<int>(World::ReferenceHeight));
}

void ScriptRunner::Frame(float dt) {
    // Game time runs much faster than a reply can cross the loopback, so a frame waits (in
    // real time, up to a limit) until the requests in flight have their answers; otherwise
    // every request of a scenario would time out in game time.
    IHttpClient& http = _game->Http();
    // Measured with the steady clock in real time; the scripted clock stands still during the
    // wait. Once the limit is reached the frame runs anyway, with requests still open.
    const auto deadline = std::chrono::steady_clock::now() + kNetworkWaitLimit;
    while (http.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        http.Poll();
        // Sleeps just while something is still open, so a poll that finishes the last request
        // costs no extra millisecond.
        if (http.InFlight() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Advanced before Step, so game code that asks for the time during this frame sees the frame's
    // end, in line with dt.
    _clock.Advance(dt);
    _gameSeconds += dt;
    _game->Step(dt);
}

// Takes a place in world units, sends it as a screen position and remembers it as the start of the
// next move and the default place of a release. The frame lets the game react before the next
// pointer step.
void ScriptRunner::PointerDown(Vec2 world) {
    World& gameWorld = _game->GetWorld();
    gameWorld.PointerDown(gameWorld.WorldToScreen(world));
    _pointer = world;
    Frame(kDefaultDt);
}

void ScriptRunner::PointerMove(Vec2 world) {
    World& gameWorld = _game->GetWorld();
    gameWorld.PointerMove(gameWorld.WorldToScreen(world));
    _pointer = world;
    Frame(kDefaultDt);
}

// Does not clear _pressed; commands that hold a press across lines do that themselves, while drag
// never sets it.
void ScriptRunner::PointerUp(Vec2 world) {
    World& gameWorld = _game->GetWorld();
    gameWorld.PointerUp(gameWorld.WorldToScreen(world));
    _pointer = world;
    Frame(kDefaultDt);
}

// Finds a node a player could see now. Null comes with error set, which tells a wrong path from a
// hidden node. It does not test whether something covers the node; Tap looks at that.
Node* ScriptRunner::VisibleNode(std::string_view path, std::string* error) {
    Node* node = Resolve(path);
    if (node == nullptr) {
        *error = "no node at " + std::string(path);
        return nullptr;
    }
    if (!node->ActiveInHierarchy() || node->IsDestroyed()) {
        *error = std::string(path) + " is not visible";
        return nullptr;
    }
    return node;
}

// Presses at the node's centre through the world, as a finger would, so whatever lies on top there
// receives the press.
void ScriptRunner::Tap(Node& node) {
    World& world = _game->GetWorld();
    const Vec2 centre = node.WorldRect().center;
    if (const Node* hit = world.HitTest(centre)) {
        bool inside = false;
        // The hit counts as meant for node when it is node itself, something below it or, by the
        // second loop, something above it, such as a button whose label was named.
        for (const Node* at = hit; at != nullptr; at = at->Parent()) {
            inside = inside || at == &node;
        }
        for (const Node* at = &node; at != nullptr && !inside; at = at->Parent()) {
            inside = at == hit;
        }
        if (!inside) {
            // Just a log line, not an error: the press is still sent, and a script may press a
            // covered node on purpose.
            Log::Info("script: the press on " + node.Name() + " lands on " + hit->Name());
        }
    }
    const Vec2 screen = world.WorldToScreen(centre);
    // Down and up come within one frame, unlike press and release, which each run a frame of their
    // own.
    world.PointerDown(screen);
    world.PointerUp(screen);
    Frame(kDefaultDt);
}

std::string ScriptRunner::FromScript(std::string_view path) const {
    const fs::path p{std::string(path)};
    return p.is_absolute() ? p.string() : (fs::path(_baseDir) / p).string();
}

// Looks for the first step among the UI panels and then in the world, and for the rest below that
// node: "Panel/Button" finds Panel, then Button under it. Null for no match or a leading slash. It
// starts the game if needed and also returns hidden nodes, so callers check visibility where it
// matters.
Node* ScriptRunner::Resolve(std::string_view path) {
    EnsureGame();
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    if (first.empty()) {
        return nullptr;
    }
    Node* root = nullptr;
    if (UIManager* ui = UIManager::Instance()) {
        root = ui->FindUI(first);
    }
    if (root == nullptr) {
        root = _game->GetWorld().Find(first);
    }
    if (root == nullptr || slash == std::string_view::npos) {
        return root;
    }
    return root->Find(path.substr(slash + 1));
}

ScriptRunner::Outcome ScriptRunner::CommandBoot(std::string_view rest) {
    if (!rest.empty()) {
        return Error("expected boot (no arguments)");
    }
    RunBoot();
    return {};
}

void ScriptRunner::RunBoot() {
    EnsureGame();
    // Remembered so that restart can open the game the same way.
    _entry = Entry::Boot;
    _game->Boot();
    // Frames until the game scene is open, or the boot waits for the player (its message or
    // identity panel), or the game asked to quit; at most half a minute of game time.
    auto showing = [this](std::string_view path) {
        // A page that is not there yet counts as not showing.
        const Node* node = _game->GetWorld().Find(path);
        return node != nullptr && node->ActiveInHierarchy();
    };
    // Reaching the limit is no error; the script's next expect shows that the scene did not open.
    // The conditions are tested after each frame, so at least one frame runs.
    for (float waited = 0; waited < kBootLimitSeconds; waited += kDefaultDt) {
        Frame(kDefaultDt);
        if (_game->GetWorld().SceneName() == SceneLoader::MAIN || _host->QuitAsked() ||
            showing("StartPage/TipsObj") || showing("StartPage/idPanel")) {
            break;
        }
    }
}

ScriptRunner::Outcome ScriptRunner::CommandMain(std::string_view rest) {
    if (!rest.empty()) {
        return Error("expected main (no arguments)");
    }
    RunMain();
    return {};
}

// Enters the main scene directly, without the boot's waiting, and runs one frame so that the scene
// has stepped once before the next line looks at it.
void ScriptRunner::RunMain() {
    EnsureGame();
    _entry = Entry::Main;
    _game->EnterMain();
    Frame(kDefaultDt);
}

ScriptRunner::Outcome ScriptRunner::CommandRestart(std::string_view rest) {
    if (!rest.empty()) {
        return Error("expected restart (no arguments)");
    }
    // A game that was merely built by another command has no entry to repeat.
    if (!_game || _entry == Entry::None) {
        return Error("restart needs a game opened by boot or main");
    }
    // Closed as the player closes it: no frame and no save of its own, the pointer lets go.
    _hostOwned = _host->Relaunched();
    // Must follow the Relaunched call above: the old host belongs to the game and dies with it.
    _game.reset();
    // Points at the new host before RunBoot, which asks it whether the game wants to quit.
    _host = _hostOwned.get();
    // The old audio died with the game; EnsureGame sets the pointer again for the new one.
    _audio = nullptr;
    // Otherwise a press from before the restart would block drag and press in the new game. Store,
    // clock, variables and rewards are kept.
    _pressed = false;
    if (_entry == Entry::Boot) {
        RunBoot();
    } else {
        RunMain();
    }
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandTick(std::string_view rest) {
    const std::vector<std::string_view> words = Words(rest);
    // -1 and, for dt, 0 mark missing or unreadable numbers, so the single range test below also
    // covers wrong word counts and bad text.
    double seconds = -1;
    double dt = kDefaultDt;
    if (!words.empty() && words.size() <= 2) {
        seconds = ParseNumber(words[0]).value_or(-1);
        if (words.size() == 2) {
            dt = ParseNumber(words[1]).value_or(0);
        }
    }
    if (seconds < 0 || dt <= 0) {
        return Error("expected tick SECONDS [DT] (SECONDS 0 or more, DT above 0)");
    }
    EnsureGame();
    // Rounds up to whole frames: tick 1 0.3 gives 3.33 and so 4 frames, 1.2 s of game time. The
    // small subtraction keeps a quotient such as 10.0000000001, a product of rounding, at 10
    // frames instead of 11. For 0 seconds it gives 0 frames.
    const long long frames = static_cast<long long>(std::ceil(seconds / dt - 1e-6));
    for (long long i = 0; i < frames; ++i) {
        Frame(static_cast<float>(dt));
    }
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandClick(std::string_view rest) {
    if (rest.empty() || Words(rest).size() != 1) {
        return Error("expected click PATH");
    }
    std::string error;
    Node* node = VisibleNode(rest, &error);
    if (node == nullptr) {
        return Error(error);
    }
    // The tap includes one frame, so the next line already sees the button's immediate effect.
    Tap(*node);
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandDrag(std::string_view rest) {
    const std::vector<std::string_view> words = Words(rest);
    if (words.size() != 2) {
        return Error("expected drag PATH PATH");
    }
    Node* from = Resolve(words[0]);
    Node* to = Resolve(words[1]);
    if (from == nullptr || to == nullptr) {
        return Error("no node at " + std::string(from == nullptr ? words[0] : words[1]));
    }
    // Only the start has to be visible; the target may be a hidden node that marks a place.
    if (!from->ActiveInHierarchy()) {
        return Error(std::string(words[0]) + " is not visible");
    }
    // There is one pointer, and a second down would break the press that is being held.
    if (_pressed) {
        return Error("drag while a press is held (release it first)");
    }
    // Both places are fixed before the press. If picking up the item moves or rearranges nodes,
    // the drop still goes to where the target stood at the start.
    const Vec2 a = from->WorldRect().center;
    const Vec2 b = to->WorldRect().center;
    PointerDown(a);
    // The midpoint gives the game a move on the way, not just a jump to the target. With down, two
    // moves and up, a drag takes four frames.
    PointerMove((a + b) * 0.5f);
    PointerMove(b);
    PointerUp(b);
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandPress(std::string_view rest) {
    if (rest.empty() || Words(rest).size() != 1) {
        return Error("expected press PATH");
    }
    if (_pressed) {
        return Error("press while a press is held (release it first)");
    }
    std::string error;
    Node* node = VisibleNode(rest, &error);
    if (node == nullptr) {
        return Error(error);
    }
    // Held across script lines until release or restart; ticks and expects in between see the game
    // with the pointer down.
    _pressed = true;
    PointerDown(node->WorldRect().center);
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandMove(std::string_view rest) {
    if (rest.empty() || Words(rest).size() != 1) {
        return Error("expected move PATH");
    }
    if (!_pressed) {
        return Error("move needs a press held (press PATH first)");
    }
    // No visibility test, so the pointer can also be led over a place whose node is hidden.
    const Node* node = Resolve(rest);
    if (node == nullptr) {
        return Error("no node at " + std::string(rest));
    }
    // Through the midpoint, as a finger moves.
    const Vec2 to = node->WorldRect().center;
    PointerMove((_pointer + to) * 0.5f);
    PointerMove(to);
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandRelease(std::string_view rest) {
    if (Words(rest).size() > 1) {
        return Error("expected release [PATH]");
    }
    if (!_pressed) {
        return Error("release needs a press held (press PATH first)");
    }
    // Without a path the pointer lifts where it last was, as left by press or move.
    Vec2 at = _pointer;
    if (!rest.empty()) {
        const Node* node = Resolve(rest);
        if (node == nullptr) {
            return Error("no node at " + std::string(rest));
        }
        at = node->WorldRect().center;
    }
    _pressed = false;
    PointerUp(at);
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandType(std::string_view rest) {
    const auto [path, text] = SplitWord(rest);
    if (path.empty()) {
        return Error("expected type PATH TEXT");
    }
    // The cast of a null pointer gives null, so one test covers both a missing node and one of
    // another type.
    auto* field = dynamic_cast<InputField*>(Resolve(path));
    if (field == nullptr) {
        return Error("no input field at " + std::string(path));
    }
    if (!field->ActiveInHierarchy()) {
        return Error(std::string(path) + " is not visible");
    }
    Tap(*field);
    // Catches a field that something else covers or that takes no input; the text would otherwise
    // go elsewhere or be lost.
    if (!field->IsFocused()) {
        return Error(std::string(path) + " does not take the focus");
    }
    // Clears the old content, so the typed text replaces it and is not added to it.
    field->SetText("");
    World& world = _game->GetWorld();
    world.TextInput(Unquote(text));
    // Ends the input as the confirm key would; the frame after it lets the game act on the new
    // text.
    world.SubmitText();
    Frame(kDefaultDt);
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandSnapshot(std::string_view rest) {
    if (rest.empty() || !rest.ends_with(".png")) {
        return Error("expected snapshot FILE.png");
    }
    EnsureGame();
    // Used as written, so unlike store and table files a relative path here counts from the
    // working directory.
    const std::string path(rest);
    // Draws the present state and runs no frame of its own, so taking a picture does not change a
    // scenario's timing.
    if (!RenderToPng(_game->GetWorld(), path)) {
        return Error("cannot write " + path);
    }
    return {};
}

// --- checks

std::optional<bool> ScriptRunner::Check(const ExpectParts& parts, std::string* actual,
                                        std::string* error) {
    // Three results: no value means the expression cannot be read and error says why, false means
    // that the comparison fails, true that it holds. The actual text is kept for the failure
    // message.
    const std::optional<std::string> value = Evaluate(parts.expr, error);
    if (!value) {
        return std::nullopt;
    }
    *actual = *value;
    return Compare(*actual, parts.op, parts.value, error);
}

ScriptRunner::Outcome ScriptRunner::CommandExpect(std::string_view rest) {
    constexpr const char* kForm =
        "expected expect EXPR OP VALUE [within SECONDS] with OP one of == != < <= > >= "
        "contains !contains";
    double seconds = 0;
    // Split off first, so that the time limit does not become part of the wanted value.
    const std::optional<WithinParts> within = SplitWithin(rest);
    if (within) {
        const std::optional<double> limit = ParseNumber(within->seconds);
        if (!limit || *limit < 0) {
            return Error(std::string(kForm) + " (SECONDS 0 or more)");
        }
        seconds = *limit;
        rest = within->check;
    }
    std::optional<ExpectParts> parts = SplitExpect(rest);
    if (!parts) {
        return Error(kForm);
    }
    std::string error;
    // Expanded once, before the first check, so a variable keeps one meaning for the whole wait.
    const std::optional<std::string> wanted = ExpandVariable(parts->value, _variables, &error);
    if (!wanted) {
        return Error(error);
    }
    // Kept so that the failure message can show the text as the script has it, next to what it
    // expanded to.
    const std::string written = parts->value;
    parts->value = *wanted;
    // Without within: checked once. With it: checked before each frame until it holds or
    // SECONDS of frames have run.
    const long long frames =
        within ? static_cast<long long>(std::ceil(seconds / kDefaultDt - 1e-6)) : 0;
    std::string actual;
    // With N frames there are up to N + 1 checks, the last one after the final frame. Without
    // within N is 0: one check and no frame, so a plain expect does not advance the game.
    for (long long frame = 0;; ++frame) {
        const std::optional<bool> holds = Check(*parts, &actual, &error);
        // Ends the script at once even with within. Waiting covers values that still change, not a
        // node or record that cannot be read yet.
        if (!holds) {
            return Error(error);
        }
        if (*holds) {
            return {};
        }
        if (frame >= frames) {
            break;
        }
        Frame(kDefaultDt);
    }
    std::string wantedText = parts->op + " " + written;
    // The expanded value is added just when it differs from what was written, as it does for a
    // variable.
    if (written != parts->value) {
        wantedText += " (" + parts->value + ")";
    }
    if (within) {
        wantedText += " within " + std::string(within->seconds) + " s";
    }
    return {kExpectFailed, "expect failed\n  expression: " + parts->expr +
                               "\n  wanted:     " + wantedText + "\n  actual:     " + actual +
                               "\n"};
}

// Stores the value as text at this moment; later changes in the game do not alter it. Using a name
// again replaces its value, which allows before-and-after comparisons.
ScriptRunner::Outcome ScriptRunner::CommandLet(std::string_view rest) {
    const auto [name, expr] = SplitWord(rest);
    if (!IsVariableName(name) || expr.empty()) {
        return Error("expected let NAME EXPR (NAME of letters, digits and _, not starting "
                     "with a digit)");
    }
    std::string error;
    std::optional<std::string> value = Evaluate(expr, &error);
    if (!value) {
        return Error(error);
    }
    _variables[std::string(name)] = std::move(*value);
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandPrint(std::string_view rest) {
    if (rest.empty()) {
        return Error("expected print EXPR");
    }
    std::string error;
    const std::optional<std::string> value = Evaluate(rest, &error);
    if (!value) {
        return Error(error);
    }
    _out << rest << " = " << *value << "\n";
    return {};
}

// --- direct game actions (for flows whose screens come later)

ScriptRunner::Outcome ScriptRunner::CommandShow(std::string_view rest) {
    const std::optional<std::vector<ScriptWord>> words = QuotedWords(rest);
    if (!words || words->empty()) {
        return Error("expected show NAME [PARAMETER…]");
    }
    EnsureGame();
    // Parameters by their look: whole numbers as int, true/false as bool, none as an empty
    // entry, anything else (quoted when it has blanks) as text.
    UIParams parms;
    // Starts at 1 because word 0 is the panel's name. For example, 3 "3" true none gives the int
    // 3, the text 3, the bool true and an empty entry: quotes are the way to pass a number or
    // keyword as text.
    for (size_t i = 1; i < words->size(); ++i) {
        const ScriptWord& word = (*words)[i];
        const std::optional<long long> number =
            word.quoted ? std::nullopt : ParseInteger(word.text);
        if (number) {
            parms.emplace_back(static_cast<int>(*number));
        } else if (!word.quoted && (word.text == "true" || word.text == "false")) {
            parms.emplace_back(word.text == "true");
        } else if (!word.quoted && word.text == "none") {
            parms.emplace_back();
        } else {
            parms.emplace_back(word.text);
        }
    }
    // Runs no frame, so whatever the panel does in its first step needs a tick or an expect with
    // within.
    _game->GetUIManager().ShowUI(words->front().text, std::move(parms));
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandGuide(std::string_view rest) {
    if (rest != "stop") {
        return Error("expected guide stop");
    }
    EnsureGame();
    // Found by name in the world. The cast also fails on null, so a scene without the guide ends
    // in the message below.
    auto* guide = dynamic_cast<GuideManager*>(_game->GetWorld().Find("GuideManager"));
    if (guide == nullptr) {
        return Error("no first-run guide (the main scene is not open)");
    }
    guide->StopGuide();
    // Lets the game take in the stop before the next line presses anything.
    Frame(kDefaultDt);
    return {};
}

// Calls the UI manager directly instead of pressing a button, so it works where no close button
// can be reached. No frame runs.
ScriptRunner::Outcome ScriptRunner::CommandClose(std::string_view rest) {
    if (!rest.empty()) {
        return Error("expected close (no arguments)");
    }
    EnsureGame();
    _game->GetUIManager().CloseUI();
    return {};
}

// Like close, this acts on the UI manager at once and leaves the frames to later lines.
ScriptRunner::Outcome ScriptRunner::CommandHome(std::string_view rest) {
    if (!rest.empty()) {
        return Error("expected home (no arguments)");
    }
    EnsureGame();
    _game->GetUIManager().ReturnHome();
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandToast(std::string_view rest) {
    if (rest.empty()) {
        return Error("expected toast TEXT");
    }
    EnsureGame();
    _game->GetTipsView().Show(Unquote(rest));
    // Quotes are taken off, so a text may be written with or without them.
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandVideo(std::string_view rest) {
    const std::optional<long long> type = ParseInteger(rest);
    if (!type || *type < 1 || *type > 12) {
        return Error("expected video ADTYPE (1 to 12)");
    }
    EnsureGame();
    const int adType = static_cast<int>(*type);
    // The callback runs later, when the game grants the reward, possibly many frames on or not at
    // all. It may hold this because the runner destroys the game before its own members.
    _game->GetSDKManager().PlayVideoAd(static_cast<AdType>(adType), [this, adType] {
        _rewards.push_back(adType);
        Log::Info("script: video reward " + std::to_string(adType));
    });
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandFullScreen(std::string_view rest) {
    if (!rest.empty()) {
        return Error("expected fullscreen (no arguments)");
    }
    EnsureGame();
    // The outcome appears just as a log line; a script that needs it reads the log expression.
    _game->GetSDKManager().PlayFullScreenAd([](bool skip) {
        Log::Info(std::string("script: fullscreen ") + (skip ? "skipped" : "done"));
    });
    return {};
}

ScriptRunner::Outcome ScriptRunner::CommandWLogin(std::string_view rest) {
    if (!rest.empty()) {
        return Error("expected wlogin (no arguments)");
    }
    EnsureGame();
    // Logs whether a code came, never the code itself.
    _game->GetSDKManager().WLogin([](const std::string& code) {
        Log::Info(std::string("script: wlogin ") + (code.empty() ? "failed" : "answered"));
    });
    return {};
}

// --- expressions

std::optional<std::string> ScriptRunner::Evaluate(std::string_view expr, std::string* error) {
    expr = Trim(expr);
    const auto [word, rest] = SplitWord(expr);
    // Tested by prefix and not by word, because the path follows without a blank, as in
    // player.AddressList[0].
    if (expr.starts_with("player") || expr.starts_with("public")) {
        return EvaluateRecord(expr, error);
    }
    if (word == "node") {
        return EvaluateNode(rest, error);
    }
    if (word == "cell") {
        return EvaluateCell(rest, error);
    }
    if (word == "lane") {
        return EvaluateLane(rest, error);
    }
    if (word == "store") {
        if (rest.empty()) {
            *error = "expected store KEY";
            return std::nullopt;
        }
        // Before the game starts the runner's own store is read, so a script can check a store
        // file without launching anything.
        IKeyValueStore* store = _game ? &_game->Store() : _store;
        if (store == nullptr) {
            return "none";
        }
        // Text is tried before numbers, since a key may hold either and the script does not say
        // which.
        if (std::optional<std::string> text = store->GetString(rest)) {
            return *text;
        }
        if (std::optional<int> number = store->GetInt(rest)) {
            return std::to_string(*number);
        }
        return "none";
    }
    if (word == "host.count") {
        if (rest.empty()) {
            *error = "expected host.count CALL";
            return std::nullopt;
        }
        int count = 0;
        for (const std::string& call : _host->Calls()) {
            // Counts calls whose recorded text equals the whole rest of the line; part of a name
            // does not match.
            count += call == rest ? 1 : 0;
        }
        return std::to_string(count);
    }
    if (expr == "host.calls") {
        return Join(_host->Calls(), " ");
    }
    if (expr == "log") {
        return _log.Joined();
    }
    if (expr == "app.quit") {
        return _host->QuitAsked() ? "true" : "false";
    }
    if (expr == "rewards") {
        std::vector<std::string> types;
        for (const int type : _rewards) {
            types.push_back(std::to_string(type));
        }
        return Join(types, " ");
    }
    // What follows reads the game itself and starts it if needed. The store, host, log, quit and
    // rewards answers above do without one.
    EnsureGame();
    if (expr == "ui.current") {
        const UIBase* current = _game->GetUIManager().CurrentUI();
        // The name of the panel on top, or "none" when no panel is open.
        return current != nullptr ? current->Name() : "none";
    }
    if (expr == "ui.stack") {
        return std::to_string(_game->GetUIManager().History().size());
    }
    if (expr == "scene") {
        const std::string& scene = _game->GetWorld().SceneName();
        return scene.empty() ? "none" : scene;
    }
    if (expr == "audit") {
        return _game->GetSDKManager().InAudit() ? "true" : "false";
    }
    if (expr == "adcd") {
        return FloatToText(_game->GetDataManager().ADCDTimes());
    }
    if (expr == "audio") {
        std::vector<std::string> clips;
        // Clip names in the order played since this launch; a restart begins a new list.
        for (const SilentAudio::Played& played : _audio->Plays()) {
            clips.push_back(played.clip);
        }
        return Join(clips, " ");
    }
    *error = "unknown expression \"" + std::string(expr) +
             "\"; expected player.…, public.…, ui.current, ui.stack, node PATH PROPERTY, "
             "cell N, lane enemies|heroes|bullets, lane enemy N hp|level|x|y, scene, "
             "app.quit, host.calls, host.count CALL, log, store KEY, audit, adcd, audio, "
             "rewards";
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::EvaluateRecord(std::string_view expr, std::string* error) {
    const bool player = expr.starts_with("player");
    // Both words have six letters, so one cut serves both: "player.AddressList[0]" leaves
    // ".AddressList[0]". The bare word leaves an empty path and gives the whole record.
    const std::string_view path = expr.substr(6);
    EnsureGame();
    DataManager& data = _game->GetDataManager();
    Json document;
    if (player) {
        if (data.PlayerData() == nullptr) {
            *error = "no player record yet (main loads it)";
            return std::nullopt;
        }
        // Built from the live record and not from the store, so changes that have not been saved
        // yet are visible.
        to_json(document, *data.PlayerData());
        // The player's postal address is never shown in the clear.
        document["AddressList"] = AddressMask::MaskAll(data.PlayerData()->AddressList);
    } else {
        if (data.PublicData() == nullptr) {
            *error = "no public record yet (main loads it)";
            return std::nullopt;
        }
        to_json(document, *data.PublicData());
    }
    // The address list is already masked at this point, so no path can reach the stored text.
    std::optional<Json> value = WalkJson(document, path, error);
    if (!value) {
        *error = std::string(player ? "player" : "public") + ": " + *error;
        return std::nullopt;
    }
    return JsonValueText(*value);
}

std::optional<std::string> ScriptRunner::EvaluateNode(std::string_view rest, std::string* error) {
    constexpr const char* kForm =
        "expected node PATH text|visible|enabled|x|y|width|height|sprite|angle|color|fill|grey";
    // Splits at the last blank: the property is the final word, and a path before it may contain
    // blanks itself.
    const size_t space = rest.find_last_of(" \t");
    if (space == std::string_view::npos) {
        *error = kForm;
        return std::nullopt;
    }
    const std::string_view path = Trim(rest.substr(0, space));
    const std::string_view property = rest.substr(space + 1);
    static constexpr std::string_view kProperties[] = {
        "text",  "visible", "enabled", "x",    "y",   "width",
        "height", "sprite", "angle",  "color", "fill", "grey"};
    // Checked before the node is looked up, so a mistyped property is reported as such and does
    // not start the game.
    if (std::find(std::begin(kProperties), std::end(kProperties), property) ==
        std::end(kProperties)) {
        *error = kForm;
        return std::nullopt;
    }
    const Node* node = Resolve(path);
    if (node == nullptr) {
        *error = "no node at " + std::string(path);
        return std::nullopt;
    }
    // Places and sizes in world units of the reference layout (origin at the screen
    // centre, y up), the angle in degrees counter-clockwise.
    if (property == "x" || property == "y") {
        // The node's own position, whereas clicks and drags aim at the centre of its rectangle;
        // the two can differ.
        const Vec2 at = node->WorldPosition();
        return FloatToText(property == "x" ? at.x : at.y);
    }
    if (property == "width" || property == "height") {
        const Rect rect = node->WorldRect();
        return FloatToText(property == "width" ? rect.size.x : rect.size.y);
    }
    if (property == "angle") {
        return FloatToText(node->WorldRotation());
    }
    // Either cast gives null when the node is of another kind, and the properties below test for
    // that.
    const auto* image = dynamic_cast<const Image*>(node);
    const auto* label = dynamic_cast<const Text*>(node);
    if (property == "sprite" || property == "fill" || property == "grey") {
        if (image == nullptr) {
            *error = std::string(path) + " is not a picture";
            return std::nullopt;
        }
        if (property == "fill") {
            return FloatToText(image->fillAmount);
        }
        if (property == "grey") {
            return image->grey ? "true" : "false";
        }
        return image->sprite.empty() ? "none" : image->sprite;
    }
    if (property == "color") {
        if (image == nullptr && label == nullptr) {
            *error = std::string(path) + " is neither a picture nor a text";
            return std::nullopt;
        }
        // A picture's colour comes first; a text's is used when the node is no picture.
        return ColorText(image != nullptr ? image->color : label->color);
    }
    if (property == "visible") {
        return node->ActiveInHierarchy() && !node->IsDestroyed() ? "true" : "false";
    }
    if (property == "enabled") {
        // Controls answer whether they can be used now; a node that is no control has no such
        // state and reports its visibility.
        if (const auto* selectable = dynamic_cast<const Selectable*>(node)) {
            return selectable->IsInteractable() ? "true" : "false";
        }
        return node->ActiveInHierarchy() && !node->IsDestroyed() ? "true" : "false";
    }
    // Tested before the search for a label, which might find a text inside the field instead of
    // what was typed.
    if (const auto* field = dynamic_cast<const InputField*>(node)) {
        return field->GetText();
    }
    // Allows a button to be named by its own path; the first text found below it is returned.
    if (const Text* text = FirstText(*node)) {
        return text->text;
    }
    *error = std::string(path) + " shows no text";
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::EvaluateCell(std::string_view rest, std::string* error) {
    // The board has 12 cells; until the board lands they are read from the player record.
    constexpr int kCells = 12;
    const std::optional<long long> index = ParseInteger(rest);
    if (!index || *index < 0 || *index >= kCells) {
        *error = "expected cell N (0 to 11)";
        return std::nullopt;
    }
    EnsureGame();
    const PlayerData* player = _game->GetDataManager().PlayerData();
    if (player == nullptr) {
        *error = "no player record yet (main loads it)";
        return std::nullopt;
    }
    // Searched by the stored index, because an entry's place in the list need not be its place on
    // the board.
    for (const PackageData& cell : player->ItemDatas) {
        if (cell.index == *index) {
            // Kind and level in one word, such as "Item:5" for an item of level 5.
            return std::string(ItemTypeName(cell.itemData.ItemType)) + ":" +
                   std::to_string(cell.itemData.Level);
        }
    }
    // A cell the record does not list reads as an empty one of level 0, so scripts need no
    // separate case for it.
    return "Cell:0";
}

std::optional<std::string> ScriptRunner::EvaluateLane(std::string_view rest, std::string* error) {
    constexpr const char* kForm =
        "expected lane enemies|heroes|bullets or lane enemy N hp|level|x|y";
    EnsureGame();
    const BattleManager* lane = BattleManager::Instance();
    if (lane == nullptr) {
        *error = "no battle lane yet (main opens it)";
        return std::nullopt;
    }
    const std::vector<std::string_view> words = Words(rest);
    if (words.size() == 1 && words[0] == "enemies") {
        return std::to_string(LaneEnemies(*lane).size());
    }
    if (words.size() == 1 && words[0] == "heroes") {
        // Counts the heroes in view: slots may be null, and a hero in the Hide state is not on the
        // lane.
        const auto shown = std::count_if(lane->HeroList.begin(), lane->HeroList.end(),
                                         [](const Hero* hero) {
                                             return hero != nullptr &&
                                                    hero->State() != HeroState::Hide;
                                         });
        return std::to_string(shown);
    }
    if (words.size() == 1 && words[0] == "bullets") {
        const BulletPool* pool = BulletPool::Instance();
        // No pool means that nothing can be flying, so the answer is 0 and not an error.
        if (pool == nullptr) {
            return "0";
        }
        const auto flying =
            std::count_if(pool->Bullets().begin(), pool->Bullets().end(), [](const Bullet* b) {
                // The pool also keeps bullets that are not in use; only those in flight count.
                return b->State() == BulletState::Fly;
            });
        return std::to_string(flying);
    }
    // A line that is not of the three-word enemy form leaves index empty, so the next test rejects
    // wrong words, bad numbers and unknown properties with one message.
    const std::optional<long long> index =
        words.size() == 3 && words[0] == "enemy" ? ParseInteger(words[1]) : std::nullopt;
    const std::string_view property = words.size() == 3 ? words[2] : std::string_view{};
    if (!index || *index < 0 ||
        (property != "hp" && property != "level" && property != "x" && property != "y")) {
        *error = kForm;
        return std::nullopt;
    }
    const std::vector<const Enemy*> enemies = LaneEnemies(*lane);
    // The message gives the current count, which tells an enemy that has already left from one
    // that never came.
    if (static_cast<size_t>(*index) >= enemies.size()) {
        *error = "no enemy " + std::to_string(*index) + " on the lane (" +
                 std::to_string(enemies.size()) + " there)";
        return std::nullopt;
    }
    const Enemy& enemy = *enemies[static_cast<size_t>(*index)];
    if (property == "hp") {
        return std::to_string(enemy.EnemyCombat().Health());
    }
    if (property == "level") {
        return std::to_string(enemy.Level());
    }
    // World units, as for nodes, so an enemy's place can be compared with that of a node.
    const Vec2 at = enemy.WorldPosition();
    return FloatToText(property == "x" ? at.x : at.y);
}

}  // namespace quox::sim
