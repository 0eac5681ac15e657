// The look of the boot scene, drawn headless and compared with the committed references in
// tests/golden/boot_*.png: the boot screen with its progress bar, the age-rating notice, the
// message panel, the identity panel and its agreement panel. Set QUOX_UPDATE_GOLDEN=1 to
// write new references (the test then fails on purpose).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/BootScene.h"
#include "core/StartPage.h"
#include "online/IdPage.h"
#include "platform/Button.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "platform/sdl/OffscreenCapture.h"
#include "ui/LocalizationManager.h"

namespace quox {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// A pixel differs when a channel is further off than this (font hinting moves edges)...
constexpr int kChannelTolerance = 40;
// ...and the picture matches while at most this fraction of pixels differs.
constexpr double kDifferingFraction = 0.001;

// The boot scene without its services (the boot itself does not run), on the shipped texts.
class BootLook : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        texts = &world.PersistentRoot().Add<LocalizationManager>();
        world.RegisterScene("start", [this](Node& root) {
            StartPage::Services services;
            services.localization = texts;
            page = &BootScene::Build(root, services, BootScene::Options{});
        });
        world.LoadScene("start");
        world.Step(1.0f / 60);
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override { Log::ResetSink(); }

    void ExpectMatches(const std::string& name) {
        world.Step(1.0f / 60);
        ASSERT_TRUE(fs::exists(kFont)) << "the CJK font is missing: install fonts-wqy-microhei";
        auto actual = RenderToImage(world, 360, 640, kFont);
        ASSERT_TRUE(actual);
        const fs::path golden = fs::path(QUOX_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
        const char* update = std::getenv("QUOX_UPDATE_GOLDEN");
        if ((update != nullptr && std::string(update) == "1") || !fs::exists(golden)) {
            ASSERT_TRUE(actual->SavePng(golden.string()));
            FAIL() << "wrote the reference " << golden
                   << "; look at it, then run the test again without QUOX_UPDATE_GOLDEN";
        }
        auto expected = RgbaImage::LoadPng(golden.string());
        ASSERT_TRUE(expected) << "cannot read " << golden;
        ASSERT_EQ(expected->Width(), actual->Width());
        ASSERT_EQ(expected->Height(), actual->Height());
        long differing = 0;
        int worst = 0;
        for (int y = 0; y < actual->Height(); ++y) {
            for (int x = 0; x < actual->Width(); ++x) {
                const Color a = actual->At(x, y);
                const Color e = expected->At(x, y);
                const int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g),
                                        std::abs(a.b - e.b), std::abs(a.a - e.a)});
                worst = std::max(worst, d);
                differing += d > kChannelTolerance ? 1 : 0;
            }
        }
        const double fraction =
            static_cast<double>(differing) / (actual->Width() * actual->Height());
        if (fraction > kDifferingFraction) {
            const fs::path drawn = fs::path(QUOX_BINARY_DIR) / "golden-actual" / (name + ".png");
            fs::create_directories(drawn.parent_path());
            actual->SavePng(drawn.string());
            FAIL() << differing << " pixels (" << fraction * 100 << "%) differ from " << golden
                   << " (worst channel difference " << worst << "); the picture drawn now is "
                   << drawn;
        }
    }

    World world;
    LocalizationManager* texts = nullptr;
    StartPage* page = nullptr;
};

TEST_F(BootLook, BootScreenWithItsProgressBar) {
    EXPECT_FALSE(page->TipsObj->ActiveSelf());
    EXPECT_FALSE(page->idPanel->ActiveSelf());
    EXPECT_FALSE(page->AgeObj->ActiveSelf());
    page->ProgressSlider->SetValue(0.45f);
    ExpectMatches("boot_screen");
}

TEST_F(BootLook, AgeRatingNotice) {
    ASSERT_TRUE(page->BtnAge->Click());
    ExpectMatches("boot_age");
}

TEST_F(BootLook, MessagePanel) {
    page->ProgressSlider->SetValue(0.8f);
    page->Tips->text = texts->GetString("connect_fail");
    page->TipsObj->SetActive(true);
    ExpectMatches("boot_tips");
}

TEST_F(BootLook, IdentityPanelWithItsTwoFields) {
    page->ProgressSlider->SetValue(0.7f);
    page->idPanel->SetActive(true);
    page->idPanel->onOpen(page);
    page->idPanel->txtName->SetText("王小明");
    ExpectMatches("boot_idpanel");
}

TEST_F(BootLook, AgreementPanel) {
    page->idPanel->SetActive(true);
    page->idPanel->onOpen(page);
    world.Step(1.0f / 60);
    ASSERT_TRUE(page->idPanel->btnXieyi->Click());
    ExpectMatches("boot_agreement");
    ASSERT_TRUE(page->idPanel->btnClose->Click());
    EXPECT_FALSE(page->idPanel->tipObj->ActiveSelf());
}

}  // namespace
}  // namespace quox
