#pragma once
// The base of widgets the player presses (buttons, toggles, sliders, input fields): an
// image that takes touches and can be made non-interactable.

#include <memory>
#include <string>

#include "platform/Image.h"

namespace quox {

class Selectable : public Image {
public:
    explicit Selectable(std::string name = "Selectable", std::string sprite = "");
    Selectable(const Selectable& other, CloneTag tag);

    bool interactable = true;

    // True when a press would act now: interactable, enabled in a world, not destroyed.
    bool IsInteractable() const;
    // Presses it programmatically as a tap would; false (nothing happens) when it is not
    // interactable or not active in the hierarchy of a world.
    bool Click();

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    // What a click does (Click and taps); runs only when interactable.
    virtual void OnClick() {}
    bool TakesPress() const override { return true; }
    void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace quox
