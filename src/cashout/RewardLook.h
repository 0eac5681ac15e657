#pragma once
// The shared look of the reward pop-ups, made from the look kit: a dimmed full screen that
// swallows touches, a framed panel with a header, the "video" mark on buttons that play
// a reward video and the "×2" badge of the doubled take. Widget nodes are named after the
// fields that hold them.

#include <string>
#include <string_view>

#include "platform/Geometry.h"

namespace quox {

class Button;
class Image;
class Node;
class Text;

class RewardLook {
public:
    // The panel: a red frame, a cream body and a red header band that carries the title.
    static constexpr float BorderWidth = 6;
    static constexpr float HeaderHeight = 96;

    // Sizes screen to the whole layout and lays the dim over the main screen ("Dim").
    static Image& AddDim(Node& screen);
    // The pop-up panel ("Panel") centred a little above the middle, with its body and header.
    static Image& AddPanel(Node& screen, Vec2 size);
    // The title ("Title") on the panel's header band.
    static Text& AddTitle(Image& panel, std::string text);
    // The widgets of a pop-up that shows one reward.
    struct RewardParts {
        Image& panel;
        Image& icon;
        Text& num;
        Text& des;
    };
    // Lays the dim and a 560 × 640 panel titled title over screen, with the reward's icon
    // ("ItemIcon"), its amount ("Num") and its description ("Des") on the panel.
    static RewardParts AddRewardPanel(Node& screen, std::string title);
    // The round close button ("CloseBtn" unless named otherwise) on the header's right.
    static Button& AddCloseButton(Node& panel, std::string name = "CloseBtn");
    // Marks button as one that plays a reward video: a "看视频" tag ("VideoMark") on its
    // top left.
    static void MarkVideo(Button& button);
    // Marks button as the doubled take: a "×2" badge ("DoubleMark") at its top right.
    static void MarkDouble(Button& button);
    // The size an icon sprite is drawn at when shown at its own size.
    static Vec2 NativeSize(std::string_view sprite);
};

}  // namespace quox
