#pragma once
// The first-run guide: an overlay on the main scene that walks a new player through the
// board while the player record's InGuide flag is set. It has its own buy button and two
// cells of its own (GuideItem, each with its own lane hero) over the board's first two
// cells, so the real board stays untouched until the merge:
//   step 1  buy a hero (the guide's buy button fills MergeItem1),
//   step 2  buy a second one (MergeItem2),
//   step 3  drag MergeItem1 onto MergeItem2: the real board's cell 1 gets a level-2 hero
//           and the player's top hero level goes up,
//   step 4  the withdrawal button opens the withdrawal screen and ends the guide.
// A speech bubble points at the control of each step. The step lives only here: the
// record's GuideStep is read at the start and never written, so a guide interrupted before
// its end starts again at that step (1 for every player). In audit mode the overlay stays
// hidden. The node is named "GuideManager" and its widgets after the fields holding them.

#include <string>

#include "platform/Geometry.h"
#include "platform/Listeners.h"
#include "platform/Node.h"
#include "platform/Routine.h"

namespace quox {

class Button;
class GuideItem;
class Image;
class PackageGrid;
class Text;
struct GameContext;
struct PlayerData;

class GuideManager : public Node {
public:
    // Energy shown as the denominator of the buy caption.
    static constexpr int CaptionEnergy = 20;
    // The level of the hero the guide merge puts into the board's cell 1.
    static constexpr int MergeLevel = 2;

    // The overlay over grid (the board controller, borrowed; already placed in the scene),
    // its buy button and cells over the board's, on the services of ctx.
    GuideManager(GameContext& ctx, PackageGrid& grid);

    // --- set by the layout
    PackageGrid* Grid = nullptr;
    Button* BuyButton = nullptr;
    Node* Dialog = nullptr;  // the speech bubble
    GuideItem* MergeItem1 = nullptr;
    GuideItem* MergeItem2 = nullptr;
    Image* DragItem = nullptr;  // floating copy of the dragged guide hero
    Text* DialogText = nullptr;
    Image* DialogBg = nullptr;
    Button* DrawButton = nullptr;  // the withdrawal button of step 4
    Image* DrawAni = nullptr;      // the hand pointing at DrawButton
    Text* BuyBtnText = nullptr;    // energy caption of the buy button
    Image* BuyImg = nullptr;

    // The buy caption for energy: its decimal digits and "/20".
    static std::string BuyCaption(int energy);
    // The player's top hero level after the guide merge made a level-2 hero: raised to it
    // (a repeated guide raises nothing more).
    static int LevelAfterMerge(int level);

    // Shows step guideStep (saved record, reported to the SDK).
    void StartGuide(int guideStep);
    // Ends the guide for good: InGuide cleared and saved.
    void StopGuide();
    // The guide's buy button.
    void OnClickBuy();
    // The withdrawal button of step 4.
    void OnClickDrawGuide();

    // Current step: 1 to 4, -1 after the guide ended, 0 before it started.
    int GuideStep() const { return _guideStep; }
    bool IsDraging() const { return _isDraging; }

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

protected:
    // Binds the buttons and starts the guide when the record's InGuide is set.
    void OnStart() override;
    // Hidden in audit mode and once the guide has ended; the hand bobs.
    void Update(float dt) override;
    // Unbinds the buttons.
    void OnDestroy() override;
    bool TakesDrag() const override { return true; }

private:
    void BuildLook();
    Routine StepRoutine();
    void Merge();

    GameContext& _ctx;
    PlayerData* _player = nullptr;
    int _guideStep = 0;
    Vec2 _offset;
    std::string _cellTag = "cell";
    bool _isDraging = false;
    RoutineId _stepRoutine = 0;
    ListenerId _buyListener = 0;
    ListenerId _drawListener = 0;
    float _aniTime = 0;
};

}  // namespace quox
