/*
 * Builds the common parts of the reward pop-ups as children of the node passed in and returns
 * references to those the caller fills later. Positions are offsets from the parent's centre,
 * worked out from its size, so a panel or button needs its final size before it is decorated.
 */
#include "cashout/RewardLook.h"

#include <utility>

#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace quox {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr shortens the count to the text's length, so a text shorter than the prefix simply
    // compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

Image& RewardLook::AddDim(Node& screen) {
    screen.size = Look::ScreenSize;
    // The board below must not take the touches meant for the pop-up.
    return AddBackdrop(screen, "Dim", Look::ScreenSize, Palette::PopupDim);
}

Image& RewardLook::AddPanel(Node& screen, Vec2 size) {
    auto [panel, body] = AddFramedPanel(screen, "Panel", "PanelBody", {0, 60}, size, BorderWidth,
                                        Palette::PopupFrame, Palette::PopupBody);
    panel.raycastTarget = true;
    // The band lies just inside the top border: for a height of 640 its centre is at 320 - 6 - 48
    // = 266. AddTitle and AddCloseButton repeat this formula and must change with it.
    AddImage(panel, "Header", "", {0, size.y / 2 - BorderWidth - HeaderHeight / 2},
             {size.x - 2 * BorderWidth, HeaderHeight}, Palette::PopupHeader);
    return panel;
}

Text& RewardLook::AddTitle(Image& panel, std::string text) {
    const float y = panel.size.y / 2 - BorderWidth - HeaderHeight / 2;
    // The title keeps 70 free on each side: on a 560 wide panel it ends at 210, short of the close
    // button's centre at 234.
    return AddText(panel, "Title", std::move(text), {0, y}, {panel.size.x - 140, HeaderHeight}, 44,
                   Palette::Caption, TextAlign::Center, true);
}

RewardLook::RewardParts RewardLook::AddRewardPanel(Node& screen, std::string title) {
    AddDim(screen);
    Image& panel = AddPanel(screen, {560, 640});
    AddTitle(panel, std::move(title));
    auto& icon = panel.Add<Image>("ItemIcon");
    icon.position = {0, 95};
    icon.size = {150, 150};
    Text& num = AddText(panel, "Num", "", {0, -50}, {500, 100}, 80, Palette::PopupAmount,
                        TextAlign::Center, true);
    Text& des = AddText(panel, "Des", "", {0, -125}, {500, 50}, 32, Palette::PopupNote);
    // The references point to nodes in the screen's tree and are valid only while those nodes
    // exist.
    return {panel, icon, num, des};
}

Button& RewardLook::AddCloseButton(Node& panel, std::string name) {
    // Without the quox:: prefix the name would find this member function instead of the free one.
    return quox::AddCloseButton(
        panel, std::move(name),
        {panel.size.x / 2 - 46, panel.size.y / 2 - BorderWidth - HeaderHeight / 2});
}

void RewardLook::MarkVideo(Button& button) {
    // On a 380 × 100 button the tag's centre is (-132, 48), so it sticks out 16 above the top
    // edge.
    auto& mark = AddImage(button, "VideoMark", "", {-button.size.x / 2 + 58, button.size.y / 2 - 2},
                          {104, 36}, Palette::VideoMark);
    AddText(mark, "Text", "看视频", {0, 1}, mark.size, 22, Palette::Caption, TextAlign::Center,
            true);
}

void RewardLook::MarkDouble(Button& button) {
    // On a 400 × 104 button the badge's centre is (160, 50), which puts its top 18 above the edge.
    auto& badge =
        AddImage(button, "DoubleMark", "", {button.size.x / 2 - 40, button.size.y / 2 - 2},
                 {72, 40}, Palette::DoubleBadge);
    AddText(badge, "Text", "×2", {0, 1}, badge.size, 28, Palette::DoubleBadgeText,
            TextAlign::Center, true);
}

Vec2 RewardLook::NativeSize(std::string_view sprite) {
    // "ui_icon_hb_1" gives 150 × 180 and "ui_icon_hua_2" gives 80 × 80; other names, the empty one
    // included, fall through to 150 × 150.
    if (StartsWith(sprite, "ui_icon_hb")) {
        return {150, 180};
    }
    if (StartsWith(sprite, "ui_icon_hua")) {
        return {80, 80};
    }
    return {150, 150};
}

}  // namespace quox
