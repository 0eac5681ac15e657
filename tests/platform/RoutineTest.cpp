// Routines: when each wait ends (game vs real time), nesting, errors, and routines that
// stop with their node.

#include "platform/Routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace quox {
namespace {

using Trace = std::vector<std::string>;

float Dt() {
    // A fixed 60 frames per second step, for tests that count frames and do not care about the
    // exact game time.
    return 1.0f / 60;
}

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
    // Borrowed, and written from the destructor, so the flag has to outlive the coroutine frame.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// The labels are taken by value so that the coroutine frame owns them across its waits; a
// reference to the caller's temporary vector would dangle after the first suspension. The trace is
// a reference and must outlive the routine.
Routine Steps(Trace& trace, std::vector<std::string> labels, float seconds) {
    for (const std::string& label : labels) {
        trace.push_back(label);
        // The wait follows the label, so a label marks the start of its step. With {"a", "b"} and
        // 0.5 s, "a" is written at 0, "b" at 0.5 and "end" at 1.0.
        co_await WaitSeconds{seconds};
    }
    trace.push_back("end");
}

// Loops without an exit, so the guard's destructor runs only when someone else destroys the
// suspended frame. That lets a test tell a destroyed routine from one that is merely no longer
// resumed.
Routine Guarded(bool& destroyed, int& resumed) {
    FrameGuard guard{&destroyed};
    for (;;) {
        co_await WaitNextFrame{};
        // Counted after the wait, so the synchronous run inside StartRoutine leaves it at 0 and
        // one frame makes it 1.
        ++resumed;
    }
}

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() : scoped(clock) {}

    // Steps until the predicate holds; returns the frames it took (or -1 after limit).
    template <class P>
    int FramesUntil(P done, float dt, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            world.Step(dt);
            if (done()) {
                return i;
            }
        }
        return -1;
    }

    // Members are built in this order and destroyed in reverse, so the manual clock is in place
    // before the world exists and outlives it.
    ManualClock clock;
    ScopedClock scoped;
    World world;
    Node& node = world.SceneRoot().Add<Node>("owner");
    Trace trace;
};

TEST_F(RoutineTest, RunsSynchronouslyToTheFirstWait) {
    const RoutineId id = node.StartRoutine(Steps(trace, {"a", "b"}, 0.5f));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(trace, (Trace{"a"}));
    EXPECT_TRUE(node.IsRoutineRunning(id));
    // 0.25 and 0.5 are exact in binary, so two steps add up to exactly 0.5 and the frame on which
    // the wait ends does not hang on rounding.
    world.Step(0.25f);
    EXPECT_EQ(trace, (Trace{"a"}));
    world.Step(0.25f);
    EXPECT_EQ(trace, (Trace{"a", "b"}));
    world.Step(0.5f);
    EXPECT_EQ(trace, (Trace{"a", "b", "end"}));
    EXPECT_FALSE(node.IsRoutineRunning(id));
}

TEST_F(RoutineTest, WaitSecondsEndsOnTheFirstFrameAtOrPastItsTime) {
    struct Case {
        float seconds;
        float dt;
        float timeScale;
        int frames;  // -1: never within 1000 frames
    };
    // Worked through: at 0.25 per step, 0.6 is still ahead at 0.5 and passed at 0.75, hence frame
    // 3. A scale of 2 turns each step into 0.5 of game time, so 1.0 is reached on frame 2.
    const Case cases[] = {
        {0.0f, 0.25f, 1, 1},   // a zero wait still waits one frame
        {0.5f, 0.25f, 1, 2},   // exactly on a frame
        {0.6f, 0.25f, 1, 3},   // the frame after
        {1.0f, 0.25f, 2, 2},   // time scale speeds game time up
        {1.0f, 0.25f, 0, -1},  // and stops it at 0
    };
    for (const Case& c : cases) {
        // A new world per case, so neither elapsed time nor time scale carries over from the case
        // before.
        World w;
        Node& owner = w.SceneRoot().Add<Node>("o");
        w.timeScale = c.timeScale;
        bool done = false;
        // State is passed as parameters and not captured. The lambda object is a temporary that
        // dies with this statement, while parameters are stored in the coroutine frame; a capture
        // read after the wait would dangle. The other routine lambdas here follow the same rule.
        owner.StartRoutine([](bool& flag, float s) -> Routine {
            co_await WaitSeconds{s};
            flag = true;
        }(done, c.seconds));
        int frames = -1;
        for (int i = 1; i <= 1000 && frames < 0; ++i) {
            w.Step(c.dt);
            if (done) {
                frames = i;
            }
        }
        EXPECT_EQ(frames, c.frames) << c.seconds << "s at dt " << c.dt << " scale " << c.timeScale;
    }
}

TEST_F(RoutineTest, RealSecondsIgnoreTheTimeScale) {
    world.timeScale = 0;
    bool game = false;
    bool real = false;
    node.StartRoutine([](bool& flag) -> Routine {
        co_await WaitSeconds{1};
        flag = true;
    }(game));
    node.StartRoutine([](bool& flag) -> Routine {
        co_await WaitRealSeconds{1};
        flag = true;
    }(real));
    // Real time is moved by hand through the clock and game time by the step. Three rounds bring
    // the clock to 1.2, past the one second wait, while each step adds 0.4 times 0 to game time.
    for (int i = 0; i < 3; ++i) {
        clock.Advance(0.4);
        world.Step(0.4f);
    }
    EXPECT_TRUE(real);
    EXPECT_FALSE(game) << "game time is frozen at time scale 0";
    EXPECT_EQ(world.Time(), 0.0f);
    EXPECT_DOUBLE_EQ(world.RealTime(), clock.RealSeconds());

    // The frozen wait kept its full second outstanding, so a single step of 1.0 at normal scale
    // completes it.
    world.timeScale = 1;
    world.Step(1.0f);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, EndOfFrameNextFrameAndUntil) {
    class Counter : public Node {
    public:
        Counter() : Node("counter") {}
        int updates = 0;

    protected:
        // The count tells on which side of the frame's update a routine was resumed: in frame N it
        // is N - 1 before the update and N after.
        void Update(float) override { ++updates; }
    };
    auto& counter = world.SceneRoot().Add<Counter>();
    std::vector<int> seen;
    counter.StartRoutine([](Counter& c, std::vector<int>& out) -> Routine {
        co_await WaitEndOfFrame{};
        out.push_back(c.updates);  // after this frame's update
        co_await WaitEndOfFrame{};
        out.push_back(c.updates);  // the next frame's end
        co_await WaitNextFrame{};
        out.push_back(c.updates);
    }(counter, seen));
    world.Step(Dt());
    EXPECT_EQ(seen, (std::vector<int>{1}));
    world.Step(Dt());
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    world.Step(Dt());
    // The last wait began at the end of frame 2 and ended in frame 3, after that frame's update;
    // resuming before the update would have recorded 2 again.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    int flag = 0;
    int checks = 0;
    node.StartRoutine([](int& f, int& n, Trace& t) -> Routine {
        // The condition is tested at the co_await itself, and when it already holds the routine
        // goes on without suspending, before any step.
        co_await WaitUntil{[&] { return true; }};
        t.push_back("already true: no wait");
        co_await WaitUntil{[&] {
            ++n;
            return f == 2;
        }};
        t.push_back("until");
    }(flag, checks, trace));
    EXPECT_EQ(trace, (Trace{"already true: no wait"}));
    // The first test has already happened inside StartRoutine, so counting starts from here. The
    // two steps below then add one false check and one true check.
    const int before = checks;
    world.Step(Dt());
    flag = 2;
    EXPECT_EQ(trace.size(), 1u);
    world.Step(Dt());
    EXPECT_EQ(trace.back(), "until");
    EXPECT_EQ(checks - before, 2) << "the condition is checked once per frame";
}

TEST_F(RoutineTest, WaitBegunDuringAFrameNeverEndsInThatFrame) {
    // Started from an update: the routine pass of the same frame must not resume it.
    class Starter : public Node {
    public:
        Starter() : Node("starter") {}
        std::vector<uint64_t> resumedIn;

    protected:
        void Update(float) override {
            // Limits the start to the first frame; otherwise each update would start another
            // routine and the recorded frames would mix.
            if (GetWorld()->FrameCount() == 1) {
                StartRoutine([](Starter& self) -> Routine {
                    co_await WaitNextFrame{};
                    self.resumedIn.push_back(self.GetWorld()->FrameCount());
                    // Begun in frame 2, and even a zero wait lasts until the following frame,
                    // which gives the expected {2, 3}.
                    co_await WaitSeconds{0};
                    self.resumedIn.push_back(self.GetWorld()->FrameCount());
                }(*this));
            }
        }
    };
    auto& starter = world.SceneRoot().Add<Starter>();
    world.Step(Dt());
    EXPECT_TRUE(starter.resumedIn.empty());
    world.Step(Dt());
    world.Step(Dt());
    EXPECT_EQ(starter.resumedIn, (std::vector<uint64_t>{2, 3}));
}

Routine Child(Trace& trace, bool fail) {
    trace.push_back("child start");
    co_await WaitSeconds{0.5f};
    // Failing after the wait makes the exception leave a child that was resumed by the world, not
    // one still running inside the parent's start.
    if (fail) {
        throw std::runtime_error("child broke");
    }
    trace.push_back("child end");
}

Routine Parent(Trace& trace, bool fail) {
    trace.push_back("parent start");
    try {
        // An exception that escapes the child comes out of this co_await, so an ordinary try block
        // around it can handle it and the parent carries on.
        co_await Child(trace, fail);
    } catch (const std::exception& e) {
        trace.push_back(std::string("caught ") + e.what());
    }
    trace.push_back("parent end");
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndItsEndResumesTheParentInTheSameFrame) {
    node.StartRoutine(Parent(trace, false));
    EXPECT_EQ(trace, (Trace{"parent start", "child start"}));
    // One step covers both ends: the parent has no wait of its own and continues as soon as the
    // child finishes, without costing a further frame.
    world.Step(0.5f);
    EXPECT_EQ(trace, (Trace{"parent start", "child start", "child end", "parent end"}));

    trace.clear();
    node.StartRoutine(Parent(trace, true));
    world.Step(0.5f);
    EXPECT_EQ(trace, (Trace{"parent start", "child start", "caught child broke", "parent end"}));
}

TEST_F(RoutineTest, EscapingExceptionIsLoggedAndEndsTheRoutine) {
    LogCapture capture;
    const RoutineId id = node.StartRoutine([](Trace& t) -> Routine {
        // Nothing here catches, so the child's exception passes through the outer routine as well
        // and ends it before the next line.
        co_await Child(t, true);
        t.push_back("never");
    }(trace));
    world.Step(0.5f);
    EXPECT_TRUE(capture.Has("Routine of 'owner' failed: child broke"));
    EXPECT_FALSE(node.IsRoutineRunning(id));
    EXPECT_EQ(trace, (Trace{"child start"}));

    // Emptied so that the next check can be met only by a message logged from here on.
    capture.Clear();
    node.StartRoutine([]() -> Routine {
        throw std::runtime_error("at once");
        // Unreachable, but its presence is what makes the lambda a coroutine. Without it the throw
        // would leave the plain call before StartRoutine was entered.
        co_return;
    }());
    EXPECT_TRUE(capture.Has("Routine of 'owner' failed: at once"));
}

TEST_F(RoutineTest, StoppedRoutinesAreDestroyedAndNeverResumed) {
    struct Case {
        const char* how;
        std::function<void(Node&, RoutineId)> stop;
    };
    const Case cases[] = {
        {"StopRoutine", [](Node& n, RoutineId id) { n.StopRoutine(id); }},
        {"StopAllRoutines", [](Node& n, RoutineId) { n.StopAllRoutines(); }},
        {"Destroy", [](Node& n, RoutineId) { n.Destroy(); }},
        {"parent Destroy", [](Node& n, RoutineId) { n.Parent()->Destroy(); }},
        {"SetActive(false)", [](Node& n, RoutineId) { n.SetActive(false); }},
        {"parent hidden", [](Node& n, RoutineId) { n.Parent()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // An extra level between the root and the owner, so the cases that act on the parent leave
        // the root and the fixture's node alone.
        Node& holder = world.SceneRoot().Add<Node>("holder");
        Node& owner = holder.Add<Node>("owner");
        bool destroyed = false;
        int resumed = 0;
        const RoutineId id = owner.StartRoutine(Guarded(destroyed, resumed));
        world.Step(Dt());
        EXPECT_EQ(resumed, 1);
        c.stop(owner, id);
        EXPECT_TRUE(destroyed) << "the coroutine frame goes at once";
        // The owner can still be asked after Destroy, because a destroyed node stays valid until
        // the world steps.
        EXPECT_FALSE(owner.IsRoutineRunning(id));
        // Two more frames would raise the count if the routine were still scheduled anywhere.
        world.Step(Dt());
        world.Step(Dt());
        EXPECT_EQ(resumed, 1);
        // Looked up by name because in one case the holder is already gone, and the reference to
        // it must not be used then.
        if (Node* left = world.SceneRoot().FindChild("holder")) {
            left->Destroy();
            world.Step(Dt());
        }
        EXPECT_EQ(world.SceneRoot().Children().size(), 1u) << "only the fixture's node is left";
    }
}

TEST_F(RoutineTest, StartRoutineNeedsANodeActiveInAWorld) {
    class Eager : public Node {
    public:
        Eager() : Node("eager") {}
        RoutineId id = 0;

    protected:
        void OnCreate() override {
            // This runs inside Add, before the caller has the node, so the id is kept in a member
            // for the test to read. 0 stands for a routine that was not started.
            id = StartRoutine([]() -> Routine { co_await WaitNextFrame{}; }());
        }
    };
    EXPECT_NE(world.SceneRoot().Add<Eager>().id, 0u) << "routines may start from OnCreate";

    Node& hidden = world.SceneRoot().Add<Node>("hidden");
    hidden.SetActive(false);
    LogCapture capture;
    bool ran = false;
    EXPECT_EQ(hidden.StartRoutine([](bool& r) -> Routine {
        r = true;
        co_return;
    }(ran)),
              0u);
    // Calling a routine function only builds the coroutine; StartRoutine runs the body. A refused
    // routine is therefore dropped without executing a single statement.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(capture.Contains("'hidden' is not active in a world"));

    Node detached("detached");
    EXPECT_EQ(detached.Invoke([] {}, 1), 0u);
}

TEST_F(RoutineTest, InvokeCallsOnceAfterGameTimeAndSurvivesHiding) {
    int calls = 0;
    node.Invoke([&] { ++calls; }, 0.5f);
    // Hiding the node stops routines begun with StartRoutine, but a call scheduled through Invoke
    // stays pending.
    node.SetActive(false);
    world.Step(0.25f);
    EXPECT_EQ(calls, 0);
    world.Step(0.25f);
    EXPECT_EQ(calls, 1) << "the delayed call runs on a hidden node";
    world.Step(1.0f);
    EXPECT_EQ(calls, 1);

    const RoutineId id = node.Invoke([&] { ++calls; }, 0.5f);
    // Invoke hands out the same kind of id as StartRoutine, so a pending call is cancelled the
    // same way.
    node.StopRoutine(id);
    world.Step(1.0f);
    EXPECT_EQ(calls, 1);

    node.SetActive(true);
    node.Invoke([&] { ++calls; }, 0.5f);
    node.Destroy();
    world.Step(1.0f);
    EXPECT_EQ(calls, 1) << "destroying the node drops the call";
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnNodeEndsCleanly) {
    bool destroyed = false;
    Trace& t = trace;
    node.StartRoutine([](Node& self, Trace& out, bool& gone) -> Routine {
        FrameGuard guard{&gone};
        co_await WaitNextFrame{};
        // The routine is executing in the very frame that has to go, so the frame cannot be freed
        // here; it is released at the next suspension.
        self.Destroy();
        out.push_back("after destroy, same run");  // the node is still valid this frame
        co_await WaitNextFrame{};
        out.push_back("never");
    }(node, t, destroyed));
    EXPECT_FALSE(destroyed);
    world.Step(Dt());
    EXPECT_EQ(trace, (Trace{"after destroy, same run"}));
    EXPECT_TRUE(destroyed) << "destroyed as soon as it suspended";
    world.Step(Dt());
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_TRUE(world.SceneRoot().Children().empty());
}

TEST_F(RoutineTest, RoutineStoppingItselfOrStartingOthers) {
    // A routine that stops every routine of its node, itself included, while it runs.
    bool otherDestroyed = false;
    int otherResumed = 0;
    node.StartRoutine(Guarded(otherDestroyed, otherResumed));
    node.StartRoutine([](Node& self, Trace& out) -> Routine {
        co_await WaitNextFrame{};
        // The other routine is suspended and can be destroyed, while this one runs on to its next
        // co_await, which is why "stopped all" is still written.
        self.StopAllRoutines();
        out.push_back("stopped all");
        co_await WaitNextFrame{};
        out.push_back("never");
    }(node, trace));
    world.Step(Dt());
    world.Step(Dt());
    EXPECT_EQ(trace, (Trace{"stopped all"}));
    EXPECT_TRUE(otherDestroyed);

    // A routine started from inside another runs to its first wait at once.
    node.StartRoutine([](Node& self, Trace& out) -> Routine {
        // The inner routine writes its label before this call returns, so "inner" comes ahead of
        // "outer".
        self.StartRoutine(Steps(out, {"inner"}, 0.1f));
        out.push_back("outer");
        co_return;
    }(node, trace));
    EXPECT_EQ(trace, (Trace{"stopped all", "inner", "outer"}));
}

}  // namespace
}  // namespace quox

namespace quox {
namespace {

// A condition owning a share of some state is released exactly once: the count goes down
// by one when the wait ends and back to ours alone when the routine ends, never below.
// (Such a condition must be named before co_await; a temporary does not compile.)
Routine WaitOnShared(std::shared_ptr<bool> flag, long* countDuringWait) {
    // The closure holds its own share by copying the pointer, and as a named local it lives in the
    // coroutine frame until the routine ends.
    auto raised = [flag] { return *flag; };
    // WaitUntil keeps a copy of the closure, which adds one more share for as long as the wait
    // lasts.
    co_await WaitUntil{raised};
    *countDuringWait = flag.use_count();
}

TEST_F(RoutineTest, ConditionCapturesSurviveTheWaitAndAreReleasedOnce) {
    auto flag = std::make_shared<bool>(false);
    long countAfter = 0;
    node.StartRoutine(WaitOnShared(flag, &countAfter));
    world.Step(Dt());
    EXPECT_EQ(flag.use_count(), 4);  // ours, the parameter, the closure, the waiting condition
    *flag = true;
    world.Step(Dt());
    EXPECT_EQ(countAfter, 3);  // the waiting condition is gone
    world.Step(Dt());
    // The routine has ended and its frame is gone, which gives back the shares of the parameter
    // and the closure.
    EXPECT_EQ(flag.use_count(), 1);
}

}  // namespace
}  // namespace quox
