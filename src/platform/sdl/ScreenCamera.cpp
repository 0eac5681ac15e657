/*
 * Builds cameras from a world's current state or from a bare pixel size.
 */
#include "platform/sdl/ScreenCamera.h"

#include <algorithm>

#include "platform/World.h"

namespace quox {

ScreenCamera ScreenCamera::Of(const World& world) {
    return {world.ScreenScale(), world.WorldToScreen({0, 0})};
}

ScreenCamera ScreenCamera::Fit(int width, int height) {
    float w = static_cast<float>(std::max(width, 1));
    float h = static_cast<float>(std::max(height, 1));
    // The smaller ratio keeps the whole layout visible: 1440 × 1280 gives min(2, 1) = 1.
    return {std::min(w / World::ReferenceWidth, h / World::ReferenceHeight), {w / 2, h / 2}};
}

}  // namespace quox
