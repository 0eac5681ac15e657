/*
 * Builds the common pieces of a level-reward list: the scroll area, the progress bar, the claim
 * button and the finished mark. Each function adds its nodes to the given parent and returns
 * references for the caller to fill and switch.
 */
#include "features/levelup/LevelItemLook.h"

#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/ScrollList.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "ui/AtlasManager.h"

namespace quox {

namespace {

constexpr Vec2 ButtonSize{170, 72};

}  // namespace

ScrollList& AddPrizeList(Node& panel, Vec2 pos, Vec2 size) {
    AddImage(panel, "ListBg", "", pos, size, Palette::TierFrame);
    auto& list = panel.Add<ScrollList>("List");
    list.position = pos;
    list.size = size;
    list.spacing = 10;
    list.padding = {10, 10, 10, 10};
    return list;
}

Slider& AddProgressBar(Node& parent, Vec2 pos, Vec2 size) {
    auto& bar = parent.Add<Slider>("Exp");
    bar.position = pos;
    bar.size = size;
    bar.color = Palette::ExpTrack;
    bar.fillColor = Palette::ExpFill;
    // The bar only displays progress, so touches must not move it.
    bar.interactable = false;
    return bar;
}

LevelItemButton AddLevelItemButton(Node& item, Vec2 pos) {
    // The button itself is fully transparent; the icon child of the same size draws its face and
    // can be changed separately.
    Button& button = AddButton(item, "RewardBtn", "", pos, ButtonSize, {0, 0, 0, 0});
    Image& icon = AddImage(button, "RewardBtnIcon", "ui_btn_kong", {}, ButtonSize);
    AddText(button, "Text", "领取", {0, 2}, ButtonSize, 30, Palette::Caption, TextAlign::Center,
            true);
    // Runs after the icon and the caption are added, so that both start out gray.
    AtlasManager::SetObjectInChildGray(&button, true);
    return {button, icon};
}

Node& AddFinishedMark(Node& item, Vec2 pos) {
    Node& finished = item.Add<Node>("Finished");
    finished.position = pos;
    AddImage(finished, "Plate", "", {}, ButtonSize, Palette::TierFrame);
    AddText(finished, "Text", "✓ 已领取", {}, ButtonSize, 28, Palette::Go, TextAlign::Center,
            true);
    finished.SetActive(false);
    return finished;
}

}  // namespace quox
