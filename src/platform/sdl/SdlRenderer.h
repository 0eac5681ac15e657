#pragma once
// The IRenderer of the SDL backend: world rectangles through a ScreenCamera onto an
// SDL_Renderer, sprites painted by a SpritePainter, text by a TextPainter, clips as a
// stack of pixel rectangles (each inside the one below it).
//
// Radial fills start at the top and run clockwise; horizontal fills grow from the left
// and vertical fills from the bottom. Rotation is counter-clockwise about the rectangle's
// centre, like the node's.

#include <vector>

#include "platform/Renderer.h"
#include "platform/sdl/ScreenCamera.h"
#include "platform/sdl/SpritePainter.h"
#include "platform/sdl/SurfaceFill.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace quox {

class SpritePainter;
class TextPainter;

class SdlRenderer final : public IRenderer {
public:
    // Draws onto renderer with the given painters (all borrowed).
    SdlRenderer(SDL_Renderer* renderer, SpritePainter& sprites, TextPainter& texts);

    void SetCamera(const ScreenCamera& camera) { _camera = camera; }
    const ScreenCamera& Camera() const { return _camera; }
    // The surface a software renderer draws onto (none for other renderers): plain
    // rectangles are then filled straight into its pixels.
    void SetTargetSurface(SDL_Surface* surface) { _surface = surface; }
    // Starts a frame: clears to background, drops any clip left over, ticks the caches.
    void BeginFrame(Color background = Color::Black());

    void DrawSprite(const SpriteDraw& d) override;
    void DrawText(const TextDraw& d) override;
    void PushClip(const Rect& r) override;
    // Ends the innermost clip (a pop without a push is logged and ignored).
    void PopClip() override;
    // Number of clips in force.
    size_t ClipDepth() const { return _clips.size(); }

private:
    void ApplyClip();
    bool ClippedAway() const {
        return !_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0);
    }
    // The clip in force on the target surface (the whole surface when none).
    PixelRect SurfaceClip() const;
    // The colour and blend mode of plain fills (no blending for an opaque colour).
    void SetDrawColor(Color c);
    void DrawPlain(const SpriteDraw& d, float x, float y, float w, float h);
    void DrawRadial(const SpriteDraw& d, SDL_Texture* texture, float x, float y, float w, float h);

    SDL_Renderer* _renderer;
    SpritePainter& _sprites;
    TextPainter& _texts;
    ScreenCamera _camera;
    SDL_Surface* _surface = nullptr;
    std::vector<PixelRect> _clips;
};

// Draws nothing: lists the named sprites a frame would draw, at the pixel sizes SdlRenderer
// draws them, and its texts, so that their pictures can be made beforehand
// (SpritePainter::Prepaint, TextPainter::Prepare).
class FrameNeedsRecorder final : public IRenderer {
public:
    explicit FrameNeedsRecorder(const ScreenCamera& camera) : _camera(camera) {}

    void DrawSprite(const SpriteDraw& d) override;
    void DrawText(const TextDraw& d) override { _texts.push_back(d); }
    void PushClip(const Rect&) override {}
    void PopClip() override {}
    const std::vector<SpriteNeed>& Sprites() const { return _sprites; }
    const std::vector<TextDraw>& Texts() const { return _texts; }

private:
    ScreenCamera _camera;
    std::vector<SpriteNeed> _sprites;
    std::vector<TextDraw> _texts;
};

}  // namespace quox
