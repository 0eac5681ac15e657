#pragma once
// The game scene "main": the battle lane over the upper half, the merge board over the
// lower half and the main screen on top of both. The view manager's screens, the toast and
// the input mask are persistent objects of the game and are drawn above the scene.

#include <string>

namespace quox {

class Game;
class IAudio;
class Node;

class MainScene {
public:
    // Fills root with the scene's objects, in draw order: the backdrop, the lane (its attack
    // sounds through audio, borrowed, may be none), the drifting cloud, the board and the
    // main screen.
    static void Build(Node& root, IAudio* audio);
    // Makes game build the scene this way each time "main" loads.
    static void Install(Game& game);
    // Registers the screens of the main screen (the settings screen) with the view manager;
    // call it before the view manager is created (the game's screen catalogue).
    static void RegisterScreens();
};

}  // namespace quox
