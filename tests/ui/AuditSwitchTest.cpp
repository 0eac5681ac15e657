// The audit switches, the fixed-text widget and the sprite service's lookups and grey look.

#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "ui/AtlasManager.h"
#include "ui/AuditFalse.h"
#include "ui/AuditHide.h"
#include "ui/AuditImage.h"
#include "ui/LocalizationManager.h"
#include "ui/UILocalize.h"

namespace quox {
namespace {

using uitest::ShellWorld;
using uitest::TempAssets;

// Builds small scenes to check widgets that change with audit mode, a label that takes its text
// from a key, and the sprite service. Most scenes are filled by a callback that runs while
// ShellWorld is being constructed, and the tests keep raw pointers to the nodes it adds. Timing
// matters throughout: some components act when their object comes to life, others on the first
// world step. This constant is the length of such a step, one frame at 60 per second.
constexpr float kDt = 1.0f / 60;

// A scene built in or out of audit mode: a money label with AuditFalse, a withdraw button
// with AuditHide, and red-packet images with AuditImage of each type.
struct AuditScene {
    explicit AuditScene(bool inAudit)
        : shell([this, inAudit](Node& root) {
              // The flag must be settled before the scene's objects come to life.
              shell.bridge.inAudit = inAudit;
              // Set before the components below are added, since they receive this same context.
              shell.ctx.atlas = &root.Add<AtlasManager>();
              money = &root.Add<Text>("MoneyCount");
              money->Add<AuditFalse>(shell.ctx);
              withdraw = &root.Add<Button>("WithdrawBtn");
              withdraw->Add<AuditHide>(shell.ctx);
              // Types 0 to 3 start with the same sprite and size, so later differences come from
              // the type alone.
              for (int type = 0; type < 4; ++type) {
                  Image& img = root.Add<Image>("Red" + std::to_string(type), "ui_icon_hb_1");
                  img.size = {30, 40};
                  img.Add<AuditImage>(shell.ctx, type);
                  images[type] = &img;
              }
          }) {
        shell.world.Step(kDt);  // the started hooks
    }
    // Filled while the scene is built, so declared before the world.
    Text* money = nullptr;
    Button* withdraw = nullptr;
    Image* images[4] = {};
    // Members are initialised in declaration order. Were this one first, the null initialisers
    // above would run after the callback and wipe the pointers it had stored.
    ShellWorld shell;
};

TEST(AuditSwitchTest, InAuditMoneyIsHiddenAndRedPacketsBecomeFlowers) {
    AuditScene scene(true);
    EXPECT_FALSE(scene.money->ActiveSelf());
    EXPECT_FALSE(scene.withdraw->ActiveSelf());
    // Expected sizes by type: 0 takes the flower size, 1 and 2 get fixed squares, and 3 keeps the
    // scene's 30 by 40 while its sprite still changes.
    const Vec2 sizes[4] = {AuditImage::FlowerSize, {60, 60}, {100, 100}, {30, 40}};
    for (int type = 0; type < 4; ++type) {
        EXPECT_EQ(scene.images[type]->sprite, "ui_icon_hua_1") << type;
        EXPECT_EQ(scene.images[type]->size, sizes[type]) << type;
    }
}

TEST(AuditSwitchTest, OutsideAuditEverythingKeepsItsSceneLook) {
    AuditScene scene(false);
    EXPECT_TRUE(scene.money->ActiveSelf());
    EXPECT_TRUE(scene.withdraw->ActiveSelf());
    for (Image* img : scene.images) {
        EXPECT_EQ(img->sprite, "ui_icon_hb_1");
        EXPECT_EQ(img->size, (Vec2{30, 40}));
    }
}

TEST(AuditSwitchTest, AuditFalseActsWhenItsObjectFirstComesToLife) {
    Node* panel = nullptr;
    ShellWorld shell([&](Node& root) {
        panel = &root.Add<Node>("Panel");
        panel->SetActive(false);  // a template: not yet alive
        panel->Add<AuditFalse>(shell.ctx);
    });
    // Set after the component was added, so the test passes only if the flag is read on activation
    // and not on Add.
    shell.bridge.inAudit = true;
    panel->SetActive(true);  // first shown now, in audit mode
    // The component switches its object off again during the SetActive call, with no world step
    // needed.
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST(UILocalizeTest, SetsItsTextOnceWhenStarted) {
    TempAssets assets({{"Config/Text.txt", "title=标题\n"}});
    Text* label = nullptr;
    Text* untranslated = nullptr;
    Image* notText = nullptr;
    LocalizationManager* texts = nullptr;
    ShellWorld shell([&](Node& root) {
        texts = &root.Add<LocalizationManager>();
        label = &root.Add<Text>("Title", "placeholder");
        label->Add<UILocalize>(texts, "title");
        untranslated = &root.Add<Text>("Bare", "placeholder");
        // No text service is given here, so the key itself becomes the text.
        untranslated->Add<UILocalize>(nullptr, "title");
        notText = &root.Add<Image>("Pic", "ui_x");
        // The parent is an image and has no text to set; the component must leave it alone.
        notText->Add<UILocalize>(texts, "title");
    });
    EXPECT_EQ(label->text, "placeholder");  // not before it starts
    shell.world.Step(kDt);
    EXPECT_EQ(label->text, "标题");
    EXPECT_EQ(untranslated->text, "title");  // the key without a text service
    EXPECT_EQ(notText->sprite, "ui_x");
    // The service now has a new text for the key, but the label set its own at start and does not
    // follow later changes.
    texts->RefreshDic("title=新\n");
    shell.world.Step(kDt);
    EXPECT_EQ(label->text, "标题");
}

TEST(AtlasManagerTest, LooksSpritesUpInTheirAtlas) {
    AtlasManager atlas;
    EXPECT_EQ(atlas.GetSprite("ui_icon_hb_1"), "ui_icon_hb_1");
    EXPECT_EQ(atlas.GetSprite("icon_head_3"), "icon_head_3");
    // Role sprites are not found through GetSprite, which answers an unknown name with an empty
    // string; GetRoleSprite below finds the same name.
    EXPECT_EQ(atlas.GetSprite("hero_12"), "");
    EXPECT_EQ(atlas.GetSprite(""), "");
    EXPECT_EQ(atlas.GetRoleSprite("hero_12"), "hero_12");
    EXPECT_EQ(atlas.GetRoleSprite(""), "");
    EXPECT_EQ(atlas.GetDangaoSprite("dangao_2"), "dangao_2");
}

TEST(AtlasManagerTest, SetButtonEnableGreysEveryImageUnderTheButtonAndBlocksClicks) {
    Button* button = nullptr;
    Image* icon = nullptr;
    Text* label = nullptr;
    int clicks = 0;
    ShellWorld shell([&](Node& root) {
        button = &root.Add<Button>("GetBtn", "ui_btn_yj");
        // The icon sits two levels down, so greying has to reach past direct children.
        icon = &button->Add<Node>("Inner").Add<Image>("Icon", "ui_icon_hb_1");
        label = &button->Add<Text>("Label", "领取");
    });
    button->onClick.AddListener([&] { ++clicks; });

    AtlasManager::SetButtonEnable(button, false);
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(button->grey);
    EXPECT_TRUE(icon->grey);
    // A disabled button refuses the click and does not call its listeners, so the count stays at
    // 0.
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(label->text, "领取");

    AtlasManager::SetButtonEnable(button, true);
    EXPECT_TRUE(button->Click());
    // Two clicks were tried and one counted, the one made after enabling.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->grey);
    EXPECT_FALSE(icon->grey);

    // Changes the look alone: the images turn grey while the button stays clickable.
    AtlasManager::SetObjectInChildGray(button, true);
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(icon->grey);
    AtlasManager::SetImageNormal(icon);
    EXPECT_FALSE(icon->grey);
    AtlasManager::SetImageGray(icon);
    EXPECT_TRUE(icon->grey);
    // Both helpers must accept a null target and do nothing.
    AtlasManager::SetImageGray(nullptr);
    AtlasManager::SetButtonEnable(nullptr, false);
}

}  // namespace
}  // namespace quox
