// The look of the boot scene, drawn headless and compared with the committed references in
// tests/golden/boot_*.png: the boot screen with its progress bar, the age-rating notice, the
// message panel, the identity panel and its agreement panel. Set QUOX_UPDATE_GOLDEN=1 to
// write new references (the test then fails on purpose).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "boot/BootScene.h"
#include "boot/StartPage.h"
#include "boot/IdPage.h"
#include "platform/Button.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "support/Golden.h"
#include "ui/LocalizationManager.h"

namespace quox {
namespace {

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
        golden::ExpectWorldMatches(world, 360, 640, name);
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
