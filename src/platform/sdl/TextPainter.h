#pragma once
// Text in the CJK font with SDL_ttf. Rendered lines are cached as white textures per
// (text, pixel size, weight, wrap width, alignment) and tinted at draw time, so a colour
// change or a fade makes no new texture. When the font cannot be opened, one error line
// is logged and every character is drawn as a hollow box instead.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/Renderer.h"
#include "platform/sdl/ScreenCamera.h"

struct SDL_Renderer;

namespace quox {

class TextPainter {
public:
    // The font of the settings: the QUOX_FONT variable when set, else the "font" setting, else
    // the Debian path of WenQuanYi Micro Hei.
    static std::string DefaultFontPath();

    // Draws onto renderer (borrowed) with the font at fontPath (empty = DefaultFontPath()).
    TextPainter(SDL_Renderer* renderer, std::string fontPath = "");
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    const std::string& FontPath() const;
    // True when the font opens (tried once; a failure is logged once).
    bool FontAvailable();
    // Draws d: wrapped to its rectangle's width (and at line breaks), aligned across by
    // d.align, centred down the rectangle.
    void Draw(const TextDraw& d, const ScreenCamera& camera);
    // Makes the texture a Draw of d would make, drawing nothing (the first frame's texts are
    // made while its pictures are painted on other threads).
    void Prepare(const TextDraw& d, const ScreenCamera& camera);
    // Marks a new frame; may release text unused for many frames.
    void BeginFrame();
    size_t CachedCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quox
