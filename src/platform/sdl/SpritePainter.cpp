#include "platform/sdl/SpritePainter.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/sdl/FrameCache.h"

namespace quox {

namespace {

constexpr size_t kCacheSoftLimit = 256;
constexpr uint64_t kIdleFrames = 120;
constexpr int kMaxSide = 2048;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

struct CachedTexture {
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    uint64_t lastUsed = 0;
};

}  // namespace

struct SpritePainter::Impl {
    SDL_Renderer* renderer = nullptr;
    std::vector<std::pair<std::string, SpriteFamilyPainter>> families;
    std::unordered_map<std::string, CachedTexture> cache;
    uint64_t frame = 0;
    bool loggedFailure = false;
};

SpritePainter::SpritePainter(SDL_Renderer* renderer) : _impl(std::make_unique<Impl>()) {
    _impl->renderer = renderer;
    for (auto& [prefix, painter] : BuiltInSpriteFamilies())
        AddFamily(prefix, painter);
}

SpritePainter::~SpritePainter() = default;

void SpritePainter::AddFamily(std::string prefix, SpriteFamilyPainter painter) {
    auto& fams = _impl->families;
    auto same =
        std::find_if(fams.begin(), fams.end(), [&](const auto& f) { return f.first == prefix; });
    if (same != fams.end()) {
        same->second = std::move(painter);
    } else {
        fams.emplace_back(std::move(prefix), std::move(painter));
    }
    _impl->cache.clear();  // a replaced painter must not leave stale pictures behind
}

std::string SpritePainter::FamilyOf(std::string_view name) const {
    const std::string* best = nullptr;
    for (const auto& [prefix, painter] : _impl->families) {
        if (StartsWithNoCase(name, prefix) && (best == nullptr || prefix.size() > best->size())) {
            best = &prefix;
        }
    }
    return best ? *best : std::string();
}

RgbaImage SpritePainter::Paint(std::string_view name, int width, int height, bool grey) const {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (name.empty())
        return RgbaImage(width, height, Color::White());
    Canvas canvas(width, height);
    std::string family = FamilyOf(name);
    const SpriteFamilyPainter* painter = nullptr;
    for (const auto& [prefix, p] : _impl->families) {
        if (prefix == family)
            painter = &p;
    }
    if (painter != nullptr) {
        (*painter)(canvas, name);
    } else {
        PaintGeneric(canvas, name);
    }
    if (grey)
        canvas.Desaturate();
    return canvas.TakeImage();
}

int SpritePainter::Bucket(int pixels) {
    pixels = std::clamp(pixels, 1, kMaxSide);
    if (pixels <= 16)
        return pixels;
    int power = 1;
    while (power * 2 <= pixels)
        power *= 2;
    int step = power / 8;
    return std::min(kMaxSide, (pixels + step - 1) / step * step);
}

SDL_Texture* SpritePainter::Texture(const std::string& name, int width, int height, bool grey) {
    // The plain rectangle is one white pixel, stretched and tinted.
    int w = name.empty() ? 1 : Bucket(width);
    int h = name.empty() ? 1 : Bucket(height);
    std::string key =
        name + '\x1f' + std::to_string(w) + 'x' + std::to_string(h) + (grey ? "g" : "");
    auto found = _impl->cache.find(key);
    if (found != _impl->cache.end()) {
        found->second.lastUsed = _impl->frame;
        return found->second.texture.get();
    }
    RgbaImage picture = Paint(name, w, h, grey);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        picture.Bytes().data(), picture.Width(), picture.Height(), 32, picture.Width() * 4,
        SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture =
        surface ? SDL_CreateTextureFromSurface(_impl->renderer, surface) : nullptr;
    if (surface)
        SDL_FreeSurface(surface);
    if (texture == nullptr) {
        if (!_impl->loggedFailure) {
            Log::Error(std::string("cannot make sprite texture: ") + SDL_GetError());
            _impl->loggedFailure = true;
        }
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto& entry = _impl->cache[key];
    entry.texture.reset(texture);
    entry.lastUsed = _impl->frame;
    return texture;
}

void SpritePainter::BeginFrame() {
    ++_impl->frame;
    EvictIdleEntries(_impl->cache, _impl->frame, kCacheSoftLimit, kIdleFrames);
}

size_t SpritePainter::CachedCount() const {
    return _impl->cache.size();
}

}  // namespace quox
