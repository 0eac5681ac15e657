#pragma once
// The built-in sprite painters, one per family of sprite names the game uses. Each paints
// a name into a canvas of any size; shape and colour come from the name alone, so the same
// name always looks the same.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sdl/Canvas.h"

namespace quox {

// Paints the sprite called name over the whole canvas.
using SpriteFamilyPainter = std::function<void(Canvas& canvas, std::string_view name)>;

// The last run of decimal digits in name as a number, or fallback when there is none.
int NumberInName(std::string_view name, int fallback);

// A rounded panel (with an emblem when about square); shape and colour from a stable hash
// of the name.
void PaintGeneric(Canvas& canvas, std::string_view name);
// A hero emblem: the level number in the name picks the shape (six per tier) and the
// colour (one per tier of six levels), and is written on it.
void PaintHero(Canvas& canvas, std::string_view name);
// An enemy creature; its look follows the number (or hash) of the name.
void PaintEnemy(Canvas& canvas, std::string_view name);
// A boss: a larger, crowned, red-eyed creature.
void PaintBoss(Canvas& canvas, std::string_view name);
// A red packet envelope with a gold seal.
void PaintRedPacket(Canvas& canvas, std::string_view name);
// A treasure chest.
void PaintBox(Canvas& canvas, std::string_view name);
// A round badge with a symbol, for interface icons.
void PaintIcon(Canvas& canvas, std::string_view name);
// A flower (the audit look of the red packet).
void PaintFlower(Canvas& canvas, std::string_view name);
// An avatar: a head and shoulders on a coloured tile, colours from the number N.
void PaintAvatar(Canvas& canvas, std::string_view name);
// A glossy pill button; colour from the hash of the name.
void PaintButton(Canvas& canvas, std::string_view name);

// Prefix → painter for every built-in family (matched case-insensitively, longest first).
std::vector<std::pair<std::string, SpriteFamilyPainter>> BuiltInSpriteFamilies();

}  // namespace quox
