#pragma once
// One cell of the merge board: its item state (kind, level, sub-kind, index) and its look —
// the cell panel, the hero emblem, the level badge, the red-bag button, the box picture,
// the outline of a merge partner and the merge effect. Showing or hiding a hero here also
// shows or hides the hero of the same slot of the battle lane. A tapped red bag opens the
// money pop-up; a box opens into a hero after half a second on the board without a screen.
//
// The node is named by its index ("0" … "11"), tagged "cell" and takes touches; the board
// controller handles its drags.

#include <functional>
#include <memory>
#include <string>

#include "platform/Node.h"
#include "save/PackageData.h"

namespace quox {

class Button;
class Image;
class Text;

class PackageItem : public Node {
public:
    // Edge of a cell in reference units.
    static constexpr float CellSize = 140;
    // Seconds the merge effect plays before the level goes up.
    static constexpr float MergeEffSeconds = 0.3f;
    // Seconds a box waits on the board (no screen open) before it opens.
    static constexpr float BoxOpenSeconds = 0.5f;
    // The animation state of the merge effect.
    static constexpr const char* MergeEffState = "fx_ui_heti1";

    // An empty cell named name with its whole look built (hidden parts inactive).
    explicit PackageItem(std::string name = "PackageItem");
    PackageItem(const PackageItem& other, CloneTag tag);

    ItemType CurrentType = ItemType::Cell;
    Image* CellImage = nullptr;   // cell panel
    Button* TopImage = nullptr;   // red-bag picture; takes touches only while a red bag
    Image* LibaoImage = nullptr;  // box picture
    Image* LevelObj = nullptr;    // level badge
    Text* LevelLabel = nullptr;   // level number in the badge
    int Index = 0;
    int Level = 0;
    int SubType = 0;
    Node* OutLine = nullptr;   // outline of a merge partner
    Node* MergeEff = nullptr;  // merge effect: two hero pictures joining
    Image* Image1 = nullptr;
    Image* Image2 = nullptr;
    Image* ItemImage = nullptr;  // the hero emblem of the cell
    std::string BagSp_1 = "ui_icon_hb_1";

    // Stores the content and redraws it: Cell hides, Item shows its hero, Bag binds the red
    // bag, Box binds the box; any other kind only stores. A merge effect still playing ends
    // at once, without its callback.
    void Init(ItemType type, int level, int subType);
    // The show step of a hero: the lane slot shows a hero of Level, the badge shows Level.
    virtual void ShowItemTrans();
    // The hide step: badge and red bag hidden, the lane slot hides its hero.
    void HideItemTrans();
    // Role sprite of the hero-table row of Level ("" when there is none).
    std::string GetItemSprite() const;
    // Role sprite of the hero-table row of level ("" when there is none).
    static std::string SpriteOf(int level);
    // Shows the outline of a merge partner.
    void ShowOutLine();
    // Hides the outline.
    void HideOutLine();
    // The merge of a partner into this hero: Level goes up by one at once (the next save of
    // the board stores it), then the merge effect shows it (PlayEff).
    void LevelUp(std::function<void()> onFinish);
    // The merge effect, only a picture of a level reached: two pictures of the level below
    // join for MergeEffSeconds while the badge still shows that level; then the lane hero
    // levels up, the badge and the emblem show Level, and onFinished runs (when given).
    // Outside a running world the picture ends at once.
    void PlayEff(std::function<void()> onFinished);
    // True while the merge effect plays.
    bool PlayingEff() const;
    // The red bag's tap: the money pop-up with an amount drawn by the number of red bags.
    void OnClickBag();
    // The box check of one frame of dt seconds.
    void CheckBoxState(float dt);

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;
    // Every frame: the box check and the merge effect's movement.
    void Update(float dt) override;
    // Pictures of the show step (emblem, badge, box and red bag hidden); for overrides.
    void ShowItemLook();

private:
    void BuildLook();
    void BindRedBag();
    void BindBox();
    Routine EffRoutine(std::function<void()> onFinished);
    void FinishEff(const std::function<void()>& onFinished);
    void StopEff();

    bool _clickBag = false;
    float _onboxTime = 0;
    float _effTime = 0;
    RoutineId _effRoutine = 0;
    // Red-bag callbacks of a pop-up check it: none runs after this cell is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
