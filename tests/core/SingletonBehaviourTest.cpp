// Service registration: the first object of a type wins, a second one logs one error line,
// and destroying any object of the type clears Instance.

#include "core/SingletonBehaviour.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/World.h"

namespace quox {
namespace {

class ProbeService : public SingletonBehaviour<ProbeService> {
public:
    static constexpr const char* TypeName = "ProbeService";
    bool sawInstanceInCreate = false;

protected:
    void OnCreate() override {
        SingletonBehaviour::OnCreate();
        sawInstanceInCreate = Instance() != nullptr;
    }
};

// No TypeName: the plain class name is used.
class UnnamedService : public SingletonBehaviour<UnnamedService> {};

class SingletonBehaviourTest : public ::testing::Test {
protected:
    World world;
};

TEST_F(SingletonBehaviourTest, FirstObjectWinsAndDuplicateLogs) {
    EXPECT_EQ(ProbeService::Instance(), nullptr);
    LogCapture capture;
    auto& first = world.SceneRoot().Add<ProbeService>();
    EXPECT_EQ(ProbeService::Instance(), &first);
    EXPECT_TRUE(first.sawInstanceInCreate) << "registration runs before the service's own code";
    EXPECT_EQ(first.Name(), "ProbeService");
    EXPECT_TRUE(capture.Lines().empty());

    auto& second = world.SceneRoot().Add<ProbeService>();
    EXPECT_EQ(ProbeService::Instance(), &first) << "the second object does not replace";
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(capture.Lines()[0].text,
              "Multi objects of singleton behaviour type ProbeService has been created.Count:2");
    EXPECT_FALSE(second.IsDestroyed()) << "the extra object stays alive";

    // Destroying the duplicate clears Instance too, as destroying any service object does.
    second.Destroy();
    world.Step(0.016f);
    EXPECT_EQ(ProbeService::Instance(), nullptr);

    // Only live objects count: the third object makes two again, not three.
    capture.Clear();
    auto& third = world.SceneRoot().Add<ProbeService>();
    EXPECT_TRUE(capture.Has(
        "Multi objects of singleton behaviour type ProbeService has been created.Count:2"));
    EXPECT_EQ(ProbeService::Instance(), &third) << "Instance was none, so the new object registers";
}

TEST_F(SingletonBehaviourTest, DestroyingTheOnlyObjectClearsInstance) {
    auto& only = world.SceneRoot().Add<UnnamedService>();
    EXPECT_EQ(UnnamedService::Instance(), &only);
    only.Destroy();
    world.Step(0.016f);
    EXPECT_EQ(UnnamedService::Instance(), nullptr);

    LogCapture capture;
    auto& next = world.SceneRoot().Add<UnnamedService>();
    EXPECT_EQ(UnnamedService::Instance(), &next);
    EXPECT_TRUE(capture.Lines().empty());
    world.SceneRoot().Add<UnnamedService>();
    EXPECT_TRUE(capture.Has(
        "Multi objects of singleton behaviour type UnnamedService has been created.Count:2"));
}

TEST(MultiObjectsOfSingletonBehaviourCreated, Message) {
    const MultiObjectsOfSingletonBehaviourCreated<ProbeService> error;
    EXPECT_STREQ(error.what(),
                 "Multi objects of Singleton Behaviour ProbeService has been Created.");
}

}  // namespace
}  // namespace quox
