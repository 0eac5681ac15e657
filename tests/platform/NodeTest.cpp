// The scene graph: hook order and counts, deferred destruction, transforms, paths, sibling
// order and copies.

#include "platform/Node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/RecordingRenderer.h"
#include "platform/SceneProbe.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace quox {
namespace {

using test::Journal;
using test::Probe;
using test::Take;

constexpr float Dt = 1.0f / 60;

// Each test gets its own journal and world, so its expected hook lists start from nothing.
class NodeTest : public ::testing::Test {
protected:
    // A parent with two children, built detached and attached in one go.
    Probe& AttachFamily() {
        // The nodes are joined before they have a world, so no hook runs until AddChild attaches
        // the parent. That one call then creates and enables all three. The cast holds because
        // AddChild returns the node it was given.
        auto parent = std::make_unique<Probe>("P", journal);
        parent->Add<Probe>("A", journal);
        parent->Add<Probe>("B", journal);
        return static_cast<Probe&>(world.SceneRoot().AddChild(std::move(parent)));
    }

    Journal journal;  // outlives the world: its nodes write to it until the end
    World world;
};

TEST_F(NodeTest, HooksRunOnceEachInEngineOrder) {
    Probe& p = AttachFamily();
    // Each node is created and enabled before its children are reached. Take also empties the
    // journal, so every check sees just the entries since the one before.
    EXPECT_EQ(Take(journal),
              (Journal{"P:Create", "P:Enable", "A:Create", "A:Enable", "B:Create", "B:Enable"}));

    world.Step(Dt);
    // All the Start hooks run before the first Update, so an Update can count on its siblings
    // having started.
    EXPECT_EQ(Take(journal),
              (Journal{"P:Start", "A:Start", "B:Start", "P:Update", "A:Update", "B:Update"}));
    world.Step(Dt);
    EXPECT_EQ(Take(journal), (Journal{"P:Update", "A:Update", "B:Update"}));

    p.SetActive(false);
    // Hiding runs backwards, last child first and parent last, so a parent is still enabled while
    // its children shut down. Showing again runs forwards.
    EXPECT_EQ(Take(journal), (Journal{"B:Disable", "A:Disable", "P:Disable"}));
    world.Step(Dt);
    EXPECT_TRUE(Take(journal).empty()) << "hidden nodes do not update";

    p.SetActive(true);
    EXPECT_EQ(Take(journal), (Journal{"P:Enable", "A:Enable", "B:Enable"})) << "no second OnCreate";
    world.Step(Dt);
    EXPECT_EQ(Take(journal), (Journal{"P:Update", "A:Update", "B:Update"})) << "no second OnStart";

    p.Destroy();
    EXPECT_TRUE(Take(journal).empty()) << "destruction hooks wait for the end of the frame";
    world.Step(Dt);
    // Within one destroyed subtree the last child goes first and the parent last, and each node is
    // disabled right before it is destroyed.
    EXPECT_EQ(Take(journal), (Journal{"B:Disable", "B:Destroy", "A:Disable", "A:Destroy",
                                      "P:Disable", "P:Destroy"}));
    EXPECT_TRUE(world.SceneRoot().Children().empty());
    world.Step(Dt);
    EXPECT_TRUE(Take(journal).empty());
}

TEST_F(NodeTest, InactiveNodeIsCreatedOnlyWhenFirstShown) {
    auto tmpl = std::make_unique<Probe>("T", journal);
    // Hidden before it is attached, so attaching it runs no hooks at all.
    tmpl->SetActive(false);
    Node& t = world.SceneRoot().AddChild(std::move(tmpl));
    world.Step(Dt);
    EXPECT_TRUE(Take(journal).empty());

    t.SetActive(true);
    // Create and Enable run at once inside SetActive, while Start waits for the next step.
    EXPECT_EQ(Take(journal), (Journal{"T:Create", "T:Enable"}));
    world.Step(Dt);
    EXPECT_EQ(Take(journal), (Journal{"T:Start", "T:Update"}));

    // A node hidden before it was ever shown is destroyed without hooks.
    auto never = std::make_unique<Probe>("N", journal);
    never->SetActive(false);
    // Create never ran for this node, so there is nothing for Disable or Destroy to undo and the
    // journal shows T alone.
    world.SceneRoot().AddChild(std::move(never)).Destroy();
    world.Step(Dt);
    EXPECT_EQ(Take(journal), (Journal{"T:Update"}));
}

TEST_F(NodeTest, NodeAddedDuringUpdateStartsInTheNextStep) {
    auto& spawner = world.SceneRoot().Add<Probe>("S", journal);
    // Keeps the spawner's own updates out of the journal, so the lists below hold the child's
    // hooks alone.
    spawner.logUpdates = false;
    world.Step(Dt);
    Take(journal);
    // Clearing onUpdate makes the spawn happen once. It is the last statement, after the captured
    // pointer has been used.
    spawner.onUpdate = [this](Probe& self) {
        self.Add<Probe>("Child", journal);
        self.onUpdate = nullptr;
    };
    world.Step(Dt);
    // The child is created during the pass but neither started nor updated in it, so adding nodes
    // from an update cannot make the same pass run on.
    EXPECT_EQ(Take(journal), (Journal{"Child:Create", "Child:Enable"}));
    world.Step(Dt);
    EXPECT_EQ(Take(journal), (Journal{"Child:Start", "Child:Update"}));
}

TEST_F(NodeTest, DestroyDuringUpdateIsDeferredAndSkipsTheRest) {
    Probe& p = AttachFamily();
    auto& a = static_cast<Probe&>(*p.FindChild("A"));
    auto& b = static_cast<Probe&>(*p.FindChild("B"));
    world.Step(Dt);
    Take(journal);

    // A destroys its later sibling and itself while the update pass runs.
    a.onUpdate = [&b](Probe& self) {
        b.Destroy();
        self.Destroy();
        EXPECT_EQ(self.Parent()->Children().size(), 2u) << "still there until the frame ends";
        EXPECT_TRUE(self.IsDestroyed());
    };
    world.Step(Dt);
    // B has no Update because it was marked before its turn. A goes before B although B was marked
    // first: separate destroys follow the tree order, unlike the children inside one destroyed
    // subtree, which go last to first.
    EXPECT_EQ(Take(journal), (Journal{"P:Update", "A:Update", "A:Disable", "A:Destroy", "B:Disable",
                                      "B:Destroy"}));
    EXPECT_TRUE(p.Children().empty());
    EXPECT_EQ(p.FindChild("A"), nullptr);
}

TEST_F(NodeTest, DestroysOfAFrameRunTheirHooksInTreeOrderWhateverOrderTheyCameIn) {
    // P (hidden) holds A (with A1) and B; Q and R are shown after it.
    Probe& p = AttachFamily();
    auto& a = static_cast<Probe&>(*p.FindChild("A"));
    auto& b = static_cast<Probe&>(*p.FindChild("B"));
    a.Add<Probe>("A1", journal);
    auto& q = world.SceneRoot().Add<Probe>("Q", journal);
    auto& r = world.SceneRoot().Add<Probe>("R", journal);
    // P's family is shown for one step before it is hidden. Its nodes have therefore been created
    // and get their Destroy hook later, unlike a node that was never shown.
    world.Step(Dt);
    p.SetActive(false);
    Take(journal);

    // Q's destruction hook destroys R and adds a node under Q: both go in the same frame.
    q.onDestroy = [&r, this](Probe& self) {
        r.Destroy();
        self.Add<Probe>("Late", journal);
    };
    q.Destroy();
    a.FindChild("A1")->Destroy();
    b.Destroy();
    a.Destroy();
    world.Step(Dt);
    // The calls came as Q, A1, B, A, but the hooks run as A1, A, B, Q, with children before their
    // parent. R still updates because it is marked after the update pass, and it goes last because
    // it comes after Q in the tree.
    EXPECT_EQ(Take(journal),
              (Journal{"R:Update", "A1:Destroy", "A:Destroy", "B:Destroy", "Q:Disable",
                       "Q:Destroy", "R:Disable", "R:Destroy"}))
        << "hidden nodes get no OnDisable; Late was never created";
    EXPECT_TRUE(p.Children().empty());
    ASSERT_EQ(world.SceneRoot().Children().size(), 1u);
    EXPECT_EQ(world.SceneRoot().Children()[0].get(), &p);
    world.Step(Dt);
    EXPECT_TRUE(Take(journal).empty()) << "each hook ran once";
}

TEST_F(NodeTest, DestroyedNodeIsSkippedByFindAndChildrenAddedLaterGoWithIt) {
    Probe& p = AttachFamily();
    // No step has run yet, so A is still in the child list; both searches have to skip it by its
    // mark.
    p.FindChild("A")->Destroy();
    EXPECT_EQ(p.FindChild("A"), nullptr);
    EXPECT_EQ(p.Find("A"), nullptr);
    p.Destroy();
    Node& late = p.Add<Node>("Late");
    EXPECT_TRUE(late.IsDestroyed()) << "a child added under a destroyed node goes with it";
    world.Step(Dt);
    EXPECT_TRUE(world.SceneRoot().Children().empty());
}

TEST_F(NodeTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    Probe& p = AttachFamily();
    world.Step(Dt);
    Take(journal);
    // A's Update entry is in the journal even though its callback throws, and B's update still
    // follows, so the error is caught for each node and not for the whole pass.
    static_cast<Probe&>(*p.FindChild("A")).onUpdate = [](Probe&) {
        throw std::runtime_error("bad state");
    };
    LogCapture capture;
    world.Step(Dt);
    EXPECT_TRUE(capture.Has("Exception in Update of 'A': bad state"));
    EXPECT_EQ(Take(journal), (Journal{"P:Update", "A:Update", "B:Update"}));
}

struct TransformCase {
    const char* name;
    Vec2 parentPos;
    Vec2 parentScale;
    float parentRot;
    Vec2 childPos;
    Vec2 wantWorld;
};

TEST_F(NodeTest, WorldPositionFollowsTheParentChain) {
    // A child's position is scaled first, then turned, then moved by the parent's position. In
    // "scale then turn" (3, 0) becomes (6, 0), a half turn makes it (-6, 0), and adding (1, 1)
    // gives (-5, 1). Angles are in degrees, and a positive quarter turn takes the x axis to the y
    // axis, so (10, 0) becomes (0, 10).
    const TransformCase cases[] = {
        {"plain offset", {10, 20}, {1, 1}, 0, {5, -5}, {15, 15}},
        {"scaled", {0, 0}, {2, 3}, 0, {5, 5}, {10, 15}},
        {"half turn", {100, 0}, {1, 1}, 180, {10, 20}, {90, -20}},
        {"quarter turn", {0, 0}, {1, 1}, 90, {10, 0}, {0, 10}},
        {"scale then turn", {1, 1}, {2, 2}, 180, {3, 0}, {-5, 1}},
        {"mirror", {0, 0}, {-1, 1}, 0, {7, 2}, {-7, 2}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node& parent = world.SceneRoot().Add<Node>("parent");
        parent.position = c.parentPos;
        parent.scale = c.parentScale;
        parent.rotation = c.parentRot;
        Node& child = parent.Add<Node>("child");
        child.position = c.childPos;
        const Vec2 w = child.WorldPosition();
        EXPECT_NEAR(w.x, c.wantWorld.x, 1e-4);
        EXPECT_NEAR(w.y, c.wantWorld.y, 1e-4);

        // SetWorldPosition is the exact inverse.
        child.SetWorldPosition({-33, 47});
        EXPECT_NEAR(child.WorldPosition().x, -33, 1e-3);
        EXPECT_NEAR(child.WorldPosition().y, 47, 1e-3);
        // No step runs in this test, so the earlier parents remain in the tree. Each pass works
        // through its own references and does not look nodes up by the repeated name.
        parent.Destroy();
    }
}

TEST_F(NodeTest, WorldRectUsesTheScaleAndSetParentCanKeepTheWorldPlace) {
    Node& a = world.SceneRoot().Add<Node>("a");
    a.position = {100, 100};
    a.scale = {-2, 2};
    Node& child = a.Add<Node>("child");
    child.position = {10, 0};
    child.size = {30, 40};
    // The centre is 100 + 10 * -2 = 80 across and stays at 100 in height. The size is 30 * 2 by 40
    // * 2, using the scale without its sign.
    const Rect r = child.WorldRect();
    EXPECT_EQ(r.center, (Vec2{80, 100}));
    EXPECT_EQ(r.size, (Vec2{60, 80})) << "a mirrored parent still gives a positive size";

    Node& b = world.SceneRoot().Add<Node>("b");
    b.position = {-50, 0};
    // The new parent is not scaled, so keeping the place takes more than a new position: the local
    // x becomes 80 + 50 = 130, and the child itself has to take over the scale of 2 for its
    // rectangle to stay 60 by 80.
    child.SetParent(b, true);
    EXPECT_EQ(child.Parent(), &b);
    EXPECT_NEAR(child.WorldPosition().x, 80, 1e-4);
    EXPECT_NEAR(child.WorldPosition().y, 100, 1e-4);
    EXPECT_EQ(child.WorldRect().size, (Vec2{60, 80}));

    // The local position (130, 100) is now read under a's scale and offset: 100 + 130 * -2 = -160
    // and 100 + 100 * 2 = 300, far from the old place.
    child.SetParent(a, false);
    EXPECT_EQ(child.Parent(), &a);
    EXPECT_NE(child.WorldPosition(), (Vec2{80, 100})) << "without keepWorld the local place stays";
}

TEST_F(NodeTest, SetParentRefusesCyclesAndRoots) {
    Node& a = world.SceneRoot().Add<Node>("a");
    Node& b = a.Add<Node>("b");
    LogCapture capture;
    // Putting a node under its own child would cut both off from the root and make a loop, so the
    // call is refused with a log line and the parent stays as it was.
    a.SetParent(b);
    EXPECT_EQ(a.Parent(), &world.SceneRoot());
    EXPECT_TRUE(capture.Contains("is inside 'a'"));
    // The scene root must stay the top of the tree, so moving or destroying it has no effect.
    world.SceneRoot().SetParent(b);
    EXPECT_EQ(world.SceneRoot().Parent(), nullptr);
    world.SceneRoot().Destroy();
    EXPECT_FALSE(world.SceneRoot().IsDestroyed());
}

TEST_F(NodeTest, FindByPathTakesTheFirstDescendantOfEachSegment) {
    // root
    //   ui
    //     panel (inactive)
    //       btn#1
    //     btn#2
    //   pages
    //     panel
    //       label
    //       btn#3
    Node& root = world.SceneRoot().Add<Node>("root");
    Node& ui = root.Add<Node>("ui");
    Node& hiddenPanel = ui.Add<Node>("panel");
    hiddenPanel.SetActive(false);
    Node& btn1 = hiddenPanel.Add<Node>("btn");
    // Nearer to the root than btn1, yet no path below expects it: "btn" finds btn1 first because
    // the search finishes the whole first branch before it goes on.
    Node& btn2 = ui.Add<Node>("btn");
    Node& pages = root.Add<Node>("pages");
    Node& panel = pages.Add<Node>("panel");
    Node& label = panel.Add<Node>("label");
    Node& btn3 = panel.Add<Node>("btn");
    (void)btn2;

    struct Case {
        const char* path;
        const Node* want;
    };
    // Each segment is searched below the node found for the one before. For "pages/btn" the search
    // goes to pages, then passes through its panel to btn#3. An empty path finds nothing, not the
    // starting node.
    const Case cases[] = {
        {"btn", &btn1},              // depth first: inside the first panel, inactive or not
        {"panel/btn", &btn1},        // the first "panel" is the hidden one
        {"pages/panel/btn", &btn3},  //
        {"pages/btn", &btn3},        // a segment may skip levels
        {"label", &label},           //
        {"ui/label", nullptr},       // not below ui
        {"pages//panel/", &panel},   // empty segments are skipped
        {"missing/btn", nullptr},    //
        {"", nullptr},               //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(root.Find(c.path), c.want) << c.path;
    }
    EXPECT_EQ(root.FindChild("panel"), nullptr) << "FindChild looks at direct children only";
    EXPECT_EQ(ui.FindChild("panel"), &hiddenPanel);
    // The world's search starts below the scene root, so the first segment names one of the nodes
    // under it.
    EXPECT_EQ(world.Find("root/pages/label"), &label);
}

TEST_F(NodeTest, SiblingIndexIsDrawOrder) {
    Node& parent = world.SceneRoot().Add<Node>("parent");
    for (const char* name : {"a", "b", "c", "d"}) {
        // The second name is the sprite, which the renderer records as the label, so the draw
        // order can be read as node names.
        parent.Add<Image>(name, name);
    }
    struct Case {
        const char* node;
        int index;
        std::vector<std::string> order;
    };
    // The cases build on each other, so their order matters: "a b c d" becomes "b c a d", then "d
    // b c a", and so on. The index is the place after the node has been taken out: moving a to 2
    // leaves b and c before it.
    const Case cases[] = {
        {"a", 2, {"b", "c", "a", "d"}},  {"d", 0, {"d", "b", "c", "a"}},
        {"b", 99, {"d", "c", "a", "b"}},  // clamped to the last place
        {"c", -5, {"c", "d", "a", "b"}},  // clamped to the first place
        {"a", 2, {"c", "d", "a", "b"}},   // already there
    };
    for (const Case& c : cases) {
        parent.FindChild(c.node)->SetSiblingIndex(c.index);
        // With four children the valid places are 0 to 3, so 99 ends at 3 and -5 at 0.
        EXPECT_EQ(parent.FindChild(c.node)->SiblingIndex(), std::min(std::max(c.index, 0), 3));
        // A new recorder for each case, so the labels come from a single draw.
        RecordingRenderer r;
        world.Draw(r);
        EXPECT_EQ(r.Labels(), c.order) << c.node << " to " << c.index;
    }
    // From "c d a b", moving d to the end gives "c a b d", and moving b to the front gives "b c a
    // d".
    parent.FindChild("d")->SetAsLastSibling();
    parent.FindChild("b")->SetAsFirstSibling();
    RecordingRenderer r;
    world.Draw(r);
    EXPECT_EQ(r.Labels(), (std::vector<std::string>{"b", "c", "a", "d"}));
}

TEST_F(NodeTest, CloneIsADeepIndependentCopyWithoutListenersOrRoutines) {
    Node& tmpl = world.SceneRoot().Add<Node>("Row");
    tmpl.SetTag("row");
    tmpl.position = {1, 2};
    tmpl.size = {300, 80};
    tmpl.onPointerDown = [](const PointerEvent&) {};
    auto& label = tmpl.Add<Text>("Label", "hello");
    label.fontSize = 40;
    auto& hidden = tmpl.Add<Image>("Icon", "ui_icon_coin");
    // Hidden in the template so that the copy can be checked for its own active flag, not just for
    // its sprite.
    hidden.SetActive(false);
    auto& button = tmpl.Add<Button>("Go");
    // One listener on a child, so the count of 0 in the copy shows that listeners are dropped
    // below the top node as well.
    button.onClick.AddListener([] {});

    Node& copy = Node::Instantiate(tmpl, world.SceneRoot());
    EXPECT_EQ(copy.Name(), "Row(Clone)");
    EXPECT_EQ(copy.Tag(), "row");
    EXPECT_EQ(copy.position, (Vec2{1, 2}));
    EXPECT_EQ(copy.size, (Vec2{300, 80}));
    EXPECT_FALSE(copy.onPointerDown) << "listeners are not copied";
    auto* copyLabel = copy.FindAs<Text>("Label");
    ASSERT_NE(copyLabel, nullptr) << "children keep their names and classes";
    EXPECT_EQ(copyLabel->text, "hello");
    EXPECT_EQ(copyLabel->fontSize, 40);
    auto* copyIcon = copy.FindAs<Image>("Icon");
    ASSERT_NE(copyIcon, nullptr);
    EXPECT_FALSE(copyIcon->ActiveSelf());
    EXPECT_EQ(copyIcon->sprite, "ui_icon_coin");
    auto* copyButton = copy.FindAs<Button>("Go");
    ASSERT_NE(copyButton, nullptr);
    EXPECT_EQ(copyButton->onClick.Count(), 0u);

    // Changes go to the copy and are then looked for in the template, which would show text or
    // children shared between the two.
    copyLabel->text = "changed";
    copy.FindChild("Icon")->Destroy();
    EXPECT_EQ(label.text, "hello") << "the template is untouched";
    EXPECT_FALSE(hidden.IsDestroyed());

    // Clone gives back a detached node owned by the caller, whereas Instantiate attaches its copy
    // under the given parent.
    std::unique_ptr<Node> plain = tmpl.Clone();
    EXPECT_EQ(plain->Name(), "Row") << "Clone keeps the name; Instantiate adds (Clone)";
    EXPECT_EQ(plain->GetWorld(), nullptr);
}

TEST_F(NodeTest, CloneOfAClassWithoutItsOwnCloneSelfSaysSo) {
    // Inherits its cloning from Node, so a copy cannot come out as a Bare. The log line names the
    // class's node, because the loss of the type would otherwise go unnoticed.
    class Bare : public Node {
    public:
        Bare() : Node("Bare") {}
    };
    Bare bare;
    LogCapture capture;
    std::unique_ptr<Node> copy = bare.Clone();
    EXPECT_EQ(dynamic_cast<Bare*>(copy.get()), nullptr);
    EXPECT_TRUE(capture.Contains("'Bare' has no CloneSelf of its own"));

    Journal j;
    // The counterpart: Probe copies as its own class and logs nothing. The capture is cleared
    // first so that the message about Bare does not count here.
    Probe probe("Probe", j);
    capture.Clear();
    EXPECT_NE(dynamic_cast<Probe*>(probe.Clone().get()), nullptr);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(NodeTest, SubtreeAttachedLaterGetsCreateParentsFirst) {
    auto detached = std::make_unique<Probe>("Top", journal);
    // Add returns the new child, so the second call puts Leaf under Mid and not beside it.
    detached->Add<Probe>("Mid", journal).Add<Probe>("Leaf", journal);
    EXPECT_TRUE(Take(journal).empty()) << "nothing happens outside a world";
    world.SceneRoot().AddChild(std::move(detached));
    // Each node is created and enabled before the walk goes one level down, so a child's Create
    // can rely on a parent that is already enabled.
    EXPECT_EQ(Take(journal), (Journal{"Top:Create", "Top:Enable", "Mid:Create", "Mid:Enable",
                                      "Leaf:Create", "Leaf:Enable"}));
}

}  // namespace
}  // namespace quox
