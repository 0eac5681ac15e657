#pragma once
// The world: the loaded scene, the objects kept across scene switches, the frame loop,
// the routine scheduler, input dispatch and the camera that maps window pixels to the
// 720×1280 reference layout.
//
// One frame (Step): the pre-frame hooks (HTTP poll, host callbacks, in that order of
// registration), queued pointer input, OnStart of nodes not yet started, Update of every
// active node (tree order), routines whose wait is over, end-of-frame routines, removal
// of destroyed nodes, then a pending scene switch. Drawing is separate (Draw).

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/Node.h"

namespace quox {

class IRenderer;

class World {
public:
    // Reference layout of the game: 720 × 1280.
    static constexpr float ReferenceWidth = 720;
    static constexpr float ReferenceHeight = 1280;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- scenes
    // Registers how a scene is built; build fills the fresh scene root.
    void RegisterScene(std::string name, std::function<void(Node& root)> build);
    // Replaces the current scene at the end of this frame (at once when no frame runs).
    void LoadScene(const std::string& name);
    const std::string& SceneName() const;
    // The current scene's root node (named like the scene).
    Node& SceneRoot();
    // Objects that survive scene switches live under this root.
    Node& PersistentRoot();
    // Moves node under the persistent root (keeps it across scene switches).
    void DontDestroyOnLoad(Node& node);

    // --- frames
    void AddPreFrameHook(std::function<void()> hook);
    void Step(float dt);
    float Time() const;          // game seconds since start
    double RealTime() const;     // real seconds from the installed clock
    float DeltaTime() const;     // dt of the current frame
    uint64_t FrameCount() const;
    float timeScale = 1;         // game time runs at dt * timeScale
    int targetFrameRate = 60;
    bool multiTouchEnabled = true;

    // --- input (window pixels, origin top left); dispatched at the next Step
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    // Text typed while an input field has the focus, and backspace.
    void TextInput(const std::string& utf8);
    void Backspace();
    // Topmost active node that takes touches at a world point, or none.
    Node* HitTest(Vec2 world) const;

    // --- camera
    // The window size in pixels; the reference layout is scaled to fit, aspect kept.
    void SetScreenSize(int width, int height);
    Vec2 ScreenSize() const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    // Pixels per reference unit.
    float ScreenScale() const;

    // Draws the persistent objects and the scene, in tree order.
    void Draw(IRenderer& renderer) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    friend class Node;
};

}  // namespace quox
