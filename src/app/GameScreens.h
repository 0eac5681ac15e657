#pragma once
// The catalogue of the game's screens: registers every screen class under its screen name
// with the view manager, each made on the services of the game's context. Screens of later
// features are added here as they land.

#include <string>
#include <vector>

namespace quox {

struct GameContext;

class GameScreens {
public:
    // Registers every screen the game opens by name, on ctx (names already registered are
    // kept). Returns the names it registered: their screens borrow ctx, so the owner of ctx
    // unregisters them before ctx goes.
    static std::vector<std::string> RegisterAll(const GameContext& ctx);
};

}  // namespace quox
