#pragma once
// Sprites painted from their names. A family painter is chosen by the longest matching name
// prefix (case-insensitive); other names get the generic panel. Pictures are painted on
// first use per name, grey look and size bucket; textures are made from them at the whole
// pixel size drawn (so that a draw copies without scaling). Both are cached, and the caches
// drop what has not been used for a while once they grow large.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/RgbaImage.h"
#include "platform/sdl/SpriteFamilies.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace quox {

// A sprite a frame draws: its name, its drawn size in pixels and its grey look.
struct SpriteNeed {
    std::string name;
    float width = 0;
    float height = 0;
    bool grey = false;
};

class SpritePainter {
public:
    // Paints for renderer (borrowed; must outlive the painter; may be null when only Paint
    // is used). The built-in families are in.
    explicit SpritePainter(SDL_Renderer* renderer);
    ~SpritePainter();
    SpritePainter(const SpritePainter&) = delete;
    SpritePainter& operator=(const SpritePainter&) = delete;

    // Adds (or replaces) the painter of names that start with prefix.
    void AddFamily(std::string prefix, SpriteFamilyPainter painter);
    // The prefix of the family that paints name; empty for the generic painter.
    std::string FamilyOf(std::string_view name) const;
    // The picture of name at width × height pixels, desaturated when grey. The empty name
    // is plain white. Deterministic: the same arguments give the same pixels.
    RgbaImage Paint(std::string_view name, int width, int height, bool grey) const;

    // The texture of name drawn at width × height pixels: painted at the size bucket that
    // holds the size, scaled to its whole pixels (fractions cut, as the software renderer
    // cuts a drawn rectangle); none when SDL cannot make it.
    SDL_Texture* Texture(const std::string& name, float width, float height, bool grey);
    // Paints the pictures of needs not painted yet side by side on worker threads, so that a
    // frame that needs many new pictures (the first one) waits for the longest share of the
    // work rather than for all of it. The pixels are those Texture would paint. meanwhile,
    // when given, runs on this thread as the workers start.
    void Prepaint(const std::vector<SpriteNeed>& needs,
                  const std::function<void()>& meanwhile = {});
    // Marks a new frame; may release textures unused for many frames.
    void BeginFrame();
    // Number of cached textures.
    size_t CachedCount() const;

    // The size a texture for a draw of `pixels` is painted at (grows in steps of 1/8 of
    // the power of two below it, so small size changes reuse a texture).
    static int Bucket(int pixels);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quox
