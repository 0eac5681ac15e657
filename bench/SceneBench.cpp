// One frame of a busy scene: 2,000 nodes of mixed widgets nested four levels deep, every
// node with an Update of its own, and 200 routines waiting (half on game time, half on a
// condition). The goal for one Step is under 1% of a 60 fps frame (167 µs).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/Widgets.h"
#include "platform/World.h"

namespace quox {
namespace {

// A widget with a little per-frame work, as the game's nodes have.
template <class Base>
class Busy : public Base {
public:
    explicit Busy(std::string name) : Base(std::move(name)) {}
    float acc = 0;

protected:
    void Update(float dt) override {
        acc += dt;
        if (acc > 1) {
            acc -= 1;
            this->position.x += 0.5f;
        }
    }
};

Routine Ticker(Node& node, float period) {
    for (;;) {
        co_await WaitSeconds{period};
        node.rotation += 1;
    }
}

Routine Watcher(Node& node, const int& frame, int every) {
    for (;;) {
        co_await WaitUntil{[&frame, every] { return frame % every == 0; }};
        node.scale.x = node.scale.x > 1 ? 1.0f : 1.01f;
        co_await WaitNextFrame{};
    }
}

// 20 panels × (1 + 11 rows × (1 + 8 widgets)) = 2,000 nodes.
void BuildScene(World& world, int& frame) {
    int routines = 0;
    for (int p = 0; p < 20; ++p) {
        auto& panel = world.SceneRoot().Add<Busy<Layout>>("Panel" + std::to_string(p));
        panel.size = {700, 1200};
        for (int r = 0; r < 11; ++r) {
            auto& row = panel.Add<Busy<Node>>("Row" + std::to_string(r));
            row.size = {700, 100};
            row.Add<Busy<Image>>("Bg").size = {700, 100};
            row.Add<Busy<Image>>("Icon").size = {80, 80};
            row.Add<Busy<Text>>("Title").size = {300, 40};
            row.Add<Busy<Text>>("Count").size = {100, 40};
            row.Add<Busy<Button>>("GetBtn").size = {120, 60};
            row.Add<Busy<Slider>>("Progress").size = {200, 20};
            row.Add<Busy<InputField>>("Note").size = {200, 40};
            row.Add<Busy<Image>>("Badge").size = {20, 20};
            if (routines < 200) {
                row.StartRoutine(Ticker(row, 0.25f + 0.01f * static_cast<float>(routines % 7)));
                row.StartRoutine(Watcher(*row.FindChild("Icon"), frame, 2 + routines % 5));
                routines += 2;
            }
        }
    }
}

void BM_SceneStep(benchmark::State& state) {
    World world;
    int frame = 0;
    BuildScene(world, frame);
    world.Step(1.0f / 60);  // starts every node
    for (auto _ : state) {
        ++frame;
        world.Step(1.0f / 60);
    }
    state.counters["nodes"] = 2000;
}
BENCHMARK(BM_SceneStep)->Unit(benchmark::kMicrosecond);

// Counts draw calls without keeping them.
class CountingRenderer final : public IRenderer {
public:
    void DrawSprite(const SpriteDraw&) override { ++calls; }
    void DrawText(const TextDraw&) override { ++calls; }
    void PushClip(const Rect&) override {}
    void PopClip() override {}
    int64_t calls = 0;
};

void BM_SceneDraw(benchmark::State& state) {
    World world;
    int frame = 0;
    BuildScene(world, frame);
    world.Step(1.0f / 60);
    CountingRenderer renderer;
    for (auto _ : state) {
        world.Draw(renderer);
    }
    benchmark::DoNotOptimize(renderer.calls);
}
BENCHMARK(BM_SceneDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quox
