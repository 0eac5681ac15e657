#include "board/PackageItem.h"

#include <algorithm>
#include <any>

#include "board/BoardServices.h"
#include "board/IBoardLane.h"
#include "board/PackageItemContainer.h"
#include "core/Look.h"
#include "core/Utils.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "tables/Config.h"
#include "tables/HeroTbl.h"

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

PackageItem::PackageItem(std::string name) : Node(std::move(name)) {
    SetTag("cell");
    raycastTarget = true;
    size = {CellSize, CellSize};
    BuildLook();
}

PackageItem::PackageItem(const PackageItem& other, CloneTag tag)
    : Node(other, tag),
      CurrentType(other.CurrentType),
      Index(other.Index),
      Level(other.Level),
      SubType(other.SubType),
      BagSp_1(other.BagSp_1),
      _clickBag(other._clickBag),
      _onboxTime(other._onboxTime) {}

std::unique_ptr<Node> PackageItem::CloneSelf() const {
    return std::make_unique<PackageItem>(*this, CloneTag{});
}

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
}

void PackageItem::Init(ItemType type, int level, int subType) {
    StopEff();
    CurrentType = type;
    Level = level;
    SubType = subType;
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
    if (IBoardLane* lane = IBoardLane::Current()) {
        lane->GenerateHero(Index, Level);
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
    TopImage->raycastTarget = false;
}

void PackageItem::HideItemTrans() {
    LevelObj->SetActive(false);
    TopImage->SetActive(false);
    TopImage->raycastTarget = false;
    LibaoImage->SetActive(false);
    ItemImage->SetActive(false);
    if (IBoardLane* lane = IBoardLane::Current()) {
        lane->HideHero(Index);
    }
}

void PackageItem::BindRedBag() {
    TopImage->SetActive(true);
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
    _onboxTime = 0;
}

std::string PackageItem::GetItemSprite() const {
    return SpriteOf(Level);
}

std::string PackageItem::SpriteOf(int level) {
    std::shared_ptr<const HeroConfig> row = BoardServices::HeroRow(level);
    return row ? BoardServices::RoleSprite(row->ImageName) : std::string();
}

void PackageItem::ShowOutLine() {
    OutLine->SetActive(true);
}

void PackageItem::HideOutLine() {
    OutLine->SetActive(false);
}

void PackageItem::LevelUp(std::function<void()> onFinish) {
    Level += 1;
    PlayEff(std::move(onFinish));
}

void PackageItem::PlayEff(std::function<void()> onFinished) {
    // A merge onto a hero whose effect still plays: its lane hero takes that level now.
    if (PlayingEff()) {
        if (IBoardLane* lane = IBoardLane::Current()) {
            lane->LevelUpHero(Index);
        }
    }
    StopEff();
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
    if (_effRoutine == 0) {
        FinishEff(onFinished);
    }
}

void PackageItem::StopEff() {
    if (_effRoutine != 0) {
        StopRoutine(_effRoutine);
        _effRoutine = 0;
    }
    MergeEff->SetActive(false);
}

void PackageItem::FinishEff(const std::function<void()>& onFinished) {
    _effRoutine = 0;
    MergeEff->SetActive(false);
    if (IBoardLane* lane = IBoardLane::Current()) {
        lane->LevelUpHero(Index);
    }
    LevelLabel->text = std::to_string(Level);
    ItemImage->sprite = GetItemSprite();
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
    if (CurrentType != ItemType::Bag && SubType != 0) {
        return;
    }
    const int bags = PackageItemContainer::Instance().GetBagCount();
    const bool more = bags <= 2;
    const int min = Config::Get<int>(more ? "RedBagMoreMin" : "RedBagLessMin");
    const int max = Config::Get<int>(more ? "RedBagMoreMax" : "RedBagLessMax");
    // The maximum is excluded; a range with equal bounds gives its minimum.
    const int amount = max > min ? Utils::RandomRange(min, max - 1) : min;
    std::weak_ptr<bool> alive = _alive;
    const UIAction collect = [this, alive] {
        if (alive.expired()) {
            return;
        }
        PackageItemContainer::Instance().ClearItemByIndex(Index);
        _clickBag = false;
        TopImage->raycastTarget = false;
        BoardServices::SavePlayer();
    };
    BoardServices::ShowUI("ui_getmoney",
                          {amount, EGetMoneyType::Board, std::any{}, collect, collect});
}

void PackageItem::CheckBoxState(float dt) {
    if (CurrentType != ItemType::Box || BoardServices::ShowingUI()) {
        return;
    }
    _onboxTime += dt;
    if (_onboxTime < BoxOpenSeconds) {
        return;
    }
    const PlayerData* player = BoardServices::Player();
    CurrentType = ItemType::Item;
    Level = std::max(1, (player != nullptr ? player->Level : 0) - 7);
    SubType = 0;
    ShowItemTrans();
    PackageItemContainer::Instance().RefreshPackageDic();
}

void PackageItem::Update(float dt) {
    CheckBoxState(dt);
    if (MergeEff->ActiveSelf()) {
        _effTime += dt;
        const float left = 1 - std::min(1.0f, _effTime / MergeEffSeconds);
        Image1->position = {-kEffSpread * left, 0};
        Image2->position = {kEffSpread * left, 0};
        const float pulse = 1 + 0.25f * (1 - left);
        MergeEff->scale = {pulse, pulse};
    }
}

}  // namespace quox
