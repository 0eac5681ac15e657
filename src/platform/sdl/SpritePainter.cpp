/*
 * Turns a sprite name and a size into an SDL texture through two caches: pictures painted at a
 * rounded-up bucket size, and textures scaled from them to the drawn size. Texture looks for a
 * finished texture first, then for a picture, and paints when both are absent. Prepaint fills the
 * picture cache ahead of time by running Paint for several jobs at once, and keeps the SDL calls
 * on the calling thread. Entries carry the frame number of their last use, which BeginFrame
 * advances before it evicts. Texture pointers stay owned by the cache, so callers must not destroy
 * them or hold them across BeginFrame or AddFamily.
 */
#include "platform/sdl/SpritePainter.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Parallel.h"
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
        // The casts matter for names with bytes above 127: tolower is undefined for the negative
        // values a signed char would give.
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

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct CachedTexture {
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    uint64_t lastUsed = 0;
};

// A painted picture at its size bucket, in the renderer's fastest format.
struct CachedPicture {
    Surface surface;
    uint64_t lastUsed = 0;
};

// The separator keeps name and size apart: without it "coin1" at 6x16 and "coin" at 16x16 would
// both read "coin16x16".
std::string CacheKey(const std::string& name, int w, int h, bool grey) {
    return name + '\x1f' + std::to_string(w) + 'x' + std::to_string(h) + (grey ? "g" : "");
}

// The size a named picture drawn at side pixels is painted at.
int PaintSide(float side) {
    // Rounding up first keeps the picture at least as large as the draw: 16.2 becomes 17, whose
    // bucket is 18.
    return SpritePainter::Bucket(static_cast<int>(std::ceil(side)));
}

}  // namespace

struct SpritePainter::Impl {
    SDL_Renderer* renderer = nullptr;
    std::vector<std::pair<std::string, SpriteFamilyPainter>> families;
    std::unordered_map<std::string, CachedPicture> pictures;  // by bucket size
    std::unordered_map<std::string, CachedTexture> cache;     // by drawn size
    uint64_t frame = 0;
    // Shared by every kind of SDL failure here, so a failure repeated each frame fills one log
    // line, not thousands.
    bool loggedFailure = false;

    void LogFailure(const char* what) {
        if (!loggedFailure) {
            Log::Error(std::string(what) + SDL_GetError());
            loggedFailure = true;
        }
    }

    // Caches a painted picture under key in the renderer's fastest format; the end of the
    // cache when SDL cannot make it.
    std::unordered_map<std::string, CachedPicture>::iterator Keep(const std::string& key,
                                                                   RgbaImage painted) {
        // This surface borrows the bytes of painted, which therefore must live until the
        // conversion below has copied them into memory of its own.
        Surface rgba(SDL_CreateRGBSurfaceWithFormatFrom(painted.Bytes().data(), painted.Width(),
                                                        painted.Height(), 32, painted.Width() * 4,
                                                        SDL_PIXELFORMAT_RGBA32));
        Surface native(rgba ? SDL_ConvertSurfaceFormat(rgba.get(), SDL_PIXELFORMAT_ARGB8888, 0)
                            : nullptr);
        if (!native) {
            LogFailure("cannot make sprite picture: ");
            return pictures.end();
        }
        // The picture is only a source of pixels to copy; blending is set on the texture made from
        // it.
        SDL_SetSurfaceBlendMode(native.get(), SDL_BLENDMODE_NONE);
        // Replaces a picture already under key, freeing the old surface. Stamping the current
        // frame keeps a freshly prepainted picture from looking idle since frame 0.
        return pictures.insert_or_assign(key, CachedPicture{std::move(native), frame}).first;
    }
};

SpritePainter::SpritePainter(SDL_Renderer* renderer) : _impl(std::make_unique<Impl>()) {
    _impl->renderer = renderer;
    for (auto& [prefix, painter] : BuiltInSpriteFamilies())
        AddFamily(prefix, painter);
}

SpritePainter::~SpritePainter() = default;

void SpritePainter::AddFamily(std::string prefix, SpriteFamilyPainter painter) {
    auto& fams = _impl->families;
    // The prefix is compared exactly here, case included, although names are matched without
    // regard to case.
    auto same =
        std::find_if(fams.begin(), fams.end(), [&](const auto& f) { return f.first == prefix; });
    if (same != fams.end()) {
        same->second = std::move(painter);
    } else {
        fams.emplace_back(std::move(prefix), std::move(painter));
    }
    // A replaced painter must not leave stale pictures behind.
    _impl->cache.clear();
    _impl->pictures.clear();
}

std::string SpritePainter::FamilyOf(std::string_view name) const {
    const std::string* best = nullptr;
    for (const auto& [prefix, painter] : _impl->families) {
        // The strict comparison lets the earlier entry win among prefixes of equal length. With
        // "icon" and "icon_head" both added, "icon_head_3" goes to "icon_head" whatever their
        // order.
        if (StartsWithNoCase(name, prefix) && (best == nullptr || prefix.size() > best->size())) {
            best = &prefix;
        }
    }
    return best ? *best : std::string();
}

// Reads nothing of the shared state but the family list, which lets Prepaint call it from several
// threads. Family painters must therefore tolerate simultaneous calls, and the list must not
// change meanwhile.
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
    // Small sizes are kept exactly. The early return also keeps step below from being 0, which it
    // would be for sizes under 8.
    if (pixels <= 16)
        return pixels;
    int power = 1;
    while (power * 2 <= pixels)
        power *= 2;
    // For 100 pixels power is 64 and step 8, so 97 to 104 all give 104. At 17 the step is 2 and
    // the result 18.
    int step = power / 8;
    return std::min(kMaxSide, (pixels + step - 1) / step * step);
}

SDL_Texture* SpritePainter::Texture(const std::string& name, float width, float height,
                                   bool grey) {
    // The plain rectangle is one white pixel, stretched and tinted. Other pictures are
    // painted at the size bucket that holds the drawn size, then scaled once to the whole
    // pixels the renderer fills, so that drawing them copies without scaling.
    const int drawW = name.empty() ? 1 : std::clamp(static_cast<int>(width), 1, kMaxSide);
    const int drawH = name.empty() ? 1 : std::clamp(static_cast<int>(height), 1, kMaxSide);
    // The key holds the truncated size, so draws at 40.2 and 40.9 pixels share one texture.
    const std::string key = CacheKey(name, drawW, drawH, grey);
    auto found = _impl->cache.find(key);
    if (found != _impl->cache.end()) {
        found->second.lastUsed = _impl->frame;
        return found->second.texture.get();
    }
    // Painting uses the size rounded up while drawing uses it cut: a width of 100.6 is drawn at
    // 100 and painted at 104.
    const int paintW = name.empty() ? 1 : PaintSide(width);
    const int paintH = name.empty() ? 1 : PaintSide(height);
    const std::string pictureKey = CacheKey(name, paintW, paintH, grey);
    auto picture = _impl->pictures.find(pictureKey);
    if (picture == _impl->pictures.end()) {
        picture = _impl->Keep(pictureKey, Paint(name, paintW, paintH, grey));
        if (picture == _impl->pictures.end())
            return nullptr;
    }
    // A hit in the texture cache returns before this line, so a picture can go idle and be evicted
    // while its texture is still in use; a new drawn size then paints it again.
    picture->second.lastUsed = _impl->frame;
    SDL_Surface* source = picture->second.surface.get();
    Surface scaled;
    // The picture is never smaller than the draw, so this step only shrinks. The target has the
    // picture's ARGB8888 format because the stretch requires both surfaces to have the same one.
    if (source->w != drawW || source->h != drawH) {
        scaled.reset(SDL_CreateRGBSurfaceWithFormat(0, drawW, drawH, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!scaled || SDL_SoftStretchLinear(source, nullptr, scaled.get(), nullptr) != 0) {
            _impl->LogFailure("cannot scale sprite picture: ");
            return nullptr;
        }
        source = scaled.get();
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_impl->renderer, source);
    // Nothing is stored on failure, so the next call for this sprite tries again.
    if (texture == nullptr) {
        _impl->LogFailure("cannot make sprite texture: ");
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto& entry = _impl->cache[key];
    entry.texture.reset(texture);
    entry.lastUsed = _impl->frame;
    return texture;
}

// Fills the picture cache only; Texture still makes each texture when it is asked for.
void SpritePainter::Prepaint(const std::vector<SpriteNeed>& needs,
                             const std::function<void()>& meanwhile) {
    struct Job {
        std::string key;
        // Points into needs, which outlives the jobs.
        const SpriteNeed* need;
        int width;
        int height;
        RgbaImage picture;
    };
    std::vector<Job> jobs;
    std::unordered_set<std::string> listed;
    for (const SpriteNeed& need : needs) {
        if (need.name.empty())
            continue;  // the plain rectangle is not painted
        const int w = PaintSide(need.width), h = PaintSide(need.height);
        std::string key = CacheKey(need.name, w, h, need.grey);
        // Two needs of different drawn size can fall in one bucket: 98 and 103 pixels square both
        // paint at 104, and make one job.
        if (_impl->pictures.contains(key) || !listed.insert(key).second)
            continue;
        jobs.push_back({std::move(key), &need, w, h, {}});
    }
    // The largest first, so that no worker is left with a big one at the end.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return a.width * a.height > b.width * b.height;
    });
    // Each worker writes only to its own job, and jobs keeps its size while they run, so no lock
    // is needed. The picture map is left alone until the workers are done. meanwhile must not call
    // AddFamily, as the workers are reading the family list.
    ParallelFor(jobs.size(), [&](size_t i) {
        Job& job = jobs[i];
        job.picture = Paint(job.need->name, job.width, job.height, job.need->grey);
    }, meanwhile);
    for (Job& job : jobs)
        _impl->Keep(job.key, std::move(job.picture));
}

// Call between frames, not between getting a texture and drawing it, since an evicted texture is
// destroyed here.
void SpritePainter::BeginFrame() {
    ++_impl->frame;
    EvictIdleEntries(_impl->cache, _impl->frame, kCacheSoftLimit, kIdleFrames);
    EvictIdleEntries(_impl->pictures, _impl->frame, kCacheSoftLimit, kIdleFrames);
}

size_t SpritePainter::CachedCount() const {
    return _impl->cache.size();
}

}  // namespace quox
