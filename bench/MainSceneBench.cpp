// The whole main scene in a busy frame: twelve heroes firing, 60 enemies walking (one boss
// in ten) and the bullets in flight, under the top bar, the side buttons and a flying red
// packet. Four measures: one headless frame of the scene (board, lane and main screen),
// the same frame on a lane of endless waves whose enemies die, about six a second (each
// kill's red packet, reward and save included), with warm caches and with every cache
// flushed before the frame,
// live frames drawn with the software renderer into a 720×1280 picture in the window's pixel
// format, and the same drawn by the window's accelerated renderer (where the video driver
// has one), reported as a share of the 16.7 ms frame budget. The drawing measures need the
// SDL backend in the benchmark program (QUOX_BENCH_WITH_SDL, with quox_sdl linked).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchScene.h"
#include "battle/BattleManager.h"
#include "battle/Bullet.h"
#include "battle/BulletPool.h"
#include "battle/Enemy.h"
#include "app/Game.h"
#include "online/ConfiguredHost.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"
#include "ui/MainPage.h"
#ifdef QUOX_BENCH_WITH_SDL
#include <SDL.h>

#include "platform/sdl/OffscreenCapture.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SpritePainter.h"
#include "platform/sdl/TextPainter.h"
#endif

namespace {

constexpr float kDt = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kEnemies = 60;
// A mortal lane's waves and the health of its enemies (times the first hero's attack): the
// heroes kill about as many as come, about six a second, with about a hundred walking.
constexpr int kMortalWave = 30;
constexpr const char* kMortalHealth = "5.0";

using Clock = std::chrono::steady_clock;

// Percent of the 60 fps frame budget that the average of frames frames took.
double BudgetShare(double seconds, int64_t frames) {
    return frames > 0 ? seconds * 1000 / static_cast<double>(frames) / kBudgetMs * 100 : 0;
}

class QuietHost final : public quox::ConfiguredHost {
public:
    QuietHost() : ConfiguredHost(quox::HostConfig{}) {}

protected:
    void OnPlayVideoAd(int) override {}
    void OnPlayFullScreen() override {}
    void OnWLogin() override {}
};

// A store in memory that counts the writes made to it (a save of the player is one or more).
class CountingStore final : public quox::IKeyValueStore {
public:
    std::optional<std::string> GetString(std::string_view key) override {
        return _store.GetString(key);
    }
    std::optional<int> GetInt(std::string_view key) override { return _store.GetInt(key); }
    bool SetString(std::string_view key, std::string_view value) override {
        ++*writes;
        return _store.SetString(key, value);
    }
    bool SetInt(std::string_view key, int value) override {
        ++*writes;
        return _store.SetInt(key, value);
    }
    bool HasKey(std::string_view key) override { return _store.HasKey(key); }
    bool DeleteKey(std::string_view key) override { return _store.DeleteKey(key); }
    std::vector<std::string> Keys() override { return _store.Keys(); }

    std::shared_ptr<int64_t> writes = std::make_shared<int64_t>(0);

private:
    quox::MemoryStore _store;
};

// Enemies walk slowly and are walked back up before they arrive, one boss in ten.
enum class ELane {
    Endless,  // one wave of enemies too tough to die
    Mortal,   // waves that never end, of enemies that die
};

// The game in its main scene with a lane of the given kind.
class MainSceneRig {
public:
    explicit MainSceneRig(ELane kind = ELane::Endless)
        : _clock(quox::DateTime::From(2026, 3, 2, 10, 0, 0)), _scoped(_clock) {
        quox::Log::SetSink(nullptr);
        quox::Random::Seed(5);
        quox::GameOptions options;
        options.host = std::make_unique<QuietHost>();
        auto store = std::make_unique<CountingStore>();
        storeWrites = store->writes;
        options.store = std::move(store);
        options.http = std::make_unique<quox::FakeHttpClient>();
        game = std::make_unique<quox::Game>(std::move(options));
        game->GetWorld().SetScreenSize(720, 1280);
        game->LoadTables();
        MakeLane(kind);
        game->LoadPlayer();
        Settle(kind);
    }
    ~MainSceneRig() {
        game.reset();
        quox::Random::Unseed();
        quox::Log::ResetSink();
    }

    void Step(float dt) {
        _clock.Advance(dt);
        game->Step(dt);
    }
    int Walking() const { return quox::bench::WalkingEnemies(*lane); }
    int Flying() const { return quox::bench::FlyingBullets(); }
    // Walks every enemy near the end back up the lane so that none ever arrives.
    void Rewind() { quox::bench::RewindEnemies(*lane); }
    // The enemies that died since the last call (each counted once, when it stopped walking
    // with no health left).
    int Killed() {
        int killed = 0;
        for (const auto* pool : {&lane->Enemies(), &lane->Bosses()}) {
            for (const quox::Enemy* enemy : *pool) {
                if (enemy->State() == quox::EnemyState::Move) {
                    _walking.insert(enemy);
                } else if (_walking.erase(enemy) > 0 && enemy->EnemyCombat().Health() <= 0) {
                    ++killed;
                }
            }
        }
        return killed;
    }

    std::unique_ptr<quox::Game> game;
    quox::BattleManager* lane = nullptr;
    std::shared_ptr<int64_t> storeWrites;

private:
    void MakeLane(ELane kind) {
        const std::string health = kind == ELane::Endless ? "1000000000.0" : kMortalHealth;
        quox::TableManager::RefreshTbl(
            "Enemy", "[{\"type\":1,\"ImageName\":\"enemy_1\",\"baseHealth\":" + health +
                         ",\"moveSpeed\":0.02,\"healthRadio\":1,\"isBoss\":0},"
                         "{\"type\":101,\"ImageName\":\"boss_1\",\"baseHealth\":" +
                         health + ",\"moveSpeed\":0.02,\"healthRadio\":1,\"isBoss\":1}]");
        // Endless: one wave; mortal: a wave every 5 s, each spawned one every 0.3 s, about six
        // a second.
        const int count = kind == ELane::Endless ? kEnemies : kMortalWave;
        const int bosses = count / 10;
        const int waves = kind == ELane::Endless ? 1 : 1000;
        std::string rows;
        for (int wave = 1; wave <= waves; ++wave) {
            const std::string head = "{\"id\":1,\"wave\":" + std::to_string(wave);
            rows += (rows.empty() ? "" : ",") + head +
                    ",\"type\":1,\"num\":" + std::to_string(count - bosses) +
                    ",\"level\":1,\"redPocektPro\":0}," + head +
                    ",\"type\":101,\"num\":" + std::to_string(bosses) +
                    ",\"level\":1,\"redPocektPro\":0}";
        }
        quox::TableManager::RefreshTbl("Level", "[" + rows + "]");
    }

    void Settle(ELane kind) {
        quox::PlayerData& p = *game->GetDataManager().PlayerData();
        p.IsNewPlayer = false;
        p.InGuide = false;
        p.GameLevel = 1;
        p.Level = 12;
        p.Money = 123456;
        p.SignData.SignTimeList = {_clock.Now().ToDateString()};
        p.RouletteData.LastResetHour = p.RouletteData.CurrentPeriod();
        p.RouletteData.TodayCount = 5;
        p.ItemDatas.clear();
        for (int i = 0; i < 12; ++i) {
            p.ItemDatas.push_back({i, {i, quox::ItemType::Item, 1 + i, 0}});
        }
        game->GetWorld().LoadScene("main");
        lane = quox::BattleManager::Instance();
        // Slow bullets, so that about 150 are in flight (as in the lane's own benchmark); on a
        // mortal lane they fly at their own speed and kill.
        if (kind == ELane::Endless) {
            quox::BulletPool::Instance()->BulletObj->Speed = 25;
        }
        while (kind == ELane::Endless && Walking() < kEnemies &&
               game->GetWorld().FrameCount() < 20000) {
            Step(0.1f);
        }
        for (int i = 0; i < 600; ++i) {
            Step(kDt);
            Rewind();
        }
        // A red packet on its way to the counter.
        quox::MainPage::Instance()->GenerateFlyRed({0, -300}, nullptr);
        Step(kDt * 10);
    }

    quox::ManualClock _clock;
    quox::ScopedClock _scoped;
    std::unordered_set<const quox::Enemy*> _walking;
};

// One headless frame of the whole scene.
void BM_MainSceneFrame(benchmark::State& state) {
    MainSceneRig rig;
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        rig.Step(kDt);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (++frames % 60 == 0) {
            state.PauseTiming();
            rig.Rewind();
            state.ResumeTiming();
        }
    }
    state.counters["enemies"] = rig.Walking();
    state.counters["bullets"] = rig.Flying();
    state.counters["budget_%"] = BudgetShare(seconds, frames);
}
BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMicrosecond);

// Writes over a buffer larger than the last-level cache, so that the next frame finds none of
// its data cached.
void FlushCaches() {
    static std::vector<char> buffer(64 << 20);
    static char round = 0;
    ++round;
    for (size_t i = 0; i < buffer.size(); i += 64) {
        buffer[i] = round;
    }
    benchmark::DoNotOptimize(buffer.data());
}

// The times of every frame of a run, for its slow tail: a frame in a hundred thousand that
// takes milliseconds hardly moves the mean, yet a player sees it.
class FrameTimes {
public:
    explicit FrameTimes(size_t expected) { _seconds.reserve(expected); }
    void Add(double seconds) { _seconds.push_back(seconds); }

    // The counters p99_us, p99.9_us, p99.99_us and max_us, and over_2ms_per_M: the frames
    // above 2 ms per million frames.
    void Report(benchmark::State& state) {
        if (_seconds.empty())
            return;
        std::sort(_seconds.begin(), _seconds.end());
        const auto at = [&](double share) {
            const auto index = static_cast<size_t>(share * static_cast<double>(_seconds.size()));
            return _seconds[std::min(index, _seconds.size() - 1)] * 1e6;
        };
        const auto slow = static_cast<double>(
            _seconds.end() - std::upper_bound(_seconds.begin(), _seconds.end(), 2e-3));
        state.counters["p99_us"] = at(0.99);
        state.counters["p99.9_us"] = at(0.999);
        state.counters["p99.99_us"] = at(0.9999);
        state.counters["max_us"] = _seconds.back() * 1e6;
        state.counters["over_2ms_per_M"] = slow * 1e6 / static_cast<double>(_seconds.size());
    }

private:
    std::vector<double> _seconds;
};

// Headless frames of the scene on a mortal lane: enemies die, their red packets fly, every
// reward is paid and saved. Cold: every cache is flushed before each frame.
void MainSceneFrameWithKills(benchmark::State& state, bool cold) {
    MainSceneRig rig(ELane::Mortal);
    // A minute of play first: the lane fills to as many walking as the heroes keep down.
    for (int i = 1; i <= 3600; ++i) {
        rig.Step(kDt);
        if (i % 60 == 0) {
            rig.Rewind();
        }
    }
    rig.Killed();
    int64_t frames = 0;
    int64_t kills = 0;
    double seconds = 0;
    FrameTimes times(static_cast<size_t>(state.max_iterations));
    const int64_t writesBefore = *rig.storeWrites;
    for (auto _ : state) {
        if (cold) {
            FlushCaches();
        }
        const auto start = Clock::now();
        rig.Step(kDt);
        const double frame = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(frame);
        seconds += frame;
        times.Add(frame);
        kills += rig.Killed();
        if (++frames % 60 == 0) {
            rig.Rewind();
        }
    }
    const double played = static_cast<double>(frames) * kDt;
    state.counters["kills_per_s"] = played > 0 ? static_cast<double>(kills) / played : 0;
    state.counters["writes_per_s"] =
        played > 0 ? static_cast<double>(*rig.storeWrites - writesBefore) / played : 0;
    times.Report(state);
    state.counters["enemies"] = rig.Walking();
    state.counters["budget_%"] = BudgetShare(seconds, frames);
}
void BM_MainSceneFrameKillsWarm(benchmark::State& state) {
    MainSceneFrameWithKills(state, false);
}
// A hundred thousand frames (half an hour of play), enough for a slow frame in a hundred
// thousand to show in the tail counters.
BENCHMARK(BM_MainSceneFrameKillsWarm)
    ->UseManualTime()
    ->Iterations(100000)
    ->Unit(benchmark::kMicrosecond);
void BM_MainSceneFrameKillsCold(benchmark::State& state) {
    MainSceneFrameWithKills(state, true);
}
// A flush takes milliseconds: a bounded number of frames.
BENCHMARK(BM_MainSceneFrameKillsCold)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

#ifdef QUOX_BENCH_WITH_SDL
// The pixel format of a window of the running video driver (the dummy driver's when no
// display is set), into which the game draws.
uint32_t WindowPixelFormat() {
    uint32_t format = SDL_PIXELFORMAT_RGB888;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return format;
    if (SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN)) {
        if (SDL_Surface* surface = SDL_GetWindowSurface(window))
            format = surface->format->format;
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return format;
}

// Runs the benchmark's frames: the scene steps between draws (timed apart, its enemies
// walked back every second), draw is timed. The first draw, which paints every sprite, is
// not counted.
template <class Draw>
void TimeLiveFrames(benchmark::State& state, MainSceneRig& rig, const Draw& draw) {
    draw();
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Step(kDt);
        if (frames % 60 == 0)
            rig.Rewind();
        state.ResumeTiming();
        const auto start = Clock::now();
        draw();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frames;
    }
    state.SetItemsProcessed(frames);
    state.counters["frame_ms"] = frames > 0 ? seconds * 1000 / static_cast<double>(frames) : 0;
    state.counters["budget_%"] = BudgetShare(seconds, frames);
}

// Live frames drawn by the software renderer into a 720×1280 picture in the window's pixel
// format; the sprite and text caches age frame by frame as in a running game.
void BM_MainSceneDrawSoftware(benchmark::State& state) {
    MainSceneRig rig;
    const quox::World& world = rig.game->GetWorld();
    quox::OffscreenTarget target(720, 1280, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                 WindowPixelFormat());
    const auto draw = [&](quox::IRenderer& renderer) { world.Draw(renderer); };
    TimeLiveFrames(state, rig, [&] { target.Draw(draw); });
    state.SetLabel(SDL_GetPixelFormatName(WindowPixelFormat()));
    state.counters["enemies"] = rig.Walking();
    state.counters["bullets"] = rig.Flying();
}
BENCHMARK(BM_MainSceneDrawSoftware)->Unit(benchmark::kMillisecond);

// The same live frames drawn by the window's accelerated renderer into a 720×1280 window,
// presented each frame (skipped when the video driver has no such renderer, as the dummy
// one has not).
void BM_MainSceneDrawWindow(benchmark::State& state) {
    MainSceneRig rig;
    const quox::World& world = rig.game->GetWorld();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video driver");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 720, 1280, 0);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError("no accelerated renderer");
    } else {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        // The painters hold textures of the renderer: they go before it.
        {
            quox::SpritePainter sprites(renderer);
            quox::TextPainter texts(renderer, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
            quox::SdlRenderer out(renderer, sprites, texts);
            out.SetCamera(quox::ScreenCamera::Fit(720, 1280));
            const auto frame = [&] {
                out.BeginFrame();
                world.Draw(out);
                SDL_RenderPresent(renderer);
            };
            TimeLiveFrames(state, rig, frame);
            state.SetLabel(info.name);
        }
        SDL_DestroyRenderer(renderer);
    }
    if (window != nullptr)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_MainSceneDrawWindow)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
