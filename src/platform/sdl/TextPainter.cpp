/*
 * Draws text by rendering each distinct string, size, style, wrap width and alignment once into a
 * white texture, then tinting and copying it on every draw. Place works out the screen area and
 * cache key; Texture finds or renders the entry with a font from Font; Draw positions the result.
 * Prepare takes the same path without drawing, so a later Draw finds the texture ready. When no
 * font can be opened, Draw outlines a box per character instead. Texts unused for a while are up
 * for eviction in BeginFrame, whereas opened fonts stay until the painter is destroyed.
 */
#include "platform/sdl/TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/sdl/FrameCache.h"

namespace quox {

namespace {

constexpr const char* kDebianFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Bounds the size of a rendered glyph, and so of the textures, however far the camera zooms in.
constexpr int kMaxPixelSize = 400;
constexpr size_t kCacheSoftLimit = 256;
constexpr uint64_t kIdleFrames = 120;

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// The font file mapped into memory once, read-only: every size opens from it, so glyphs are
// read from memory instead of by a seek and a read of the file each.
class MappedFile {
public:
    // Any failing step leaves _data null, which makes Open return nothing and Font fall back to
    // opening the path itself.
    explicit MappedFile(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info {};
        // An empty file is left out because a mapping of length 0 is an error.
        if (fstat(fd, &info) == 0 && info.st_size > 0) {
            void* data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE,
                              fd, 0);
            if (data != MAP_FAILED) {
                _data = data;
                _size = static_cast<size_t>(info.st_size);
            }
        }
        // The mapping stays valid after its descriptor is closed.
        close(fd);
    }
    ~MappedFile() {
        if (_data != nullptr)
            munmap(_data, _size);
    }
    // A copy would unmap the same memory twice.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // A stream over the mapping; none when the file could not be mapped.
    SDL_RWops* Open() const {
        // SDL takes the size as an int, so a larger file is left to the path fallback. The stream
        // borrows the mapping and must not outlive it.
        return _data != nullptr && _size <= static_cast<size_t>(INT32_MAX)
                   ? SDL_RWFromConstMem(_data, static_cast<int>(_size))
                   : nullptr;
    }

private:
    void* _data = nullptr;
    size_t _size = 0;
};

struct CachedText {
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    // Size of the rendered text in pixels, which Draw needs to align it in its area.
    int width = 0;
    int height = 0;
    uint64_t lastUsed = 0;
};

// Number of UTF-8 code points of each line of text.
std::vector<int> LineLengths(const std::string& text) {
    // Starts with one line, so empty text gives {0} and a trailing newline adds a line of length
    // 0.
    std::vector<int> lines{0};
    for (unsigned char ch : text) {
        if (ch == '\n') {
            // Bytes of the form 10xxxxxx continue a character and are not counted: a two-byte
            // letter, a newline and "ab" give {1, 2}.
            lines.push_back(0);
        } else if ((ch & 0xC0) != 0x80) {
            ++lines.back();
        }
    }
    return lines;
}

}  // namespace

struct TextPainter::Impl {
    SDL_Renderer* renderer = nullptr;
    std::string fontPath;
    // True when TTF_Init succeeded; the destructor calls TTF_Quit only then, to keep the two
    // paired.
    bool ttfReady = false;
    // Set by the first FontAvailable call, whose answer then holds for the painter's lifetime.
    bool tried = false;
    bool available = false;
    std::unique_ptr<MappedFile> fontFile;  // outlives the fonts opened from it
    // Keyed by pixel size and bold. Bold needs a font object of its own because the style is a
    // setting of the TTF_Font, not of a single rendering.
    std::map<std::pair<int, bool>, std::unique_ptr<TTF_Font, FontCloser>> fonts;
    std::unordered_map<std::string, CachedText> cache;
    uint64_t frame = 0;

    // Opens a font on first use and keeps it. SDL_ttf must be running. A failed open is not
    // remembered, so the next call tries again.
    TTF_Font* Font(int pixelSize, bool bold) {
        auto key = std::make_pair(pixelSize, bold);
        auto found = fonts.find(key);
        if (found != fonts.end())
            return found->second.get();
        if (!fontFile)
            fontFile = std::make_unique<MappedFile>(fontPath);
        SDL_RWops* stream = fontFile->Open();
        // The 1 hands the stream to the font, which closes it with itself. SDL_ttf goes on reading
        // glyphs from it later, hence the mapping must stay. The final 0 picks the first face of a
        // font collection.
        TTF_Font* font = stream != nullptr ? TTF_OpenFontIndexRW(stream, 1, pixelSize, 0)
                                           : TTF_OpenFontIndex(fontPath.c_str(), pixelSize, 0);
        if (font == nullptr)
            return nullptr;
        if (bold)
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        fonts[key].reset(font);
        return font;
    }

    // Where a text lands on the screen, the pixel size of its font and its cache key.
    struct Placement {
        SDL_FRect area;
        int pixelSize;
        int wrap;
        std::string key;
    };

    // Shared by Prepare and Draw, so both arrive at the same key. Gives nothing for empty text,
    // full transparency or a font size of 0 or less.
    static std::optional<Placement> Place(const TextDraw& d, const ScreenCamera& camera) {
        if (d.text.empty() || d.color.a == 0 || d.fontSize <= 0)
            return std::nullopt;
        Placement p;
        // The font is opened at its size on the screen rather than scaled afterwards: size 28 at
        // camera scale 1.5 renders at 42 pixels.
        p.pixelSize = std::clamp(static_cast<int>(std::lround(d.fontSize * camera.scale)), 1,
                                 kMaxPixelSize);
        Vec2 topLeft = camera.ToScreen({d.rect.Left(), d.rect.Top()});
        p.area = {topLeft.x, topLeft.y, std::max(0.0f, d.rect.size.x * camera.scale),
                  std::max(0.0f, d.rect.size.y * camera.scale)};
        p.wrap = static_cast<int>(std::lround(p.area.w));
        // Colour is left out because the texture is white and tinted when drawn. The wrap width is
        // in because it decides the line breaks. A bold text at 42 pixels wrapped at 300 ends in
        // "42b300" and one character for the alignment.
        p.key = d.text + '\x1f' + std::to_string(p.pixelSize) + (d.bold ? "b" : "r") +
                std::to_string(p.wrap) + static_cast<char>('0' + static_cast<int>(d.align));
        return p;
    }

    // The cached texture of a placed text, made now when it is not there yet; none when
    // nothing is visible (only spaces, a bad UTF-8 text) or SDL cannot make it.
    CachedText* Texture(const TextDraw& d, const Placement& p) {
        auto found = cache.find(p.key);
        if (found == cache.end()) {
            TTF_Font* font = Font(p.pixelSize, d.bold);
            if (font == nullptr)
                return nullptr;
            int wrapAlign = d.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                            : d.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER;
            // The alignment is a setting of the font, which texts of other alignments share, so it
            // is set before each rendering.
            TTF_SetFontWrappedAlign(font, wrapAlign);
            // White lets the colour modulation in Draw give any colour. A wrap of 0 breaks lines
            // at newlines only.
            SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
                font, d.text.c_str(), SDL_Color{255, 255, 255, 255},
                static_cast<Uint32>(std::max(p.wrap, 0)));
            if (surface == nullptr)
                return nullptr;
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
            CachedText entry;
            entry.width = surface->w;
            entry.height = surface->h;
            // Freed before the texture check, so that the failing path releases it as well.
            SDL_FreeSurface(surface);
            if (texture == nullptr)
                return nullptr;
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            entry.texture.reset(texture);
            found = cache.emplace(p.key, std::move(entry)).first;
        }
        found->second.lastUsed = frame;
        // The pointer stays good until the entry is evicted or the cache cleared; adding other
        // texts does not move it.
        return &found->second;
    }

    // Hollow boxes in place of characters, laid out like the text would be.
    void DrawBoxes(const TextDraw& d, const SDL_FRect& area, int pixelSize) {
        // Only newlines break lines here; the wrap width is not applied, so a long line can run
        // past the area.
        auto lines = LineLengths(d.text);
        // At 20 pixels a character takes 16 across, with a box 12 wide and 2 free on each side. A
        // line takes 24, with a box 16 high that starts 4 down.
        float advance = pixelSize * 0.8f;
        float lineHeight = pixelSize * 1.2f;
        // Centres the block vertically; it starts above the area when the lines need more height
        // than there is.
        float top = area.y + (area.h - lineHeight * static_cast<float>(lines.size())) / 2;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, d.color.r, d.color.g, d.color.b, d.color.a);
        for (size_t i = 0; i < lines.size(); ++i) {
            float width = advance * static_cast<float>(lines[i]);
            float x = area.x;
            if (d.align == TextAlign::Center)
                x += (area.w - width) / 2;
            if (d.align == TextAlign::Right)
                x += area.w - width;
            float y = top + lineHeight * static_cast<float>(i) + pixelSize * 0.2f;
            for (int c = 0; c < lines[i]; ++c) {
                SDL_FRect box{x + advance * static_cast<float>(c) + pixelSize * 0.1f, y,
                              pixelSize * 0.6f, pixelSize * 0.8f};
                SDL_RenderDrawRectF(renderer, &box);
            }
        }
    }
};

// The environment variable wins over the setting, and the built-in path comes last; an empty value
// counts as unset.
std::string TextPainter::DefaultFontPath() {
    const char* env = std::getenv("QUOX_FONT");
    if (env != nullptr && env[0] != '\0')
        return env;
    if (auto setting = Settings::Get("font"); setting && !setting->empty())
        return *setting;
    return kDebianFont;
}

TextPainter::TextPainter(SDL_Renderer* renderer, std::string fontPath)
    : _impl(std::make_unique<Impl>()) {
    _impl->renderer = renderer;
    _impl->fontPath = fontPath.empty() ? DefaultFontPath() : std::move(fontPath);
    // A failure here is only logged: FontAvailable then answers false and text is drawn as boxes.
    _impl->ttfReady = TTF_Init() == 0;
    if (!_impl->ttfReady)
        Log::Error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

TextPainter::~TextPainter() {
    // The order matters: fonts must be closed before the mapping they read from goes and before
    // TTF_Quit. The textures belong to the renderer, which must still exist here.
    _impl->cache.clear();
    _impl->fonts.clear();
    _impl->fontFile.reset();
    if (_impl->ttfReady)
        TTF_Quit();
}

const std::string& TextPainter::FontPath() const {
    return _impl->fontPath;
}

bool TextPainter::FontAvailable() {
    if (_impl->tried)
        return _impl->available;
    _impl->tried = true;
    // Tries one regular font at 28 pixels, which stays open for texts of that size. The ttfReady
    // check comes first so that no font is opened without SDL_ttf.
    _impl->available = _impl->ttfReady && _impl->Font(28, false) != nullptr;
    if (!_impl->available) {
        Log::Error("font not found: " + _impl->fontPath + " (" + TTF_GetError() +
                   "); text is drawn as boxes");
    }
    return _impl->available;
}

void TextPainter::Prepare(const TextDraw& d, const ScreenCamera& camera) {
    // The font is probed only once there is something visible to render. Without a font nothing is
    // prepared, as the boxes need no texture.
    if (std::optional<Impl::Placement> p = Impl::Place(d, camera); p && FontAvailable())
        _impl->Texture(d, *p);
}

void TextPainter::Draw(const TextDraw& d, const ScreenCamera& camera) {
    const std::optional<Impl::Placement> p = Impl::Place(d, camera);
    if (!p)
        return;
    const SDL_FRect& area = p->area;
    if (!FontAvailable()) {
        _impl->DrawBoxes(d, area, p->pixelSize);
        return;
    }
    CachedText* cached = _impl->Texture(d, *p);
    if (cached == nullptr)
        return;
    CachedText& text = *cached;
    float x = area.x;
    // In an area 200 wide, a text 120 wide moves right by 40 when centred and by 80 when
    // right-aligned. A text larger than its area sticks out instead of being cut.
    if (d.align == TextAlign::Center)
        x += (area.w - static_cast<float>(text.width)) / 2;
    if (d.align == TextAlign::Right)
        x += area.w - static_cast<float>(text.width);
    float y = area.y + (area.h - static_cast<float>(text.height)) / 2;
    // Whole pixels keep the glyphs sharp.
    SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), text.width,
                 text.height};
    // Set on every draw, because texts that differ only in colour share this texture and the last
    // tint would otherwise remain.
    SDL_SetTextureColorMod(text.texture.get(), d.color.r, d.color.g, d.color.b);
    SDL_SetTextureAlphaMod(text.texture.get(), d.color.a);
    SDL_RenderCopy(_impl->renderer, text.texture.get(), nullptr, &dst);
}

// Advances the frame first, so that texts drawn in the previous frame count as one frame old when
// idle ones are sought.
void TextPainter::BeginFrame() {
    ++_impl->frame;
    EvictIdleEntries(_impl->cache, _impl->frame, kCacheSoftLimit, kIdleFrames);
}

size_t TextPainter::CachedCount() const {
    return _impl->cache.size();
}

}  // namespace quox
