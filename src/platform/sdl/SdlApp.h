#pragma once
// The desktop window: the 720 × 1280 layout in a resizable window (540 × 960 by default,
// aspect kept by the world's camera on the drawable size), the frame loop at the world's
// target frame rate (Step, then Draw), the mouse as pointer events, typed text and
// backspace for input fields, and quit on window close.

#include <memory>
#include <string>

#include "platform/Geometry.h"

namespace quox {

class World;

struct SdlAppOptions {
    std::string title = "Quox";
    int windowWidth = 540;
    int windowHeight = 960;
    int frames = 0;          // stop after this many frames; 0 = run until the window closes
    std::string screenshot;  // when set, the last frame is written there as a PNG
    std::string fontPath;    // empty = the font of the settings
};

enum class EPointerPhase { Down = 0, Move = 1, Up = 2 };

class SdlApp {
public:
    explicit SdlApp(SdlAppOptions options);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Opens the window and its renderer; false (and a logged error) when SDL cannot.
    bool Open();
    // Runs frames until the window closes, Quit is called or the frame count is reached.
    // Returns the process exit code: 0, or 1 when not open or the screenshot failed.
    int Run(World& world);
    // Asks the loop to stop after the current frame.
    void Quit();
    // Frames run so far.
    int FrameCount() const;

    // Queues a mouse event at a window position, as if the user made it (demos, tests).
    void PostPointer(EPointerPhase phase, Vec2 windowPixel);
    // Queues typed text, as if the user typed it.
    void PostText(const std::string& utf8);
    // Queues a press of the backspace key.
    void PostBackspace();
    // Resizes the window, as the user would by dragging its edge (demos, tests).
    void ResizeWindow(int width, int height);
    // The window's drawable size in pixels (zero before Open).
    Vec2 DrawableSize() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quox
