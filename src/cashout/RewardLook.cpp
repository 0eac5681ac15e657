#include "cashout/RewardLook.h"

#include <utility>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "ui/WidgetBuilder.h"

namespace quox {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

Image& RewardLook::AddDim(Node& screen) {
    screen.size = ScreenSize;
    auto& dim = screen.Add<Image>("Dim");
    dim.size = ScreenSize;
    dim.color = Color{0, 0, 0, 160};
    // The board below must not take the touches meant for the pop-up.
    dim.raycastTarget = true;
    return dim;
}

Image& RewardLook::AddPanel(Node& screen, Vec2 size) {
    auto& panel = screen.Add<Image>("Panel");
    panel.size = size;
    panel.position = {0, 60};
    panel.color = BorderColor;
    panel.raycastTarget = true;
    auto& body = panel.Add<Image>("PanelBody");
    body.size = {size.x - 2 * BorderWidth, size.y - 2 * BorderWidth};
    body.color = BodyColor;
    auto& header = panel.Add<Image>("Header");
    header.size = {size.x - 2 * BorderWidth, HeaderHeight};
    header.position = {0, size.y / 2 - BorderWidth - HeaderHeight / 2};
    header.color = HeaderColor;
    return panel;
}

Text& RewardLook::AddTitle(Image& panel, std::string text) {
    const float y = panel.size.y / 2 - BorderWidth - HeaderHeight / 2;
    return AddText(panel, "Title", std::move(text), {0, y}, {panel.size.x - 140, HeaderHeight}, 44,
                   CaptionColor, true);
}

RewardLook::RewardParts RewardLook::AddRewardPanel(Node& screen, std::string title) {
    AddDim(screen);
    Image& panel = AddPanel(screen, {560, 640});
    AddTitle(panel, std::move(title));
    auto& icon = panel.Add<Image>("ItemIcon");
    icon.position = {0, 95};
    icon.size = {150, 150};
    Text& num = AddText(panel, "Num", "", {0, -50}, {500, 100}, 80, AmountColor, true);
    Text& des = AddText(panel, "Des", "", {0, -125}, {500, 50}, 32, Color{110, 80, 60, 255});
    return {panel, icon, num, des};
}

Text& RewardLook::AddText(Node& parent, std::string name, std::string text, Vec2 at, Vec2 size,
                          int fontSize, Color color, bool bold) {
    return quox::AddText(parent, std::move(name), std::move(text), at, size, fontSize, color,
                         TextAlign::Center, bold);
}

Button& RewardLook::AddButton(Node& parent, std::string name, std::string sprite, Vec2 at,
                              Vec2 size, std::string caption) {
    auto& button = parent.Add<Button>(std::move(name), std::move(sprite));
    button.position = at;
    button.size = size;
    if (!caption.empty()) {
        AddText(button, "Text", std::move(caption), {0, 2}, size, 34, CaptionColor, true);
    }
    return button;
}

Button& RewardLook::AddCloseButton(Node& panel, std::string name) {
    auto& close = panel.Add<Button>(std::move(name), "ui_btn_close");
    close.size = {60, 60};
    close.position = {panel.size.x / 2 - 46, panel.size.y / 2 - BorderWidth - HeaderHeight / 2};
    AddText(close, "Text", "×", {0, 2}, close.size, 40, CaptionColor, true);
    return close;
}

void RewardLook::MarkVideo(Button& button) {
    auto& mark = button.Add<Image>("VideoMark");
    mark.size = {104, 36};
    mark.position = {-button.size.x / 2 + 58, button.size.y / 2 - 2};
    mark.color = Color{235, 60, 50, 255};
    AddText(mark, "Text", "看视频", {0, 1}, mark.size, 22, CaptionColor, true);
}

void RewardLook::MarkDouble(Button& button) {
    auto& badge = button.Add<Image>("DoubleMark");
    badge.size = {72, 40};
    badge.position = {button.size.x / 2 - 40, button.size.y / 2 - 2};
    badge.color = Color{255, 214, 0, 255};
    AddText(badge, "Text", "×2", {0, 1}, badge.size, 28, Color{180, 30, 20, 255}, true);
}

Vec2 RewardLook::NativeSize(std::string_view sprite) {
    if (StartsWith(sprite, "ui_icon_hb")) {
        return {150, 180};
    }
    if (StartsWith(sprite, "ui_icon_hua")) {
        return {80, 80};
    }
    return {150, 150};
}

}  // namespace quox
