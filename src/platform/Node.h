#pragma once
// The scene graph. A Node has a name, a tag, an active flag, a local transform (position
// relative to the parent's centre, scale, rotation in degrees, size) and ordered children
// whose order is their draw order. Hooks follow the engine model the game is written for:
//
//   OnCreate   once, when the node is first active in the hierarchy inside a world (so a
//              subtree attached or a scene built later gets it at attach, parents before
//              children; an inactive template never gets it until it is shown)
//   OnEnable   right after OnCreate and whenever it becomes active in the hierarchy again
//   OnDisable  whenever it stops being active in the hierarchy (children before parents);
//              its routines stop then, except Invoke calls
//   OnStart    once, in the first Step that finds it enabled, before its first Update
//              (a node created during a frame's updates starts in the next Step)
//   Update     every Step while enabled and started, in tree order, with scaled dt
//   OnDestroy  once, for a created node, at the end of the frame it was destroyed in
//              (after its OnDisable; children before parents)
//
// An exception escaping a hook run by the world is logged as an error line; the frame goes on.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Routine.h"

namespace quox {

class World;
class IRenderer;
class Node;

// A pointer event. target is the topmost node under the pointer that takes touches (none
// when the pointer is over nothing), with its tag and name copied for convenience.
struct PointerEvent {
    Vec2 screen;      // window pixels, origin top left
    Vec2 world;       // reference layout units, origin at the screen centre, y up
    Vec2 delta;       // world movement since the previous event of this press
    Vec2 pressWorld;  // world point where the press began
    Node* target = nullptr;
    std::string targetTag;
    std::string targetName;
};

// Selects the copy constructor that Clone uses (properties only).
struct CloneTag {
    explicit CloneTag() = default;
};

class Node {
public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }

    // --- show / hide
    bool ActiveSelf() const { return _active; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // --- transform
    Vec2 position;       // local, relative to the parent's centre
    Vec2 scale{1, 1};    // local
    float rotation = 0;  // degrees, counter-clockwise
    Vec2 size;           // width and height in local units
    // Parent chain: world = parentWorld + parentWorldScale * rotate(parentWorldRotation, local).
    Vec2 WorldPosition() const;
    // Sets position so that WorldPosition() becomes world.
    void SetWorldPosition(Vec2 world);
    // Product of the scales up the parent chain.
    Vec2 WorldScale() const;
    // Sum of the rotations up the parent chain, degrees.
    float WorldRotation() const;
    // The node's rectangle in world units: centre WorldPosition(), size * |WorldScale()|
    // (rotation ignored).
    Rect WorldRect() const;

    // --- tree
    Node* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    // Appends a child (drawn last, on top) and returns it. In a world the child's subtree
    // gets its OnCreate/OnEnable now; under a destroyed node it is destroyed too.
    Node& AddChild(std::unique_ptr<Node> child);
    template <class T, class... Args>
    T& Add(Args&&... args) {
        return static_cast<T&>(AddChild(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Moves this node (last among its new siblings) under another parent, keeping its world
    // position when keepWorld. Refused with an error line for a root, a destroyed node, a
    // parent inside this subtree, or a parent outside this node's world.
    void SetParent(Node& parent, bool keepWorld = false);
    // Position among the siblings (0 = drawn first); 0 for a root.
    int SiblingIndex() const;
    // Moves among the siblings, index clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child of that name, or none (destroyed nodes are skipped by every Find).
    Node* FindChild(std::string_view name) const;
    // First descendant of that name, depth first in child order (inactive ones included),
    // or none.
    Node* FindDescendant(std::string_view name) const;
    // Path of names "a/b/c": each segment is the first descendant of that name below the
    // previous one (empty segments are skipped). None when a segment is not found or the
    // path is empty.
    Node* Find(std::string_view path) const;
    template <class T>
    T* FindAs(std::string_view path) const {
        return dynamic_cast<T*>(Find(path));
    }

    // --- lifetime
    // Marks the node and its subtree for destruction: their routines stop now, nothing of
    // them updates, draws or takes touches any more; at the end of the frame (of the next
    // Step when called outside one) OnDisable and OnDestroy run, children first, and the
    // subtree is freed.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }
    World* GetWorld() const { return _world; }

    // --- copies
    // A deep copy of this node and its subtree, same names, not yet in any world. Widgets
    // copy their properties; click listeners and routines are not copied.
    std::unique_ptr<Node> Clone() const;
    // Copies tmpl under parent, named tmpl's name + "(Clone)", active like the template.
    // A class without its own CloneSelf is copied as its nearest base that has one (an error
    // line says so).
    static Node& Instantiate(const Node& tmpl, Node& parent);
    template <class T>
    static T& Instantiate(const T& tmpl, Node& parent) {
        return static_cast<T&>(Instantiate(static_cast<const Node&>(tmpl), parent));
    }

    // --- touches
    // Takes touches: hit tests find it. A touch found on a node is handled by the nearest
    // node up from it (itself first) that handles that kind of event: presses by one with
    // onPointerDown/onPointerUp (or a widget that takes presses), drags by one with
    // onBeginDrag/onDrag/onEndDrag (or a widget that scrolls or slides).
    bool raycastTarget = false;
    // Limits the drawing and the hit tests of the children to this node's WorldRect.
    bool clipChildren = false;
    // Pointer hooks. Down and up go to the press handler; when the pointer moves further
    // than World::dragThreshold, a drag begins on the drag handler (a different press
    // handler then gets its up at once and no click), and drag and end-drag go there.
    // Every event's target is the node under the pointer now, except begin-drag's: the
    // node touched at the press.
    std::function<void(const PointerEvent&)> onPointerDown;
    std::function<void(const PointerEvent&)> onPointerUp;
    std::function<void(const PointerEvent&)> onBeginDrag;
    std::function<void(const PointerEvent&)> onDrag;
    std::function<void(const PointerEvent&)> onEndDrag;

    // --- routines (see Routine.h: stopped when the node is destroyed or hidden)
    // Starts routine on this node (OnCreate and OnEnable may); runs it up to its first
    // wait. 0 (and an error line, the routine not run) when the node is not active in the
    // hierarchy of a world, or destroyed.
    RoutineId StartRoutine(Routine routine);
    // Stops one routine of this node (no effect for an unknown or finished id).
    void StopRoutine(RoutineId id);
    // Stops every routine of this node, Invoke calls included.
    void StopAllRoutines();
    // Calls action after seconds of game time, a routine of this node that survives hiding
    // (not destroying). 0 when the node is not in a world or is destroyed.
    RoutineId Invoke(std::function<void()> action, float seconds);
    // True while the routine runs or waits.
    bool IsRoutineRunning(RoutineId id) const;

    // Draws this node only (children are drawn by the world). Widgets override.
    virtual void Draw(IRenderer& renderer) const;

    // Copy of properties only, for Clone: no parent, children, listeners or routines.
    Node(const Node& other, CloneTag);

protected:
    // Each class that adds state overrides this with
    // `return std::make_unique<T>(*this, CloneTag{});`.
    virtual std::unique_ptr<Node> CloneSelf() const;
    // Runs on the copy after its subtree is cloned, to rebind pointers to children by name.
    virtual void OnCloned() {}

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnDestroy() {}
    // Runs at the end of every Step for enabled nodes, children before parents: layouts
    // place their children here.
    virtual void OnLayout() {}

    // Pointer handling (see raycastTarget). The defaults call the listeners; a widget that
    // overrides them overrides TakesPress/TakesDrag too.
    virtual bool TakesPress() const { return onPointerDown || onPointerUp; }
    virtual bool TakesDrag() const { return onBeginDrag || onDrag || onEndDrag; }
    virtual void OnPointerDown(const PointerEvent& e);
    virtual void OnPointerUp(const PointerEvent& e);
    // Down and up both on this press handler, no drag in between.
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
    virtual void OnBeginDrag(const PointerEvent& e);
    virtual void OnDrag(const PointerEvent& e);
    virtual void OnEndDrag(const PointerEvent& e);

private:
    friend class World;
    friend class RoutineScheduler;
    std::string _name;
    std::string _tag;
    bool _active = true;
    bool _destroyed = false;
    bool _destroyHooksDone = false;
    bool _created = false;
    bool _started = false;
    bool _enabledSeen = false;  // last OnEnable/OnDisable state delivered
    Node* _parent = nullptr;
    World* _world = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<RoutineId> _routines;
};

}  // namespace quox
