/*
 * Lays stand-alone copies of the buy button, two cells and the withdrawal button over the main
 * screen and drives them with one step counter, _guideStep. OnStart enters StartGuide, which
 * saves, reports the step and starts StepRoutine to draw it at the end of the frame. OnClickBuy
 * and Merge move to the next step by calling StartGuide again, and the buy and drag handlers
 * ignore input that does not fit the current step. OnClickDrawGuide leads to StopGuide, which
 * clears InGuide, and Update then hides the overlay.
 */
#include "features/guide/GuideManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "battle/BattleLane.h"
#include "board/Board.h"
#include "board/PackageGrid.h"
#include "board/PackageItemContainer.h"
#include "cashout/WithDrawView.h"
#include "core/Look.h"
#include "features/guide/GuideItem.h"
#include "online/SDKManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "save/PlayerData.h"
#include "tables/HeroTbl.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

// Where the main screen's withdrawal button sits (its top bar), the guide's copy over it.
constexpr Vec2 kDrawButtonAt{160, 598};
constexpr Vec2 kDrawButtonSize{112, 58};
// The bubble's background sits this far above the bubble's place (reference units, as its
// offsets from the controls); turned over, it sits as far below, where the text follows it.
constexpr float kBubbleLift = 7.5f;
constexpr float kTextDrop = 15;
constexpr Vec2 kBubbleSize{360, 84};
constexpr Color kBubbleColor{255, 250, 236, 255};
constexpr Color kBubbleEdge{214, 150, 80, 255};
// How far the hand over the withdrawal button bobs, and how fast.
constexpr float kHandBob = 10;
constexpr float kHandSpeed = 6;
constexpr Vec2 kHandAt{50, -44};

}  // namespace

GuideManager::GuideManager(GameContext& ctx, PackageGrid& grid)
    : Node("GuideManager"), Grid(&grid), _ctx(ctx) {
    size = Look::ScreenSize;
    BuildLook();
}

// World positions of the board's controls are used here as positions inside this node, so the
// copies line up only while the overlay itself is neither moved nor scaled.
void GuideManager::BuildLook() {
    // The guide's buy button over the board's, with the same look.
    const Vec2 buyAt = Grid->BuyBtn->WorldPosition();
    BuyButton = &AddButton(*this, "BuyButton", "ui_btn_buy", buyAt, Grid->BuyBtn->size);
    BuyImg = &AddImage(*BuyButton, "BuyImg", "", {-94, 0}, {80, 80});
    BuyBtnText = &AddText(*BuyButton, "BuyBtnText", "", {42, 0}, {190, 60}, 28, Palette::Caption,
                          TextAlign::Center, true);
    BuyButton->SetActive(false);

    // The two cells over the board's cells 0 and 1, their heroes over lane slots 0 and 1.
    GuideItem** items[] = {&MergeItem1, &MergeItem2};
    for (int i = 0; i < 2; ++i) {
        const Vec2 cellAt = Grid->Cells[static_cast<size_t>(i)]->WorldPosition();
        const Vec2 heroAt = BattleLane::Center + BattleLane::SlotPosition(i);
        // The hero is a child of the cell, so its place is given relative to it: a lane slot at
        // (0, 300) and a cell at (-100, -200) give the offset (100, 500).
        GuideItem& item =
            Add<GuideItem>(_ctx, "MergeItem" + std::to_string(i + 1), heroAt - cellAt);
        item.position = cellAt;
        item.Index = i;
        item.SetActive(false);
        *items[i] = &item;
    }

    DrawButton = &AddButton(*this, "DrawButton", "ui_btn_tx", kDrawButtonAt, kDrawButtonSize);
    AddText(*DrawButton, "Label", _ctx.GetString("main_withdraw"), {0, 3}, {112, 52}, 30,
            Palette::Caption, TextAlign::Center, true);
    DrawButton->SetActive(false);
    DrawAni = &AddImage(*this, "DrawAni", "ui_icon_hand", kDrawButtonAt + kHandAt, {80, 80});
    DrawAni->SetActive(false);

    Dialog = &Add<Node>("Dialog");
    Dialog->size = kBubbleSize;
    DialogBg = &AddImage(*Dialog, "DialogBg", "", Vec2{0, kBubbleLift}, kBubbleSize, kBubbleEdge);
    AddImage(*DialogBg, "Body", "", {}, kBubbleSize - Vec2{8, 8}, kBubbleColor);
    // The tail under the bubble, towards the control it points at.
    Image& tail = AddImage(*DialogBg, "Tail", "", {27, -kBubbleSize.y / 2}, {26, 26}, kBubbleEdge);
    tail.rotation = 45;
    DialogText = &AddText(*Dialog, "DialogText", "", Vec2{0, kBubbleLift},
                          kBubbleSize - Vec2{24, 12}, 22, Palette::WithdrawInk);
    Dialog->SetActive(false);

    DragItem = &AddImage(*this, "DragItem", "", {}, {120, 120});
    DragItem->SetActive(false);
}

std::string GuideManager::BuyCaption(int energy) {
    return std::to_string(energy) + "/" + std::to_string(CaptionEnergy);
}

int GuideManager::LevelAfterMerge(int level) {
    return std::max(level, MergeLevel);
}

void GuideManager::OnStart() {
    _player = _ctx.Player();
    _buyListener = BuyButton->onClick.AddListener([this] { OnClickBuy(); });
    _drawListener = DrawButton->onClick.AddListener([this] { OnClickDrawGuide(); });
    if (_player != nullptr) {
        BuyBtnText->text = BuyCaption(_player->Energy);
        if (_player->InGuide) {
            StartGuide(_player->GuideStep);
        }
    }
}

void GuideManager::OnDestroy() {
    // The listeners capture this, so they are taken off by their stored ids before the node goes.
    BuyButton->onClick.RemoveListener(_buyListener);
    DrawButton->onClick.RemoveListener(_drawListener);
}

void GuideManager::Update(float dt) {
    if (_player == nullptr || !_player->InGuide || _ctx.InAudit()) {
        // StopGuide only clears InGuide; hiding the overlay is left to this branch.
        SetActive(false);
        return;
    }
    if (DrawAni->ActiveSelf()) {
        _aniTime += dt;
        // Computed from the fixed place in each frame, so the hand cannot drift. It swings 10
        // units up and down, one full swing taking 2π / 6, about 1.05 seconds.
        DrawAni->position =
            kDrawButtonAt + kHandAt + Vec2{0, kHandBob * std::sin(_aniTime * kHandSpeed)};
    }
}

void GuideManager::StartGuide(int guideStep) {
    _guideStep = guideStep;
    _ctx.SavePlayer();
    if (_ctx.sdk != nullptr) {
        _ctx.sdk->Guide(guideStep);
    }
    std::shared_ptr<const HeroConfig> first = TableManager::GetConfig<HeroTbl, HeroConfig>(1);
    BuyImg->sprite = first ? _ctx.RoleSprite(first->ImageName) : std::string();
    // A step still waiting for the end of the frame is dropped, so that only the newest one gets
    // drawn.
    if (_stepRoutine != 0) {
        StopRoutine(_stepRoutine);
    }
    _stepRoutine = StartRoutine(StepRoutine());
}

Routine GuideManager::StepRoutine() {
    co_await WaitEndOfFrame{};
    // Never shown in audit mode (the frame step hides the overlay there).
    if (_ctx.InAudit()) {
        co_return;
    }
    SetActive(true);
    Dialog->SetActive(true);
    switch (_guideStep) {
        case 1:
        case 2:
            BuyButton->SetActive(true);
            DialogText->text = _ctx.GetString("guide_" + std::to_string(_guideStep));
            // The tail sits 27 right of the bubble's centre, so the shift of -27 puts it exactly
            // over the middle of the button.
            Dialog->SetWorldPosition(BuyButton->WorldPosition() + Vec2{-27, 137});
            break;
        case 3:
            DialogText->text = _ctx.GetString("guide_3");
            // BuyButton stays visible from step 2, but OnClickBuy finds no cell for step 3 and
            // does nothing.
            MergeItem1->SetActive(true);
            MergeItem2->SetActive(true);
            Dialog->SetWorldPosition(MergeItem2->WorldPosition() + Vec2{-40, 136});
            break;
        case 4:
            BuyButton->SetActive(false);
            MergeItem1->SetActive(false);
            MergeItem2->SetActive(false);
            DrawButton->SetActive(true);
            DrawAni->SetActive(true);
            Dialog->SetWorldPosition(DrawButton->WorldPosition() + Vec2{-110, -60});
            // Turned over about the vertical and the depth axis: it points up at the button.
            DialogBg->scale = {-1, 1};
            // The mirroring takes the tail from (27, -42) to (-27, -42) and the half turn takes it
            // on to (27, 42): still right of the centre, but now on the upper edge.
            DialogBg->rotation = 180;
            DialogText->text = _ctx.GetString("guide_4");
            // The text hangs under Dialog, not DialogBg, so the turn leaves it readable; only its
            // height changes, from 7.5 to 7.5 - 15 = -7.5.
            DialogText->position = Vec2{0, kBubbleLift - kTextDrop};
            break;
        default:
            break;
    }
}

void GuideManager::StopGuide() {
    _guideStep = -1;
    if (_player != nullptr) {
        _player->InGuide = false;
    }
    _ctx.SavePlayer();
    // A step routine still waiting would switch the overlay on again after the guide has ended.
    if (_stepRoutine != 0) {
        StopRoutine(_stepRoutine);
        _stepRoutine = 0;
    }
}

void GuideManager::OnClickBuy() {
    if (_player == nullptr || !_player->InGuide) {
        return;
    }
    GuideItem* item = _guideStep == 1 ? MergeItem1 : _guideStep == 2 ? MergeItem2 : nullptr;
    if (item == nullptr) {
        return;
    }
    item->Init(ItemType::Item, 1, 0);
    item->SetActive(true);
    // The step moves on at once, not in the routine, so a second click before the frame ends fills
    // MergeItem2 instead of MergeItem1 again.
    _guideStep += 1;
    // The guide's heroes cost energy too, but never take it below nothing (a guide
    // repeated after a relaunch may meet a player without energy).
    if (_player->Energy > 0) {
        _player->UseEnergy(1);
    }
    BuyBtnText->text = BuyCaption(_player->Energy);
    StartGuide(_guideStep);
}

void GuideManager::OnClickDrawGuide() {
    WithDrawView::Show(_ctx, {});
    StopGuide();
}

void GuideManager::OnBeginDrag(const PointerEvent& e) {
    if (_guideStep != 3 || e.target == nullptr || e.targetTag != _cellTag ||
        !MergeItem1->ActiveSelf() || e.targetName != MergeItem1->Name()) {
        return;
    }
    // Keeps the grabbed point under the pointer: a cell at (10, 20) pressed at (14, 25) gives (-4,
    // -5), so the floating copy starts exactly over the cell.
    _offset = MergeItem1->WorldPosition() - e.world;
    DragItem->sprite = MergeItem1->GetItemSprite();
    DragItem->SetWorldPosition(e.world + _offset);
    DragItem->SetActive(true);
    // The cell is emptied only after its sprite has been copied. Level and SubType are passed
    // through unchanged, so OnEndDrag can bring the hero back after a drop elsewhere.
    MergeItem1->Init(ItemType::Cell, MergeItem1->Level, MergeItem1->SubType);
    _isDraging = true;
}

void GuideManager::OnDrag(const PointerEvent& e) {
    if (_isDraging) {
        DragItem->SetWorldPosition(e.world + _offset);
    }
}

void GuideManager::OnEndDrag(const PointerEvent& e) {
    DragItem->SetActive(false);
    if (_isDraging && _guideStep == 3) {
        if (e.target != nullptr && e.targetName == MergeItem2->Name()) {
            Merge();
        } else {
            MergeItem1->Init(ItemType::Item, MergeItem1->Level, MergeItem1->SubType);
        }
    }
    _isDraging = false;
}

void GuideManager::Merge() {
    MergeItem2->ShowMerge(MergeItem2->Level + 1);
    MergeItem1->SetActive(false);
    StartGuide(_guideStep + 1);
    // The merged hero lands on the real board (and its lane slot), saved with it.
    PackageItemContainer& board = Grid->Container();
    board.EditBoard()[1] = BoardCell::Hero(MergeLevel);
    board.Draw(1);
    board.RefreshPackageDic();
    if (_player != nullptr) {
        _player->Level = LevelAfterMerge(_player->Level);
    }
    // StartGuide has already saved, but before the top level was raised, so the record is saved
    // once more.
    _ctx.SavePlayer();
}

}  // namespace quox
