#pragma once
// A slider, and the progress bar of the game: a background image with a fill drawn over
// the part from minValue up to value. Not interactable by default (a progress bar); when
// interactable, pressing and dragging sets the value from the pointer.

#include <memory>
#include <string>

#include "platform/Listeners.h"
#include "platform/Selectable.h"

namespace quox {

enum class ESliderDirection { LeftToRight = 0, BottomToTop = 1 };

class Slider : public Selectable {
public:
    explicit Slider(std::string name = "Slider", std::string sprite = "");
    Slider(const Slider& other, CloneTag tag);

    std::string fillSprite;  // the fill's sprite (empty = plain rectangle)
    Color fillColor = Color::White();
    ESliderDirection direction = ESliderDirection::LeftToRight;
    bool wholeNumbers = false;  // values rounded to integers
    // Called with the new value when it changes with notify (not copied by Clone).
    Listeners<float> onValueChanged;

    float minValue = 0;
    float maxValue = 1;

    // The value clamped to the current range (and rounded with wholeNumbers).
    float Value() const;
    // Sets the value clamped to the range; listeners run when it changes and notify is true.
    void SetValue(float value, bool notify = true);
    // The value as 0..1 of the range (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);

    // Draws the background, then the fill cut at NormalizedValue().
    void Draw(IRenderer& renderer) const override;

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    bool TakesDrag() const override { return interactable; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    void SetFromPointer(Vec2 world);
    float Clamp(float value) const;
    float _value = 0;
};

}  // namespace quox
