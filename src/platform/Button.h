#pragma once
// A button: an image that takes taps and calls its click listeners. A tap is a press and
// a release both on the button with no drag in between.

#include <memory>
#include <string>

#include "platform/Listeners.h"
#include "platform/Selectable.h"

namespace quox {

class Button : public Selectable {
public:
    explicit Button(std::string name = "Button", std::string sprite = "");
    Button(const Button& other, CloneTag tag);

    // Called on every click while interactable (not copied by Clone).
    Listeners<> onClick;

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnClick() override;
};

}  // namespace quox
