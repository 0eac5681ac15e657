/*
 * Keeps a list of plain pointers to its member toggles and switches the others off when one turns
 * on. Toggles enter and leave the list through Register and Unregister; the group does not own
 * them.
 */
#include "platform/ToggleGroup.h"

#include <algorithm>

#include "platform/Toggle.h"

namespace quox {

ToggleGroup::ToggleGroup(std::string name) : Node(std::move(name)) {}

ToggleGroup::ToggleGroup(const ToggleGroup& other, CloneTag tag)
    : Node(other, tag), allowSwitchOff(other.allowSwitchOff) {}

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : _toggles) {
        // Clears the back pointers so that toggles outliving the group do not call Unregister on
        // it.
        t->_group = nullptr;
    }
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : _toggles) {
        if (t->IsOn()) {
            return t;
        }
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    if (!allowSwitchOff) {
        return;
    }
    const std::vector<Toggle*> members = _toggles;
    for (Toggle* t : members) {
        t->Apply(false, true);
    }
}

void ToggleGroup::OnStart() {
    if (!allowSwitchOff && !_toggles.empty() && !AnyTogglesOn()) {
        _toggles.front()->SetIsOn(true);
    }
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::find(_toggles.begin(), _toggles.end(), &toggle) == _toggles.end()) {
        _toggles.push_back(&toggle);
    }
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase(_toggles, &toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    // Works on a copy because listeners run by Apply may change the membership during the loop.
    const std::vector<Toggle*> members = _toggles;
    for (Toggle* t : members) {
        if (t != &on && t->IsOn()) {
            // SetIsOn(false) would be refused here while allowSwitchOff is false.
            t->Apply(false, notify);
        }
    }
}

std::unique_ptr<Node> ToggleGroup::CloneSelf() const {
    return std::make_unique<ToggleGroup>(*this, CloneTag{});
}

}  // namespace quox
