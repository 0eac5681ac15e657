/*
 * Runs the merge board: builds its nodes, turns clicks and drags into BoardRules calls on the
 * board model, and redraws the cells those calls touched. An action changes the model and the
 * player record first, draws second and ends with RefreshPackageDic, which saves; helpers such as
 * DropOn and MergeItem leave that last step to OnEndDrag. The three drag handlers share
 * _originalItem and _isDraging, set at the start of a drag and read at its end. Update drives the
 * timers, whose limits InitValues reads from Config, so OnStart has to run before they mean
 * anything.
 */
#include "board/PackageGrid.h"

#include <algorithm>
#include <any>
#include <charconv>

#include "board/PackageItem.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "core/Look.h"
#include "core/Utils.h"
#include "online/SDKManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "save/PlayerData.h"
#include "tables/Config.h"
#include "tables/HeroTbl.h"
#include "tables/TableManager.h"
#include "ui/AudioManager.h"
#include "ui/GameContext.h"
#include "ui/IBoardMainPage.h"
#include "ui/TipsPage.h"
#include "ui/UIParams.h"

namespace quox {

namespace {

// Layout of the board in the node's own units (the node covers the lower half, 720 × 640).
constexpr float kCellStep = PackageItem::CellSize + 14;
constexpr float kTopRowY = 190;
constexpr Vec2 kBuyBtnPosition{0, -262};
constexpr Vec2 kSellPosition{250, -262};

}  // namespace

// The container gets its cells only in InitValues; until then the cells exist as nodes but the
// board model does not know them.
PackageGrid::PackageGrid(GameContext& ctx, IBoardLane* lane)
    : Node("PackageGrid"), _ctx(ctx), _lane(lane), _itemContainer(ctx) {
    position = {0, -World::ReferenceHeight / 4};
    size = {World::ReferenceWidth, World::ReferenceHeight / 2};
    BuildLook();
}

void PackageGrid::BuildLook() {
    Image& board = Add<Image>("BoardBg");
    board.color = Palette::BoardTray;
    board.size = {BoardColumns * kCellStep + 14, 3 * kCellStep + 14};
    board.position = {0, kTopRowY - kCellStep};

    // Cells are named by their decimal index, which GetCellIndex parses back from pointer events,
    // so a change of the naming breaks drag and drop. Index 6 gives row 1 and column 2: x is (2 −
    // 1.5) steps right of the centre and y is one step below the top row.
    for (int i = 0; i < CellCount; ++i) {
        PackageItem& cell = Add<PackageItem>(_ctx, _lane, std::to_string(i));
        const int row = i / BoardColumns;
        const int column = i % BoardColumns;
        cell.position = {(static_cast<float>(column) - (BoardColumns - 1) / 2.0f) * kCellStep,
                         kTopRowY - static_cast<float>(row) * kCellStep};
        cell.Index = i;
        // The position in Cells equals the cell's Index; MergeItem relies on this when it looks up
        // the merged cell.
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
    // OnEndDrag recognises the sale by this tag, and the zone has to be a raycast target to be
    // reported as the node under the pointer.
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
    // The listener's id is kept so that OnDestroy removes exactly this one, whose lambda holds a
    // pointer to the board.
    _buyListener = BuyBtn->onClick.AddListener([this] { OnClickBuyBtn(); });
}

void PackageGrid::OnDestroy() {
    BuyBtn->onClick.RemoveListener(_buyListener);
    // An empty list replaces the cell pointers, so the model holds none while the nodes are torn
    // down.
    _itemContainer.Init({});
}

void PackageGrid::OnStart() {
    InitValues();
    RefreshBuyItemInfo();
}

// Init hands over the cells before InitPackage fills them. The audit flag is copied once here, so
// the timers, merges and sales of this board all follow the same value even if the context's
// answer changes later.
void PackageGrid::InitValues() {
    _itemContainer.Init(Cells);
    _itemContainer.InitPackage();
    _moneyItemMaxTime = NewMoneyItemPeriod();
    _maxEnergy = Config::Get<int>("MaxEnergy");
    _createEnergyMaxTime = static_cast<float>(Config::Get<int>("CreateEnergyTime"));
    GuideStopSeconds = Config::Get<int>("GuideStopSeconds");
    GuideMaxLevel = Config::Get<int>("GuideMaxLevel");
    RewardEnergLevel = Config::Get<int>("RewardEnergLevel");
    MergeGuide->SetActive(false);
    BuyGuide->SetActive(false);
    _isAudit = _ctx.InAudit();
}

// With bounds 60 and 90 the draw asks for 60 to 89. With 60 and 60, or a maximum below the
// minimum, the result is simply 60, so RandomRange never gets a reversed range.
float PackageGrid::NewMoneyItemPeriod() const {
    const int min = Config::Get<int>("PackageMoneyTimeMin");
    const int max = Config::Get<int>("PackageMoneyTimeMax");
    // The maximum is excluded.
    return static_cast<float>(max > min ? Utils::RandomRange(min, max - 1) : min);
}

// The level is drawn ahead of the purchase and kept: OnClickBuyBtn passes this same value to
// BoardRules::Buy, so the hero bought is the one on the button. Each call draws again, so call it
// only when the offer may change.
void PackageGrid::RefreshBuyItemInfo() {
    _currentBuyLevel = GetNextBuyLevel();
    BuyItemLabel->text = _ctx.GetStringFormat("buy_nextLevel", {_currentBuyLevel});
    // The buy picture is the hero table's row at list position level − 1.
    std::shared_ptr<const HeroTbl> table = TableManager::GetTable<HeroTbl>();
    // Level 1 reads position 0. A position past the end of the list, like a missing table, leaves
    // the picture name empty.
    const size_t position = static_cast<size_t>(_currentBuyLevel - 1);
    ItemIcon->sprite = table && position < table->list.size()
                           ? _ctx.RoleSprite(table->list[position].ImageName)
                           : std::string();
}

// Looked up afresh at each call because the player's level can rise during a merge. The result is
// null without a player or without a row for the level, and callers have to allow for that.
std::shared_ptr<const HeroConfig> PackageGrid::TopRow() const {
    const PlayerData* player = _ctx.Player();
    return player != nullptr ? TableManager::GetConfig<HeroTbl, HeroConfig>(player->Level)
                             : nullptr;
}

int PackageGrid::GetNextBuyLevel() const {
    // The temporary shared pointer lives to the end of the statement, so the raw pointer stays
    // valid during the call.
    return BoardRules::BuyLevel(TopRow().get());
}

void PackageGrid::LevelUpLowCell() {
    std::shared_ptr<const HeroConfig> row = TopRow();
    if (!row) {
        return;
    }
    // RaiseFloor changes the model itself and returns the indexes to redraw, so untouched cells
    // keep their pictures.
    for (const int index : BoardRules::RaiseFloor(_itemContainer.EditBoard(), row->BuyLevelMin)) {
        _itemContainer.Draw(index);
    }
}

// --- frame step

void PackageGrid::Update(float dt) {
    // Counted down before the player check, so the drag guard expires even while there is no
    // player record.
    _dragTime -= dt;
    const PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        return;
    }
    // The checks below use the player without testing it again and depend on the null test above.
    CheckMoneyItem(dt);
    CheckCreateEnergy(dt);
    // The order matters when both hints fall due in one frame: the merge check shows its hand
    // first, and the buy check then sees it and stays hidden. A hand shown by the check also
    // starts to move in the same frame.
    if (player->Level <= GuideMaxLevel && !player->InGuide) {
        CheckMergeGuide(dt);
        MoveMergeGuide(dt);
        CheckBuyGuide(dt);
    }
    if (_isAudit) {
        _itemContainer.CheckCacheItem(dt);
    }
}

void PackageGrid::CheckMoneyItem(float dt) {
    const PlayerData* player = _ctx.Player();
    // The period stands still during the guide instead of running on, so no red bag is waiting to
    // appear the moment the guide ends.
    if (player->InGuide || _isAudit) {
        return;
    }
    _moneyItemTime += dt;
    if (_moneyItemTime > _moneyItemMaxTime) {
        _itemContainer.AddMoneyItem();
        _moneyItemMaxTime = NewMoneyItemPeriod();
        _itemContainer.RefreshPackageDic();
        _moneyItemTime = 0;
    }
}

// Gives at most one point per call, and time beyond the period is dropped. The timer also restarts
// at the cap, so after energy is spent from a full store the first point can come sooner than one
// whole period.
void PackageGrid::CheckCreateEnergy(float dt) {
    _createEnergyTime += dt;
    if (_createEnergyTime >= _createEnergyMaxTime) {
        PlayerData* player = _ctx.Player();
        // Saved with the next save of the record; never raised above the cap.
        if (player->Energy < _maxEnergy) {
            player->Energy += 1;
        }
        _createEnergyTime = 0;
    }
}

// The idle time grows only while the hand is hidden and restarts at a click on the buy button.
void PackageGrid::CheckBuyGuide(float dt) {
    if (BuyGuide->ActiveSelf()) {
        return;
    }
    _buyTime += dt;
    if (MergeGuide->ActiveSelf() || _buyTime < static_cast<float>(GuideStopSeconds)) {
        BuyGuide->SetActive(false);
        return;
    }
    // The hand appears only when the board has room for a purchase. On a full board the idle time
    // stays past the limit, so this is asked again each frame and the hand comes up once a cell is
    // free.
    BuyGuide->SetActive(_itemContainer.CheckPackageEmpty());
}

// Searches for the first pair of equal heroes in index order. With levels 2, 3, 3, 2 in cells 0 to
// 3 the hand goes from cell 0 to cell 3, not between the two neighbours. The idle time is reset by
// the end of a drag, so without a pair the search repeats each frame.
void PackageGrid::CheckMergeGuide(float dt) {
    if (MergeGuide->ActiveSelf()) {
        return;
    }
    _mergeTime += dt;
    if (BuyGuide->ActiveSelf() || _mergeTime < static_cast<float>(GuideStopSeconds)) {
        return;
    }
    // A signed count lets the loop condition work for an empty board too.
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

// Loops the hand from _from to _to until a drag ends. A frame of 0.02 seconds moves it 4 units;
// with only 3 units left the step would overshoot, so the hand jumps back to the start. The test
// for a positive distance also prevents a division by zero.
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

namespace {

void PlayBuySound(const GameContext& ctx) {
    if (ctx.audio != nullptr) {
        ctx.audio->Buy();
    }
}

void PlayMergeSound(const GameContext& ctx) {
    if (ctx.audio != nullptr) {
        ctx.audio->Merge();
    }
}

}  // namespace

// Any click counts as activity for the hint, rolls the ad and plays the sound, even when the
// purchase is then refused.
void PackageGrid::OnClickBuyBtn() {
    BuyGuide->SetActive(false);
    _buyTime = 0;
    RollFullScreenAd(&HeroConfig::BuyFSAdRate);
    PlayBuySound(_ctx);
    // Tested before the rule runs, so a click on a full board costs no energy.
    if (!_itemContainer.CheckPackageEmpty()) {
        TipsPage::Show(_ctx, {_ctx.GetString("tipsView_full")});
        return;
    }
    PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        return;
    }
    // The buy's task count and the board are saved together.
    const BuyResult buy = BoardRules::Buy(_itemContainer.EditBoard(), *player, _currentBuyLevel);
    // This outcome names no cell; past this point buy.index is the cell to draw.
    if (buy.kind == BuyKind::NoEnergy) {
        GetFreeEnergyView::Show(_ctx, {.energy = Config::Get<int>("MaxEnergy"), .noEnergy = true});
        return;
    }
    _itemContainer.Draw(buy.index);
    _itemContainer.RefreshPackageDic();
    // The next level is drawn only after the purchase has used the current one.
    RefreshBuyItemInfo();
}

// The caller picks the percentage by a pointer to a HeroConfig field, so buying and merging share
// one roll. The row is dereferenced first because shared_ptr has no ->* operator.
void PackageGrid::RollFullScreenAd(int HeroConfig::*chance) {
    std::shared_ptr<const HeroConfig> row = TopRow();
    if (row && Utils::RandomResult((*row).*chance) && _ctx.sdk != nullptr) {
        _ctx.sdk->PlayFullScreenAd([](bool) {});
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
    if (_dragTime > 0 || e.target == nullptr || e.targetTag != _cellTag || DragItem->ActiveSelf()) {
        return;
    }
    // The guard starts before the cell's content is known, so a press on an empty cell also holds
    // back the next start.
    _dragTime = DragGuardSeconds;
    const int index = GetCellIndex(e);
    // Cleared before the remaining checks, so that if one of them fails OnDrag outlines nothing
    // and OnEndDrag performs no drop.
    _originalItem = nullptr;
    if (index == -1) {
        return;
    }
    PackageItem* cell = _itemContainer.GetItemByIndex(index);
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
    // Outlines every other hero of the dragged level, the possible merge partners. Repeating this
    // per event only switches on what is already on; OnEndDrag clears all outlines.
    for (PackageItem* cell : Cells) {
        if (cell->Level == _originalItem->Level && cell->CurrentType == ItemType::Item &&
            cell->Index != _originalItem->Index) {
            cell->ShowOutLine();
        }
    }
}

// A drag moves only the floating copy and leaves the model alone, so redrawing the source cell
// from the model is enough to undo it.
void PackageGrid::Restore() {
    if (_originalItem != nullptr) {
        _itemContainer.Draw(_originalItem->Index);
    }
}

// The clean-up comes first and runs for every release, even when no hero was picked up.
// _originalItem stays set afterwards because the sale pop-up's callbacks still need it.
void PackageGrid::OnEndDrag(const PointerEvent& e) {
    DragItem->SetActive(false);
    for (PackageItem* cell : Cells) {
        cell->HideOutLine();
    }
    SellObj->SetActive(false);
    MergeGuide->SetActive(false);
    _mergeTime = 0;
    // Whatever the drop's steps save on the way, the record is written once, at the drop.
    if (_isDraging && _originalItem != nullptr) {
        if (e.target == nullptr) {
            Restore();
        } else if (e.targetTag != _cellTag && e.targetTag != _sellTag) {
            // Nothing has changed on the board in this branch, so it leaves without the refresh
            // and its save.
            Restore();
            _isDraging = false;
            return;
        } else if (e.targetTag == _sellTag) {
            // Only opens the pop-up; the hero leaves the board when the player collects, and that
            // callback does its own refresh.
            SellItem();
        } else {
            const int to = GetCellIndex(e);
            const PackageItem* target = _itemContainer.GetItemByIndex(to);
            if (target == nullptr || target == _originalItem) {
                Restore();
                _isDraging = false;
                return;
            }
            DropOn(to);
        }
    }
    _isDraging = false;
    // Saves what DropOn changed. MergeItem and LevelUpLowCell count on this call and do not save
    // by themselves.
    _itemContainer.RefreshPackageDic();
}

// BoardRules::Drop has already applied the change when it returns, so the cases only draw the
// result and start what follows from it.
void PackageGrid::DropOn(int to) {
    const int from = _originalItem->Index;
    const PlayerData* player = _ctx.Player();
    const DropResult drop = BoardRules::Drop(_itemContainer.EditBoard(), from, to,
                                             player != nullptr ? player->Level : 0);
    switch (drop.kind) {
        case DropKind::Refused:
            Restore();
            break;
        case DropKind::Moved:
            _itemContainer.Draw(to);
            _itemContainer.Draw(from);
            break;
        case DropKind::Swapped:
            _itemContainer.Draw(from);
            _itemContainer.Draw(to);
            break;
        case DropKind::TopPair:
            _itemContainer.Draw(from);
            // The energy is offered in a pop-up and not added here.
            GetFreeEnergyView::Show(
                _ctx, {.energy = Config::Get<int>("MaxLevelEnergy"), .maxLevel = true});
            break;
        case DropKind::Merged:
            MergeItem(from, to, drop);
            break;
    }
}

// --- merge and sale

void PackageGrid::MergeItem(int from, int to, const DropResult& merge) {
    PlayerData* player = _ctx.Player();
    RollFullScreenAd(&HeroConfig::MergeFSAdPro);
    // Taken before RecordMerge gets the player, because the floor comes from the row of the
    // player's level. Read afterwards, a raised floor would go unnoticed below. The ad roll above
    // likewise uses the row from before the merge, while the bonus and the money use the one after
    // it.
    const int floorBefore = BuyFloor();
    if (player != nullptr) {
        BoardRules::RecordMerge(*player, merge);
    }
    PlayMergeSound(_ctx);

    MergeBonusRules rules;
    rules.rewardEnergLevel = RewardEnergLevel;
    rules.freeEnergy = Config::Get<int>("FreeEnergy");
    rules.mergeEnergy = Config::Get<int>("MergeEnergy");
    rules.audit = _isAudit;
    const MergeBonus bonus = BoardRules::RollMergeBonus(
        merge, player != nullptr ? player->Level : 0, TopRow().get(), rules);
    // At most one pop-up opens for a merge, and energy goes before money.
    if (bonus.energy) {
        GetFreeEnergyView::Show(_ctx, {.free = true, .energy = *bonus.energy});
    } else if (bonus.money) {
        GetMoneyView::Show(_ctx, {.amount = *bonus.money, .source = EGetMoneyType::Merge});
    }

    // The merge's whole result is on the board now, and the drop's refresh saves it: the
    // effect and the flying packet are only pictures, so a quit during them loses nothing.
    _itemContainer.Draw(from);
    _itemContainer.DrawMerge(to);
    // If the new top level moves the floor from 2 to 3, heroes of level 2 become level 3 and the
    // button draws a new offer; with an unchanged floor the offer on the button stays.
    if (merge.newTopLevel) {
        LevelUpLowCell();
        // A new floor may leave the drawn buy level below it.
        if (BuyFloor() != floorBefore) {
            RefreshBuyItemInfo();
        }
    }
    PayMergeMoney(Cells[static_cast<size_t>(to)]->WorldPosition());
}

int PackageGrid::BuyFloor() const {
    return BoardRules::BuyFloor(TopRow().get());
}

void PackageGrid::PayMergeMoney(Vec2 from) {
    PlayerData* player = _ctx.Player();
    std::shared_ptr<const HeroConfig> row = TopRow();
    if (player == nullptr || !row) {
        return;
    }
    // Paid at the merge; the packet that flies to the counter only shows it.
    const int money = BoardRules::PayMergeMoney(*player, row.get());
    // The callback holds the context and the amount, not the board, so it can run after the board
    // is gone. The page is looked up again on landing because it may have closed during the
    // flight.
    const GameContext& ctx = _ctx;
    const auto landed = [&ctx, money] {
        if (IBoardMainPage* page = ctx.boardPage) {
            page->ShowJumpMoney(money, EGetMoneyType::Merge, false);
        }
    };
    if (IBoardMainPage* page = _ctx.boardPage) {
        page->GenerateFlyRed(from, landed);
    } else {
        // Without a page there is nothing to show, and the money is already in the record.
        landed();
    }
}

// The amount is the hero's level, so a hero of level 7 opens the pop-up with 7. Both callbacks can
// outlive the board, so each tests alive before it touches any member.
void PackageGrid::SellItem() {
    if (_isAudit) {
        Restore();
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    const UIAction onClose = [this, alive] {
        if (!alive.expired()) {
            // Drawn from the model, so closing the pop-up brings the hero back only if no sale has
            // taken it.
            Restore();
        }
    };
    const UIAction onCollect = [this, alive] {
        if (alive.expired() || _originalItem == nullptr) {
            return;
        }
        BoardRules::Sell(_itemContainer.EditBoard(), _originalItem->Index);
        _itemContainer.Draw(_originalItem->Index);
        _itemContainer.RefreshPackageDic();
    };
    GetMoneyView::Show(_ctx, {.amount = _originalItem->Level,
                              .source = EGetMoneyType::Sell,
                              .onClose = onClose,
                              .onGet = onCollect});
}

}  // namespace quox
