/*
 * Sets the bar's width by linear interpolation: Min 20, Max 100 and life 0.5 give 60.
 */
#include "ui/TopBar.h"

#include <algorithm>

namespace quox {

TopBar::TopBar(std::string name) : Node(std::move(name)) {}

void TopBar::SetLife(float life) {
    if (LifeBar == nullptr) {
        return;
    }
    LifeBar->size.x = Min + (Max - Min) * std::clamp(life, 0.0f, 1.0f);
}

}  // namespace quox
