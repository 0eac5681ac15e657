#pragma once
// The world: the loaded scene, the objects kept across scene switches, the frame loop,
// the routine scheduler, input dispatch and the camera that maps window pixels to the
// 720×1280 reference layout.
//
// One frame (Step): game time advances by dt * timeScale; the pre-frame hooks (HTTP poll,
// host callbacks, in order of registration); queued input; OnStart of enabled nodes not
// yet started; Update of every enabled, started node (tree order, persistent objects
// first); routines whose wait is over; end-of-frame routines; OnDisable/OnDestroy and
// removal of destroyed nodes; a pending scene switch; the layout pass (OnLayout); the
// post-frame hooks.
// Drawing is separate (Draw): the scene first, the persistent objects on top.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Geometry.h"
#include "platform/Node.h"

namespace quox {

class IRenderer;
class InputField;
class RoutineScheduler;

class World {
public:
    // Reference layout of the game: 720 × 1280.
    static constexpr float ReferenceWidth = 720;
    static constexpr float ReferenceHeight = 1280;

    World();
    // Runs OnDisable/OnDestroy of every created node (children first, the scene before the
    // persistent objects), as quitting does, then frees them: whatever hooks use must
    // outlive the world.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- scenes
    // Registers how a scene is built; build fills a fresh detached root, which then enters
    // the world whole (OnCreate/OnEnable parents first, every child already in place).
    void RegisterScene(std::string name, std::function<void(Node& root)> build);
    // Replaces the current scene at the end of this frame, or of the next Step when no frame
    // runs; at once only while no scene was loaded yet and no frame or hook runs. The old
    // scene's nodes get OnDisable/OnDestroy; persistent objects stay. An unknown name is
    // an error line and changes nothing.
    void LoadScene(const std::string& name);
    // The loaded scene's name ("" before the first load).
    const std::string& SceneName() const;
    // The current scene's root node (named like the scene).
    Node& SceneRoot();
    const Node& SceneRoot() const;
    // Objects that survive scene switches live under this root (never re-created).
    Node& PersistentRoot();
    const Node& PersistentRoot() const;
    // Moves node under the persistent root, keeping its world position.
    void DontDestroyOnLoad(Node& node);
    // A path of names (Node::Find) searched below the scene root, then the persistent root.
    Node* Find(std::string_view path) const;

    // --- frames
    // Adds a hook run at the start of every Step.
    void AddPreFrameHook(std::function<void()> hook);
    // Adds a hook run at the end of every Step, after the layout pass (work gathered over
    // the frame, such as one save for many changes).
    void AddPostFrameHook(std::function<void()> hook);
    // Runs one frame of dt real seconds (see the order above). Refused inside a Step.
    void Step(float dt);
    float Time() const;               // game seconds since start (sum of scaled dt)
    double RealTime() const;          // RealSeconds() of the installed clock
    float DeltaTime() const;          // game dt of the current frame (dt * timeScale)
    float UnscaledDeltaTime() const;  // dt given to the current Step
    uint64_t FrameCount() const;      // Steps begun so far
    bool InStep() const;              // true while a Step runs
    float timeScale = 1;              // game time runs at dt * timeScale
    int targetFrameRate = 60;
    bool multiTouchEnabled = true;

    // --- input (window pixels, origin top left); queued in order, dispatched at the next Step
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    // Text typed while an input field has the focus, and backspace.
    void TextInput(const std::string& utf8);
    void Backspace();
    // Ends the focused input field's edit (the Return key).
    void SubmitText();
    // True while an input field has the focus (the backend then collects typed text).
    bool TextInputActive() const;
    // Topmost enabled node with raycastTarget whose WorldRect holds the world point, honouring
    // clipChildren, or none.
    Node* HitTest(Vec2 world) const;
    // Distance in world units the pointer moves from the press before a drag begins.
    float dragThreshold = 8;

    // --- camera
    // The window size in pixels; the reference layout is scaled to fit, aspect kept.
    void SetScreenSize(int width, int height);
    Vec2 ScreenSize() const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    // Pixels per reference unit.
    float ScreenScale() const;

    // Draws the enabled nodes in tree order: the scene, then the persistent objects.
    void Draw(IRenderer& renderer) const;

private:
    friend class Node;
    friend class InputField;
    struct Impl;
    // Delivers OnCreate/OnEnable/OnDisable to node's subtree after a change of activity.
    void RefreshSubtree(Node& node);
    // Node::Destroy: stops the subtree's routines and queues its removal.
    void NodeDestroyed(Node& node);
    // ~Node of a node of this world: forgets every pointer to it.
    void NodeFreed(Node& node);
    // A node (subtree) entered this world.
    void NodeAttached(Node& node);
    // Node::StartRoutine / Invoke after their checks.
    RoutineId StartOwnedRoutine(Node& owner, Routine routine, bool keepWhenHidden);
    RoutineScheduler& Scheduler() const;
    // Input field focus, for InputField.
    void SetFocus(InputField* field);
    InputField* Focus() const;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quox
