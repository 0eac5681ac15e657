// Scene switching: the loader's object and the other persistent objects survive the switch
// to "main"; the boot scene's own objects do not.

#include "core/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IMusicPlayer.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace quox {
namespace {

// Boots a world into the "start" scene, then sends the scene loader to "main" and back, checking
// which nodes outlive each switch. A node survives by sitting under the persistent root instead of
// the scene root. The tests step the world once after Load or Reload before they look at the new
// scene. Music calls go to a recorder that keeps them as text in call order.
class RecordingMusic : public IMusicPlayer {
public:
    void StopLogin() override { calls.push_back("StopLogin"); }
    void PlayAudio(const std::string& name, float volume, bool loop) override {
        // std::to_string writes six decimals, so a volume of 0.9 is recorded as 0.900000.
        calls.push_back("PlayAudio " + name + " " + std::to_string(volume) + " " +
                        (loop ? "loop" : "once"));
    }
    std::vector<std::string> calls;
};

// A service of the boot scene that keeps itself across switches, like the other services.
class KeptService : public Node {
public:
    KeptService() : Node("KeptService") {}

protected:
    // Runs as the node is created, so it is already kept by the time the first switch unloads its
    // scene.
    void OnCreate() override { GetWorld()->DontDestroyOnLoad(*this); }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    // Loading "start" runs its builder, which creates the loader, so Instance is set before each
    // test body begins.
    void SetUp() override {
        world.RegisterScene("start", [](Node& root) {
            root.Add<SceneLoader>();
            root.Add<KeptService>();
            root.Add<Node>("BootOnly");
        });
        world.RegisterScene("main", [](Node& root) { root.Add<Node>("GameOnly"); });
        world.LoadScene(SceneLoader::START);
    }

    World world;
    RecordingMusic music;
};

TEST_F(SceneLoaderTest, CreationKeepsTheLoaderAndSetsFrameOptions) {
    ASSERT_EQ(world.SceneName(), "start");
    SceneLoader* loader = SceneLoader::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->Parent(), &world.PersistentRoot());
    EXPECT_EQ(world.targetFrameRate, 60);
    EXPECT_FALSE(world.multiTouchEnabled);
    EXPECT_EQ(SceneLoader::MAIN, "main");
    EXPECT_EQ(SceneLoader::START, "start");
}

TEST_F(SceneLoaderTest, LoadSwitchesToMainKeepingPersistentObjects) {
    SceneLoader* loader = SceneLoader::Instance();
    ASSERT_NE(loader, nullptr);
    loader->SetMusicPlayer(&music);
    loader->Load();
    world.Step(1.0f / 60);

    EXPECT_EQ(world.SceneName(), "main");
    EXPECT_EQ(SceneLoader::Instance(), loader) << "the same loader object lives on";
    EXPECT_NE(world.PersistentRoot().FindChild("KeptService"), nullptr);
    EXPECT_EQ(world.SceneRoot().FindDescendant("BootOnly"), nullptr);
    EXPECT_NE(world.SceneRoot().FindDescendant("GameOnly"), nullptr);
    // The whole list is compared, so this also checks that the login music stops before the
    // looping main track starts, and that nothing else is played.
    EXPECT_EQ(music.calls, (std::vector<std::string>{"StopLogin", "PlayAudio main 0.900000 loop"}));
}

TEST_F(SceneLoaderTest, LoadWithoutMusicLogsAndStillSwitches) {
    // Capturing starts before Load so that its one line is caught; no music player is set here.
    LogCapture capture;
    SceneLoader::Instance()->Load();
    world.Step(1.0f / 60);
    EXPECT_EQ(world.SceneName(), "main");
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Info);
}

TEST_F(SceneLoaderTest, ReloadGoesBackToStartWithAFreshLoader) {
    SceneLoader* first = SceneLoader::Instance();
    ASSERT_NE(first, nullptr);
    first->SetMusicPlayer(&music);
    first->Load();
    world.Step(1.0f / 60);
    ASSERT_EQ(world.SceneName(), "main");

    first->Reload();
    // Checked before the step: Reload moves the loader out of the persistent root at once, so it
    // no longer outlives the scene.
    EXPECT_EQ(first->Parent(), &world.SceneRoot()) << "moved back into the scene";
    world.Step(1.0f / 60);
    EXPECT_EQ(world.SceneName(), "start");
    // The old loader went with the "main" scene; the boot scene made a new one.
    int loaders = 0;
    for (const auto& child : world.PersistentRoot().Children()) {
        // A destroyed node can still be in the child list, so it is skipped; the cast leaves out
        // other kept nodes such as KeptService.
        if (!child->IsDestroyed() && dynamic_cast<SceneLoader*>(child.get()) != nullptr) {
            ++loaders;
        }
    }
    EXPECT_EQ(loaders, 1);
    ASSERT_NE(SceneLoader::Instance(), nullptr) << "the new loader registered";
    EXPECT_EQ(SceneLoader::Instance()->Parent(), &world.PersistentRoot());
    EXPECT_NE(world.SceneRoot().FindDescendant("BootOnly"), nullptr);
}

}  // namespace
}  // namespace quox
