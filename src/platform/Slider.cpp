/*
 * Keeps a number within a range and draws it as a partial fill over the background image. Pressing
 * or dragging turns the pointer's place in the rectangle into a 0..1 fraction, which
 * SetNormalizedValue maps to the range and SetValue clamps, stores and reports to the listeners.
 */
#include "platform/Slider.h"

#include <algorithm>
#include <cmath>

namespace quox {

Slider::Slider(std::string name, std::string sprite)
    : Selectable(std::move(name), std::move(sprite)) {
    // Selectable has just switched raycastTarget on. A progress bar wants both flags off; a slider
    // that is to be hit by touches needs both on.
    interactable = false;
    raycastTarget = false;
}

Slider::Slider(const Slider& other, CloneTag tag)
    : Selectable(other, tag),
      fillSprite(other.fillSprite),
      fillColor(other.fillColor),
      direction(other.direction),
      wholeNumbers(other.wholeNumbers),
      minValue(other.minValue),
      maxValue(other.maxValue),
      _value(other._value) {}

float Slider::Clamp(float value) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    float v = std::clamp(value, lo, hi);
    if (wholeNumbers) {
        // Rounding can leave the range: with 0..2.6 the value 2.6 rounds to 3, and the clamp to
        // whole numbers inside the range makes it 2.
        v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    }
    return v;
}

float Slider::Value() const {
    // The range fields are public and may change after SetValue, so the clamp is repeated on
    // reading; _value itself stays as stored.
    return Clamp(_value);
}

void Slider::SetValue(float value, bool notify) {
    const float before = Value();
    _value = Clamp(value);
    if (notify && _value != before) {
        onValueChanged.Invoke(_value);
    }
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) {
        return 0;
    }
    // Also holds for a reversed range: min 10, max 0 and value 2 give -8 / -10 = 0.8.
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t, bool notify) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f), notify);
}

void Slider::Draw(IRenderer& renderer) const {
    Image::Draw(renderer);
    if (fillColor.a == 0) {
        return;
    }
    SpriteDraw fill = MakeDraw();
    fill.sprite = fillSprite;
    fill.color = fillColor;
    fill.fill =
        direction == ESliderDirection::LeftToRight ? FillMethod::Horizontal : FillMethod::Vertical;
    fill.fillAmount = NormalizedValue();
    if (fill.fillAmount > 0) {
        renderer.DrawSprite(fill);
    }
}

void Slider::SetFromPointer(Vec2 world) {
    if (!IsInteractable()) {
        return;
    }
    const Rect r = WorldRect();
    // A rectangle without length gives 0 instead of a division by zero. Fractions outside 0..1 are
    // clamped by SetNormalizedValue, so dragging past an end holds the limit.
    const float t = direction == ESliderDirection::LeftToRight
                        ? (r.size.x > 0 ? (world.x - r.Left()) / r.size.x : 0)
                        : (r.size.y > 0 ? (world.y - r.Bottom()) / r.size.y : 0);
    SetNormalizedValue(t, true);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.world);
}

void Slider::OnDrag(const PointerEvent& e) {
    Selectable::OnDrag(e);
    SetFromPointer(e.world);
}

std::unique_ptr<Node> Slider::CloneSelf() const {
    return std::make_unique<Slider>(*this, CloneTag{});
}

}  // namespace quox
