/*
 * Implements a tree in which each parent owns its children and each child keeps a plain pointer
 * back. World transforms are not cached but folded from the parent chain on request. Structural
 * changes update the links and flags first and then tell the World, which is left to run hooks and
 * routines. Nodes also work without a World: they can be built, cloned and searched, and join one
 * when attached under a node that has it.
 */
#include "platform/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <typeinfo>

#include "platform/Log.h"
#include "platform/RoutineScheduler.h"
#include "platform/World.h"

namespace quox {

namespace {

struct Transform {
    Vec2 position;
    Vec2 scale{1, 1};
    float rotation = 0;
};

// The world transform of node, folded from its root down.
Transform WorldTransformOf(const Node& node) {
    const Node* chain[64];
    int depth = 0;
    for (const Node* n = &node; n != nullptr && depth < 64; n = n->Parent()) {
        chain[depth++] = n;
    }
    Transform t;
    t.position = chain[depth - 1]->position;
    t.scale = chain[depth - 1]->scale;
    t.rotation = chain[depth - 1]->rotation;
    for (int i = depth - 2; i >= 0; --i) {
        const Node& n = *chain[i];
        t.position = t.position + (n.position * t.scale).Rotated(t.rotation);
        t.scale = t.scale * n.scale;
        t.rotation += n.rotation;
    }
    return t;
}

// A parent scaled to zero on an axis has no inverse there; 0 keeps infinities and NaN out of the
// local transform.
float SafeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}

// Both parameters are taken by value so that the coroutine frame owns them during the wait, after
// the caller's arguments are gone.
Routine DelayedCall(std::function<void()> action, float seconds) {
    co_await WaitSeconds{seconds};
    if (action) {
        action();
    }
}

}  // namespace

Node::Node(std::string name) : _name(std::move(name)) {}

// Everything not listed keeps its default, so a copy of a created, started or even destroyed node
// begins as a fresh one with no world and its own lifecycle ahead.
Node::Node(const Node& other, CloneTag)
    : position(other.position),
      scale(other.scale),
      rotation(other.rotation),
      size(other.size),
      raycastTarget(other.raycastTarget),
      clipChildren(other.clipChildren),
      _name(other._name),
      _tag(other._tag),
      _active(other._active) {}

Node::~Node() {
    if (_world != nullptr) {
        _world->NodeFreed(*this);
    }
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n != nullptr; n = n->_parent) {
        if (!n->_active) {
            return false;
        }
    }
    return true;
}

void Node::SetActive(bool active) {
    if (_active == active) {
        return;
    }
    // The flag must change before the refresh, which has to see the new state.
    _active = active;
    if (_world != nullptr) {
        _world->RefreshSubtree(*this);
    }
}

Vec2 Node::WorldPosition() const {
    return WorldTransformOf(*this).position;
}

void Node::SetWorldPosition(Vec2 world) {
    if (_parent == nullptr) {
        position = world;
        return;
    }
    // Undoes the fold in reverse order: subtract the parent's position, rotate back, then divide
    // by its scale.
    const Transform p = WorldTransformOf(*_parent);
    const Vec2 local = (world - p.position).Rotated(-p.rotation);
    position = {SafeDivide(local.x, p.scale.x), SafeDivide(local.y, p.scale.y)};
}

Vec2 Node::WorldScale() const {
    return WorldTransformOf(*this).scale;
}

float Node::WorldRotation() const {
    return WorldTransformOf(*this).rotation;
}

Rect Node::WorldRect() const {
    const Transform t = WorldTransformOf(*this);
    // A mirrored node has a negative scale; the absolute value keeps its width and height
    // positive.
    return {t.position, {size.x * std::fabs(t.scale.x), size.y * std::fabs(t.scale.y)}};
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    assert(child != nullptr && child->_parent == nullptr);
    Node& added = *child;
    added._parent = this;
    _children.push_back(std::move(child));
    if (_world != nullptr) {
        _world->NodeAttached(added);
    }
    // A destroyed parent passes its state on instead of having the new child refreshed. The parent
    // link is already set here, so Destroy does not mistake the child for a world root.
    if (_destroyed) {
        added.Destroy();
    } else if (_world != nullptr) {
        _world->RefreshSubtree(added);
    }
    return added;
}

void Node::SetParent(Node& parent, bool keepWorld) {
    if (&parent == _parent) {
        return;
    }
    if (_parent == nullptr) {
        Log::Error("SetParent: '" + _name + "' is a root; add it with AddChild");
        return;
    }
    if (_destroyed) {
        Log::Error("SetParent: '" + _name + "' is destroyed");
        return;
    }
    // The walk starts at the new parent itself, so it also refuses parenting a node to itself.
    // Without it the subtree would form a cycle that owns itself and has no root.
    for (const Node* p = &parent; p != nullptr; p = p->_parent) {
        if (p == this) {
            Log::Error("SetParent: '" + parent._name + "' is inside '" + _name + "'");
            return;
        }
    }
    // Only leaving is refused: a node without a world may move into one.
    if (_world != nullptr && parent._world != _world) {
        Log::Error("SetParent: '" + _name + "' cannot leave its world");
        return;
    }
    // Must be read before relinking, since the fold follows _parent.
    const Transform before = WorldTransformOf(*this);
    auto& siblings = _parent->_children;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
    // Ownership is moved out first, so erase drops an empty pointer; erasing the full one would
    // delete this node in the middle of its own method.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    _parent = &parent;
    parent._children.push_back(std::move(self));
    // Scale and rotation are preserved along with position. A node at world (100, 0) under an
    // unrotated parent at (40, 0) with scale 2 gets local (30, 0). This comes before the world is
    // notified, so the transform is already final by then.
    if (keepWorld) {
        const Transform p = WorldTransformOf(parent);
        const Vec2 local = (before.position - p.position).Rotated(-p.rotation);
        position = {SafeDivide(local.x, p.scale.x), SafeDivide(local.y, p.scale.y)};
        scale = {SafeDivide(before.scale.x, p.scale.x), SafeDivide(before.scale.y, p.scale.y)};
        rotation = before.rotation - p.rotation;
    }
    if (_world == nullptr && parent._world != nullptr) {
        parent._world->NodeAttached(*this);
    }
    if (parent._destroyed) {
        Destroy();
    } else if (_world != nullptr) {
        _world->RefreshSubtree(*this);
    }
}

int Node::SiblingIndex() const {
    if (_parent == nullptr) {
        return 0;
    }
    const auto& siblings = _parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (_parent == nullptr) {
        return;
    }
    auto& siblings = _parent->_children;
    const int last = static_cast<int>(siblings.size()) - 1;
    // The node is in the list itself, so last is at least 0 and the clamp range is valid.
    const int target = std::clamp(index, 0, last);
    const int current = SiblingIndex();
    if (target == current) {
        return;
    }
    const auto from = siblings.begin() + current;
    const auto to = siblings.begin() + target;
    // Rotating shifts only the siblings between the two places and keeps their order. In A B C D,
    // moving D to 1 gives A D B C, and moving A to 2 gives B C A D.
    if (target < current) {
        std::rotate(to, from, from + 1);
    } else {
        std::rotate(from, from + 1, to + 1);
    }
}

void Node::SetAsLastSibling() {
    if (_parent != nullptr) {
        SetSiblingIndex(static_cast<int>(_parent->_children.size()) - 1);
    }
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& child : _children) {
        if (!child->_destroyed && child->_name == name) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::FindDescendant(std::string_view name) const {
    for (const auto& child : _children) {
        // Skips the whole subtree, not just the destroyed node.
        if (child->_destroyed) {
            continue;
        }
        if (child->_name == name) {
            return child.get();
        }
        if (Node* found = child->FindDescendant(name)) {
            return found;
        }
    }
    return nullptr;
}

// Each segment commits to its first match without backtracking: "a/b" gives null when the first a
// has no b below it, even if a later a does.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    bool any = false;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (segment.empty()) {
            continue;
        }
        any = true;
        current = current->FindDescendant(segment);
        if (current == nullptr) {
            return nullptr;
        }
    }
    // A path of slashes alone, such as "//", leaves any false and gives null rather than this
    // node.
    return any ? const_cast<Node*>(current) : nullptr;
}

void Node::Destroy() {
    if (_destroyed) {
        return;
    }
    if (_world != nullptr && _parent == nullptr) {
        Log::Error("Destroy: the world root '" + _name + "' cannot be destroyed");
        return;
    }
    // Marks the whole subtree before the world hears of it, using an explicit stack instead of
    // recursion. Nothing is freed here, so pointers to these nodes remain valid on return.
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->_destroyed = true;
        for (const auto& child : n->_children) {
            stack.push_back(child.get());
        }
    }
    if (_world != nullptr) {
        _world->NodeDestroyed(*this);
    }
}

std::unique_ptr<Node> Node::Clone() const {
    std::unique_ptr<Node> copy = CloneSelf();
    const Node& made = *copy;
    // A class that inherits CloneSelf yields an object of its base type. That is logged, but the
    // copy is still returned.
    if (typeid(made) != typeid(*this)) {
        Log::Error("Clone: '" + _name + "' has no CloneSelf of its own and was copied as " +
                   "its base class");
    }
    // Children are linked directly, as the copy has no world to notify. Each child's OnCloned has
    // run by the time its parent's does.
    for (const auto& child : _children) {
        if (!child->_destroyed) {
            std::unique_ptr<Node> c = child->Clone();
            c->_parent = copy.get();
            copy->_children.push_back(std::move(c));
        }
    }
    copy->OnCloned();
    return copy;
}

Node& Node::Instantiate(const Node& tmpl, Node& parent) {
    std::unique_ptr<Node> copy = tmpl.Clone();
    // Renamed before attaching, so hooks run on attach see the final name.
    copy->SetName(tmpl.Name() + "(Clone)");
    return parent.AddChild(std::move(copy));
}

std::unique_ptr<Node> Node::CloneSelf() const {
    return std::make_unique<Node>(*this, CloneTag{});
}

RoutineId Node::StartRoutine(Routine routine) {
    if (_world == nullptr || _destroyed || !ActiveInHierarchy()) {
        Log::Error("StartRoutine: '" + _name + "' is not active in a world; routine not started");
        return 0;
    }
    return _world->StartOwnedRoutine(*this, std::move(routine), false);
}

void Node::StopRoutine(RoutineId id) {
    // Checking this node's own list first keeps it from stopping a routine that belongs to another
    // node.
    if (_world != nullptr && std::find(_routines.begin(), _routines.end(), id) != _routines.end()) {
        _world->Scheduler().Stop(id);
    }
}

void Node::StopAllRoutines() {
    if (_world != nullptr) {
        _world->Scheduler().StopOwned(*this, false);
    }
}

RoutineId Node::Invoke(std::function<void()> action, float seconds) {
    // Unlike StartRoutine, being hidden is no obstacle here; the true passed below sets the call
    // apart from ordinary routines.
    if (_world == nullptr || _destroyed) {
        Log::Error("Invoke: '" + _name + "' is not in a world; call dropped");
        return 0;
    }
    return _world->StartOwnedRoutine(*this, DelayedCall(std::move(action), seconds), true);
}

bool Node::IsRoutineRunning(RoutineId id) const {
    return _world != nullptr &&
           std::find(_routines.begin(), _routines.end(), id) != _routines.end() &&
           _world->Scheduler().IsRunning(id);
}

void Node::Draw(IRenderer&) const {}

void Node::OnPointerDown(const PointerEvent& e) {
    // Calls a local copy, because the handler may replace or clear the hook while it runs, which
    // would destroy the function being executed. The other pointer hooks below do the same.
    if (auto f = onPointerDown) {
        f(e);
    }
}

void Node::OnPointerUp(const PointerEvent& e) {
    if (auto f = onPointerUp) {
        f(e);
    }
}

void Node::OnBeginDrag(const PointerEvent& e) {
    if (auto f = onBeginDrag) {
        f(e);
    }
}

void Node::OnDrag(const PointerEvent& e) {
    if (auto f = onDrag) {
        f(e);
    }
}

void Node::OnEndDrag(const PointerEvent& e) {
    if (auto f = onEndDrag) {
        f(e);
    }
}

}  // namespace quox
