// One frame of a busy scene: 2,000 nodes of mixed widgets nested three levels below the
// scene root, every node with an Update of its own, and 200 routines waiting (half on game
// time, half on a condition). The goal for one Step is under 1% of a 60 fps frame (167 µs).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
std::vector<std::pair<Node*, RoutineId>> BuildScene(World& world, int& frame) {
    std::vector<std::pair<Node*, RoutineId>> routines;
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
            if (routines.size() < 200) {
                const int k = static_cast<int>(routines.size());
                routines.emplace_back(&row, row.StartRoutine(Ticker(row, 0.25f + 0.01f * (k % 7))));
                Node& icon = *row.FindChild("Icon");
                routines.emplace_back(&icon, icon.StartRoutine(Watcher(icon, frame, 2 + k % 5)));
            }
        }
    }
    return routines;
}

int CountNodes(const Node& node) {
    int n = 1;
    for (const auto& child : node.Children()) {
        n += CountNodes(*child);
    }
    return n;
}

void BM_SceneStep(benchmark::State& state) {
    World world;
    int frame = 0;
    const auto routines = BuildScene(world, frame);
    world.Step(1.0f / 60);  // starts every node
    for (auto _ : state) {
        ++frame;
        world.Step(1.0f / 60);
    }
    int running = 0;
    for (const auto& [node, id] : routines) {
        running += node->IsRoutineRunning(id) ? 1 : 0;
    }
    state.counters["nodes"] = static_cast<double>(CountNodes(world.SceneRoot()) - 1);
    state.counters["routines"] = running;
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
