#pragma once
// Drawing without a window: the software renderer onto a memory surface, read back as an
// RgbaImage or written as a PNG. Needs no video driver; the headless runner's snapshots
// and the golden-image tests use it.

#include <functional>
#include <optional>
#include <string>

#include "platform/Renderer.h"
#include "platform/sdl/RgbaImage.h"
#include "platform/sdl/ScreenCamera.h"

namespace quox {

class World;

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
