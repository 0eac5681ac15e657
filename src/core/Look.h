#pragma once
// The look kit: the game's colours named by their role, and one-call builders of the widgets
// every screen is made of (texts, images, buttons, the dimmed backdrop, panels and caption
// buttons). Each builder adds a child to a parent node with its name, place, size and look
// set, and returns it for further set-up; widget nodes are named after the fields that hold
// them.

#include <string>
#include <utility>

#include "platform/Button.h"
#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/Renderer.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace quox {

// The colours of the game, by role.
namespace Palette {

// Text.
inline constexpr Color Caption{255, 255, 255, 255};  // captions on buttons, badges and bands
inline constexpr Color Ink{0, 0, 0, 255};            // body text on light panels and ads
inline constexpr Color Highlight{220, 40, 30, 255};  // an amount that matters: cost, chosen tier

// Backdrops: the dim laid over what lies below a pop-up.
inline constexpr Color PopupDim{0, 0, 0, 160};  // reward pop-ups, boot notices
inline constexpr Color SheetDim{0, 0, 0, 150};  // tips, settings and withdrawal info sheets
inline constexpr Color AdDim{0, 0, 0, 170};     // the desktop host's ad overlays
inline constexpr Color WaitDim{0, 0, 0, 90};    // the mask while the game waits for the host

// The reward pop-ups: a red frame, a cream body and a red header band.
inline constexpr Color PopupFrame{176, 42, 32, 255};
inline constexpr Color PopupBody{255, 246, 228, 255};
inline constexpr Color PopupHeader{226, 72, 54, 255};
inline constexpr Color PopupAmount{214, 40, 40, 255};
inline constexpr Color PopupNote{110, 80, 60, 255};  // the description under the amount
inline constexpr Color PopupLink{120, 90, 70, 255};  // the plain "take it" link
inline constexpr Color VideoMark{235, 60, 50, 255};
inline constexpr Color DoubleBadge{255, 214, 0, 255};
inline constexpr Color DoubleBadgeText{180, 30, 20, 255};

// The withdrawal page and its tier cards.
inline constexpr Color WithdrawPage{255, 243, 228, 255};
inline constexpr Color WithdrawHeader{226, 52, 40, 255};
inline constexpr Color WithdrawBalance{236, 74, 56, 255};
inline constexpr Color WithdrawGold{255, 226, 150, 255};
inline constexpr Color WithdrawInk{110, 70, 40, 255};
inline constexpr Color WithdrawNote{150, 120, 100, 255};
inline constexpr Color WithdrawSheet{255, 255, 255, 255};  // the ad-coin card and info sheets
inline constexpr Color WithdrawGlass{255, 255, 255, 60};   // a light button on the red card
inline constexpr Color TierFrame{232, 214, 190, 255};
inline constexpr Color TierCard{255, 251, 244, 255};
inline constexpr Color TierActiveFrame{236, 64, 48, 255};
inline constexpr Color TierActiveCard{255, 238, 226, 255};
inline constexpr Color TierAmount{90, 60, 40, 255};
inline constexpr Color TierTag{255, 196, 60, 255};
inline constexpr Color TierTagText{120, 40, 10, 255};

// The boot screen.
inline constexpr Color BootSky{255, 222, 160, 255};
inline constexpr Color BootSkyLow{252, 190, 120, 255};
inline constexpr Color BootInk{120, 62, 24, 255};  // titles, notices, the progress frame
inline constexpr Color BootPanel{255, 248, 232, 255};
inline constexpr Color BootPanelEdge{214, 150, 80, 255};
inline constexpr Color BootField{255, 255, 255, 255};
inline constexpr Color BootPlaceholder{160, 160, 160, 255};
inline constexpr Color BootLabel{110, 110, 110, 255};
inline constexpr Color BootTrack{255, 240, 210, 255};  // the empty part of the progress bar
inline constexpr Color BootLink{40, 110, 200, 255};
inline constexpr Color Go{76, 175, 80, 255};  // the age badge, progress, a consenting button

// The main screen: the top bar, its counters and the side buttons.
inline constexpr Color HudCaption{255, 250, 235, 255};
inline constexpr Color HudCaptionShadow{40, 20, 10, 200};
inline constexpr Color HudGold{255, 214, 90, 255};  // money, trims, the bonus amount
inline constexpr Color HudPlate{30, 20, 40, 150};   // under a side button's caption
inline constexpr Color TopBarBase{52, 30, 60, 235};
inline constexpr Color TopBarFestive{168, 36, 40, 235};
inline constexpr Color HudWell{40, 10, 20, 170};  // the money panel
inline constexpr Color ExpTrack{30, 16, 30, 220};
inline constexpr Color ExpFill{120, 220, 255, 255};
inline constexpr Color WithdrawBadge{255, 90, 60, 255};
inline constexpr Color EnergyGauge{25, 15, 35, 230};
inline constexpr Color EnergyWater{70, 170, 255, 255};
inline constexpr Color EnergySurface{170, 225, 255, 255};
inline constexpr Color EnergyShine{255, 255, 255, 70};
inline constexpr Color StageRibbon{255, 196, 70, 255};
inline constexpr Color StageTrim{200, 120, 30, 255};
inline constexpr Color StageInk{110, 30, 10, 255};
inline constexpr Color BossBadge{255, 220, 60, 255};
inline constexpr Color BossBadgeInk{120, 20, 10, 255};
inline constexpr Color IconGlow{255, 255, 200, 90};  // the pulse behind an animated icon
inline constexpr Color BoardFloor{24, 30, 54, 255};  // behind the board
inline constexpr Color LaneEdge{200, 150, 60, 255};

// The merge board and its cells.
inline constexpr Color BoardTray{28, 40, 72, 235};
inline constexpr Color SellSlot{196, 48, 48, 230};
inline constexpr Color CellPanel{52, 78, 128, 255};
inline constexpr Color LevelBadge{24, 28, 44, 230};
inline constexpr Color CellOutline{255, 214, 64, 255};  // the merge hint around a cell

// The settings sheet.
inline constexpr Color SettingsPanel{255, 244, 222, 255};
inline constexpr Color SettingsTitle{150, 70, 20, 255};
inline constexpr Color SettingsInk{110, 60, 30, 255};
inline constexpr Color SettingsNote{150, 110, 80, 255};
inline constexpr Color SwitchOffText{90, 90, 90, 255};
inline constexpr Color SwitchOn{90, 200, 100, 255};
inline constexpr Color SwitchOff{200, 200, 200, 255};

// The desktop host's ads and the developer screen.
inline constexpr Color AdPanel{245, 245, 245, 255};
inline constexpr Color AdPicture{255, 214, 102, 255};
inline constexpr Color AdBanner{255, 183, 77, 255};
inline constexpr Color AdVideo{30, 30, 46, 255};
inline constexpr Color AdFullScreen{40, 60, 110, 255};
inline constexpr Color Dismiss{150, 150, 150, 255};  // a button that closes or refuses
inline constexpr Color DevButton{63, 81, 181, 255};
inline constexpr Color DevPanel{250, 250, 250, 235};

}  // namespace Palette

namespace Look {

// Size of the reference layout, the size of a full-screen page.
inline constexpr Vec2 ScreenSize{World::ReferenceWidth, World::ReferenceHeight};

// The close button's picture: a red disc marked with a white cross (no caption needed).
inline constexpr const char* CloseSprite = "ui_btn_close";
// The one energy icon (the top bar, the energy pop-up, costs and prizes): a gold bolt.
inline constexpr const char* EnergySprite = "ui_icon_energy";

}  // namespace Look

// Adds a text child named name showing text at pos of size, in fontSize, color, align and weight.
inline Text& AddText(Node& parent, std::string name, std::string text, Vec2 pos, Vec2 size,
                     int fontSize, Color color, TextAlign align = TextAlign::Center,
                     bool bold = false) {
    auto& label = parent.Add<Text>(std::move(name), std::move(text));
    label.position = pos;
    label.size = size;
    label.fontSize = fontSize;
    label.color = color;
    label.align = align;
    label.bold = bold;
    return label;
}

// Adds a child of the image kind T (an Image or a Button) named name showing sprite (empty:
// a plain rectangle) at pos of size, tinted color.
template <class T>
T& AddSpriteWidget(Node& parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                   Color color) {
    auto& widget = parent.Add<T>(std::move(name), std::move(sprite));
    widget.position = pos;
    widget.size = size;
    widget.color = color;
    return widget;
}

// Adds an image child named name showing sprite (empty: a plain rectangle) at pos of size,
// tinted color.
inline Image& AddImage(Node& parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                       Color color = Color::White()) {
    return AddSpriteWidget<Image>(parent, std::move(name), std::move(sprite), pos, size, color);
}

// Adds a button child named name showing sprite (empty: a plain rectangle) at pos of size,
// tinted color.
inline Button& AddButton(Node& parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                         Color color = Color::White()) {
    return AddSpriteWidget<Button>(parent, std::move(name), std::move(sprite), pos, size, color);
}

// Adds the dimmed backdrop named name of size over what lies below parent; it takes the
// touches meant for the pop-up, so the screen below cannot be pressed.
Image& AddBackdrop(Node& parent, std::string name, Vec2 size, Color dim);

// Adds a backdrop named name larger than the reference layout, so that any window shape is
// covered, which swallows every pointer event.
Image& AddWindowBackdrop(Node& parent, std::string name, Color dim);

// Adds a panel named name: an image showing sprite (empty: a plain rectangle) at pos of size,
// tinted color, that takes the touches falling on it.
Image& AddPanel(Node& parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                Color color);

// A framed panel: the frame and the body inside it.
struct FramedPanel {
    Image& frame;
    Image& body;
};

// Adds a frame named frameName at pos of size in frameColor, with the body bodyName inset by
// edge on every side in bodyColor.
FramedPanel AddFramedPanel(Node& parent, std::string frameName, std::string bodyName, Vec2 pos,
                           Vec2 size, float edge, Color frameColor, Color bodyColor);

// Adds a sprite button named name at pos of size with its caption ("Text", bold, in the
// caption colour).
Button& AddCaptionButton(Node& parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                         std::string caption);

// Adds the close button named name at pos, side × side (60 by default), showing the marked
// close picture.
Button& AddCloseButton(Node& parent, std::string name, Vec2 pos, float side = 60);

// Adds a flat button named name: a plain rectangle at pos of size tinted color, its caption
// ("Text") in the caption colour.
Button& AddFlatButton(Node& parent, std::string name, std::string caption, Vec2 pos, Vec2 size,
                      Color color);

}  // namespace quox
