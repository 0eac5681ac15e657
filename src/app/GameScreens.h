#pragma once
// The catalogue of the game's screens: registers every screen class under its screen name
// with the view manager. Screens of later features are added here as they land.

namespace quox {

class GameScreens {
public:
    // Registers every screen the game opens by name (names already registered are kept).
    // Each screen is made on the services of the view manager that makes it.
    static void RegisterAll();
};

}  // namespace quox
