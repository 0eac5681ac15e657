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
// A hero: the level number in the name picks the class silhouette (six per tier) and the
// material colour (one per tier of six levels); frames, a crown and a glow mark high tiers.
void PaintHero(Canvas& canvas, std::string_view name);
// An enemy silhouette; its look follows the number (or hash) of the name.
void PaintEnemy(Canvas& canvas, std::string_view name);
// A boss: a red, crowned silhouette.
void PaintBoss(Canvas& canvas, std::string_view name);
// A red packet envelope with a gold seal.
void PaintRedPacket(Canvas& canvas, std::string_view name);
// A treasure chest.
void PaintBox(Canvas& canvas, std::string_view name);
// A round badge with a symbol, for interface icons (the known ones show their art; the
// energy icon is the art alone).
void PaintIcon(Canvas& canvas, std::string_view name);
// A flower (the audit look of the red packet).
void PaintFlower(Canvas& canvas, std::string_view name);
// An avatar: a face of the art (twelve kinds) on a round badge of one of fifteen hues, both
// picked by the number N of "icon_head_N", so one player or robot always has the same head.
void PaintAvatar(Canvas& canvas, std::string_view name);
// A glossy pill button; colour from the hash of the name.
void PaintButton(Canvas& canvas, std::string_view name);
// An effect sprite: "fx_spark" a four-pointed white spark, "fx_glow" a soft white disc.
void PaintEffect(Canvas& canvas, std::string_view name);
// The glass of a gauge: a gold rim with measure marks, clear inside.
void PaintGauge(Canvas& canvas, std::string_view name);
// The close button: a red disc with a white rim and cross.
void PaintCloseButton(Canvas& canvas, std::string_view name);
// The game's logo: crossed swords under a crown on a night-blue medal.
void PaintLogo(Canvas& canvas, std::string_view name);

// Prefix → painter for every built-in family (matched case-insensitively, longest first).
std::vector<std::pair<std::string, SpriteFamilyPainter>> BuiltInSpriteFamilies();

}  // namespace quox
