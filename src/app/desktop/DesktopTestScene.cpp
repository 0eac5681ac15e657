/*
 * Builds a small scene that exercises the platform's widgets: text, sprites, a button, a progress
 * bar and an input field. Build runs once per scene root and leaves the nodes to their parents;
 * afterwards the button's listener and the bar's own routine keep the scene moving. Nodes added
 * later are drawn over earlier ones, which is why the background comes first.
 */
#include "app/desktop/DesktopTestScene.h"

#include <memory>
#include <string>

#include "app/desktop/DemoProgressBar.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace quox {

namespace {

Text& AddText(Node& parent, const char* name, const std::string& text, Vec2 at, Vec2 size,
              int fontSize, Color color, bool bold = false) {
    auto& t = parent.Add<Text>(name, text);
    t.position = at;
    t.size = size;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    return t;
}

Image& AddSprite(Node& parent, const char* name, const char* sprite, Vec2 at, Vec2 size,
                 const char* caption) {
    auto& image = parent.Add<Image>(name, sprite);
    image.position = at;
    image.size = size;
    // The caption hangs under the picture and moves with it. For a height of 170 its centre is at
    // -85 - 28 = -113, and its 40-high box begins 8 below the picture's edge.
    AddText(image, "Caption", caption, {0, -size.y / 2 - 28}, {220, 40}, 28, {90, 60, 40, 255});
    return image;
}

}  // namespace

void DesktopTestScene::Build(Node& root) {
    auto& bg = root.Add<Image>("Bg");
    bg.size = {World::ReferenceWidth, World::ReferenceHeight};
    bg.color = {250, 236, 205, 255};

    AddText(root, "Title", "合成英雄", {0, 500}, {700, 120}, 96, {150, 50, 20, 255}, true);
    AddText(root, "Subtitle", "测试场景", {0, 410}, {700, 50}, 34, {120, 90, 60, 255});

    auto& panel = root.Add<Image>("Panel", "ui_bg_panel");
    panel.position = {0, 160};
    panel.size = {660, 360};
    // Positions are relative to the panel: (-210, 30) in a panel at (0, 160) lies at (-210, 190)
    // in the scene.
    AddSprite(panel, "Hero", "hero_5", {-210, 30}, {170, 170}, "英雄 5级");
    AddSprite(panel, "Enemy", "enemy_3", {0, 30}, {170, 170}, "小怪");
    AddSprite(panel, "RedPacket", "ui_icon_hb_1", {210, 30}, {130, 165}, "红包");

    auto& count =
        AddText(root, "ClickCount", "点击次数：0", {0, -130}, {600, 60}, 40, {60, 40, 30, 255});
    auto& button = root.Add<Button>("ClickBtn", "ui_btn_gksp");
    button.position = {0, -240};
    button.size = {320, 110};
    AddText(button, "Label", "点我", {0, 5}, {320, 110}, 46, Color::White(), true);
    // The counter must outlive Build, so the listener shares ownership of it, and copies of the
    // listener go on counting together. The label is held by reference and has to stay in the
    // scene as long as the button can be clicked.
    auto clicks = std::make_shared<int>(0);
    button.onClick.AddListener(
        [&count, clicks] { count.text = "点击次数：" + std::to_string(++*clicks); });

    auto& bar = root.Add<DemoProgressBar>("Progress");
    bar.position = {0, -390};
    bar.size = {560, 40};
    bar.color = {110, 80, 60, 255};
    bar.fillColor = {90, 200, 100, 255};
    // The bar's routine looks this child up by the name "Percent"; under another name the bar
    // would still fill but the text would stay at 0%.
    AddText(bar, "Percent", "0%", {0, 0}, {560, 40}, 28, Color::White(), true);

    auto& field = root.Add<InputField>("NameInput", "ui_bg_input");
    field.position = {0, -500};
    field.size = {480, 80};
    field.placeholder = "输入名字";
}

}  // namespace quox
