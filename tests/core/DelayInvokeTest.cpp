// Delayed calls run as routines of the node that owns them.

#include <gtest/gtest.h>

#include "core/Utils.h"
#include "platform/World.h"

namespace quox {
namespace {

// Schedules callbacks on a node and steps the world by hand, counting when and how often they
// fire. SetUp loads the scene before the lookup, because the owner node exists only once the scene
// is built.
class DelayInvokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.RegisterScene("test", [](Node& root) { root.Add<Node>("Owner"); });
        world.LoadScene("test");
        owner = world.SceneRoot().FindChild("Owner");
        ASSERT_NE(owner, nullptr);
    }

    World world;
    Node* owner = nullptr;
};

TEST_F(DelayInvokeTest, CallsOnceAfterTheGameSeconds) {
    int calls = 0;
    Utils::DelayInvoke(
        *owner, [&] { ++calls; }, 0.5f);
    world.Step(0.25f);
    EXPECT_EQ(calls, 0);
    world.Step(0.2f);
    EXPECT_EQ(calls, 0);
    // The total goes from 0.45 to 0.55 seconds here, which passes the 0.5 second delay.
    world.Step(0.1f);
    EXPECT_EQ(calls, 1);
    world.Step(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayInvokeTest, WaitsScaledTime) {
    int calls = 0;
    world.timeScale = 0.5f;
    owner->StartRoutine(Utils::DelayInvoke([&] { ++calls; }, 1.0f));
    world.Step(1.5f);
    EXPECT_EQ(calls, 0) << "0.75 game seconds so far";
    // Adds 0.3 game seconds at half speed, for 1.05 in all.
    world.Step(0.6f);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayInvokeTest, StopsWithItsNodeAndToleratesNoAction) {
    int calls = 0;
    Utils::DelayInvoke(
        *owner, [&] { ++calls; }, 0.1f);
    Utils::DelayInvoke(*owner, nullptr, 0.1f);
    // Destroyed before the first step, so both calls are still waiting, the one with the null
    // action included.
    owner->Destroy();
    world.Step(0.5f);
    world.Step(0.5f);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace quox
