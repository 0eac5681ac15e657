#pragma once
// What the level-up prizes and the hero-level prizes share: the prize kinds, how an item
// shows its prize, and the press on an item's button (the checks and their toasts, the
// reward pop-up of the kind, and the claim that is recorded once the prize is taken).
//
// A withdrawal prize (WithDraw) of N yuan pays N yuan into the money balance through the
// money pop-up; cash leaves the game only through the withdrawal screen and the game
// server, like every other withdrawal.

#include <functional>
#include <string>
#include <vector>

namespace quox {

class Button;
class Image;
class Text;
struct ClaimedLevels;
struct GameContext;
struct PlayerData;

// The kind of a level-up or hero-level prize (the tables hold its number).
enum class ELevelUpRewardType : int {
    Money = 1,
    WithDraw = 2,
    Energy = 3,
    AuditMoney = 4,
    Box = 5,
};

// One prize of a ladder: the level that unlocks it, its kind and amount, and the experience
// its claim grants (0 for the hero-level prizes).
struct LevelPrize {
    int level = 0;
    int type = 0;
    int amount = 0;
    int exp = 0;
};

// Money units per yuan of a withdrawal prize.
inline constexpr int MoneyUnitsPerYuan = 10000;

// The widgets of an item that show its prize (any may be missing).
struct LevelPrizeLook {
    Image* rewardIcon = nullptr;
    Text* rewardCount = nullptr;
    Text* rewardExpCount = nullptr;  // the level-up items' second line
    Image* rewardBtnIcon = nullptr;  // the picture on the level-up items' button
};

// The two ladders: prizes per player level (PlayerLevel, LevelUpRewardData) and per hero
// level reached on the board (Level, LevelRewardData).
enum class ELevelLadder { PlayerLevel, HeroLevel };

class LevelPrizeClaim {
public:
    LevelPrizeClaim(const GameContext& ctx, ELevelLadder ladder) : _ctx(ctx), _ladder(ladder) {}

    // The player's level on this ladder.
    int Reached(const PlayerData& player) const;

    // Reached and not claimed.
    bool Claimable(const PlayerData& player, const LevelPrize& prize) const;
    bool Claimed(const PlayerData& player, const LevelPrize& prize) const;

    // The row of prizes (highest level first) that a list shows first: the lowest prize
    // that can be claimed, else the lowest one not reached; 0 when neither exists.
    int FocusIndex(const std::vector<LevelPrize>& prizes, const PlayerData& player) const;

    // Dresses look by the prize's kind (an unknown kind keeps what it shows).
    void Dress(const LevelPrize& prize, const LevelPrizeLook& look) const;

    // The press on an item's button: a toast when the level is not reached or the prize was
    // claimed (false: nothing happened); otherwise the pop-up of its kind opens and true.
    // Money, withdrawal and audit-money prizes are recorded when the player takes the money
    // (closing the pop-up leaves them open); energy and box prizes at once. An unknown kind
    // opens nothing and records nothing. Recording adds the level to the records, grants the
    // prize's experience and saves, once, and then runs onClaimed (may be empty).
    bool Click(const LevelPrize& prize, std::function<void()> onClaimed) const;

private:
    void Record(const LevelPrize& prize) const;
    ClaimedLevels& Records(PlayerData& player) const;

    const GameContext& _ctx;
    ELevelLadder _ladder;
};

}  // namespace quox
