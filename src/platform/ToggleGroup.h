#pragma once
// A group of toggles of which exactly one is on (or at most one, with allowSwitchOff).

#include <memory>
#include <string>
#include <vector>

#include "platform/Node.h"

namespace quox {

class Toggle;

class ToggleGroup : public Node {
public:
    explicit ToggleGroup(std::string name = "ToggleGroup");
    ToggleGroup(const ToggleGroup& other, CloneTag tag);
    ~ToggleGroup() override;

    // When false, the on toggle cannot be switched off by a tap or SetIsOn(false).
    bool allowSwitchOff = false;

    // The toggles in the group, in the order they joined.
    const std::vector<Toggle*>& Toggles() const { return _toggles; }
    // The first toggle that is on, or none.
    Toggle* ActiveToggle() const;
    // True when some toggle is on.
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    // Switches every toggle off (only when allowSwitchOff), notifying listeners.
    void SetAllTogglesOff();

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    // With none on and allowSwitchOff false, switches the first toggle on.
    void OnStart() override;

private:
    friend class Toggle;
    // Toggles call these as they join and leave, and when one turns on.
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void NotifyToggleOn(Toggle& on, bool notify);
    std::vector<Toggle*> _toggles;
};

}  // namespace quox
