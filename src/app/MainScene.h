#pragma once
// The game scene "main": the battle lane over the upper half, the merge board over the
// lower half, the main screen on top of both and the first-run guide over everything. The view manager's screens, the toast and
// the input mask are persistent objects of the game and are drawn above the scene.

#include <string>

namespace quox {

class IAudio;
class Node;
struct GameContext;

class MainScene {
public:
    // Fills root with the scene's objects, in draw order: the backdrop, the lane (its attack
    // sounds through audio, borrowed, may be none), the drifting cloud, the board (its heroes
    // shown in the lane), the main screen and the first-run guide, all on the game's services ctx (borrowed).
    static void Build(Node& root, GameContext& ctx, IAudio* audio);
};

}  // namespace quox
