// Pointer input: hit testing, press/drag routing with the node under the pointer, button
// clicks, and the focus of input fields.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Widgets.h"
#include "platform/World.h"

namespace quox {
namespace {

constexpr float Dt = 1.0f / 60;

// gtest builds a new fixture for each test, so nodes, focus and a half-finished press never carry
// over from one test to the next. The helpers take world coordinates and convert them, because the
// pointer calls of World expect screen positions.
class InputTest : public ::testing::Test {
protected:
    // The position is relative to the parent. With hits set to false the image stays in the tree,
    // but touches go through to whatever lies below it.
    Image& Box(Node& parent, const std::string& name, Vec2 pos, Vec2 size, bool hits = true) {
        Image& img = parent.Add<Image>(name);
        img.position = pos;
        img.size = size;
        img.raycastTarget = hits;
        return img;
    }
    void Down(Vec2 w) { world.PointerDown(world.WorldToScreen(w)); }
    void Move(Vec2 w) { world.PointerMove(world.WorldToScreen(w)); }
    void Up(Vec2 w) { world.PointerUp(world.WorldToScreen(w)); }
    // Down, Move and Up do not advance the world by themselves. Tap ends with one Step, so a test
    // that uses the others directly has to step before it checks the results.
    void Tap(Vec2 w) {
        Down(w);
        Up(w);
        world.Step(Dt);
    }

    World world;
};

TEST_F(InputTest, HitTestFindsTheTopmostEnabledTarget) {
    Node& scene = world.SceneRoot();
    // Spans -200 to 200 on both axes, so it lies under the other scene nodes and catches what they
    // let through.
    Image& back = Box(scene, "back", {0, 0}, {400, 400});
    Image& front = Box(scene, "front", {100, 0}, {100, 100});
    Image& glass = Box(scene, "glass", {-100, 0}, {100, 100}, false);
    Image& hidden = Box(scene, "hidden", {0, 100}, {100, 100});
    hidden.SetActive(false);
    Node& list = scene.Add<Node>("list");
    // The row's centre ends up at world y -190 and it spans -240 to -140, while the list shows
    // only -175 to -125. They overlap from -175 to -140, so y -150 hits the row, but y -190, the
    // row's own centre, falls through to the back image.
    list.position = {0, -150};
    list.size = {100, 50};
    list.clipChildren = true;
    Image& row = Box(list, "row", {0, -40}, {100, 100});  // half outside the list
    Image& overlay = Box(world.PersistentRoot(), "overlay", {150, 150}, {50, 50});
    (void)glass;

    struct Case {
        Vec2 at;
        const Node* want;
    };
    const Case cases[] = {
        {{100, 0}, &front},      // the later sibling is on top
        {{-100, 0}, &back},      // a node that takes no touches is passed through
        {{0, 100}, &back},       // so is a hidden one
        {{0, -150}, &row},       // inside the list's viewport
        {{0, -190}, &back},      // the row's part outside the viewport is clipped away
        {{150, 150}, &overlay},  // persistent objects are drawn, and hit, on top
        {{500, 0}, nullptr},     //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.HitTest(c.at), c.want) << c.at.x << "," << c.at.y;
    }
    // No Step follows, so the node has to drop out of hit testing at the call itself and not at
    // the next frame.
    front.Destroy();
    EXPECT_EQ(world.HitTest({100, 0}), &back) << "a destroyed node takes no touches";
    (void)row;
}

// A board like the game's: the drag listeners sit on the board, the cells only take touches.
TEST_F(InputTest, DragEventsCarryTheNodeUnderThePointer) {
    Node& board = world.SceneRoot().Add<Node>("Board");
    board.size = {400, 100};
    // The cells are centred at x -150, -50, 50 and 150, each 90 wide, which leaves gaps of 10
    // where only the board lies.
    for (int i = 0; i < 4; ++i) {
        Image& cell = Box(board, std::to_string(i), {-150.0f + 100 * i, 0}, {90, 90});
        cell.SetTag("cell");
    }
    Image& sell = Box(world.SceneRoot(), "Sell", {0, -200}, {100, 100});
    sell.SetTag("sell");
    // The item follows the pointer and is the last sibling, so it would be hit first. If it took
    // touches, the drag events would name it instead of the cell or the sell area below.
    Image& dragItem = Box(world.SceneRoot(), "DragItem", {0, 0}, {90, 90}, false);

    std::vector<std::string> seen;
    // Builds a listener that appends one line of the form "kind tag:name", so the order and the
    // targets of all events can be compared as one list.
    auto record = [&](const char* kind) {
        return [&seen, kind](const PointerEvent& e) {
            seen.push_back(std::string(kind) + " " + e.targetTag + ":" + e.targetName);
        };
    };
    board.onBeginDrag = record("begin");
    board.onDrag = [&](const PointerEvent& e) {
        dragItem.SetWorldPosition(e.world);
        record("drag")(e);
    };
    board.onEndDrag = record("end");

    Down({-150, 0});
    Move({-148, 0});  // within the threshold: no drag yet
    // This one move crosses the threshold and gives two events: begin, which names cell 0 where
    // the press started, and then drag, which names cell 2, centred at x 50.
    Move({50, 0});
    Move({0, -200});
    Up({0, -200});
    world.Step(Dt);
    EXPECT_EQ(seen, (std::vector<std::string>{"begin cell:0", "drag cell:2", "drag sell:Sell",
                                              "end sell:Sell"}))
        << "begin-drag names what was touched; the others what is under the pointer";
    EXPECT_EQ(dragItem.WorldPosition(), (Vec2{0, -200}));

    seen.clear();
    Down({-50, 0});
    // The board ends at x 200, yet it still gets the drag and end events, since the press began on
    // it. With empty tag and name the recorded line is just "drag :".
    Move({600, 0});
    Up({600, 0});
    world.Step(Dt);
    EXPECT_EQ(seen, (std::vector<std::string>{"begin cell:1", "drag :", "end :"}))
        << "over nothing, the target is none";

    seen.clear();
    Down({-50, 0});
    Up({-50, 0});
    world.Step(Dt);
    EXPECT_TRUE(seen.empty()) << "a tap is no drag";
}

TEST_F(InputTest, ButtonClickNeedsDownAndUpOnTheSameInteractableButton) {
    Button& a = world.SceneRoot().Add<Button>("A");
    a.size = {100, 100};
    a.position = {-100, 0};
    Button& b = world.SceneRoot().Add<Button>("B");
    b.size = {100, 100};
    b.position = {100, 0};
    // The label covers 80 by 40 in the middle of A, so the presses at {-100, 0} land on it and
    // reach the button only by going up to the parent.
    Text& label = a.Add<Text>("Label", "ok");
    label.size = {80, 40};
    label.raycastTarget = true;  // a touch on the label goes up to the button
    int clicksA = 0;
    int clicksB = 0;
    a.onClick.AddListener([&] { ++clicksA; });
    b.onClick.AddListener([&] { ++clicksB; });

    // There is no expected count for B, because none of the presses starts on it and it must stay
    // at zero throughout.
    struct Case {
        const char* name;
        Vec2 down;
        std::vector<Vec2> moves;
        Vec2 up;
        bool interactable;
        int wantA;
    };
    const Case cases[] = {
        {"tap", {-100, 0}, {}, {-100, 0}, true, 1},
        {"tap on the label", {-100, 0}, {}, {-100, 10}, true, 1},
        {"small wobble", {-100, 0}, {{-97, 2}}, {-98, 0}, true, 1},
        {"up elsewhere", {-100, 0}, {}, {0, 300}, true, 0},
        {"up on the other button", {-100, 0}, {}, {100, 0}, true, 0},
        {"moved away and back", {-100, 0}, {{0, 300}}, {-100, 0}, true, 1},
        {"not interactable", {-100, 0}, {}, {-100, 0}, false, 0},
    };
    // Counters and the interactable flag are set again for each case, so no case depends on the
    // one before. Only where the press starts and ends matters here: leaving the button and coming
    // back still clicks.
    for (const Case& c : cases) {
        clicksA = 0;
        clicksB = 0;
        a.interactable = c.interactable;
        Down(c.down);
        for (const Vec2 m : c.moves) {
            Move(m);
        }
        Up(c.up);
        world.Step(Dt);
        EXPECT_EQ(clicksA, c.wantA) << c.name;
        EXPECT_EQ(clicksB, 0) << c.name;
    }

    // Programmatic clicks follow the same rules.
    a.interactable = true;
    // Of the four calls to Click only the first may succeed. The final count of 1 shows that the
    // refused ones ran no listener, besides returning false.
    clicksA = 0;
    EXPECT_TRUE(a.Click());
    a.interactable = false;
    EXPECT_FALSE(a.Click());
    a.interactable = true;
    a.SetActive(false);
    EXPECT_FALSE(a.Click());
    a.SetActive(true);
    world.SceneRoot().SetActive(false);
    EXPECT_FALSE(a.Click()) << "inactive in the hierarchy";
    world.SceneRoot().SetActive(true);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(InputTest, DragInAScrollListCancelsTheRowButtonsClick) {
    ScrollList& list = world.SceneRoot().Add<ScrollList>("List");
    // Five rows of 100 in a view 200 high leave enough content to scroll by the 60 used below.
    list.size = {300, 200};
    int clicks = 0;
    for (int i = 0; i < 5; ++i) {
        Button& row = list.Content()->Add<Button>("Row" + std::to_string(i));
        row.size = {300, 100};
        row.onClick.AddListener([&] { ++clicks; });
    }
    // The list places the rows, so their positions are read only after this step.
    world.Step(Dt);  // layout
    const Vec2 firstRow = list.Content()->FindChild("Row0")->WorldPosition();
    EXPECT_EQ(world.HitTest(firstRow), list.Content()->FindChild("Row0"));

    Down(firstRow);
    Move(firstRow + Vec2{0, 60});
    Up(firstRow + Vec2{0, 60});
    world.Step(Dt);
    EXPECT_EQ(clicks, 0) << "the press became a scroll";
    // Dragging up gives a positive offset, one to one with the pointer. The full 60 counts, with
    // nothing taken off for the drag threshold.
    EXPECT_FLOAT_EQ(list.ScrollOffset(), 60);

    // The position is read again after the scroll, so the tap lands where the row is now.
    Tap(list.Content()->FindChild("Row1")->WorldPosition());
    EXPECT_EQ(clicks, 1) << "a tap on a row still clicks it";
}

TEST_F(InputTest, DestroyingThePressedNodeStopsItsEvents) {
    Node& pad = Box(world.SceneRoot(), "pad", {0, 0}, {200, 200});
    int downs = 0;
    int drags = 0;
    int ups = 0;
    // The node destroys itself inside its own callback, while the press is still being delivered.
    // The later move and release must not reach it, and it must be gone from the scene's children
    // at the end.
    pad.onPointerDown = [&](const PointerEvent&) {
        ++downs;
        pad.Destroy();
    };
    pad.onDrag = [&](const PointerEvent&) { ++drags; };
    pad.onPointerUp = [&](const PointerEvent&) { ++ups; };
    Down({0, 0});
    world.Step(Dt);
    Move({50, 0});
    Up({50, 0});
    world.Step(Dt);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(ups, 0);
    EXPECT_TRUE(world.SceneRoot().Children().empty());
}

TEST_F(InputTest, InputFieldTakesTheFocusByTapAndLosesItByAPressElsewhere) {
    InputField& name = world.SceneRoot().Add<InputField>("Name");
    name.size = {300, 60};
    name.position = {0, 100};
    name.characterLimit = 4;
    InputField& other = world.SceneRoot().Add<InputField>("Other");
    other.size = {300, 60};
    other.position = {0, -100};
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    name.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    name.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

    world.TextInput("x");
    world.Step(Dt);
    EXPECT_EQ(name.GetText(), "") << "no focus, no typing";
    EXPECT_FALSE(world.TextInputActive());

    Tap({0, 100});
    EXPECT_TRUE(name.IsFocused());
    EXPECT_TRUE(world.TextInputActive());
    // The limit counts characters, not bytes: two Chinese characters, six bytes in UTF-8, plus
    // "ab" make exactly 4. The "c" is then dropped without a change event, and the backspace
    // removes the "b", which leaves three events in all.
    world.TextInput("张三");
    world.TextInput("ab");
    world.TextInput("c");  // over the limit of 4 characters
    world.Backspace();
    world.Step(Dt);
    EXPECT_EQ(name.GetText(), "张三a");
    EXPECT_EQ(changes, (std::vector<std::string>{"张三", "张三ab", "张三a"}));
    // The first call removes the "a", the second a whole three-byte character. Both notify, which
    // brings the change events to five.
    world.Backspace();
    world.Backspace();
    world.Step(Dt);
    EXPECT_EQ(name.GetText(), "张") << "backspace removes whole characters";

    Tap({0, -100});
    EXPECT_EQ(ends, (std::vector<std::string>{"张"}));
    EXPECT_FALSE(name.IsFocused());
    EXPECT_TRUE(other.IsFocused());
    world.TextInput("q");
    world.Step(Dt);
    EXPECT_EQ(name.GetText(), "张");
    EXPECT_EQ(other.GetText(), "q");

    Tap({0, 500});  // on nothing
    EXPECT_FALSE(world.TextInputActive());

    // The tap elsewhere gave the first end event. Return gives the second, and hiding the field
    // the third, at once and without a Step.
    Tap({0, 100});
    world.SubmitText();
    world.Step(Dt);
    EXPECT_EQ(ends.size(), 2u) << "Return ends the edit";
    Tap({0, 100});
    name.SetActive(false);
    EXPECT_EQ(ends.size(), 3u) << "hiding the field ends the edit";
    EXPECT_FALSE(world.TextInputActive());

    // Only the first four characters are kept. With false as the second argument no event is
    // added, so the count stays at five.
    name.SetText("toolong", false);
    EXPECT_EQ(name.GetText(), "tool") << "SetText keeps the limit";
    EXPECT_EQ(changes.size(), 5u) << "and notifies only when asked";
}

}  // namespace
}  // namespace quox
