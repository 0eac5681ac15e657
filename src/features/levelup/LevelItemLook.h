#pragma once
// The parts that the level-up and the hero-level prize rows draw alike: the claim button
// (its picture under the caption, grey until the prize can be claimed) and the claimed mark.

#include "platform/Geometry.h"

namespace quox {

class Button;
class Image;
class Node;
class ScrollList;
class Slider;

struct LevelItemButton {
    Button& button;
    Image& icon;  // the picture on the button ("RewardBtnIcon")
};

// The scrolling column "List" of prize rows on a screen's panel, at pos of size.
ScrollList& AddPrizeList(Node& panel, Vec2 pos, Vec2 size);
// The progress bar "Exp" (0–1, not draggable) at pos of size.
Slider& AddProgressBar(Node& parent, Vec2 pos, Vec2 size);

// The claim button "RewardBtn" at pos with its picture and the caption "领取", grey.
LevelItemButton AddLevelItemButton(Node& item, Vec2 pos);
// The claimed mark "Finished" at pos: "✓ 已领取" on a plate, hidden.
Node& AddFinishedMark(Node& item, Vec2 pos);

}  // namespace quox
