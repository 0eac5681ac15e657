#pragma once
// The scene graph. A Node has a name, a tag, an active flag, a local transform (position
// relative to the parent's centre, scale, rotation in degrees, size) and ordered children
// whose order is their draw order. Hooks follow the engine model the game is written for:
// OnCreate once when the node enters a world, OnEnable/OnDisable as it shows and hides,
// OnStart once before its first Update, Update every frame while active, OnDestroy once.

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

// A pointer event. target is the topmost node under the pointer that takes touches (none
// when the pointer is over nothing), with its tag and name copied for convenience.
struct PointerEvent {
    Vec2 screen;  // window pixels, origin top left
    Vec2 world;   // reference layout units, origin at the screen centre, y up
    Node* target = nullptr;
    std::string targetTag;
    std::string targetName;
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
    Vec2 position;     // local, relative to the parent's centre
    Vec2 scale{1, 1};  // local
    float rotation = 0;  // degrees, counter-clockwise
    Vec2 size;         // width and height in local units
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 world);
    Vec2 WorldScale() const;
    // The node's rectangle in world units (rotation ignored).
    Rect WorldRect() const;

    // --- tree
    Node* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    // Appends a child (drawn last, on top) and returns it.
    Node& AddChild(std::unique_ptr<Node> child);
    template <class T, class... Args>
    T& Add(Args&&... args) {
        return static_cast<T&>(AddChild(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Moves this node under another parent, keeping its world position when keepWorld.
    void SetParent(Node& parent, bool keepWorld = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child of that name, or none.
    Node* FindChild(std::string_view name) const;
    // First descendant of that name, depth first in child order, or none.
    Node* FindDescendant(std::string_view name) const;
    // Path of names "a/b/c": each segment is the first descendant of that name below the
    // previous one. None when a segment is not found.
    Node* Find(std::string_view path) const;
    template <class T>
    T* FindAs(std::string_view path) const {
        return dynamic_cast<T*>(Find(path));
    }

    // --- lifetime
    // Marks the node (and its subtree) for destruction: its routines stop now, OnDestroy
    // runs and the node is removed at the end of the frame.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }
    World* GetWorld() const { return _world; }

    // --- copies
    // A deep copy of this node and its subtree, same names, not yet in any world. Widgets
    // copy their properties; click listeners and routines are not copied.
    std::unique_ptr<Node> Clone() const;
    // Copies tmpl under parent, named tmpl's name + "(Clone)", active like the template.
    static Node& Instantiate(const Node& tmpl, Node& parent);
    template <class T>
    static T& Instantiate(const T& tmpl, Node& parent) {
        return static_cast<T&>(Instantiate(static_cast<const Node&>(tmpl), parent));
    }

    // --- touches
    bool raycastTarget = false;  // takes touches: hit tests find it
    // Pointer hooks; drag and up go to the node that took the down.
    std::function<void(const PointerEvent&)> onPointerDown;
    std::function<void(const PointerEvent&)> onDrag;
    std::function<void(const PointerEvent&)> onPointerUp;

    // --- routines (stopped when the node is destroyed)
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls action after seconds of game time (a routine of this node).
    RoutineId Invoke(std::function<void()> action, float seconds);

    // Draws this node only (children are drawn by the world). Widgets override.
    virtual void Draw(IRenderer& renderer) const;

protected:
    // Copy of properties only, for Clone: no parent, children, listeners or routines.
    Node(const Node& other, int /*cloneTag*/);
    // Each class that adds state overrides this with `return std::make_unique<T>(*this, 0);`.
    virtual std::unique_ptr<Node> CloneSelf() const;
    // Runs on the copy after its subtree is cloned, to rebind pointers to children by name.
    virtual void OnCloned() {}

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnDestroy() {}

private:
    friend class World;
    std::string _name;
    std::string _tag;
    bool _active = true;
    bool _destroyed = false;
    bool _created = false;
    bool _started = false;
    bool _enabledSeen = false;  // last OnEnable/OnDisable state delivered
    Node* _parent = nullptr;
    World* _world = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<RoutineId> _routines;
};

}  // namespace quox
