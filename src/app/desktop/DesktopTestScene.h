#pragma once
// The desktop's stand-in scene until the game's scenes land: a title in Chinese, painted
// sprites (a hero emblem, an enemy, a red packet), a button counting its clicks, a
// progress bar a routine fills over and over, and a text field.

#include "platform/Node.h"

namespace quox {

class DesktopTestScene {
public:
    static constexpr const char* Name = "test";
    // Fills the scene root.
    static void Build(Node& root);
};

}  // namespace quox
