#pragma once
// A toggle: an image that flips isOn on each tap and shows its child "Checkmark" while
// on. In a ToggleGroup, turning one on turns the others off.

#include <memory>
#include <string>

#include "platform/Listeners.h"
#include "platform/Selectable.h"

namespace quox {

class ToggleGroup;

class Toggle : public Selectable {
public:
    // Creates the toggle with its "Checkmark" image child (hidden while off).
    explicit Toggle(std::string name = "Toggle", std::string sprite = "");
    // A copy joins the same group.
    Toggle(const Toggle& other, CloneTag tag);
    ~Toggle() override;

    // Called with the new value whenever isOn changes with notify (not copied by Clone).
    Listeners<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    // Sets the value; listeners run only when it changes and notify is true. In a group
    // without allowSwitchOff the toggle that is on stays on.
    void SetIsOn(bool on, bool notify = true);
    // Joins a group (none = leaves its group); joining while on turns the others off.
    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return _group; }

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    // A tap flips the value (a group's on toggle stays on unless allowSwitchOff).
    void OnClick() override;

private:
    friend class ToggleGroup;
    void Apply(bool on, bool notify);
    void ShowCheckmark();
    bool _isOn = false;
    ToggleGroup* _group = nullptr;
};

}  // namespace quox
