/*
 * Composes the basic image, button and text builders into backdrops, panels and captioned buttons.
 * Backdrops and plain panels set raycastTarget so that their image takes touches, and
 * AddWindowBackdrop extends AddBackdrop with pointer handlers.
 */
#include "core/Look.h"

namespace quox {

Image& AddBackdrop(Node& parent, std::string name, Vec2 size, Color dim) {
    Image& backdrop = AddImage(parent, std::move(name), "", {}, size, dim);
    backdrop.raycastTarget = true;
    return backdrop;
}

Image& AddWindowBackdrop(Node& parent, std::string name, Color dim) {
    // Twice the reference size, so the area beyond the layout is dimmed too when the window has
    // other proportions.
    Image& backdrop = AddBackdrop(parent, std::move(name), Look::ScreenSize * 2, dim);
    // Empty on purpose: the backdrop handles presses and drags itself and does nothing with them.
    auto swallow = [](const PointerEvent&) {};
    backdrop.onPointerDown = swallow;
    backdrop.onPointerUp = swallow;
    backdrop.onBeginDrag = swallow;
    backdrop.onDrag = swallow;
    backdrop.onEndDrag = swallow;
    return backdrop;
}

Image& AddPanel(Node& parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                Color color) {
    Image& panel = AddImage(parent, std::move(name), std::move(sprite), pos, size, color);
    panel.raycastTarget = true;
    return panel;
}

FramedPanel AddFramedPanel(Node& parent, std::string frameName, std::string bodyName, Vec2 pos,
                           Vec2 size, float edge, Color frameColor, Color bodyColor) {
    Image& frame = AddImage(parent, std::move(frameName), "", pos, size, frameColor);
    // A child of the frame at zero offset, so it moves with the frame. The edge comes off twice
    // per axis: 600 by 400 with edge 6 leaves 588 by 388. The edge must stay below half the
    // shorter side, or no body is left.
    Image& body = AddImage(frame, std::move(bodyName), "", {},
                           {size.x - 2 * edge, size.y - 2 * edge}, bodyColor);
    return {frame, body};
}

Button& AddCaptionButton(Node& parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                         std::string caption) {
    Button& button = AddButton(parent, std::move(name), std::move(sprite), pos, size);
    AddText(button, "Text", std::move(caption), {0, 2}, size, 34, Palette::Caption,
            TextAlign::Center, true);
    return button;
}

Button& AddCloseButton(Node& parent, std::string name, Vec2 pos, float side) {
    return AddButton(parent, std::move(name), Look::CloseSprite, pos, {side, side});
}

Button& AddFlatButton(Node& parent, std::string name, std::string caption, Vec2 pos, Vec2 size,
                      Color color) {
    Button& button = AddButton(parent, std::move(name), "", pos, size, color);
    AddText(button, "Text", std::move(caption), {}, size, 30, Palette::Caption);
    return button;
}

}  // namespace quox
