// The effects a player feels: a burst plays for its seconds and then draws nothing, its sparks
// fly away from the cell (a shower falls), the edge flash plays each time it is shown, and
// the golden picture shows all three mid-play.

#include <gtest/gtest.h>

#include <cmath>

#include "core/Look.h"
#include "platform/Image.h"
#include "platform/RecordingRenderer.h"
#include "platform/World.h"
#include "support/Golden.h"
#include "ui/Sparkle.h"

namespace quox {
namespace {

// The sprites world draws now.
RecordingRenderer Drawn(const World& world) {
    RecordingRenderer r;
    world.Draw(r);
    return r;
}

size_t Count(const RecordingRenderer& r, const std::string& sprite) {
    size_t n = 0;
    for (const RecordedDraw& call : r.Calls())
        n += call.kind == EDrawCall::Sprite && call.sprite.sprite == sprite ? 1 : 0;
    return n;
}

TEST(Sparkle, ABurstFliesOutWithItsGlowAndEndsAfterItsSeconds) {
    World world;
    auto& burst = world.SceneRoot().Add<Sparkle>("Burst", Sparkle::MergeBurst());
    burst.size = {140, 140};
    burst.position = {100, -200};
    world.Step(0.01f);
    EXPECT_EQ(Drawn(world).Calls().size(), 0u) << "draws before it is played";
    burst.Play();
    world.Step(0.1f);
    RecordingRenderer early = Drawn(world);
    world.Step(0.2f);
    RecordingRenderer later = Drawn(world);
    const int sparks = Sparkle::MergeBurst().count;
    ASSERT_EQ(Count(early, "fx_spark"), static_cast<size_t>(sparks));
    EXPECT_EQ(Count(early, "fx_glow"), 1u);
    for (int i = 0; i < sparks; ++i) {
        // Later sparks are further from the cell's centre, and fainter.
        auto distance = [](const RecordedDraw& d) {
            return std::hypot(d.sprite.rect.center.x - 100, d.sprite.rect.center.y + 200);
        };
        const RecordedDraw& a = early.Calls()[static_cast<size_t>(i) + 1];
        const RecordedDraw& b = later.Calls()[static_cast<size_t>(i) + 1];
        EXPECT_GT(distance(b), distance(a)) << i;
        EXPECT_LE(b.sprite.color.a, a.sprite.color.a) << i;
    }
    world.Step(0.4f);
    EXPECT_FALSE(burst.Playing());
    EXPECT_EQ(Drawn(world).Calls().size(), 0u) << "still draws once done";
}

TEST(Sparkle, CoinsRainDownOverTheArea) {
    World world;
    auto& shower = world.SceneRoot().Add<Sparkle>("Shower", Sparkle::CoinShower());
    shower.size = {600, 700};
    shower.Play();
    world.Step(0.5f);
    RecordingRenderer first = Drawn(world);
    world.Step(0.1f);
    RecordingRenderer second = Drawn(world);
    ASSERT_GT(Count(first, "ui_icon_coin"), 0u);
    // Coins already falling keep falling (the first ones drawn are in both pictures).
    for (size_t i = 0; i < Count(first, "ui_icon_coin"); ++i) {
        const Rect& a = first.Calls()[i].sprite.rect;
        EXPECT_LT(std::abs(a.center.x), 300.0f);
        EXPECT_LT(second.Calls()[i].sprite.rect.center.y, a.center.y);
    }
}

TEST(EdgeFlash, FlashesTheEdgesEachTimeItIsShown) {
    World world;
    auto& holder = world.SceneRoot().Add<Node>("Fail");
    holder.position = {0, 300};  // the flash keeps to the screen, wherever it is held
    auto& flash = holder.Add<EdgeFlash>("Flash", Look::ScreenSize, Color{255, 40, 30, 200});
    world.Step(0.01f);
    RecordingRenderer shown = Drawn(world);
    ASSERT_EQ(shown.Calls().size(), 12u);  // three bands on each of four edges
    float top = -1e9f;
    for (const RecordedDraw& d : shown.Calls())
        top = std::max(top, d.sprite.rect.Top());
    EXPECT_FLOAT_EQ(top, Look::ScreenSize.y / 2);
    world.Step(EdgeFlash::Seconds);
    EXPECT_EQ(Drawn(world).Calls().size(), 0u);
    holder.SetActive(false);
    holder.SetActive(true);
    EXPECT_TRUE(flash.Playing());
}

void BuildEffects(Node& root) {
    AddImage(root, "Bg", "", {}, Look::ScreenSize, {30, 40, 72, 255});
    auto& cell = AddImage(root, "Cell", "", {-160, 300}, {140, 140}, {52, 78, 128, 255});
    AddImage(cell, "Hero", "hero_14", {}, {120, 120});
    auto& burst = cell.Add<Sparkle>("Burst", Sparkle::MergeBurst());
    burst.size = cell.size;
    burst.Play();
    auto& shower = root.Add<Sparkle>("Shower", Sparkle::CoinShower());
    shower.position = {150, 0};
    shower.size = {360, 700};
    shower.Play();
    root.Add<EdgeFlash>("Flash", Look::ScreenSize, Color{255, 40, 30, 200});
}

TEST(Sparkle, EffectsMatchTheGoldenImage) {
    World world;
    world.RegisterScene("effects", BuildEffects);
    world.LoadScene("effects");
    for (int i = 0; i < 15; ++i)
        world.Step(1.0f / 60);
    golden::ExpectWorldMatches(world, 360, 640, "look_effects");
}

}  // namespace
}  // namespace quox
