/*
 * Draws one frame of sprites, plain rectangles, radial fills and text through an SDL renderer.
 * BeginFrame resets the clip stack and clears the target; after that, each draw maps its rectangle
 * to pixels with the camera. DrawSprite settles colour and fill first, then copies a texture, or
 * hands over to DrawPlain when there is no sprite name and to DrawRadial for a pie-shaped fill.
 * Plain fills try to write straight into the surface when there is one and fall back to SDL. The
 * clip stack is shared by both routes, so it holds pixel rectangles that are already intersected.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Log.h"
#include "platform/sdl/SpritePainter.h"
#include "platform/sdl/TextPainter.h"

namespace quox {

namespace {

// The weights add up to 1, so the result stays within 0..255: pure red gives 0.299 × 255, rounded
// to 76. Alpha is kept.
Color GreyOf(Color c) {
    auto g = static_cast<uint8_t>(std::lround(0.299f * c.r + 0.587f * c.g + 0.114f * c.b));
    return {g, g, g, c.a};
}

// A point on the boundary of the square [-1, 1]² in the direction of angle degrees
// (0 = up, clockwise on screen), in y-up coordinates.
Vec2 SquareEdge(float degrees) {
    float a = degrees * std::numbers::pi_v<float> / 180;
    Vec2 dir{std::sin(a), std::cos(a)};
    // Dividing by the larger component pushes the unit vector out to the square: 45 degrees gives
    // (1, 1), 90 gives (1, 0). Sine and cosine are never both zero, so m cannot be zero.
    float m = std::max(std::abs(dir.x), std::abs(dir.y));
    return {dir.x / m, dir.y / m};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SpritePainter& sprites, TextPainter& texts)
    : _renderer(renderer), _sprites(sprites), _texts(texts) {}

// Drops any clip still on the stack, so an unbalanced PushClip cannot reach into the next frame.
void SdlRenderer::BeginFrame(Color background) {
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, background.r, background.g, background.b, background.a);
    SDL_RenderClear(_renderer);
    _sprites.BeginFrame();
    _texts.BeginFrame();
}

void SdlRenderer::DrawSprite(const SpriteDraw& d) {
    if (d.color.a == 0 || ClippedAway())
        return;
    FillMethod fill = d.fill;
    float amount = std::clamp(d.fillAmount, 0.0f, 1.0f);
    if (fill != FillMethod::None && amount <= 0)
        return;
    // A full fill is the same as no fill, so it takes the cheaper whole-rectangle path.
    if (amount >= 1)
        fill = FillMethod::None;

    Vec2 topLeft = _camera.ToScreen({d.rect.Left(), d.rect.Top()});
    float w = d.rect.size.x * _camera.scale;
    float h = d.rect.size.y * _camera.scale;
    if (w <= 0 || h <= 0)
        return;
    Color c = d.grey ? GreyOf(d.color) : d.color;
    if (d.sprite.empty()) {
        // DrawPlain reads the fill and colour as given, so the copy carries the clamped amount and
        // the colour after greying.
        SpriteDraw tinted = d;
        tinted.color = c;
        tinted.fill = fill;
        tinted.fillAmount = amount;
        DrawPlain(tinted, topLeft.x, topLeft.y, w, h);
        return;
    }
    SDL_Texture* texture = _sprites.Texture(d.sprite, w, h, d.grey);
    if (texture == nullptr)
        return;
    if (fill == FillMethod::Radial360) {
        // The tint travels in the vertex colours on this path, so the texture's own modulation is
        // set to neutral.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SpriteDraw tinted = d;
        tinted.color = c;
        tinted.fillAmount = amount;
        DrawRadial(tinted, texture, topLeft.x, topLeft.y, w, h);
        return;
    }
    // A texture keeps its modulation between draws, so it is set again each time.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);

    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_Rect src{0, 0, tw, th};
    // The texture has the whole pixels of the drawn size: drawn texel for pixel.
    SDL_FRect dst{topLeft.x, topLeft.y, static_cast<float>(tw), static_cast<float>(th)};
    // Cut at a whole texel so that the drawn part is not stretched.
    if (fill == FillMethod::Horizontal) {
        // Keeps the left part, at least one texel wide: 50 texels at 0.25 give 12.5, rounded to
        // 13.
        src.w = std::max(1, static_cast<int>(std::lround(tw * amount)));
        dst.w = static_cast<float>(src.w);
    } else if (fill == FillMethod::Vertical) {
        // Keeps the bottom part: 80 texels at 0.25 give a height of 20 starting at row 60, and the
        // destination moves down to match.
        src.h = std::max(1, static_cast<int>(std::lround(th * amount)));
        src.y = th - src.h;
        dst.h = static_cast<float>(src.h);
        dst.y = topLeft.y + h - h * static_cast<float>(src.h) / static_cast<float>(th);
    }
    float angle = std::fmod(d.rotation, 360.0f);
    if (angle == 0) {
        SDL_RenderCopyF(_renderer, texture, &src, &dst);
    } else {
        // Turn about the centre of the whole rectangle, even when only a part is drawn.
        SDL_FPoint pivot{topLeft.x + w / 2 - dst.x, topLeft.y + h / 2 - dst.y};
        // SDL turns clockwise for positive angles, so the negation makes a positive rotation
        // counter-clockwise. The pivot is relative to dst, not to the screen.
        SDL_RenderCopyExF(_renderer, texture, &src, &dst, -angle, &pivot, SDL_FLIP_NONE);
    }
}

// Notes the sprite sizes a frame asks for without drawing. The size is computed as in
// SdlRenderer::DrawSprite, so that both name the same texture; fill and clip are not considered
// here.
void FrameNeedsRecorder::DrawSprite(const SpriteDraw& d) {
    const float w = d.rect.size.x * _camera.scale;
    const float h = d.rect.size.y * _camera.scale;
    if (!d.sprite.empty() && d.color.a != 0 && w > 0 && h > 0)
        _sprites.push_back({d.sprite, w, h, d.grey});
}

void SdlRenderer::DrawPlain(const SpriteDraw& d, float x, float y, float w, float h) {
    if (d.fill == FillMethod::Radial360) {
        DrawRadial(d, nullptr, x, y, w, h);
        return;
    }
    // The part drawn, in pixels of the unturned rectangle.
    float px = x, py = y, pw = w, ph = h;
    if (d.fill == FillMethod::Horizontal)
        pw = w * d.fillAmount;
    if (d.fill == FillMethod::Vertical) {
        ph = h * d.fillAmount;
        py = y + h - ph;
    }
    float angle = std::fmod(d.rotation, 360.0f);
    // fmod keeps the sign, so the absolute value catches both 180 and -180.
    if (angle == 0 || (d.fill == FillMethod::None && std::abs(angle) == 180)) {
        // Axis-aligned: whole pixels, rounded at both edges.
        float left = std::round(px), top = std::round(py);
        // Rounding the edges rather than the size makes neighbours meet: x 10.4 with width 5.2
        // covers 10 to 16, and a rectangle starting at 15.6 begins at 16.
        SDL_FRect r{left, top, std::round(px + pw) - left, std::round(py + ph) - top};
        if (angle != 0) {
            // Half a turn of the part about the centre of the whole rectangle.
            float cx = x + w / 2, cy = y + h / 2;
            float l2 = std::round(2 * cx - (px + pw)), t2 = std::round(2 * cy - (py + ph));
            r = {l2, t2, std::round(2 * cx - px) - l2, std::round(2 * cy - py) - t2};
        }
        if (_surface != nullptr) {
            // SDL may still hold queued draws; without the flush they would land on top of pixels
            // written directly.
            SDL_RenderFlush(_renderer);
            PixelRect whole{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                            static_cast<int>(r.h)};
            if (FillRect(_surface, SurfaceClip(), whole, d.color))
                return;
        }
        SetDrawColor(d.color);
        SDL_RenderFillRectF(_renderer, &r);
        return;
    }
    float rad = -angle * std::numbers::pi_v<float> / 180;
    float cs = std::cos(rad), sn = std::sin(rad);
    Vec2 center{x + w / 2, y + h / 2};
    SDL_Color color{d.color.r, d.color.g, d.color.b, d.color.a};
    auto vertex = [&](float vx, float vy) {
        float ox = vx - center.x, oy = vy - center.y;
        SDL_Vertex v;
        v.position = {center.x + ox * cs - oy * sn, center.y + ox * sn + oy * cs};
        v.color = color;
        v.tex_coord = {0, 0};
        return v;
    };
    SDL_Vertex a = vertex(px, py), b = vertex(px + pw, py), c = vertex(px + pw, py + ph),
               e = vertex(px, py + ph);
    if (_surface != nullptr) {
        auto at = [](const SDL_Vertex& v) { return Vec2{v.position.x, v.position.y}; };
        const Vec2 corners[4] = {at(a), at(b), at(c), at(e)};
        SDL_RenderFlush(_renderer);
        if (FillQuad(_surface, SurfaceClip(), corners, d.color))
            return;
    }
    SDL_Vertex quad[6] = {a, b, c, a, c, e};
    SetDrawColor(d.color);  // the blend mode of an untextured fill
    SDL_RenderGeometry(_renderer, nullptr, quad, 6, nullptr, 0);
}

// The innermost clip is enough, since PushClip has already cut it to the outer ones. With no clip,
// _surface must not be null.
PixelRect SdlRenderer::SurfaceClip() const {
    return _clips.empty() ? PixelRect{0, 0, _surface->w, _surface->h} : _clips.back();
}

void SdlRenderer::SetDrawColor(Color c) {
    // An opaque fill replaces what is below: blending it would give the same pixels slower.
    SDL_SetRenderDrawBlendMode(_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
}

void SdlRenderer::DrawRadial(const SpriteDraw& d, SDL_Texture* texture, float x, float y, float w,
                             float h) {
    float end = d.fillAmount * 360;
    std::vector<float> angles{0};
    // Stops every 45 degrees put a vertex on each corner passed; a longer step would cut the
    // corner off. An amount of 0.4 ends at 144, giving 0, 45, 90, 135, 144 and so four triangles
    // around the centre.
    for (float a = 45; a < end; a += 45)
        angles.push_back(a);
    angles.push_back(end);

    float rad = -d.rotation * std::numbers::pi_v<float> / 180;  // screen angle, clockwise
    float cs = std::cos(rad), sn = std::sin(rad);
    Vec2 center{x + w / 2, y + h / 2};
    SDL_Color color{d.color.r, d.color.g, d.color.b, d.color.a};
    auto vertex = [&](Vec2 n) {
        // n is in y-up square coordinates; to screen offsets, then rotate.
        float ox = n.x * w / 2, oy = -n.y * h / 2;
        SDL_Vertex v;
        v.position = {center.x + ox * cs - oy * sn, center.y + ox * sn + oy * cs};
        v.color = color;
        v.tex_coord = {(n.x + 1) / 2, (1 - n.y) / 2};  // ignored without a texture
        return v;
    };
    if (texture == nullptr)
        SetDrawColor(d.color);
    std::vector<SDL_Vertex> vertices;
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        vertices.push_back(vertex({0, 0}));
        vertices.push_back(vertex(SquareEdge(angles[i])));
        vertices.push_back(vertex(SquareEdge(angles[i + 1])));
    }
    SDL_RenderGeometry(_renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                       nullptr, 0);
}

void SdlRenderer::DrawText(const TextDraw& d) {
    if (ClippedAway())
        return;
    _texts.Draw(d, _camera);
}

// The clip is fixed in pixels with the camera of this moment; later camera changes do not move it.
void SdlRenderer::PushClip(const Rect& r) {
    Vec2 a = _camera.ToScreen({r.Left(), r.Top()});
    Vec2 b = _camera.ToScreen({r.Right(), r.Bottom()});
    PixelRect clip;
    clip.x = static_cast<int>(std::lround(a.x));
    clip.y = static_cast<int>(std::lround(a.y));
    int right = static_cast<int>(std::lround(b.x));
    int bottom = static_cast<int>(std::lround(b.y));
    if (!_clips.empty()) {
        const PixelRect& outer = _clips.back();
        right = std::min(right, outer.x + outer.w);
        bottom = std::min(bottom, outer.y + outer.h);
        clip.x = std::max(clip.x, outer.x);
        clip.y = std::max(clip.y, outer.y);
    }
    // Inside an outer clip of 0..100, a clip of 80..150 becomes 20 wide from 80; one of 120..150
    // would be -20 and becomes empty.
    clip.w = std::max(0, right - clip.x);
    clip.h = std::max(0, bottom - clip.y);
    _clips.push_back(clip);
    ApplyClip();
}

void SdlRenderer::PopClip() {
    if (_clips.empty()) {
        Log::Error("PopClip without a PushClip");
        return;
    }
    _clips.pop_back();
    ApplyClip();
}

void SdlRenderer::ApplyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    // An empty clip draws nothing; that is checked before each draw, since SDL treats an
    // empty clip rectangle as no clip at all on some renderers.
    const PixelRect& c = _clips.back();
    SDL_Rect rect{c.x, c.y, std::max(c.w, 1), std::max(c.h, 1)};
    SDL_RenderSetClipRect(_renderer, &rect);
}

}  // namespace quox
