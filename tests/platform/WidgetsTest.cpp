// Widgets: what they draw, toggle groups, slider values, scroll lists, layouts, listener
// lists and copies of widgets.

#include "platform/Widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingRenderer.h"
#include "platform/World.h"

namespace quox {
namespace {

constexpr float Dt = 1.0f / 60;

class WidgetsTest : public ::testing::Test {
protected:
    World world;
    // Bound to the world above, so it has to be declared after it.
    Node& root = world.SceneRoot();
};

TEST_F(WidgetsTest, ImageAndTextDrawTheirProperties) {
    Node& holder = root.Add<Node>("holder");
    holder.position = {10, 20};
    // Scale reaches the children's drawing: the 50 x 40 image comes out as 100 x 80 and the font
    // size of 20 as 40. The children sit at the holder's origin, so its half turn changes their
    // rotation but not their centre.
    holder.scale = {2, 2};
    holder.rotation = 180;
    Image& img = holder.Add<Image>("Icon", "ui_icon_coin");
    img.size = {50, 40};
    img.grey = true;
    img.fillMethod = FillMethod::Radial360;
    img.SetFillAmount(1.5f);
    EXPECT_EQ(img.fillAmount, 1.0f) << "fill amount is clamped";
    img.SetFillAmount(0.25f);
    img.color = {255, 0, 0, 128};
    Text& text = holder.Add<Text>("Count", "1.25元");
    text.size = {100, 30};
    text.fontSize = 20;
    text.bold = true;
    text.align = TextAlign::Right;
    root.Add<Text>("Empty");

    RecordingRenderer r;
    world.Draw(r);
    // Stops the test on a mismatch, since the lines below index into the calls.
    ASSERT_EQ(r.Calls().size(), 2u) << "an empty text draws nothing";
    const SpriteDraw& s = r.Calls()[0].sprite;
    EXPECT_EQ(s.sprite, "ui_icon_coin");
    EXPECT_EQ(s.rect.center, (Vec2{10, 20}));
    EXPECT_EQ(s.rect.size, (Vec2{100, 80}));
    EXPECT_EQ(s.rotation, 180);
    EXPECT_TRUE(s.grey);
    EXPECT_EQ(s.fill, FillMethod::Radial360);
    EXPECT_EQ(s.fillAmount, 0.25f);
    EXPECT_EQ(s.color, (Color{255, 0, 0, 128}));
    const TextDraw& t = r.Calls()[1].text;
    EXPECT_EQ(t.text, "1.25元");
    EXPECT_EQ(t.fontSize, 40) << "scaled with the node";
    EXPECT_TRUE(t.bold);
    EXPECT_EQ(t.align, TextAlign::Right);
}

TEST_F(WidgetsTest, ToggleShowsItsCheckmarkAndNotifiesOnChange) {
    Toggle& t = root.Add<Toggle>("Sound");
    // The toggle brings this child with it; the test adds none.
    Node* check = t.FindChild("Checkmark");
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->ActiveSelf());
    std::vector<bool> seen;
    t.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    EXPECT_TRUE(t.Click());
    EXPECT_TRUE(t.IsOn());
    EXPECT_TRUE(check->ActiveSelf());
    // Already on, so nothing is reported.
    t.SetIsOn(true);
    // The second argument suppresses the notification, though the checkmark still follows. The
    // click after it turns the toggle on again and reports the second true.
    t.SetIsOn(false, false);
    EXPECT_FALSE(check->ActiveSelf());
    t.Click();
    EXPECT_EQ(seen, (std::vector<bool>{true, true})) << "only changes with notify";
}

TEST_F(WidgetsTest, ToggleGroupKeepsExactlyOneOn) {
    ToggleGroup& group = root.Add<ToggleGroup>("Tabs");
    std::vector<Toggle*> tabs;
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        Toggle& t = group.Add<Toggle>("Tab" + std::to_string(i));
        t.SetGroup(&group);
        // The index is captured by value because the loop variable is gone by the time the
        // listener runs; the event list outlives the loop and can be a reference.
        t.onValueChanged.AddListener(
            [&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
        tabs.push_back(&t);
    }
    world.Step(Dt);
    EXPECT_TRUE(tabs[0]->IsOn()) << "the group turns its first toggle on when none is";
    // Drops what the automatic first selection reported, so each case below sees just its own
    // events.
    events.clear();

    struct Case {
        const char* action;
        int index;
        std::vector<bool> want;
        std::vector<std::string> events;
    };
    // The cases build on each other: tab 0 is on at the start, and each row begins with the tab
    // the previous one left on. The events also fix the order, the old tab going off before the
    // new one comes on ("0-", then "2+").
    const Case cases[] = {
        {"click", 2, {false, false, true}, {"0-", "2+"}},
        {"click", 2, {false, false, true}, {}},         // the on toggle stays on
        {"off", 2, {false, false, true}, {}},           // even when told
        {"on", 1, {false, true, false}, {"2-", "1+"}},  //
    };
    for (const Case& c : cases) {
        events.clear();
        const std::string action = c.action;
        if (action == "click") {
            tabs[c.index]->Click();
        } else {
            tabs[c.index]->SetIsOn(action == "on");
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tabs[i]->IsOn(), c.want[i]) << c.action << " " << c.index << " tab " << i;
        }
        EXPECT_EQ(events, c.events) << c.action << " " << c.index;
    }
    EXPECT_EQ(group.ActiveToggle(), tabs[1]);

    group.allowSwitchOff = true;
    tabs[1]->Click();
    EXPECT_FALSE(group.AnyTogglesOn()) << "with allowSwitchOff the on toggle can go off";

    // A copy of a toggle joins the same group; freeing either side leaves no dangling link.
    Toggle& copy = Node::Instantiate(*tabs[0], group);
    EXPECT_EQ(copy.Group(), &group);
    // The three tabs and the copy.
    EXPECT_EQ(group.Toggles().size(), 4u);
    copy.Destroy();
    // The copy leaves the group's list once the step has removed the destroyed node.
    world.Step(Dt);
    EXPECT_EQ(group.Toggles().size(), 3u);
    auto lone = std::make_unique<Toggle>("Lone");
    {
        // This group dies at the end of the block while its toggle lives on, so the toggle's link
        // has to be cleared from the group's side.
        ToggleGroup temp("Temp");
        lone->SetGroup(&temp);
    }
    EXPECT_EQ(lone->Group(), nullptr);
}

TEST_F(WidgetsTest, SliderClampsAndNotifiesOnlyOnChange) {
    Slider& s = root.Add<Slider>("Progress");
    s.minValue = 0;
    s.maxValue = 100;
    std::vector<float> seen;
    s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    struct Case {
        float set;
        float want;
        float normalized;
    };
    // The second -3 clamps to 0, which is the current value, so five calls produce four
    // notifications.
    const Case cases[] = {
        {50, 50, 0.5f}, {150, 100, 1.0f}, {-3, 0, 0.0f}, {-3, 0, 0.0f}, {25, 25, 0.25f},
    };
    for (const Case& c : cases) {
        s.SetValue(c.set);
        EXPECT_EQ(s.Value(), c.want) << c.set;
        EXPECT_EQ(s.NormalizedValue(), c.normalized) << c.set;
    }
    EXPECT_EQ(seen, (std::vector<float>{50, 100, 0, 25}));

    // A plain field write with no SetValue after it: the stored 25 has to read as 10 all the same.
    s.maxValue = 10;
    EXPECT_EQ(s.Value(), 10) << "a narrower range clamps the value";
    s.wholeNumbers = true;
    s.SetValue(3.6f);
    EXPECT_EQ(s.Value(), 4);
    // The span becomes zero, so the normalized value cannot come from a division and is defined as
    // 0.
    s.maxValue = s.minValue;
    EXPECT_EQ(s.NormalizedValue(), 0) << "an empty range";
}

TEST_F(WidgetsTest, SliderDrawsItsFillAndCanBeDraggedWhenInteractable) {
    Slider& s = root.Add<Slider>("Volume", "bar_bg");
    s.size = {200, 20};
    s.fillSprite = "bar_fill";
    s.SetValue(0.25f);
    RecordingRenderer r;
    world.Draw(r);
    ASSERT_EQ(r.Labels(), (std::vector<std::string>{"bar_bg", "bar_fill"}));
    EXPECT_EQ(r.Calls()[1].sprite.fill, FillMethod::Horizontal);
    EXPECT_EQ(r.Calls()[1].sprite.fillAmount, 0.25f);

    // A progress bar takes no touches.
    world.PointerDown(world.WorldToScreen({50, 0}));
    world.Step(Dt);
    world.PointerUp(world.WorldToScreen({50, 0}));
    EXPECT_EQ(s.Value(), 0.25f);

    s.interactable = true;
    s.raycastTarget = true;
    // The bar is 200 wide and centred on x = 0, so it runs from -100 to 100. A press at 50 lies
    // 150 / 200 along it, which is 0.75.
    world.PointerDown(world.WorldToScreen({50, 0}));
    world.Step(Dt);
    EXPECT_FLOAT_EQ(s.Value(), 0.75f);
    world.PointerMove(world.WorldToScreen({-100, 5}));
    // This point is far outside the bar, yet the drag keeps following the pointer because the
    // press began on the slider.
    world.PointerMove(world.WorldToScreen({-500, 5}));
    world.Step(Dt);
    EXPECT_FLOAT_EQ(s.Value(), 0.0f) << "dragging past the end clamps";
    world.PointerUp(world.WorldToScreen({-500, 5}));
    world.Step(Dt);
}

TEST_F(WidgetsTest, ScrollListLaysOutRowsAndClampsScrolling) {
    ScrollList& list = root.Add<ScrollList>("List");
    list.size = {300, 250};
    list.spacing = 10;
    list.padding = {0, 0, 20, 30};
    Node* content = list.Content();
    ASSERT_NE(content, nullptr);
    for (int i = 0; i < 6; ++i) {
        content->Add<Node>("Row" + std::to_string(i)).size = {280, 100};
    }
    content->FindChild("Row4")->SetActive(false);  // hidden rows take no place
    world.Step(Dt);
    // 5 rows of 100, 4 gaps of 10, padding 20 + 30.
    EXPECT_EQ(list.ContentLength(), 590);
    // 590 of content less the 250 high viewport.
    EXPECT_EQ(list.MaxScroll(), 340);
    // The viewport's top edge is at 250 / 2 = 125. Row0's centre lies below it by the top padding
    // of 20 and half a row, 50; Row1's lies one row and one gap further down, 50 + 110 = 160.
    EXPECT_EQ(content->FindChild("Row0")->WorldPosition(), (Vec2{0, 125 - 20 - 50}));
    EXPECT_EQ(content->FindChild("Row1")->WorldPosition(), (Vec2{0, 125 - 20 - 160}));

    struct Case {
        const char* what;
        std::function<void()> act;
        float want;
    };
    // Run in order on one list, so "unchanged" means the 340 left by the case before. Indexes
    // count visible rows: index 2 starts at 20 + 2 * 110 = 240, and index 4 is Row5, whose start
    // at 460 is cut to 340.
    const Case cases[] = {
        {"past the end", [&] { list.SetScrollOffset(1000); }, 340},
        {"before the top", [&] { list.SetScrollOffset(-5); }, 0},
        {"to row 2", [&] { list.ScrollToIndex(2); }, 20 + 220},
        {"to the last row (clamped)", [&] { list.ScrollToIndex(4); }, 340},
        {"out of range: unchanged", [&] { list.ScrollToIndex(9); }, 340},
        {"to the top", [&] { list.ScrollToTop(); }, 0},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(list.ScrollOffset(), c.want) << c.what;
    }
    list.ScrollToIndex(2);
    EXPECT_EQ(content->FindChild("Row2")->WorldRect().Top(), 125) << "row 2 starts at the top";

    // Drawing is clipped to the viewport.
    content->FindChild("Row0")->Add<Image>("Bg", "row_bg");
    RecordingRenderer r;
    world.Draw(r);
    // At offset 240 Row0 lies wholly above the viewport and is still drawn; what keeps it off the
    // screen is the clip between push and pop.
    EXPECT_EQ(r.Labels(), (std::vector<std::string>{"push", "row_bg", "pop"}));
    EXPECT_EQ(r.Calls()[0].clip.size, (Vec2{300, 250}));

    // Rows removed: the offset is clamped to the shorter content.
    for (int i = 1; i < 6; ++i) {
        // The hidden Row4 is found and destroyed too. Row0 alone makes 20 + 100 + 30 = 150,
        // shorter than the viewport, so there is nothing left to scroll.
        content->FindChild("Row" + std::to_string(i))->Destroy();
    }
    world.Step(Dt);
    EXPECT_EQ(list.ScrollOffset(), 0);
}

TEST_F(WidgetsTest, HorizontalScrollListDragsLeftToShowMore) {
    ScrollList& list = root.Add<ScrollList>("Strip");
    list.direction = EScrollDirection::Horizontal;
    list.size = {200, 100};
    for (int i = 0; i < 4; ++i) {
        list.Content()->Add<Node>("Item" + std::to_string(i)).size = {100, 100};
    }
    world.Step(Dt);
    // The left edge is at -100 and the item is 100 wide, so its centre is at -50.
    EXPECT_EQ(list.Content()->FindChild("Item0")->WorldPosition(), (Vec2{-50, 0}));
    world.PointerDown(world.WorldToScreen({50, 0}));
    // Moving from 50 to -30 is 80 to the left, and the offset grows by the same 80. Four items of
    // 100 in a 200 wide strip allow up to 200, so no clamping interferes.
    world.PointerMove(world.WorldToScreen({-30, 0}));
    world.PointerUp(world.WorldToScreen({-30, 0}));
    world.Step(Dt);
    EXPECT_FLOAT_EQ(list.ScrollOffset(), 80);
    EXPECT_FLOAT_EQ(list.Content()->FindChild("Item0")->WorldPosition().x, -130);
}

TEST_F(WidgetsTest, LayoutGridPlacesTheBoardCells) {
    Layout& grid = root.Add<Layout>("Grid", ELayoutKind::Grid);
    grid.size = {440, 330};
    grid.columns = 4;
    grid.cellSize = {100, 100};
    grid.spacing = {10, 10};
    grid.centered = true;
    for (int i = 0; i < 12; ++i) {
        grid.Add<Image>(std::to_string(i));
    }
    world.Step(Dt);
    struct Case {
        int cell;
        Vec2 want;
    };
    // Four columns take 4 * 100 + 3 * 10 = 430, so a centred block starts at -215 and the first
    // centre is at -165. Three rows take 320, so the first centre is at 160 - 50 = 110. Cell 4
    // opens the second row, 110 lower, at 0.
    const Case cases[] = {
        {0, {-165, 110}},
        {3, {165, 110}},
        {4, {-165, 0}},
        {11, {165, -110}},
    };
    for (const Case& c : cases) {
        Node* cell = grid.FindChild(std::to_string(c.cell));
        EXPECT_EQ(cell->position, c.want) << "cell " << c.cell;
        EXPECT_EQ(cell->size, (Vec2{100, 100}));
    }
}

TEST_F(WidgetsTest, LayoutRowsAndColumns) {
    struct Case {
        const char* name;
        ELayoutKind kind;
        bool centered;
        bool fit;
        std::vector<Vec2> want;
        Vec2 wantSize;
    };
    // The column's heights 20, 80 and 10 with two gaps of 5 make 120. From the top edge at 100 the
    // centres are 90, 35 and -15. Centred or fitted, the block starts at 60 and gives 50, -5 and
    // -55. The row starts at -100 with widths 20, 30 and 30, giving -90, -60 and -25.
    const Case cases[] = {
        {"column from the top",
         ELayoutKind::Vertical,
         false,
         false,
         {{0, 90}, {0, 35}, {0, -15}},
         {200, 200}},
        {"column centred",
         ELayoutKind::Vertical,
         true,
         false,
         {{0, 50}, {0, -5}, {0, -55}},
         {200, 200}},
        {"column fitted",
         ELayoutKind::Vertical,
         false,
         true,
         {{0, 50}, {0, -5}, {0, -55}},
         {200, 120}},
        {"row from the left",
         ELayoutKind::Horizontal,
         false,
         false,
         {{-90, 0}, {-60, 0}, {-25, 0}},
         {200, 200}},
    };
    for (const Case& c : cases) {
        Layout& layout = root.Add<Layout>(c.name, c.kind);
        layout.size = {200, 200};
        layout.spacing = {5, 5};
        layout.centered = c.centered;
        layout.fitContent = c.fit;
        layout.Add<Node>("a").size = {20, 20};
        // An inactive child between two visible ones takes neither space nor a gap.
        layout.Add<Node>("gone").SetActive(false);
        layout.Add<Node>("b").size = {30, 80};
        layout.Add<Node>("c").size = {30, 10};
        // Places the children at once, without waiting for a step.
        layout.Rebuild();
        std::vector<Vec2> got;
        for (const char* n : {"a", "b", "c"}) {
            got.push_back(layout.FindChild(n)->position);
        }
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(layout.size, c.wantSize) << c.name;
        layout.Destroy();
    }
}

TEST(ListenersTest, RemovalDuringACallAndIds) {
    Listeners<int> list;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference and reads the id filled
    // in further down.
    ListenerId second = 0;
    const ListenerId first = list.AddListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        list.RemoveListener(second);  // removed before its turn: skipped
        list.AddListener([&](int) { calls.push_back("late"); });  // waits for the next call
    });
    second = list.AddListener([&](int) { calls.push_back("second"); });
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    list.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7"}));
    // False because the first listener already removed it during the call.
    EXPECT_FALSE(list.RemoveListener(second));
    EXPECT_TRUE(list.RemoveListener(first));
    calls.clear();
    // The first listener is gone, so this reaches the one it added during the previous call, and
    // no new one is added.
    list.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    list.RemoveAllListeners();
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(WidgetsTest, WidgetCopiesKeepPropertiesButNotListeners) {
    Button& b = root.Add<Button>("AdDoubleGetBtn", "btn_video");
    b.interactable = false;
    b.grey = true;
    b.onClick.AddListener([] {});
    Slider& s = root.Add<Slider>("Exp");
    // The range is widened before the value is set, because setting clamps: with the default upper
    // end of 1, the 7 would be cut down.
    s.maxValue = 10;
    s.SetValue(7);
    s.onValueChanged.AddListener([](float) {});
    InputField& f = root.Add<InputField>("Id");
    f.SetText("abc");
    f.characterLimit = 18;
    f.placeholder = "id";
    ScrollList& list = root.Add<ScrollList>("List");
    list.spacing = 12;
    list.Content()->Add<Node>("Row");
    Toggle& t = root.Add<Toggle>("T");
    t.SetIsOn(true);

    auto& b2 = Node::Instantiate(b, root);
    EXPECT_EQ(b2.Name(), "AdDoubleGetBtn(Clone)");
    EXPECT_EQ(b2.sprite, "btn_video");
    EXPECT_FALSE(b2.interactable);
    EXPECT_TRUE(b2.grey);
    EXPECT_EQ(b2.onClick.Count(), 0u);
    auto& s2 = Node::Instantiate(s, root);
    // Shows that the range was copied along with the value, since under a default range 7 could
    // not stand.
    EXPECT_EQ(s2.Value(), 7);
    EXPECT_EQ(s2.onValueChanged.Count(), 0u);
    auto& f2 = Node::Instantiate(f, root);
    EXPECT_EQ(f2.GetText(), "abc");
    EXPECT_EQ(f2.characterLimit, 18);
    EXPECT_EQ(f2.placeholder, "id");
    auto& list2 = Node::Instantiate(list, root);
    EXPECT_EQ(list2.spacing, 12);
    ASSERT_NE(list2.Content(), nullptr);
    // The copy must end up with the source's Content and not a second one of its own beside it.
    EXPECT_EQ(list2.Content()->Children().size(), 1u) << "one Content, its rows copied";
    EXPECT_EQ(list2.Children().size(), 1u);
    auto& t2 = Node::Instantiate(t, root);
    EXPECT_TRUE(t2.IsOn());
    EXPECT_EQ(t2.Children().size(), 1u) << "one Checkmark";
    // The copied checkmark has to agree with the copied on state, although no change was reported
    // for it.
    EXPECT_TRUE(t2.FindChild("Checkmark")->ActiveSelf());
}

}  // namespace
}  // namespace quox
