// A small scene of widgets drawn headless and compared with the committed reference in
// tests/golden/. Set QUOX_UPDATE_GOLDEN=1 to write a new reference (the test then fails
// on purpose, so an update is never mistaken for a pass).

#include <gtest/gtest.h>

#include <string>

#include "platform/Widgets.h"
#include "platform/World.h"
#include "support/Golden.h"

namespace quox {
namespace {

// Returns the new node so that a caller can adjust it further; the scene below uses it as it
// comes.
Text& AddText(Node& parent, const char* name, const char* text, Vec2 at, Vec2 size, int fontSize,
              Color color, TextAlign align = TextAlign::Center, bool bold = false) {
    auto& t = parent.Add<Text>(name, text);
    t.position = at;
    t.size = size;
    t.fontSize = fontSize;
    t.color = color;
    t.align = align;
    t.bold = bold;
    return t;
}

// Any change to a size, colour, text or sprite here changes the picture, so the reference image
// must be written again with it.
void BuildScene(Node& root) {
    auto& bg = root.Add<Image>("Bg");
    bg.size = {720, 1280};
    bg.color = {250, 236, 205, 255};

    auto& panel = root.Add<Image>("Panel", "ui_bg_panel");
    panel.position = {0, 200};
    panel.size = {620, 520};
    AddText(panel, "Title", "合成英雄", {0, 190}, {600, 90}, 72, {120, 40, 10, 255},
            TextAlign::Center, true);
    auto& hero = panel.Add<Image>("Hero", "hero_12");
    hero.position = {-160, 20};
    hero.size = {200, 200};
    auto& enemy = panel.Add<Image>("Enemy", "boss_1");
    enemy.position = {160, 20};
    enemy.size = {200, 200};
    // Turned half way round, so that a renderer that ignores rotation gives a different picture.
    enemy.rotation = 180;
    // The x is the wanted left edge, -290, plus half the width of 400, which gives a centre of
    // -90.
    AddText(panel, "Money", "金币 12345", {-290 + 200, -170}, {400, 50}, 36, Color::Black(),
            TextAlign::Left);

    auto& packet = root.Add<Image>("RedPacket", "ui_icon_hb_1");
    packet.position = {-220, -200};
    packet.size = {120, 150};
    // Uses the same sprite and size as the packet before it, so the two differ only in place and
    // in the grey effect.
    auto& greyPacket = root.Add<Image>("GreyPacket", "ui_icon_hb_1");
    greyPacket.position = {-60, -200};
    greyPacket.size = {120, 150};
    greyPacket.grey = true;
    auto& cooldown = root.Add<Image>("Cooldown", "ui_icon_mf");
    cooldown.position = {120, -200};
    cooldown.size = {130, 130};
    cooldown.fillMethod = FillMethod::Radial360;
    // A partial fill is needed to show the radial cut; at 1 the picture would look the same as an
    // unfilled image.
    cooldown.fillAmount = 0.65f;
    auto& avatar = root.Add<Image>("Avatar", "icon_head_3");
    avatar.position = {270, -200};
    avatar.size = {110, 110};

    auto& bar = root.Add<Slider>("Progress");
    bar.position = {0, -360};
    bar.size = {560, 36};
    bar.color = {90, 60, 40, 255};
    bar.fillColor = {80, 200, 90, 255};
    // Stops short of the end so that both the bar colour and the fill colour can be seen.
    bar.SetValue(0.6f, false);

    auto& button = root.Add<Button>("OkBtn", "ui_btn_gksp");
    button.position = {0, -480};
    button.size = {300, 100};
    AddText(button, "Label", "领取奖励", {0, 4}, {300, 100}, 40, Color::White(), TextAlign::Center,
            true);

    // A clipped list: the first row and a part of the second show.
    auto& list = root.Add<ScrollList>("List");
    list.position = {0, -585};
    // With rows of 56 and a gap of 6 the second row starts at 62, so 18 of its 56 units fit into
    // the height of 80 and the third row lies wholly outside.
    list.size = {560, 80};
    list.spacing = 6;
    for (int i = 1; i <= 3; ++i) {
        auto& row = list.Content()->Add<Image>("Row");
        row.size = {540, 56};
        // Neighbouring rows differ in colour, which makes the clipped edge of the second row easy
        // to see.
        row.color = i % 2 ? Color{255, 210, 120, 255} : Color{200, 160, 240, 255};
        std::string label = "第" + std::to_string(i) + "行";
        AddText(row, "Label", label.c_str(), {0, 0}, {540, 56}, 32, Color::Black());
    }
}

// One step of fixed length runs before the comparison, so the picture does not depend on real
// time. It is drawn at 360 by 640, half the 720 by 1280 background, which keeps the proportions.
TEST(GoldenImage, WidgetSceneMatchesTheReference) {
    World world;
    world.RegisterScene("golden", BuildScene);
    world.LoadScene("golden");
    world.Step(1.0f / 60);
    golden::ExpectWorldMatches(world, 360, 640, "widgets");
}

}  // namespace
}  // namespace quox
