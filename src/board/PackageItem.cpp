/*
 * Draws one board cell and passes hero changes on to the lane slot of the same index. Init stops a
 * running merge effect, stores the new state and calls the step for its type, which switches the
 * child pictures on or off. A merge goes through ShowMerge instead: the level changes at once,
 * while the badge, the picture and the lane hero follow when FinishEff runs. Bag taps and due
 * boxes are only reported through callbacks, and the cell keeps its type until Init is called
 * again.
 */
#include "board/PackageItem.h"

#include <algorithm>

#include "board/IBoardLane.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "tables/HeroTbl.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"
#include "ui/Sparkle.h"

namespace quox {

namespace {

constexpr float kOutlineWidth = 7;
constexpr float kHeroSize = 112;
// How far apart the two pictures of the merge effect start.
constexpr float kEffSpread = 42;

Image& Bar(Node& parent, const char* name, Vec2 position, Vec2 size) {
    Image& bar = parent.Add<Image>(name);
    bar.color = Palette::CellOutline;
    bar.position = position;
    bar.size = size;
    return bar;
}

}  // namespace

PackageItem::PackageItem(const GameContext& ctx, IBoardLane* lane, std::string name)
    : Node(std::move(name)), _ctx(ctx), _lane(lane) {
    // PackageGrid accepts drags and drops only on nodes with this tag.
    SetTag("cell");
    raycastTarget = true;
    size = {CellSize, CellSize};
    BuildLook();
}

// Copies the state but not the child pointers or the running effect, which belong to the original;
// OnCloned then finds the clone's own children.
PackageItem::PackageItem(const PackageItem& other, CloneTag tag)
    : Node(other, tag),
      CurrentType(other.CurrentType),
      Index(other.Index),
      Level(other.Level),
      SubType(other.SubType),
      BagSp_1(other.BagSp_1),
      onBagTap(other.onBagTap),
      onBoxDue(other.onBoxDue),
      _ctx(other._ctx),
      _lane(other._lane),
      _clickBag(other._clickBag),
      _onboxTime(other._onboxTime) {}

std::unique_ptr<Node> PackageItem::CloneSelf() const {
    return std::make_unique<PackageItem>(*this, CloneTag{});
}

// Finds the children by the names BuildLook gave them, so a rename there has to be repeated here.
void PackageItem::OnCloned() {
    CellImage = dynamic_cast<Image*>(FindChild("CellImage"));
    ItemImage = dynamic_cast<Image*>(FindChild("ItemImage"));
    LibaoImage = dynamic_cast<Image*>(FindChild("LibaoImage"));
    TopImage = dynamic_cast<Button*>(FindChild("TopImage"));
    OutLine = FindChild("OutLine");
    LevelObj = dynamic_cast<Image*>(FindChild("LevelObj"));
    LevelLabel =
        LevelObj != nullptr ? dynamic_cast<Text*>(LevelObj->FindChild("LevelLabel")) : nullptr;
    MergeEff = FindChild("MergeEff");
    Image1 = MergeEff != nullptr ? dynamic_cast<Image*>(MergeEff->FindChild("Image1")) : nullptr;
    Image2 = MergeEff != nullptr ? dynamic_cast<Image*>(MergeEff->FindChild("Image2")) : nullptr;
    MergeBurst = dynamic_cast<Sparkle*>(FindChild("MergeBurst"));
    // A clone of a cell with a red bag needs a listener bound to itself, so that a tap reports
    // through the clone.
    if (TopImage != nullptr && _clickBag) {
        TopImage->onClick.AddListener([this] { OnClickBag(); });
    }
}

void PackageItem::BuildLook() {
    CellImage = &Add<Image>("CellImage");
    CellImage->color = Palette::CellPanel;
    CellImage->size = {CellSize, CellSize};

    ItemImage = &Add<Image>("ItemImage");
    ItemImage->size = {kHeroSize, kHeroSize};
    ItemImage->SetActive(false);

    LibaoImage = &Add<Image>("LibaoImage", "ui_icon_box");
    LibaoImage->size = {104, 104};
    LibaoImage->SetActive(false);

    TopImage = &Add<Button>("TopImage", BagSp_1);
    TopImage->size = {104, 104};
    TopImage->raycastTarget = false;
    TopImage->SetActive(false);

    OutLine = &Add<Node>("OutLine");
    OutLine->size = {CellSize, CellSize};
    // Half a bar inside the cell's edge, so the outline does not stick out: for a cell of 100 the
    // centre is at 46.5 and the bar covers 43 to 50.
    const float edge = CellSize / 2 - kOutlineWidth / 2;
    Bar(*OutLine, "Top", {0, edge}, {CellSize, kOutlineWidth});
    Bar(*OutLine, "Bottom", {0, -edge}, {CellSize, kOutlineWidth});
    Bar(*OutLine, "Left", {-edge, 0}, {kOutlineWidth, CellSize});
    Bar(*OutLine, "Right", {edge, 0}, {kOutlineWidth, CellSize});
    OutLine->SetActive(false);

    LevelObj = &Add<Image>("LevelObj");
    LevelObj->color = Palette::LevelBadge;
    LevelObj->size = {50, 32};
    LevelObj->position = {-CellSize / 2 + 29, CellSize / 2 - 20};
    LevelLabel = &LevelObj->Add<Text>("LevelLabel");
    LevelLabel->size = {50, 32};
    LevelLabel->fontSize = 24;
    LevelLabel->bold = true;
    LevelLabel->color = Palette::Caption;
    LevelObj->SetActive(false);

    MergeEff = &Add<Node>("MergeEff");
    MergeEff->size = {CellSize, CellSize};
    Image1 = &MergeEff->Add<Image>("Image1");
    Image1->size = {kHeroSize, kHeroSize};
    Image2 = &MergeEff->Add<Image>("Image2");
    Image2->size = {kHeroSize, kHeroSize};
    MergeEff->SetActive(false);
    MergeBurst = &Add<Sparkle>("MergeBurst", Sparkle::MergeBurst());
    MergeBurst->size = {CellSize, CellSize};
}

void PackageItem::Init(ItemType type, int level, int subType) {
    // Has to come first: a pending FinishEff would otherwise level up the lane hero and rewrite
    // the badge after the cell has taken its new content.
    StopEff();
    CurrentType = type;
    Level = level;
    SubType = subType;
    // Only BindRedBag sets this again, so taps are ignored for the other types.
    _clickBag = false;
    switch (type) {
        case ItemType::Cell:
            HideItemTrans();
            break;
        case ItemType::Item:
            ShowItemTrans();
            break;
        case ItemType::Bag:
            BindRedBag();
            break;
        case ItemType::Box:
            BindBox();
            break;
    }
}

void PackageItem::ShowItemTrans() {
    if (_lane != nullptr) {
        // The slot is chosen by Index, which therefore has to be set before the first hero is
        // shown.
        _lane->GenerateHero(Index, Level);
    }
    ShowItemLook();
}

void PackageItem::ShowItemLook() {
    LevelObj->SetActive(true);
    LevelLabel->text = std::to_string(Level);
    ItemImage->sprite = GetItemSprite();
    ItemImage->SetActive(true);
    // A box that opened into this hero, or a red bag taken before, leaves no picture behind.
    LibaoImage->SetActive(false);
    TopImage->SetActive(false);
    // With the button out of the way, the pointer hits the cell itself, which a drag needs.
    TopImage->raycastTarget = false;
}

void PackageItem::HideItemTrans() {
    LevelObj->SetActive(false);
    TopImage->SetActive(false);
    TopImage->raycastTarget = false;
    LibaoImage->SetActive(false);
    ItemImage->SetActive(false);
    if (_lane != nullptr) {
        _lane->HideHero(Index);
    }
}

void PackageItem::BindRedBag() {
    TopImage->SetActive(true);
    // The button is reused for each bag in this cell. Without the removal a third bag would carry
    // three listeners, and one tap would be reported three times.
    TopImage->onClick.RemoveAllListeners();
    TopImage->sprite = BagSp_1;
    TopImage->onClick.AddListener([this] { OnClickBag(); });
    TopImage->interactable = true;
    LevelObj->SetActive(false);
    ItemImage->SetActive(false);
    LibaoImage->SetActive(false);
    TopImage->raycastTarget = true;
    _clickBag = true;
}

void PackageItem::BindBox() {
    LibaoImage->SetActive(true);
    LevelObj->SetActive(false);
    ItemImage->SetActive(false);
    TopImage->SetActive(false);
    TopImage->raycastTarget = false;
    // A new box waits the full time, whatever an earlier one in this cell had counted.
    _onboxTime = 0;
}

std::string PackageItem::GetItemSprite() const {
    return SpriteOf(Level);
}

std::string PackageItem::SpriteOf(int level) const {
    std::shared_ptr<const HeroConfig> row = TableManager::GetConfig<HeroTbl, HeroConfig>(level);
    // A level without a row gives an empty picture name.
    return row ? _ctx.RoleSprite(row->ImageName) : std::string();
}

void PackageItem::ShowOutLine() {
    OutLine->SetActive(true);
}

void PackageItem::HideOutLine() {
    OutLine->SetActive(false);
}

void PackageItem::ShowMerge(int level, std::function<void()> onFinished) {
    // Stored before the effect ends, so a drag started meanwhile already compares the merged
    // level.
    Level = level;
    PlayEff(std::move(onFinished));
}

void PackageItem::PlayEff(std::function<void()> onFinished) {
    // A merge onto a hero whose effect still plays: its lane hero takes that level now.
    if (PlayingEff() && _lane != nullptr) {
        // StopEff below cancels the earlier FinishEff together with its onFinished, so its lane
        // step is made up here. Merging to level 4 and, during the effect, to level 5 thus still
        // gives the lane hero two steps.
        _lane->LevelUpHero(Index);
    }
    StopEff();
    // Level is already the merged one: a merge to level 4 shows two pictures of level 3 moving
    // together.
    const std::string sprite = SpriteOf(Level - 1);
    Image1->sprite = sprite;
    Image2->sprite = sprite;
    Image1->position = {-kEffSpread, 0};
    Image2->position = {kEffSpread, 0};
    _effTime = 0;
    MergeEff->SetActive(true);
    // A delayed call rather than a plain routine: it survives the board being hidden for a
    // moment.
    _effRoutine = Invoke([this, onFinished] { FinishEff(onFinished); }, MergeEffSeconds);
    // An id of 0 means that no call was scheduled, so the merge is finished at once and the badge
    // and lane do not stay behind.
    if (_effRoutine == 0) {
        FinishEff(onFinished);
    }
}

// Cancels without finishing: neither the lane step nor onFinished runs.
void PackageItem::StopEff() {
    if (_effRoutine != 0) {
        StopRoutine(_effRoutine);
        _effRoutine = 0;
    }
    MergeEff->SetActive(false);
}

void PackageItem::FinishEff(const std::function<void()>& onFinished) {
    // Cleared first, so that if onFinished calls Init or ShowMerge, StopEff does not try to stop
    // the routine that is still running.
    _effRoutine = 0;
    MergeEff->SetActive(false);
    if (_lane != nullptr) {
        _lane->LevelUpHero(Index);
    }
    LevelLabel->text = std::to_string(Level);
    ItemImage->sprite = GetItemSprite();
    if (MergeBurst != nullptr) {
        MergeBurst->Play();
    }
    if (onFinished) {
        onFinished();
    }
}

bool PackageItem::PlayingEff() const {
    return _effRoutine != 0 && IsRoutineRunning(_effRoutine);
}

void PackageItem::OnClickBag() {
    if (!_clickBag) {
        return;
    }
    // A red bag passes with any SubType; another type would pass only with SubType 0.
    if (CurrentType != ItemType::Bag && SubType != 0) {
        return;
    }
    if (onBagTap) {
        onBagTap(Index);
    }
}

// The wait stands still while a pop-up is open. Once it is over, onBoxDue is called each frame
// until Init changes the cell.
void PackageItem::CheckBoxState(float dt) {
    if (CurrentType != ItemType::Box || _ctx.ShowingUI()) {
        return;
    }
    _onboxTime += dt;
    if (_onboxTime >= BoxOpenSeconds && onBoxDue) {
        onBoxDue(Index);
    }
}

void PackageItem::Update(float dt) {
    CheckBoxState(dt);
    if (MergeEff->ActiveSelf()) {
        _effTime += dt;
        // Falls from 1 to 0 and is clamped there, so the pictures never cross. Halfway through it
        // is 0.5: the pictures stand at −21 and 21 and the scale is 1.125.
        const float left = 1 - std::min(1.0f, _effTime / MergeEffSeconds);
        Image1->position = {-kEffSpread * left, 0};
        Image2->position = {kEffSpread * left, 0};
        const float pulse = 1 + 0.25f * (1 - left);
        MergeEff->scale = {pulse, pulse};
    }
}

}  // namespace quox
