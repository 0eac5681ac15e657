// The desktop window on the dummy video driver: mouse events become taps on the node
// under them, typed text reaches a focused field, and the last frame can be saved.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Widgets.h"
#include "platform/World.h"
#include "platform/sdl/RgbaImage.h"
#include "platform/sdl/SdlApp.h"
#include "sdl/PixelChecks.h"

namespace quox {
namespace {

class SdlAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No real window in tests, whatever the caller's environment says.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        world.RegisterScene("test", [this](Node& root) {
            auto& bg = root.Add<Image>("Bg");
            bg.size = {720, 1280};
            bg.color = {0, 0, 80, 255};
            button = &root.Add<Button>("Btn");
            button->position = {200, 400};  // upper right
            button->size = {200, 100};
            button->color = {255, 0, 0, 255};
            button->onClick.AddListener([this] { ++clicks; });
            field = &root.Add<InputField>("Name");
            field->position = {0, -300};
            field->size = {400, 80};
        });
        world.LoadScene("test");
    }

    World world;
    Button* button = nullptr;
    InputField* field = nullptr;
    int clicks = 0;
};

TEST_F(SdlAppTest, TapsHitTheNodeUnderThePointerAtTheWindowScale) {
    SdlAppOptions options;  // 540 × 960: 0.75 pixels per unit
    options.frames = 4;
    // A name of this process's own, so that runs side by side never share the file.
    options.screenshot = (std::filesystem::path(QUOX_BINARY_DIR) /
                          ("sdl-app-test-" + std::to_string(::getpid()) + ".png"))
                             .string();
    std::filesystem::remove(options.screenshot);
    SdlApp app(options);
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(app.DrawableSize(), (Vec2{540, 960}));
    // The button's centre (200, 400) is window pixel (270 + 150, 480 - 300).
    app.PostPointer(EPointerPhase::Down, {420, 180});
    app.PostPointer(EPointerPhase::Up, {420, 180});
    // A tap on empty background does nothing.
    app.PostPointer(EPointerPhase::Down, {100, 900});
    app.PostPointer(EPointerPhase::Up, {100, 900});
    // The field's centre (0, -300) is pixel (270, 705).
    app.PostPointer(EPointerPhase::Down, {270, 705});
    app.PostPointer(EPointerPhase::Up, {270, 705});
    EXPECT_EQ(app.Run(world), 0);
    EXPECT_EQ(app.FrameCount(), 4);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world.ScreenSize(), (Vec2{540, 960}));
    ASSERT_TRUE(field->IsFocused());

    auto shot = RgbaImage::LoadPng(options.screenshot);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), 540);
    EXPECT_EQ(shot->Height(), 960);
    EXPECT_TRUE(test::Near(shot->At(420, 180), {255, 0, 0, 255}));
    EXPECT_TRUE(test::Near(shot->At(100, 900), {0, 0, 80, 255}));
    std::filesystem::remove(options.screenshot);
}

TEST_F(SdlAppTest, TypedTextAndBackspaceEditTheFocusedField) {
    SdlAppOptions options;
    options.frames = 2;
    SdlApp app(options);
    ASSERT_TRUE(app.Open());
    ASSERT_TRUE(field->Focus());
    app.PostText("合成");
    app.PostText("ab");
    app.PostBackspace();
    EXPECT_EQ(app.Run(world), 0);
    EXPECT_EQ(field->GetText(), "合成a");
}

}  // namespace
}  // namespace quox
