#pragma once
// Drawing without a window: the software renderer onto a memory surface, read back as an
// RgbaImage or written as a PNG. Needs no video driver; the headless runner's snapshots
// and the golden-image tests use it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Renderer.h"
#include "platform/sdl/RgbaImage.h"
#include "platform/sdl/ScreenCamera.h"

namespace quox {

class World;

// A software-rendered picture kept from frame to frame, as a window's is: its sprite and
// text caches age with every frame drawn. Its pixels are in an SDL pixel format of 32 bits
// (by default ARGB8888, the format the software renderer blends fastest).
class OffscreenTarget {
public:
    // A width × height target; Valid() is false (and an error logged) when SDL cannot make it.
    OffscreenTarget(int width, int height, const std::string& fontPath = "",
                    uint32_t pixelFormat = 0);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool Valid() const;
    // One frame: cleared to background, then draw runs with the camera of the target's size.
    void Draw(const std::function<void(IRenderer&)>& draw, Color background = Color::Black());
    // The picture as RGBA.
    RgbaImage Read() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Runs draw onto a width × height picture cleared to background, with the camera of that
// size; fontPath empty = the font of the settings. None (and a logged error) when SDL
// cannot make the surface.
std::optional<RgbaImage> RenderDrawingToImage(const std::function<void(IRenderer&)>& draw,
                                              int width, int height,
                                              const std::string& fontPath = "",
                                              Color background = Color::Black());
// The world as it would show on a width × height screen (the world itself is not changed).
std::optional<RgbaImage> RenderToImage(const World& world, int width, int height,
                                       const std::string& fontPath = "");
// RenderToImage written to path as a PNG; false (and a logged error) on failure.
bool RenderToPng(const World& world, const std::string& path, int width = 720, int height = 1280);

}  // namespace quox
