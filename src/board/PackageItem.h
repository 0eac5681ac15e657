#pragma once
// One cell of the merge board drawn: the content the board gave it (kind, level, sub-kind,
// index) and its look — the cell panel, the hero emblem, the level badge, the red-bag
// button, the box picture, the outline of a merge partner and the merge effect. Showing or
// hiding a hero here also shows or hides the hero of the same slot of the battle lane. The
// cell changes no content itself: a tapped red bag and a box that has waited half a second
// on the board (no screen open) are told to the board through onBagTap and onBoxDue.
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
class IBoardLane;
class Image;
class Sparkle;
class Text;
struct GameContext;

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

    // An empty cell named name with its whole look built (hidden parts inactive), drawing
    // its hero also in lane slot Index (none: no lane).
    PackageItem(const GameContext& ctx, IBoardLane* lane, std::string name = "PackageItem");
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
    Sparkle* MergeBurst = nullptr;  // sparks and a glow on the cell as the level goes up
    Image* ItemImage = nullptr;  // the hero emblem of the cell
    std::string BagSp_1 = "ui_icon_hb_1";
    // The red bag was tapped (with Index); set by the board.
    std::function<void(int index)> onBagTap;
    // The box has waited BoxOpenSeconds on the board without a screen (with Index); set by
    // the board, which opens it.
    std::function<void(int index)> onBoxDue;

    // Draws this content: Cell hides, Item shows its hero, Bag binds the red bag, Box binds
    // the box; any other kind is only kept. A merge effect still playing ends at once,
    // without its callback.
    void Init(ItemType type, int level, int subType);
    // The show step of a hero: the lane slot shows a hero of Level, the badge shows Level.
    virtual void ShowItemTrans();
    // The hide step: badge and red bag hidden, the lane slot hides its hero.
    void HideItemTrans();
    // Role sprite of the hero-table row of Level ("" when there is none).
    std::string GetItemSprite() const;
    // Role sprite of the hero-table row of level ("" when there is none).
    std::string SpriteOf(int level) const;
    // Shows the outline of a merge partner.
    void ShowOutLine();
    // Hides the outline.
    void HideOutLine();
    // Draws the merge that brought this hero to level (the board holds it already): the
    // merge effect, only a picture, shows two pictures of the level below joining for
    // MergeEffSeconds while the badge still shows that level; then the lane hero levels
    // up, the badge and the emblem show level with a burst of sparks and a glow, and
    // onFinished runs (when given). Outside a
    // running world the picture ends at once.
    void ShowMerge(int level, std::function<void()> onFinished = nullptr);
    // True while the merge effect plays.
    bool PlayingEff() const;
    // The red bag's tap, told to the board.
    void OnClickBag();
    // The box wait of one frame of dt seconds.
    void CheckBoxState(float dt);

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;
    // Every frame: the box wait and the merge effect's movement.
    void Update(float dt) override;
    // Pictures of the show step (emblem, badge, box and red bag hidden); for overrides.
    void ShowItemLook();

private:
    void BuildLook();
    void BindRedBag();
    void BindBox();
    void PlayEff(std::function<void()> onFinished);
    Routine EffRoutine(std::function<void()> onFinished);
    void FinishEff(const std::function<void()>& onFinished);
    void StopEff();

    const GameContext& _ctx;
    IBoardLane* _lane;
    bool _clickBag = false;
    float _onboxTime = 0;
    float _effTime = 0;
    RoutineId _effRoutine = 0;
};

}  // namespace quox
