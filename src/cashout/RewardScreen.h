#pragma once
// What every reward pop-up does with the services it was handed: reading its positional
// parameters and its settings, closing itself, and the main screen's money animation.

#include <any>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/UIParams.h"

namespace quox {

class UIBase;
struct GameContext;
struct PlayerData;

// The enumeration entry at index: given as E or as its number (an int, as the scenario
// runner's "show" passes it). Throws std::out_of_range past the end and std::bad_any_cast
// for another type.
template <class E>
E EnumAt(const UIParams& parms, size_t index) {
    const std::any& entry = parms.at(index);
    if (const auto* number = std::any_cast<int>(&entry)) {
        return static_cast<E>(*number);
    }
    return std::any_cast<E>(entry);
}

// An optional callback entry: none past the end, for an empty entry or an empty function.
UIAction CallbackAt(const UIParams& parms, size_t index);

// The setting as float, or fallback when it is missing or unreadable (logged).
float SettingFloat(std::string_view key, float fallback);
// The setting as int, or fallback when it is missing or unreadable (logged).
int SettingInt(std::string_view key, int fallback);

// The player record, or none (logged: the pop-up grants nothing) before it was loaded.
PlayerData* RewardPlayer(const GameContext& ctx);

// Closes screen when it is the visible one (a pop-up never closes a screen above it).
void CloseIfShown(const GameContext& ctx, const UIBase& screen);

// The main screen's large red packet and the "+add" jump at the money counter that follow
// a money confirmation; the money itself was granted before. Nothing without a main screen.
void ShowMoneyFly(const GameContext& ctx, int64_t add);

}  // namespace quox
