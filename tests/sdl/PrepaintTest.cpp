// The first frame's pictures painted beforehand, side by side: the sprites a frame draws are
// listed at the sizes the renderer draws them, and a prepainted sprite draws exactly the
// pixels of one painted on first use.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdl/Canvas.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SpritePainter.h"
#include "platform/sdl/TextPainter.h"

namespace quox {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// A software renderer onto a surface of its own, and the painter of its textures.
struct Target {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface{
        SDL_CreateRGBSurfaceWithFormat(0, 320, 320, 32, SDL_PIXELFORMAT_ARGB8888)};
    std::unique_ptr<SDL_Renderer, RendererFree> renderer{
        surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr};
    SpritePainter painter{renderer.get()};

    // The pixels of the sprite drawn at its whole size at the top left of a cleared surface.
    std::vector<uint8_t> Drawn(const SpriteNeed& need) {
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 0);
        SDL_RenderClear(renderer.get());
        SDL_Texture* texture = painter.Texture(need.name, need.width, need.height, need.grey);
        if (texture == nullptr)
            return {};
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SDL_Rect at{0, 0, w, h};
        SDL_RenderCopy(renderer.get(), texture, nullptr, &at);
        SDL_RenderFlush(renderer.get());
        const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
        return {pixels, pixels + static_cast<size_t>(surface->pitch) * surface->h};
    }
};

TEST(Prepaint, APrepaintedSpriteDrawsThePixelsOfOnePaintedOnFirstUse) {
    const std::vector<SpriteNeed> needs = {
        {"hero_7", 96, 96, false},       {"hero_7", 96.4f, 95.2f, false},  // one bucket
        {"hero_7", 96, 96, true},        {"enemy_2", 120, 90, false},
        {"boss_1", 250, 250, false},     {"ui_icon_hb_1", 64, 64, false},
        {"ui_btn_gksp", 200, 70, false}, {"ui_bg_main", 300, 180, false},
        {"box_1", 17, 33, false},        {"", 40, 40, false},  // the plain rectangle: not painted
    };
    Target prepainted, onFirstUse;
    ASSERT_TRUE(prepainted.renderer && onFirstUse.renderer) << SDL_GetError();
    prepainted.painter.Prepaint(needs);
    prepainted.painter.Prepaint(needs);  // a second time finds everything painted
    for (const SpriteNeed& need : needs) {
        const std::vector<uint8_t> expected = onFirstUse.Drawn(need);
        ASSERT_FALSE(expected.empty()) << need.name;
        EXPECT_TRUE(prepainted.Drawn(need) == expected)
            << need.name << " at " << need.width << "×" << need.height
            << (need.grey ? " grey" : "");
    }
}

// Each picture is painted once, by the prepaint (on any of its threads), and not again when the
// frame draws it.
TEST(Prepaint, EachPictureIsPaintedOnceBeforehandAndNotAgainWhenDrawn) {
    Target target;
    ASSERT_TRUE(target.renderer) << SDL_GetError();
    std::atomic<int> painted{0};
    target.painter.AddFamily("counted_", [&](Canvas& canvas, std::string_view) {
        ++painted;
        canvas.Fill(Circle(canvas.Center(), canvas.Unit() / 3), Color{200, 40, 40, 255});
    });
    std::vector<SpriteNeed> needs;
    for (int i = 0; i < 24; ++i)
        needs.push_back({"counted_" + std::to_string(i % 12), 40.0f + static_cast<float>(i % 12),
                         48, false});
    int meanwhile = 0;
    std::thread::id meanwhileOn;
    target.painter.Prepaint(needs, [&] {
        ++meanwhile;
        meanwhileOn = std::this_thread::get_id();
    });
    EXPECT_EQ(painted, 12) << "twelve pictures, each listed twice";
    EXPECT_EQ(meanwhile, 1);
    EXPECT_EQ(meanwhileOn, std::this_thread::get_id()) << "meanwhile runs on the calling thread";
    for (const SpriteNeed& need : needs)
        EXPECT_FALSE(target.Drawn(need).empty()) << need.name;
    EXPECT_EQ(painted, 12);
}

// A text made beforehand is the one its draw uses: preparing adds the texture, drawing then
// adds none; nothing is made for an empty or invisible text.
TEST(Prepaint, APreparedTextIsTheTextureItsDrawUses) {
    Target target;
    ASSERT_TRUE(target.renderer) << SDL_GetError();
    TextPainter texts(target.renderer.get());
    if (!texts.FontAvailable())
        GTEST_SKIP() << "no font at " << texts.FontPath();
    ScreenCamera camera;
    TextDraw title;
    title.text = "第1-1关";
    title.rect.size = {200, 60};
    title.color = Color::White();
    texts.Prepare(title, camera);
    EXPECT_EQ(texts.CachedCount(), 1u);
    texts.Draw(title, camera);
    EXPECT_EQ(texts.CachedCount(), 1u);
    TextDraw empty = title, invisible = title;
    empty.text.clear();
    invisible.color.a = 0;
    texts.Prepare(empty, camera);
    texts.Prepare(invisible, camera);
    EXPECT_EQ(texts.CachedCount(), 1u);
}

TEST(Prepaint, TheRecorderListsNamedVisibleSpritesAtTheirDrawnPixelSizeAndTheTexts) {
    ScreenCamera camera;
    camera.scale = 0.75f;
    FrameNeedsRecorder recorder(camera);
    auto draw = [&](std::string sprite, Vec2 size, uint8_t alpha, bool grey = false) {
        SpriteDraw d;
        d.sprite = std::move(sprite);
        d.rect.size = size;
        d.color = {255, 255, 255, alpha};
        d.grey = grey;
        recorder.DrawSprite(d);
    };
    draw("hero_3", {100, 80}, 255);
    draw("", {100, 80}, 255);          // a plain rectangle
    draw("enemy_1", {50, 50}, 0);      // invisible
    draw("enemy_1", {0, 50}, 255);     // no area
    draw("box_2", {40, 20}, 128, true);
    TextDraw title;
    title.text = "第1-1关";
    recorder.PushClip({});
    recorder.DrawText(title);
    recorder.PopClip();
    const std::vector<SpriteNeed>& sprites = recorder.Sprites();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].name, "hero_3");
    EXPECT_FLOAT_EQ(sprites[0].width, 75);
    EXPECT_FLOAT_EQ(sprites[0].height, 60);
    EXPECT_FALSE(sprites[0].grey);
    EXPECT_EQ(sprites[1].name, "box_2");
    EXPECT_FLOAT_EQ(sprites[1].width, 30);
    EXPECT_TRUE(sprites[1].grey);
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_EQ(recorder.Texts()[0].text, "第1-1关");
}

}  // namespace
}  // namespace quox
