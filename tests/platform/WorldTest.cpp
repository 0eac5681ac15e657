// The world: frame order and time, scene switches with persistent objects, the camera and
// drawing order.

#include "platform/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/RecordingRenderer.h"
#include "platform/SceneProbe.h"
#include "platform/Widgets.h"

namespace quox {
namespace {

using test::Journal;
using test::Probe;
using test::Take;

// Steps a World frame by frame and checks what its nodes did, mostly through a journal to which
// probe nodes append their callbacks. A test adds nodes under the scene root, or loads a
// registered scene that builds them, then empties the journal with Take and steps. Comparing the
// whole list afterwards checks the order as well as the presence of each entry. The scene tests
// share a fixture whose "start" scene holds a node that moves itself to the persistent root. The
// camera and drawing tests need no frames: they convert points both ways and read the calls a
// recording renderer kept.
constexpr float Dt = 1.0f / 60;

TEST(WorldTest, FrameOrderHooksInputUpdateRoutinesEndOfFrame) {
    Journal journal;
    World world;
    world.AddPreFrameHook([&] { journal.push_back("hook1"); });
    world.AddPreFrameHook([&] { journal.push_back("hook2"); });
    auto& probe = world.SceneRoot().Add<Probe>("P", journal);
    probe.raycastTarget = true;
    probe.size = {100, 100};
    probe.onPointerDown = [&](const PointerEvent&) { journal.push_back("input"); };
    // The journal comes in as a parameter because the lambda object is gone after this statement;
    // a captured reference would dangle once the routine resumes, while a parameter lives in the
    // coroutine's own frame.
    probe.StartRoutine([](Journal& j) -> Routine {
        co_await WaitNextFrame{};
        j.push_back("routine");
        co_await WaitEndOfFrame{};
        j.push_back("end of frame");
    }(journal));
    // Drops the entries made while the probe was added, so the empty check below sees only what
    // PointerDown causes.
    Take(journal);

    // World {0, 0} is the centre of the window, where the 100 by 100 probe is hit.
    world.PointerDown(world.WorldToScreen({0, 0}));
    EXPECT_TRUE(journal.empty()) << "input waits for the next Step";
    world.Step(Dt);
    // The routine resumes after Update, and its end-of-frame wait finishes within the same Step.
    EXPECT_EQ(Take(journal), (Journal{"hook1", "hook2", "input", "P:Start", "P:Update", "routine",
                                      "end of frame"}));
}

TEST(WorldTest, TimeDeltaAndFrameCountFollowTheTimeScale) {
    World world;
    // Time adds up scaled steps: 0.5 * 1 + 0.25 * 2 = 1.0. The last step alone gives a delta of
    // 0.5, or 0.25 unscaled.
    world.Step(0.5f);
    world.timeScale = 2;
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(world.Time(), 1.0f);
    EXPECT_FLOAT_EQ(world.DeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(world.UnscaledDeltaTime(), 0.25f);
    EXPECT_EQ(world.FrameCount(), 2u);

    class Reader : public Node {
    public:
        Reader() : Node("reader") {}
        // Starts at a value no step here passes, so reading 0 later proves that Update still ran
        // with the time scale at 0.
        float got = -1;

    protected:
        void Update(float dt) override { got = dt; }
    };
    auto& reader = world.SceneRoot().Add<Reader>();
    world.timeScale = 0;
    world.Step(0.25f);
    EXPECT_EQ(reader.got, 0.0f) << "Update gets the scaled dt";
    EXPECT_FLOAT_EQ(world.Time(), 1.0f);
}

// A service that keeps itself across scene switches from its own OnCreate.
class Service : public Probe {
public:
    Service(Journal& j) : Probe("Service", j) {}

protected:
    void OnCreate() override {
        Probe::OnCreate();
        // The move happens while the scene is still entering the world; Service must still get its
        // Enable, and the siblings after it their Create.
        GetWorld()->DontDestroyOnLoad(*this);
    }
};

// Sees its children from OnCreate: a scene enters the world whole.
class Screen : public Probe {
public:
    Screen(Journal& j) : Probe("Screen", j) {}
    bool sawButton = false;

protected:
    void OnCreate() override {
        Probe::OnCreate();
        sawButton = FindChild("Btn") != nullptr;
    }
};

class SceneTest : public ::testing::Test {
protected:
    // The builders run at each load, not here, so every load of "start" adds a new Service.
    void SetUp() override {
        world.RegisterScene("start", [this](Node& root) {
            root.Add<Service>(journal);
            root.Add<Probe>("Boot", journal);
            root.Add<Probe>("Boot2", journal);
        });
        world.RegisterScene("main", [this](Node& root) {
            auto& screen = root.Add<Screen>(journal);
            // The button is added after its parent, so Screen can find it only because OnCreate
            // waits until this builder has returned.
            screen.Add<Button>("Btn");
        });
    }
    Journal journal;  // outlives the world: its nodes write to it until the end
    World world;
};

TEST_F(SceneTest, FirstLoadIsImmediateLaterSwitchesWaitForTheFrameEnd) {
    EXPECT_EQ(world.SceneName(), "");
    world.LoadScene("start");
    EXPECT_EQ(world.SceneName(), "start");
    EXPECT_EQ(world.SceneRoot().Name(), "start");
    // No Step has run yet, so there is Create and Enable but no Start.
    EXPECT_EQ(Take(journal), (Journal{"Service:Create", "Service:Enable", "Boot:Create",
                                      "Boot:Enable", "Boot2:Create", "Boot2:Enable"}));
    // Kept to show later that the same object, not an equal one, survives the switch.
    Node* service = world.PersistentRoot().FindChild("Service");
    ASSERT_NE(service, nullptr);
    // Uses up the Start calls, which leaves only updates in the next frame's journal.
    world.Step(Dt);
    Take(journal);

    // Asked for during an update: the rest of the frame still runs in the old scene.
    auto& boot = static_cast<Probe&>(*world.SceneRoot().FindChild("Boot"));
    boot.onUpdate = [this](Probe&) { world.LoadScene("main"); };
    world.Step(Dt);
    // Persistent nodes update before those of the scene. The old scene is taken down last node
    // first, each with Disable before Destroy, and only then is the new one created. Screen gets
    // no Start or Update, since this frame's updates are over.
    EXPECT_EQ(Take(journal), (Journal{"Service:Update", "Boot:Update", "Boot2:Update",
                                      "Boot2:Disable", "Boot2:Destroy", "Boot:Disable",
                                      "Boot:Destroy", "Screen:Create", "Screen:Enable"}));
    EXPECT_EQ(world.SceneName(), "main");
    EXPECT_EQ(world.PersistentRoot().FindChild("Service"), service) << "never re-created";
    auto* screen = dynamic_cast<Screen*>(world.SceneRoot().FindChild("Screen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->sawButton);
    EXPECT_EQ(world.Find("Boot"), nullptr);
    EXPECT_EQ(world.Find("Service"), service) << "world paths reach persistent objects too";

    // Outside a frame, a switch waits for the next Step.
    world.LoadScene("start");
    EXPECT_EQ(world.SceneName(), "main");
    world.Step(Dt);
    EXPECT_EQ(world.SceneName(), "start");
    int services = 0;
    // Counted by hand because FindChild returns a single node and could not tell one Service from
    // two.
    for (const auto& child : world.PersistentRoot().Children()) {
        services += child->Name() == "Service" ? 1 : 0;
    }
    EXPECT_EQ(services, 2) << "the boot scene's build makes a new one, as the engine does";
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
    world.LoadScene("start");
    LogCapture capture;
    world.LoadScene("nowhere");
    // Gives a switch that was wrongly queued the chance to happen before the name is checked.
    world.Step(Dt);
    EXPECT_EQ(world.SceneName(), "start");
    EXPECT_TRUE(capture.Has("LoadScene: scene 'nowhere' is not registered"));
}

TEST_F(SceneTest, RoutinesOfTheOldSceneStopAtTheSwitch) {
    world.LoadScene("start");
    int ticks = 0;
    world.SceneRoot().FindChild("Boot")->StartRoutine([](int& n) -> Routine {
        for (;;) {
            co_await WaitNextFrame{};
            ++n;
        }
    }(ticks));
    world.Step(Dt);
    EXPECT_EQ(ticks, 1);
    world.LoadScene("main");
    world.Step(Dt);
    world.Step(Dt);
    EXPECT_EQ(ticks, 2) << "ran in the switch frame, then stopped with its node";
}

TEST(CameraTest, ScreenScaleAndExactInverse) {
    struct Case {
        int w;
        int h;
        float scale;
        Vec2 topLeftWorld;  // world point of the window's top-left pixel
    };
    // The scale is the smaller of w / 720 and h / 1280. For 1920x1080 that is min(2.667, 0.84375)
    // = 0.84375, so the top left pixel lies at -960 / 0.84375 = -1137.8 across and 540 / 0.84375 =
    // 640 up. The other direction shows more of the world than 720 by 1280.
    const Case cases[] = {
        {720, 1280, 1.0f, {-360, 640}},
        {360, 640, 0.5f, {-360, 640}},
        {1080, 1280, 1.0f, {-540, 640}},  // wider: bars left and right
        {720, 1600, 1.0f, {-360, 800}},   // taller: bars above and below
        {1920, 1080, 1080.0f / 1280, {-960 / (1080.0f / 1280), 640}},
    };
    for (const Case& c : cases) {
        World world;
        world.SetScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(world.ScreenScale(), c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(world.ScreenSize(), (Vec2{static_cast<float>(c.w), static_cast<float>(c.h)}));
        const Vec2 tl = world.ScreenToWorld({0, 0});
        EXPECT_NEAR(tl.x, c.topLeftWorld.x, 1e-3);
        EXPECT_NEAR(tl.y, c.topLeftWorld.y, 1e-3);
        const Vec2 centre = world.ScreenToWorld({c.w / 2.0f, c.h / 2.0f});
        EXPECT_EQ(centre, (Vec2{0, 0})) << "origin at the screen centre";
        for (const Vec2 p : {Vec2{0, 0}, Vec2{123.5f, 77.25f}, Vec2{-360, 640}, Vec2{360, -640}}) {
            const Vec2 back = world.ScreenToWorld(world.WorldToScreen(p));
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
        // Screen y grows downwards, so the pixel ten rows lower has the smaller world y.
        EXPECT_GT(world.ScreenToWorld({0, 0}).y, world.ScreenToWorld({0, 10}).y) << "y up";
    }
}

TEST(DrawTest, TreeOrderSceneFirstSkipsHiddenAndClips) {
    World world;
    Node& scene = world.SceneRoot();
    scene.Add<Image>("bg", "bg");
    Node& panel = scene.Add<Node>("panel");
    panel.size = {200, 100};
    panel.clipChildren = true;
    panel.Add<Image>("row", "row");
    panel.Add<Text>("label", "hi");
    Image& hidden = scene.Add<Image>("hidden", "hidden");
    hidden.SetActive(false);
    Image& invisible = scene.Add<Image>("invisible", "invisible");
    // Still active, but fully transparent, which must also keep it out of the drawing.
    invisible.color = Color::Clear();
    world.PersistentRoot().Add<Image>("overlay", "overlay");
    // Added after the overlay yet drawn before it, since the persistent tree comes after the whole
    // scene.
    scene.Add<Image>("top", "top");

    RecordingRenderer r;
    world.Draw(r);
    // The plain panel draws nothing itself; it only puts a push and a pop around its children.
    EXPECT_EQ(r.Labels(),
              (std::vector<std::string>{"bg", "push", "row", "hi", "pop", "top", "overlay"}));
    // Call 1 is the push that follows "bg", and its clip has the size of the panel.
    EXPECT_EQ(r.Calls()[1].clip.size, (Vec2{200, 100}));

    // No Step follows Destroy, so the node still waits to be removed when the tree is drawn again.
    Node& destroyed = scene.Add<Image>("gone", "gone");
    destroyed.Destroy();
    r.Clear();
    world.Draw(r);
    EXPECT_EQ(r.Labels().size(), 7u) << "a destroyed node is not drawn while it waits";
}

}  // namespace
}  // namespace quox
