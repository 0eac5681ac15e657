#pragma once
// The controller of the merge board: the buy button (one energy buys a hero of a level
// drawn from the hero table), drag and drop of heroes (move, swap, merge, merge of two
// top-level heroes, sale on the sell zone) and the bonuses they trigger, and three timers
// while the main screen is up: a red bag every few minutes, energy regeneration up to a
// cap and, for beginners, the buy and merge hints. Each action runs a rule of the board
// (BoardRules), draws what it changed on the cells and the lane, and saves the player
// record once.
//
// The node "PackageGrid" builds its whole look: 12 cells (3 rows of 4, "0" at the top left)
// over the lower half of the 720×1280 layout, the buy button "BuyBtn", the sell zone
// "SellObj" (tag "sell", shown only while a hero is dragged), the floating "DragItem" and
// the two hint hands. The main screen places the node in its scene; the node's drags are
// the drags of the board.

#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/PackageItemContainer.h"
#include "platform/Listeners.h"
#include "platform/Node.h"

namespace quox {

class Button;
class IBoardLane;
class Image;
class PackageItem;
class Text;
struct GameContext;
struct HeroConfig;
struct PlayerData;

class PackageGrid : public Node {
public:
    // The top hero level.
    static constexpr int MaxLevel = Board::MaxLevel;
    // Seconds a drag start is blocked after the previous accepted one.
    static constexpr float DragGuardSeconds = 0.6f;
    // Speed of the merge hint's hand, reference units per second.
    static constexpr float MergeGuideSpeed = 200;
    // Number of cells, in rows of BoardColumns.
    static constexpr int CellCount = Board::CellCount;
    static constexpr int BoardColumns = Board::Columns;

    // The board with its whole look, centred on the lower half of the reference layout, on
    // the services of ctx; its cells show their heroes in the slots of lane (none: no lane).
    PackageGrid(GameContext& ctx, IBoardLane* lane);

    // --- set by the layout
    std::vector<PackageItem*> Cells;  // the board, in index order
    Node* DragItem = nullptr;         // floating copy of the dragged hero
    Image* DragImage = nullptr;       // DragItem's picture
    Button* BuyBtn = nullptr;
    Text* BuyItemLabel = nullptr;  // level of the next hero
    Image* ItemIcon = nullptr;     // picture of the next hero
    Node* SellObj = nullptr;       // the sell zone
    std::vector<Node*> Effets;     // not read
    Node* BuyGuide = nullptr;      // hand over the buy button
    Node* MergeGuide = nullptr;    // hand sliding from one hero to its partner
    // --- settings read at start
    int GuideStopSeconds = 0;
    int GuideMaxLevel = 0;
    int RewardEnergLevel = 0;

    // Draws the level of the next buy and shows it (caption and picture) on the buy button.
    void RefreshBuyItemInfo();
    // A level drawn from BuyLevelMin–BuyLevelMax of the hero row of the top level, at least 1.
    int GetNextBuyLevel() const;
    // Raises every hero below the BuyLevelMin of the top level's row to it (not saved).
    void LevelUpLowCell();
    // The BuyLevelMin of the top level's row (0 without a row): no hero is bought below it.
    int BuyFloor() const;
    // The buy button's action.
    void OnClickBuyBtn();

    // Drag events of the board (the event carries the node under the pointer).
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    // The level the next buy gives.
    int CurrentBuyLevel() const { return _currentBuyLevel; }
    // True while a hero is dragged.
    bool IsDraging() const { return _isDraging; }
    // Seconds of the current red-bag period.
    float MoneyItemMaxTime() const { return _moneyItemMaxTime; }
    // The board model of these cells.
    PackageItemContainer& Container() { return _itemContainer; }

protected:
    // Binds the buy button.
    void OnCreate() override;
    // Reads the settings, fills the cells from the player record and shows the next buy.
    void OnStart() override;
    // The frame step: drag guard, red bag, energy, hints, queued boxes.
    void Update(float dt) override;
    // Unbinds the buy button and lets the board model forget the cells.
    void OnDestroy() override;
    bool TakesDrag() const override { return true; }

private:
    void BuildLook();
    void InitValues();
    float NewMoneyItemPeriod() const;
    int GetCellIndex(const PointerEvent& e) const;
    // The hero row of the player's top level, or none.
    std::shared_ptr<const HeroConfig> TopRow() const;
    void Restore();
    // The drop of the dragged hero on the cell at index to.
    void DropOn(int to);
    void MergeItem(int from, int to, const DropResult& merge);
    // Draws the merge money of the top level's row and adds it, then flies a packet from
    // the merged cell to the counter.
    void PayMergeMoney(Vec2 from);
    void SellItem();
    // The full-screen ad roll with a percent chance of the top level's row.
    void RollFullScreenAd(int HeroConfig::*chance);
    void CheckMoneyItem(float dt);
    void CheckCreateEnergy(float dt);
    void CheckBuyGuide(float dt);
    void CheckMergeGuide(float dt);
    void MoveMergeGuide(float dt);

    GameContext& _ctx;
    IBoardLane* _lane;
    PackageItemContainer _itemContainer;
    float _dragTime = 0;
    std::string _cellTag = "cell";
    std::string _sellTag = "sell";
    PackageItem* _originalItem = nullptr;
    bool _isDraging = false;
    int _currentBuyLevel = 1;
    float _moneyItemTime = 0;
    float _moneyItemMaxTime = 999;
    float _createEnergyTime = 0;
    float _createEnergyMaxTime = 0;
    int _maxEnergy = 0;
    float _buyTime = 0;
    float _mergeTime = 0;
    Vec2 _from;
    Vec2 _to;
    bool _isAudit = false;
    ListenerId _buyListener = 0;
    // Pop-up and effect callbacks check it: none acts after the board is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
