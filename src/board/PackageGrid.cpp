#include "board/PackageGrid.h"

#include <algorithm>
#include <any>
#include <charconv>

#include "board/BoardServices.h"
#include "ui/IBoardMainPage.h"
#include "board/PackageItem.h"
#include "board/PackageItemContainer.h"
#include "save/ERewardType.h"
#include "core/Look.h"
#include "core/Utils.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "save/PlayerData.h"
#include "save/SevenGoalData.h"
#include "save/TaskData.h"
#include "tables/Config.h"
#include "tables/HeroTbl.h"
#include "ui/UIParams.h"

namespace quox {

namespace {

// Layout of the board in the node's own units (the node covers the lower half, 720 × 640).
constexpr float kCellStep = PackageItem::CellSize + 14;
constexpr float kTopRowY = 190;
constexpr Vec2 kBuyBtnPosition{0, -262};
constexpr Vec2 kSellPosition{250, -262};

}  // namespace

PackageGrid::PackageGrid() : Node("PackageGrid") {
    position = {0, -World::ReferenceHeight / 4};
    size = {World::ReferenceWidth, World::ReferenceHeight / 2};
    BuildLook();
}

void PackageGrid::BuildLook() {
    Image& board = Add<Image>("BoardBg");
    board.color = Palette::BoardTray;
    board.size = {BoardColumns * kCellStep + 14, 3 * kCellStep + 14};
    board.position = {0, kTopRowY - kCellStep};

    for (int i = 0; i < CellCount; ++i) {
        PackageItem& cell = Add<PackageItem>(std::to_string(i));
        const int row = i / BoardColumns;
        const int column = i % BoardColumns;
        cell.position = {(static_cast<float>(column) - (BoardColumns - 1) / 2.0f) * kCellStep,
                         kTopRowY - static_cast<float>(row) * kCellStep};
        cell.Index = i;
        Cells.push_back(&cell);
    }

    BuyBtn = &Add<Button>("BuyBtn", "ui_btn_buy");
    BuyBtn->size = {290, 104};
    BuyBtn->position = kBuyBtnPosition;
    ItemIcon = &BuyBtn->Add<Image>("ItemIcon");
    ItemIcon->size = {80, 80};
    ItemIcon->position = {-94, 0};
    BuyItemLabel = &BuyBtn->Add<Text>("BuyItemLabel");
    BuyItemLabel->size = {190, 60};
    BuyItemLabel->position = {42, 0};
    BuyItemLabel->fontSize = 28;
    BuyItemLabel->bold = true;
    BuyItemLabel->color = Palette::Caption;

    // The sell zone: a red panel with a red packet, the money a sale pays.
    Image& sell = Add<Image>("SellObj");
    sell.color = Palette::SellSlot;
    sell.SetTag(_sellTag);
    sell.raycastTarget = true;
    sell.size = {170, 104};
    sell.position = kSellPosition;
    Image& sellIcon = sell.Add<Image>("SellIcon", "ui_icon_hb_1");
    sellIcon.size = {60, 76};
    sell.SetActive(false);
    SellObj = &sell;

    Image& buyGuide = Add<Image>("BuyGuide", "ui_icon_hand");
    buyGuide.size = {80, 80};
    buyGuide.position = kBuyBtnPosition + Vec2{70, -34};
    buyGuide.SetActive(false);
    BuyGuide = &buyGuide;

    Image& mergeGuide = Add<Image>("MergeGuide", "ui_icon_hand");
    mergeGuide.size = {80, 80};
    mergeGuide.SetActive(false);
    MergeGuide = &mergeGuide;

    DragItem = &Add<Node>("DragItem");
    DragItem->size = {PackageItem::CellSize, PackageItem::CellSize};
    DragImage = &DragItem->Add<Image>("Image");
    DragImage->size = {120, 120};
    DragItem->SetActive(false);
}

void PackageGrid::OnCreate() {
    _buyListener = BuyBtn->onClick.AddListener([this] { OnClickBuyBtn(); });
}

void PackageGrid::OnDestroy() {
    BuyBtn->onClick.RemoveListener(_buyListener);
    if (_itemContainer != nullptr && !_itemContainer->Cells().empty() &&
        _itemContainer->Cells().front() == Cells.front()) {
        _itemContainer->Init({});
    }
}

void PackageGrid::OnStart() {
    InitValues();
    RefreshBuyItemInfo();
}

void PackageGrid::InitValues() {
    _itemContainer = &PackageItemContainer::Instance();
    _itemContainer->Init(Cells);
    _itemContainer->InitPackage();
    _moneyItemMaxTime = NewMoneyItemPeriod();
    _maxEnergy = Config::Get<int>("MaxEnergy");
    _createEnergyMaxTime = static_cast<float>(Config::Get<int>("CreateEnergyTime"));
    GuideStopSeconds = Config::Get<int>("GuideStopSeconds");
    GuideMaxLevel = Config::Get<int>("GuideMaxLevel");
    RewardEnergLevel = Config::Get<int>("RewardEnergLevel");
    MergeGuide->SetActive(false);
    BuyGuide->SetActive(false);
    _isAudit = BoardServices::InAudit();
}

float PackageGrid::NewMoneyItemPeriod() const {
    const int min = Config::Get<int>("PackageMoneyTimeMin");
    const int max = Config::Get<int>("PackageMoneyTimeMax");
    // The maximum is excluded.
    return static_cast<float>(max > min ? Utils::RandomRange(min, max - 1) : min);
}

void PackageGrid::RefreshBuyItemInfo() {
    _currentBuyLevel = GetNextBuyLevel();
    BuyItemLabel->text = BoardServices::GetStringFormat("buy_nextLevel", {_currentBuyLevel});
    std::shared_ptr<const HeroConfig> row = BoardServices::HeroAt(_currentBuyLevel - 1);
    ItemIcon->sprite = row ? BoardServices::RoleSprite(row->ImageName) : std::string();
}

int PackageGrid::GetNextBuyLevel() const {
    const PlayerData* player = BoardServices::Player();
    std::shared_ptr<const HeroConfig> row =
        player != nullptr ? BoardServices::HeroRow(player->Level) : nullptr;
    if (!row) {
        return 1;
    }
    return std::max(1, Utils::RandomRange(row->BuyLevelMin, row->BuyLevelMax));
}

void PackageGrid::LevelUpLowCell() {
    const PlayerData* player = BoardServices::Player();
    std::shared_ptr<const HeroConfig> row =
        player != nullptr ? BoardServices::HeroRow(player->Level) : nullptr;
    if (!row) {
        return;
    }
    for (PackageItem* cell : Cells) {
        if (cell->CurrentType == ItemType::Item && cell->Level < row->BuyLevelMin) {
            cell->Init(ItemType::Item, row->BuyLevelMin, 0);
        }
    }
}

bool PackageGrid::GetFreeEnergy() const {
    return Utils::RandomRange(0, 9999) <= Config::Get<int>("FreeEnergy");
}

// --- frame step

void PackageGrid::Update(float dt) {
    _dragTime -= dt;
    const PlayerData* player = BoardServices::Player();
    if (player == nullptr || _itemContainer == nullptr) {
        return;
    }
    CheckMoneyItem(dt);
    CheckCreateEnergy(dt);
    if (player->Level <= GuideMaxLevel && !player->InGuide) {
        CheckMergeGuide(dt);
        MoveMergeGuide(dt);
        CheckBuyGuide(dt);
    }
    if (_isAudit) {
        _itemContainer->CheckCacheItem(dt);
    }
}

void PackageGrid::CheckMoneyItem(float dt) {
    const PlayerData* player = BoardServices::Player();
    if (player->InGuide || _isAudit) {
        return;
    }
    _moneyItemTime += dt;
    if (_moneyItemTime > _moneyItemMaxTime) {
        _itemContainer->AddMoneyItem();
        _moneyItemMaxTime = NewMoneyItemPeriod();
        _itemContainer->RefreshPackageDic();
        _moneyItemTime = 0;
    }
}

void PackageGrid::CheckCreateEnergy(float dt) {
    _createEnergyTime += dt;
    if (_createEnergyTime >= _createEnergyMaxTime) {
        PlayerData* player = BoardServices::Player();
        // Saved with the next save of the record; never raised above the cap.
        if (player->Energy < _maxEnergy) {
            player->Energy += 1;
        }
        _createEnergyTime = 0;
    }
}

void PackageGrid::CheckBuyGuide(float dt) {
    if (BuyGuide->ActiveSelf()) {
        return;
    }
    _buyTime += dt;
    if (MergeGuide->ActiveSelf() || _buyTime < static_cast<float>(GuideStopSeconds)) {
        BuyGuide->SetActive(false);
        return;
    }
    BuyGuide->SetActive(_itemContainer->CheckPackageEmpty());
}

void PackageGrid::CheckMergeGuide(float dt) {
    if (MergeGuide->ActiveSelf()) {
        return;
    }
    _mergeTime += dt;
    if (BuyGuide->ActiveSelf() || _mergeTime < static_cast<float>(GuideStopSeconds)) {
        return;
    }
    const int count = static_cast<int>(Cells.size());
    for (int i = 0; i + 1 < count; ++i) {
        const PackageItem* first = Cells[static_cast<size_t>(i)];
        if (first->CurrentType != ItemType::Item) {
            continue;
        }
        for (int j = i + 1; j < count; ++j) {
            const PackageItem* second = Cells[static_cast<size_t>(j)];
            if (second->CurrentType == ItemType::Item && second->Level == first->Level) {
                _from = first->WorldPosition();
                _to = second->WorldPosition();
                MergeGuide->SetWorldPosition(_from);
                MergeGuide->SetActive(true);
                return;
            }
        }
    }
}

void PackageGrid::MoveMergeGuide(float dt) {
    if (!MergeGuide->ActiveSelf()) {
        return;
    }
    const float step = dt * MergeGuideSpeed;
    const Vec2 at = MergeGuide->WorldPosition();
    const float distance = Vec2::Distance(at, _to);
    if (step <= distance && distance > 0) {
        MergeGuide->SetWorldPosition(at + (_to - at) * (step / distance));
    } else {
        MergeGuide->SetWorldPosition(_from);
    }
}

// --- buy

void PackageGrid::OnClickBuyBtn() {
    BuyGuide->SetActive(false);
    _buyTime = 0;
    CheckBuyFullAd();
    BoardServices::PlayBuySound();
    if (_itemContainer == nullptr) {
        return;
    }
    if (!_itemContainer->CheckPackageEmpty()) {
        BoardServices::ShowUI("ui_tipsView", {BoardServices::GetString("tipsView_full")});
        return;
    }
    PlayerData* player = BoardServices::Player();
    if (player == nullptr) {
        return;
    }
    if (player->Energy < 1) {
        BoardServices::ShowUI("ui_getFreeEnergy", {false, Config::Get<int>("MaxEnergy")});
        return;
    }
    player->Energy -= 1;
    player->TaskData.AddTaskCount(ETaskType::Tower, 1);
    _itemContainer->AddItem(_currentBuyLevel, 0);
    _itemContainer->RefreshPackageDic();
    RefreshBuyItemInfo();
}

void PackageGrid::CheckBuyFullAd() {
    const PlayerData* player = BoardServices::Player();
    std::shared_ptr<const HeroConfig> row =
        player != nullptr ? BoardServices::HeroRow(player->Level) : nullptr;
    if (row && Utils::RandomResult(row->BuyFSAdRate)) {
        BoardServices::PlayFullScreenAd();
    }
}

void PackageGrid::CheckMergeFullAd() {
    const PlayerData* player = BoardServices::Player();
    std::shared_ptr<const HeroConfig> row =
        player != nullptr ? BoardServices::HeroRow(player->Level) : nullptr;
    if (row && Utils::RandomResult(row->MergeFSAdPro)) {
        BoardServices::PlayFullScreenAd();
    }
}

void PackageGrid::CheckMergeRedPocket() {
    const PlayerData* player = BoardServices::Player();
    std::shared_ptr<const HeroConfig> row =
        player != nullptr ? BoardServices::HeroRow(player->Level) : nullptr;
    if (row && Utils::RandomResult(row->MergeRedPocketPro)) {
        const int amount = Utils::RandomRange(row->MergeRedPocketMin, row->MergeRedPocketMax);
        BoardServices::ShowUI("ui_getmoney", {amount, EGetMoneyType::Merge});
    }
}

// --- drag and drop

int PackageGrid::GetCellIndex(const PointerEvent& e) const {
    if (e.target == nullptr || e.targetTag != _cellTag) {
        return -1;
    }
    const std::string& name = e.targetName;
    int index = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (error != std::errc() || end != name.data() + name.size()) {
        return -1;
    }
    return index;
}

void PackageGrid::OnBeginDrag(const PointerEvent& e) {
    if (_dragTime > 0 || e.target == nullptr || e.targetTag != _cellTag || DragItem->ActiveSelf() ||
        _itemContainer == nullptr) {
        return;
    }
    _dragTime = DragGuardSeconds;
    const int index = GetCellIndex(e);
    _originalItem = nullptr;
    if (index == -1) {
        return;
    }
    PackageItem* cell = _itemContainer->GetItemByIndex(index);
    // Empty cells and red bags are not dragged, nor boxes: a box holds no hero yet.
    if (cell == nullptr || cell->CurrentType != ItemType::Item) {
        _isDraging = false;
        return;
    }
    _originalItem = cell;
    DragImage->sprite = cell->GetItemSprite();
    DragItem->SetWorldPosition(e.world);
    DragItem->SetActive(true);
    SellObj->SetActive(true);
    _isDraging = true;
}

void PackageGrid::OnDrag(const PointerEvent& e) {
    DragItem->SetWorldPosition(e.world);
    if (_originalItem == nullptr) {
        return;
    }
    for (PackageItem* cell : Cells) {
        if (cell->Level == _originalItem->Level && cell->CurrentType == ItemType::Item &&
            cell->Index != _originalItem->Index) {
            cell->ShowOutLine();
        }
    }
}

void PackageGrid::Restore() {
    if (_originalItem != nullptr) {
        _originalItem->Init(ItemType::Item, _originalItem->Level, _originalItem->SubType);
    }
}

void PackageGrid::OnEndDrag(const PointerEvent& e) {
    DragItem->SetActive(false);
    for (PackageItem* cell : Cells) {
        cell->HideOutLine();
    }
    SellObj->SetActive(false);
    MergeGuide->SetActive(false);
    _mergeTime = 0;
    if (_isDraging && _originalItem != nullptr) {
        if (e.target == nullptr) {
            Restore();
        } else if (e.targetTag != _cellTag && e.targetTag != _sellTag) {
            Restore();
            _isDraging = false;
            return;
        } else if (e.targetTag == _sellTag) {
            SellItem();
        } else {
            PackageItem* target = _itemContainer->GetItemByIndex(GetCellIndex(e));
            if (target == nullptr || target == _originalItem) {
                Restore();
                _isDraging = false;
                return;
            }
            PackageItem& dragged = *_originalItem;
            if (target->CurrentType == ItemType::Cell) {
                target->Init(ItemType::Item, dragged.Level, dragged.SubType);
                dragged.Init(ItemType::Cell, 0, 0);
            } else if (target->CurrentType == ItemType::Bag ||
                       target->CurrentType == ItemType::Box) {
                // Red bags never take a hero; a box has no hero to merge or swap with yet.
                Restore();
            } else if (target->Level == dragged.Level && dragged.Level == MaxLevel) {
                MergeSameItem();
            } else if (target->Level == dragged.Level) {
                MergeItem(*target);
            } else {
                const int level = dragged.Level;
                const int subType = dragged.SubType;
                dragged.Init(ItemType::Item, target->Level, target->SubType);
                target->Init(ItemType::Item, level, subType);
            }
        }
    }
    _isDraging = false;
    if (_itemContainer != nullptr) {
        _itemContainer->RefreshPackageDic();
    }
}

// --- merge and sale

void PackageGrid::MergeItem(PackageItem& target) {
    const int level = target.Level;
    PlayerData* player = BoardServices::Player();
    if (player == nullptr) {
        return;
    }
    CheckMergeFullAd();
    player->AddExp(ELevelUpExpType::Merge);
    player->TaskData.AddTaskCount(ETaskType::Merge, 1);
    player->SevenGoalDatas.AddTaskProgress(SevenGoalType::Compose, 1);
    BoardServices::PlayMergeSound();

    const int floorBefore = BuyFloor();
    const bool isLevelUp = level + 1 > player->Level;
    if (isLevelUp) {
        player->Level = level + 1;
        player->AddExp(ELevelUpExpType::MaxLevel);
        player->TaskData.SetTaskCount(ETaskType::TowerMaxLevel, player->Level);
        player->SevenGoalDatas.AddTaskProgress(SevenGoalType::Level, 1);
        player->SevenGoalDatas.AddTaskProgress(SevenGoalType::MaxLevel, 1);
        if (player->Level > RewardEnergLevel && !_isAudit) {
            BoardServices::ShowUI("ui_getEnergy", {true, LevelUpEnergy});
        }
    } else if (GetFreeEnergy()) {
        if (!_isAudit) {
            BoardServices::ShowUI("ui_getEnergy", {true, Config::Get<int>("MergeEnergy")});
        }
    } else {
        CheckMergeRedPocket();
    }

    // The merge's whole result is on the board now, and the drop's refresh saves it: the
    // effect and the flying packet are only pictures, so a quit during them loses nothing.
    _originalItem->Init(ItemType::Cell, 0, 0);
    target.LevelUp(nullptr);
    if (isLevelUp) {
        LevelUpLowCell();
        // A new floor may leave the drawn buy level below it.
        if (BuyFloor() != floorBefore) {
            RefreshBuyItemInfo();
        }
    }
    PayMergeMoney(target.WorldPosition());
}

int PackageGrid::BuyFloor() const {
    const PlayerData* player = BoardServices::Player();
    std::shared_ptr<const HeroConfig> row =
        player != nullptr ? BoardServices::HeroRow(player->Level) : nullptr;
    return row ? row->BuyLevelMin : 0;
}

void PackageGrid::PayMergeMoney(Vec2 from) {
    PlayerData* player = BoardServices::Player();
    std::shared_ptr<const HeroConfig> row = BoardServices::HeroRow(player->Level);
    if (!row) {
        return;
    }
    // Paid at the merge; the packet that flies to the counter only shows it.
    const int money = Utils::RandomRange(row->MergeFlyRedPocketMin, row->MergeFlyRedPocketMax);
    player->AddMoney(money, EGetMoneyType::Merge);
    const auto landed = [money] {
        if (IBoardMainPage* page = IBoardMainPage::Current()) {
            page->ShowJumpMoney(money, EGetMoneyType::Merge, false);
        }
    };
    if (IBoardMainPage* page = IBoardMainPage::Current()) {
        page->GenerateFlyRed(from, landed);
    } else {
        landed();
    }
}

void PackageGrid::MergeSameItem() {
    _originalItem->Init(ItemType::Cell, 0, 0);
    BoardServices::ShowUI("ui_getEnergy",
                          {ERewardType::MaxLevel, Config::Get<int>("MaxLevelEnergy")});
}

void PackageGrid::SellItem() {
    if (_isAudit) {
        Restore();
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    const UIAction onClose = [this, alive] {
        if (!alive.expired()) {
            Restore();
        }
    };
    const UIAction onCollect = [this, alive] {
        if (alive.expired() || _originalItem == nullptr) {
            return;
        }
        _originalItem->Init(ItemType::Cell, 0, 0);
        _itemContainer->RefreshPackageDic();
    };
    BoardServices::ShowUI(
        "ui_getmoney", {_originalItem->Level, EGetMoneyType::Sell, onClose, onCollect, std::any{}});
}

}  // namespace quox
