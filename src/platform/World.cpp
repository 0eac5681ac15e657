/*
 * Runs a tree of nodes frame by frame, under a persistent root and a scene root. Step fixes the
 * order: pre-frame hooks, queued input, OnStart, Update, routines, removal of destroyed nodes, a
 * pending scene switch, layout, post-frame hooks. NodeAttached, RefreshSubtree, NodeDestroyed and
 * NodeFreed keep the enabled state, the routines and the plain node pointers in step with the
 * tree. Destroyed nodes are first listed and get their hooks and removal at the end of the frame,
 * and a scene requested during a frame waits likewise.
 */
#include "platform/World.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/RoutineScheduler.h"

namespace quox {

namespace {

enum class EInput { Down = 0, Move = 1, Up = 2, Text = 3, Backspace = 4, Submit = 5 };

struct QueuedInput {
    EInput kind;
    Vec2 screen;
    std::string text;
};

// Pre-order list of node's subtree.
void CollectSubtree(Node& node, std::vector<Node*>& out) {
    // Parents come before their children, so walking the list backwards reaches children first.
    // RunDestroyHooks and RefreshSubtree rely on this.
    out.push_back(&node);
    for (const auto& child : node.Children()) {
        CollectSubtree(*child, out);
    }
}

}  // namespace

struct World::Impl {
    // The three arguments are members declared ahead of scheduler, so they are initialised before
    // it is built; keep that order.
    explicit Impl(World& w) : world(w), scheduler(time, frame, inEndOfFrame) {}

    World& world;
    std::unique_ptr<Node> persistent;
    std::unique_ptr<Node> scene;
    std::string sceneName;
    std::unordered_map<std::string, std::function<void(Node&)>> scenes;
    // Holds one request: a later LoadScene in the same frame replaces the earlier name.
    std::optional<std::string> pendingScene;
    std::deque<std::function<void()>> hooks;
    std::deque<std::function<void()>> postHooks;

    double time = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    uint64_t frame = 0;
    bool inStep = false;
    bool inEndOfFrame = false;
    bool switching = false;
    // Set by the destructor; it stops RefreshSubtree and StartOwnedRoutine, so hooks run at
    // teardown neither enable nodes nor start routines through them.
    bool tearingDown = false;
    // Counts the calls into game code now running. It is a counter because hooks nest, and
    // LoadScene defers the switch while it is not zero.
    int callDepth = 0;
    // The nodes destroyed since the last removal (Destroy called on them, or attached to the
    // world already destroyed); a node freed meanwhile is nulled. The removal starts from
    // these, so that its cost follows what was destroyed, not the size of the tree.
    std::vector<Node*> destroyed;

    Vec2 screenSize{ReferenceWidth, ReferenceHeight};
    float screenScale = 1;

    std::vector<QueuedInput> input;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Node* pressNode = nullptr;
    Node* dragNode = nullptr;
    Node* pressHit = nullptr;  // the node touched at the press
    Vec2 pressWorld;
    Vec2 lastWorld;
    InputField* focus = nullptr;

    RoutineScheduler scheduler;
    std::vector<Node*> walk;  // reused by the frame passes

    // Runs one hook of game code; an exception is logged and the frame goes on.
    template <class F>
    void Guard(const Node* node, const char* what, F&& f) {
        // What f throws is caught below, so the count comes down again either way. node is read
        // for its name after a throw, so it must outlive the call.
        ++callDepth;
        try {
            f();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in ") + what + " of '" +
                       (node != nullptr ? node->Name() : std::string()) + "': " + e.what());
        } catch (...) {
            Log::Error(std::string("Exception in ") + what + " of '" +
                       (node != nullptr ? node->Name() : std::string()) + "'");
        }
        --callDepth;
    }

    bool ShouldBeEnabled(const Node& n) const {
        // This is the state a node ought to have; _enabledSeen is the state its hooks have been
        // told. RefreshSubtree brings the second in line with the first.
        return n._world == &world && !n._destroyed && n.ActiveInHierarchy();
    }

    // Pre-order list of the enabled nodes (persistent objects first when persistentFirst).
    void CollectEnabled(Node& node, std::vector<Node*>& out) const {
        // A node that is not enabled cuts off its whole subtree.
        if (!node._enabledSeen || node._destroyed) {
            return;
        }
        out.push_back(&node);
        for (const auto& child : node._children) {
            CollectEnabled(*child, out);
        }
    }

    void CollectAllEnabled(std::vector<Node*>& out) const {
        out.clear();
        CollectEnabled(*persistent, out);
        CollectEnabled(*scene, out);
    }

    // Delivers OnDisable and OnDestroy to a destroyed subtree, children first.
    void RunDestroyHooks(Node& root) {
        std::vector<Node*> nodes;
        CollectSubtree(root, nodes);
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            Node& n = **it;
            // A node can be reached twice, through its own entry and through an ancestor's; the
            // flag, set before its hooks run, lets them run once.
            if (n._destroyHooksDone) {
                continue;
            }
            n._destroyHooksDone = true;
            n._destroyed = true;
            // Routines stop before the hooks. OnDisable goes only to nodes still marked enabled,
            // and OnDestroy only to nodes that got as far as OnCreate.
            scheduler.StopOwned(n, false);
            if (n._enabledSeen) {
                n._enabledSeen = false;
                Guard(&n, "OnDisable", [&] { n.OnDisable(); });
            }
            if (n._created) {
                Guard(&n, "OnDestroy", [&] { n.OnDestroy(); });
            }
        }
    }

    void ForgetDestroyedPointers() {
        // Reads _destroyed through the kept pointers, so this has to run while the nodes still
        // exist, ahead of the frees.
        if (pressNode != nullptr && pressNode->_destroyed) {
            pressNode = nullptr;
            eligibleForClick = false;
        }
        if (dragNode != nullptr && dragNode->_destroyed) {
            dragNode = nullptr;
        }
        if (pressHit != nullptr && pressHit->_destroyed) {
            pressHit = nullptr;
        }
        if (focus != nullptr && focus->IsDestroyed()) {
            focus = nullptr;
        }
    }

    // True when a destroyed ancestor of node still waits for its hooks: they reach node too,
    // children first.
    static bool BelowPendingHooks(const Node& node) {
        for (const Node* p = node._parent; p != nullptr; p = p->_parent) {
            if (p->_destroyed && !p->_destroyHooksDone) {
                return true;
            }
        }
        return false;
    }

    // Where node stands in the tree: the persistent root before the scene, then the sibling
    // index at every level down (sorted, these give the tree order).
    std::vector<size_t> TreePlace(const Node& node) const {
        std::vector<size_t> place;
        const Node* n = &node;
        // Gathers the indexes from the node upwards, then reverses them. A node at index 0 below
        // one at index 2 of the scene gives {1, 2, 0}, which sorts after its parent's {1, 2}.
        for (; n->_parent != nullptr; n = n->_parent) {
            place.push_back(static_cast<size_t>(n->SiblingIndex()));
        }
        place.push_back(n == persistent.get() ? 0 : 1);
        std::reverse(place.begin(), place.end());
        return place;
    }

    // The end-of-frame removal: hooks first, the topmost destroyed nodes in tree order (the
    // hooks may destroy more, which joins the list for another round; a node added below one
    // whose hooks ran was destroyed as it came), then the frees.
    void RemoveDestroyed() {
        size_t done = 0;
        // The limit on rounds ends a chain of hooks that keeps destroying further nodes.
        for (int round = 0; round < 16 && done < destroyed.size(); ++round) {
            // Indexes into the list: a hook may free a node of it, which nulls its entry.
            std::vector<std::pair<std::vector<size_t>, size_t>> roots;
            // done carries over between rounds, so a later round looks only at entries added since
            // the round before.
            for (const size_t end = destroyed.size(); done < end; ++done) {
                if (const Node* n = destroyed[done]; n != nullptr && !BelowPendingHooks(*n)) {
                    roots.emplace_back(TreePlace(*n), done);
                }
            }
            std::sort(roots.begin(), roots.end());
            for (const auto& root : roots) {
                // Read again from the list, since the hooks of an earlier root may have freed this
                // node and nulled its entry.
                if (Node* n = destroyed[root.second]) {
                    RunDestroyHooks(*n);
                }
            }
        }
        if (destroyed.empty()) {
            return;
        }
        ForgetDestroyedPointers();
        // The topmost destroyed nodes leave their (living) parents and take their subtrees
        // along.
        std::vector<Node*> parents;
        // The list is emptied before the frees below, so it keeps no pointer to a node they free.
        for (const Node* n : std::exchange(destroyed, {})) {
            if (n != nullptr && n->_parent != nullptr && !n->_parent->_destroyed) {
                parents.push_back(n->_parent);
            }
        }
        // One pass over a parent removes all its destroyed children, so a parent listed twice for
        // two of them needs visiting only once.
        std::sort(parents.begin(), parents.end());
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        for (Node* parent : parents) {
            std::erase_if(parent->_children,
                          [](const std::unique_ptr<Node>& c) { return c->_destroyed; });
        }
    }

    void SwitchScene(const std::string& name) {
        const auto it = scenes.find(name);
        if (it == scenes.end()) {
            return;
        }
        switching = true;
        // The old scene goes whole: routines, hooks, then the frees.
        std::vector<Node*> old;
        CollectSubtree(*scene, old);
        // The whole scene is marked before the first hook runs, so a hook that looks at another
        // node of the old scene finds it destroyed too.
        for (Node* n : old) {
            n->_destroyed = true;
        }
        ForgetDestroyedPointers();
        RunDestroyHooks(*scene);
        // Repeated because the hooks may have set the focus to a node that is about to be freed.
        ForgetDestroyedPointers();
        scene.reset();

        // The new scene is built detached, then enters the world whole.
        sceneName = name;
        scene = std::make_unique<Node>(name);
        // Copied so that a build which registers its own scene name again does not replace the
        // function while it runs.
        const std::function<void(Node&)> build = it->second;
        Guard(scene.get(), "scene build", [&] { build(*scene); });
        // Attaching sets _world, which ShouldBeEnabled tests, so it has to come before the refresh
        // or no node would be enabled.
        world.NodeAttached(*scene);
        world.RefreshSubtree(*scene);
        switching = false;
    }

    Node* FindHandler(Node* hit, bool drag) const {
        // Takes the nearest node, from the one touched upwards, that accepts the gesture. Press
        // and drag are looked up separately: for a toggle inside a ScrollList the toggle gets the
        // press and the list the drag.
        for (Node* n = hit; n != nullptr; n = n->_parent) {
            if (drag ? n->TakesDrag() : n->TakesPress()) {
                return n;
            }
        }
        return nullptr;
    }

    PointerEvent MakeEvent(Vec2 screen, Vec2 worldPoint) const {
        PointerEvent e;
        e.screen = screen;
        e.world = worldPoint;
        e.delta = worldPoint - lastWorld;
        e.pressWorld = pressWorld;
        e.target = world.HitTest(worldPoint);
        if (e.target != nullptr) {
            e.targetTag = e.target->Tag();
            e.targetName = e.target->Name();
        }
        return e;
    }

    // Tested again before each delivery, because an earlier hook of the same event may have hidden
    // or destroyed the node.
    static bool Live(const Node* n) { return n != nullptr && !n->_destroyed && n->_enabledSeen; }

    void Down(Vec2 screen) {
        // A second press without a release first ends the running one at the new point, so its
        // node still gets OnPointerUp.
        if (pressed) {
            Up(screen);
        }
        const Vec2 w = world.ScreenToWorld(screen);
        pressWorld = w;
        lastWorld = w;
        const PointerEvent e = MakeEvent(screen, w);
        pressHit = e.target;
        pressNode = FindHandler(e.target, false);
        dragNode = FindHandler(e.target, true);
        pressed = true;
        dragging = false;
        eligibleForClick = pressNode != nullptr;
        // Pressing anything but the focused field ends its editing, before the pressed node hears
        // of the press.
        if (focus != nullptr && static_cast<Node*>(focus) != pressNode) {
            InputField* f = focus;
            Guard(f, "EndEdit", [&] { f->EndEdit(); });
        }
        if (Live(pressNode)) {
            Node* n = pressNode;
            Guard(n, "OnPointerDown", [&] { n->OnPointerDown(e); });
        }
    }

    void Move(Vec2 screen) {
        if (!pressed) {
            return;
        }
        const Vec2 w = world.ScreenToWorld(screen);
        const PointerEvent e = MakeEvent(screen, w);
        // Moved on only after MakeEvent, which takes the delta from the previous position.
        lastWorld = w;
        // The distance is measured from the press, not from the last move, so slow movement adds
        // up to a drag. Once begun, the drag lasts until release even if the pointer comes back.
        if (!dragging && dragNode != nullptr &&
            Vec2::Distance(w, pressWorld) >= world.dragThreshold) {
            dragging = true;
            if (pressNode != nullptr && pressNode != dragNode) {
                // The drag belongs to another handler: the press ends here, no click.
                Node* n = pressNode;
                pressNode = nullptr;
                eligibleForClick = false;
                if (Live(n)) {
                    Guard(n, "OnPointerUp", [&] { n->OnPointerUp(e); });
                }
            }
            if (Live(dragNode)) {
                // The drag begins on what was touched, wherever the pointer is by now.
                PointerEvent begin = e;
                begin.target = Live(pressHit) ? pressHit : nullptr;
                begin.targetTag = begin.target != nullptr ? begin.target->Tag() : std::string();
                begin.targetName = begin.target != nullptr ? begin.target->Name() : std::string();
                Node* n = dragNode;
                Guard(n, "OnBeginDrag", [&] { n->OnBeginDrag(begin); });
            }
        }
        // The move that begins the drag also delivers OnDrag, with the delta of this move alone.
        if (dragging && Live(dragNode)) {
            Node* n = dragNode;
            Guard(n, "OnDrag", [&] { n->OnDrag(e); });
        }
    }

    void Up(Vec2 screen) {
        if (!pressed) {
            return;
        }
        const Vec2 w = world.ScreenToWorld(screen);
        const PointerEvent e = MakeEvent(screen, w);
        // The press state is copied out and reset before any hook runs, so hooks find the pointer
        // already released.
        Node* press = pressNode;
        Node* drag = dragging ? dragNode : nullptr;
        const bool click = eligibleForClick && !dragging;
        pressed = false;
        dragging = false;
        eligibleForClick = false;
        pressNode = nullptr;
        dragNode = nullptr;
        pressHit = nullptr;
        if (Live(press)) {
            Guard(press, "OnPointerUp", [&] { press->OnPointerUp(e); });
            // A click needs the release to lead to the same handler as the press. Letting go over
            // another child of the same button still counts; sliding off it does not.
            if (click && Live(press) && FindHandler(e.target, false) == press) {
                Guard(press, "OnPointerClick", [&] { press->OnPointerClick(e); });
            }
        }
        if (Live(drag)) {
            Guard(drag, "OnEndDrag", [&] { drag->OnEndDrag(e); });
        }
    }

    void DispatchInput() {
        if (input.empty()) {
            return;
        }
        std::vector<QueuedInput> events;
        // Input queued by a handler during this loop lands in the emptied queue and waits for the
        // next frame.
        events.swap(input);
        for (const QueuedInput& q : events) {
            switch (q.kind) {
                case EInput::Down:
                    Down(q.screen);
                    break;
                case EInput::Move:
                    Move(q.screen);
                    break;
                case EInput::Up:
                    Up(q.screen);
                    break;
                case EInput::Text:
                    // The focus is read for each event, since an earlier event in the batch may
                    // have changed it.
                    if (InputField* f = focus) {
                        Guard(f, "TextInput", [&] { f->Append(q.text); });
                    }
                    break;
                case EInput::Backspace:
                    if (InputField* f = focus) {
                        Guard(f, "Backspace", [&] { f->DeleteLast(); });
                    }
                    break;
                case EInput::Submit:
                    if (InputField* f = focus) {
                        Guard(f, "EndEdit", [&] { f->EndEdit(); });
                    }
                    break;
            }
        }
    }

    Node* Hit(Node& node, Vec2 p) const {
        if (!node._enabledSeen || node._destroyed) {
            return nullptr;
        }
        const bool inside = node.WorldRect().Contains(p);
        // Children of a clipping node cannot be hit outside its rectangle, matching what DrawNode
        // shows. Without clipping, a child may be hit beyond its parent's edges.
        if (!node.clipChildren || inside) {
            // Later siblings are drawn on top, so they are tested first, and the node itself comes
            // after its children for the same reason.
            for (auto it = node._children.rbegin(); it != node._children.rend(); ++it) {
                if (Node* found = Hit(**it, p)) {
                    return found;
                }
            }
        }
        return node.raycastTarget && inside ? &node : nullptr;
    }

    void DrawNode(const Node& node, IRenderer& r) const {
        if (!node._enabledSeen || node._destroyed) {
            return;
        }
        node.Draw(r);
        if (node._children.empty()) {
            return;
        }
        // The clip starts after the node's own Draw and covers only its children; the push and the
        // pop are paired under the same condition.
        if (node.clipChildren) {
            r.PushClip(node.WorldRect());
        }
        for (const auto& child : node._children) {
            DrawNode(*child, r);
        }
        if (node.clipChildren) {
            r.PopClip();
        }
    }
};

World::World() : _impl(std::make_unique<Impl>(*this)) {
    _impl->persistent = std::make_unique<Node>("DontDestroyOnLoad");
    _impl->scene = std::make_unique<Node>("");
    NodeAttached(*_impl->persistent);
    NodeAttached(*_impl->scene);
    RefreshSubtree(*_impl->persistent);
    RefreshSubtree(*_impl->scene);
}

World::~World() {
    Impl& m = *_impl;
    // Routines go first, then the flag keeps the hooks below from starting new ones through
    // StartOwnedRoutine.
    m.scheduler.Clear();
    m.tearingDown = true;
    // Every created object gets its OnDisable/OnDestroy, as at quitting.
    m.RunDestroyHooks(*m.scene);
    m.RunDestroyHooks(*m.persistent);
    // Scheduler() stays reachable from the hooks, so whatever they started on it directly is
    // cleared too.
    m.scheduler.Clear();
    m.focus = nullptr;
    m.pressNode = nullptr;
    m.dragNode = nullptr;
    m.pressHit = nullptr;
    // The trees are freed while _impl is still whole, because NodeFreed works on its members.
    m.scene.reset();
    m.persistent.reset();
}

// --- scenes

void World::RegisterScene(std::string name, std::function<void(Node& root)> build) {
    _impl->scenes[std::move(name)] = std::move(build);
}

void World::LoadScene(const std::string& name) {
    Impl& m = *_impl;
    if (!m.scenes.contains(name)) {
        Log::Error("LoadScene: scene '" + name + "' is not registered");
        return;
    }
    // Only the first scene loads on the spot, and only outside a Step or a hook. Other requests
    // wait for the end of the current or next Step, where no node is in the middle of a call.
    if (!m.inStep && m.callDepth == 0 && !m.switching && m.sceneName.empty()) {
        m.pendingScene.reset();
        m.SwitchScene(name);
        m.RemoveDestroyed();
        return;
    }
    m.pendingScene = name;
}

const std::string& World::SceneName() const {
    return _impl->sceneName;
}

Node& World::SceneRoot() {
    return *_impl->scene;
}

const Node& World::SceneRoot() const {
    return *_impl->scene;
}

Node& World::PersistentRoot() {
    return *_impl->persistent;
}

const Node& World::PersistentRoot() const {
    return *_impl->persistent;
}

void World::DontDestroyOnLoad(Node& node) {
    // A node already somewhere below the persistent root keeps its place instead of being moved
    // directly under it.
    for (const Node* n = &node; n != nullptr; n = n->Parent()) {
        if (n == _impl->persistent.get()) {
            return;
        }
    }
    node.SetParent(*_impl->persistent, true);
}

Node* World::Find(std::string_view path) const {
    if (Node* found = _impl->scene->Find(path)) {
        return found;
    }
    return _impl->persistent->Find(path);
}

// --- frames

void World::AddPreFrameHook(std::function<void()> hook) {
    if (hook) {
        _impl->hooks.push_back(std::move(hook));
    }
}

void World::AddPostFrameHook(std::function<void()> hook) {
    if (hook) {
        _impl->postHooks.push_back(std::move(hook));
    }
}

void World::Step(float dt) {
    Impl& m = *_impl;
    if (m.inStep) {
        Log::Error("World.Step: called inside a Step; ignored");
        return;
    }
    m.inStep = true;
    ++m.frame;
    m.unscaledDeltaTime = dt;
    // With dt 0.02 and timeScale 0.5 the game advances 0.01. At timeScale 0 game time stands
    // still, while frames and the unscaled delta go on.
    m.deltaTime = dt * timeScale;
    m.time += static_cast<double>(m.deltaTime);

    // A hook may add another, which then runs in this same loop. Adding at the end of a deque
    // leaves the running function in place, where a vector could move it.
    for (size_t i = 0; i < m.hooks.size(); ++i) {
        m.Guard(nullptr, "pre-frame hook", [&] { m.hooks[i](); });
    }
    m.DispatchInput();

    std::vector<Node*>& nodes = m.walk;
    // Collected once, after input, for both passes below. Nodes enabled by input start this frame;
    // nodes first enabled during the passes wait for the next one.
    m.CollectAllEnabled(nodes);
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node* n = nodes[i];
        if (!n->_started && n->_enabledSeen && !n->_destroyed) {
            n->_started = true;
            m.Guard(n, "OnStart", [&] { n->OnStart(); });
        }
    }
    const float gameDt = m.deltaTime;
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node* n = nodes[i];
        // A listed node may have been hidden when its turn to start came and shown again since;
        // without _started it would get Update before OnStart.
        if (n->_started && n->_enabledSeen && !n->_destroyed) {
            m.Guard(n, "Update", [&] { n->Update(gameDt); });
        }
    }

    ++m.callDepth;
    m.scheduler.RunFrame();
    m.inEndOfFrame = true;
    m.scheduler.RunEndOfFrame();
    m.inEndOfFrame = false;
    --m.callDepth;

    m.RemoveDestroyed();
    if (m.pendingScene) {
        // The request is cleared before the switch, so a LoadScene made while the new scene is
        // built is kept for the next frame.
        const std::string name = *std::exchange(m.pendingScene, std::nullopt);
        m.SwitchScene(name);
        // Removes nodes that were destroyed while the new scene was being built and enabled.
        m.RemoveDestroyed();
    }

    // Removal and the scene switch may have freed nodes from the earlier list, so it is collected
    // anew.
    m.CollectAllEnabled(nodes);
    // Children are laid out before their parents, so a parent such as ScrollList reads child sizes
    // already settled in this pass.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        Node* n = *it;
        if (n->_enabledSeen && !n->_destroyed) {
            m.Guard(n, "OnLayout", [&] { n->OnLayout(); });
        }
    }
    nodes.clear();
    for (size_t i = 0; i < m.postHooks.size(); ++i) {
        m.Guard(nullptr, "post-frame hook", [&] { m.postHooks[i](); });
    }
    m.inStep = false;
}

float World::Time() const {
    return static_cast<float>(_impl->time);
}

double World::RealTime() const {
    return Clock::Get().RealSeconds();
}

float World::DeltaTime() const {
    return _impl->deltaTime;
}

float World::UnscaledDeltaTime() const {
    return _impl->unscaledDeltaTime;
}

uint64_t World::FrameCount() const {
    return _impl->frame;
}

bool World::InStep() const {
    return _impl->inStep;
}

// --- input

void World::PointerDown(Vec2 screen) {
    // Pointer and text events are only queued here; the next DispatchInput delivers them in the
    // order they came.
    _impl->input.push_back({EInput::Down, screen, {}});
}

void World::PointerMove(Vec2 screen) {
    _impl->input.push_back({EInput::Move, screen, {}});
}

void World::PointerUp(Vec2 screen) {
    _impl->input.push_back({EInput::Up, screen, {}});
}

void World::TextInput(const std::string& utf8) {
    _impl->input.push_back({EInput::Text, {}, utf8});
}

void World::Backspace() {
    _impl->input.push_back({EInput::Backspace, {}, {}});
}

void World::SubmitText() {
    _impl->input.push_back({EInput::Submit, {}, {}});
}

bool World::TextInputActive() const {
    return _impl->focus != nullptr;
}

Node* World::HitTest(Vec2 world) const {
    // Draw paints the persistent root after the scene, so its nodes lie on top and are tested
    // first.
    if (Node* found = _impl->Hit(*_impl->persistent, world)) {
        return found;
    }
    return _impl->Hit(*_impl->scene, world);
}

// --- camera

void World::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    _impl->screenSize = {static_cast<float>(width), static_cast<float>(height)};
    // The smaller ratio makes the whole reference area fit: a window twice its width and three
    // times its height gets scale 2.
    _impl->screenScale = std::min(static_cast<float>(width) / ReferenceWidth,
                                  static_cast<float>(height) / ReferenceHeight);
}

Vec2 World::ScreenSize() const {
    return _impl->screenSize;
}

Vec2 World::ScreenToWorld(Vec2 screen) const {
    const Vec2 half = _impl->screenSize * 0.5f;
    const float s = _impl->screenScale;
    // World coordinates start at the screen's centre with y up, while screen y runs down. At 800
    // by 600 and scale 1, the screen corner (0, 0) is world (-400, 300).
    return {(screen.x - half.x) / s, (half.y - screen.y) / s};
}

Vec2 World::WorldToScreen(Vec2 world) const {
    const Vec2 half = _impl->screenSize * 0.5f;
    const float s = _impl->screenScale;
    return {half.x + world.x * s, half.y - world.y * s};
}

float World::ScreenScale() const {
    return _impl->screenScale;
}

void World::Draw(IRenderer& renderer) const {
    _impl->DrawNode(*_impl->scene, renderer);
    _impl->DrawNode(*_impl->persistent, renderer);
}

// --- node bookkeeping

void World::NodeAttached(Node& node) {
    std::vector<Node*> nodes;
    CollectSubtree(node, nodes);
    for (Node* n : nodes) {
        n->_world = this;
        // Only the topmost destroyed nodes are listed; their entry covers what lies below. The
        // test for node itself comes first because a root has no parent to look at.
        if (n->_destroyed && (n == &node || !n->_parent->_destroyed)) {
            _impl->destroyed.push_back(n);
        }
    }
}

void World::RefreshSubtree(Node& node) {
    Impl& m = *_impl;
    if (m.tearingDown) {
        return;
    }
    std::vector<Node*> nodes;
    CollectSubtree(node, nodes);
    // Hiding first, children before parents.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        Node& n = **it;
        // The flag is cleared before the hook, so a refresh started from inside OnDisable does not
        // deliver it again.
        if (n._enabledSeen && !n._destroyed && !m.ShouldBeEnabled(n)) {
            n._enabledSeen = false;
            m.scheduler.StopOwned(n, true);
            m.Guard(&n, "OnDisable", [&] { n.OnDisable(); });
        }
    }
    // Then showing, parents before children.
    for (Node* p : nodes) {
        Node& n = *p;
        if (!m.ShouldBeEnabled(n)) {
            continue;
        }
        if (!n._created) {
            n._created = true;
            m.Guard(&n, "OnCreate", [&] { n.OnCreate(); });
        }
        // Asked again because OnCreate may itself have hidden or destroyed the node.
        if (!n._enabledSeen && m.ShouldBeEnabled(n)) {
            n._enabledSeen = true;
            m.Guard(&n, "OnEnable", [&] { n.OnEnable(); });
        }
    }
}

void World::NodeDestroyed(Node& node) {
    Impl& m = *_impl;
    std::vector<Node*> nodes;
    CollectSubtree(node, nodes);
    // Routines in the subtree stop at once, while OnDisable and OnDestroy wait for
    // RemoveDestroyed. Only the top node is listed.
    for (Node* n : nodes) {
        m.scheduler.StopOwned(*n, false);
    }
    // Drops only pointers to nodes already marked destroyed, so the marks have to be set before
    // this call.
    m.ForgetDestroyedPointers();
    m.destroyed.push_back(&node);
}

void World::NodeFreed(Node& node) {
    Impl& m = *_impl;
    if (!node._routines.empty()) {
        m.scheduler.StopOwned(node, false);
    }
    if (m.pressNode == &node) {
        m.pressNode = nullptr;
        m.eligibleForClick = false;
    }
    if (m.dragNode == &node) {
        m.dragNode = nullptr;
    }
    if (m.pressHit == &node) {
        m.pressHit = nullptr;
    }
    if (static_cast<Node*>(m.focus) == &node) {
        m.focus = nullptr;
    }
    if (node._destroyed) {
        // The entry is nulled, not erased, because RemoveDestroyed holds indexes into this list
        // while hooks run.
        std::replace(m.destroyed.begin(), m.destroyed.end(), &node, static_cast<Node*>(nullptr));
    }
}

RoutineId World::StartOwnedRoutine(Node& owner, Routine routine, bool keepWhenHidden) {
    Impl& m = *_impl;
    // During teardown the routine is not started and the caller gets id 0.
    if (m.tearingDown) {
        return 0;
    }
    // Raised so that a LoadScene called from within Start is deferred.
    ++m.callDepth;
    const RoutineId id = m.scheduler.Start(owner, std::move(routine), keepWhenHidden);
    --m.callDepth;
    return id;
}

RoutineScheduler& World::Scheduler() const {
    return _impl->scheduler;
}

void World::SetFocus(InputField* field) {
    _impl->focus = field;
}

InputField* World::Focus() const {
    return _impl->focus;
}

}  // namespace quox
