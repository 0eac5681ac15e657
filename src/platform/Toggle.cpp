/*
 * Holds an on/off state and keeps the checkmark, the group and the listeners in step with it. A
 * tap goes through OnClick to SetIsOn, which may refuse to switch off, and then to Apply, which
 * makes the change. The group calls Apply directly, past that refusal, to switch the others off.
 */
#include "platform/Toggle.h"

#include "platform/Image.h"
#include "platform/ToggleGroup.h"

namespace quox {

Toggle::Toggle(std::string name, std::string sprite)
    : Selectable(std::move(name), std::move(sprite)) {
    Image& check = Add<Image>("Checkmark", "ui_icon_check");
    check.SetActive(false);
}

Toggle::Toggle(const Toggle& other, CloneTag tag) : Selectable(other, tag), _isOn(other._isOn) {
    if (other._group != nullptr) {
        _group = other._group;
        _group->Register(*this);
    }
}

Toggle::~Toggle() {
    // The group holds plain pointers to its members, so a toggle has to leave before it is freed.
    if (_group != nullptr) {
        _group->Unregister(*this);
    }
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (!on && _isOn && _group != nullptr && !_group->allowSwitchOff) {
        // The group keeps one toggle on.
        return;
    }
    Apply(on, notify);
}

void Toggle::Apply(bool on, bool notify) {
    if (on == _isOn) {
        ShowCheckmark();
        return;
    }
    // The state is stored before the group is told, and the others go off before this toggle's own
    // listeners run.
    _isOn = on;
    ShowCheckmark();
    if (on && _group != nullptr) {
        _group->NotifyToggleOn(*this, notify);
    }
    if (notify) {
        onValueChanged.Invoke(on);
    }
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group == _group) {
        return;
    }
    if (_group != nullptr) {
        _group->Unregister(*this);
    }
    _group = group;
    if (_group != nullptr) {
        _group->Register(*this);
        if (_isOn) {
            _group->NotifyToggleOn(*this, true);
        }
    }
}

void Toggle::OnClick() {
    SetIsOn(!_isOn, true);
}

void Toggle::ShowCheckmark() {
    if (Node* check = FindChild("Checkmark")) {
        check->SetActive(_isOn);
    }
}

std::unique_ptr<Node> Toggle::CloneSelf() const {
    return std::make_unique<Toggle>(*this, CloneTag{});
}

}  // namespace quox
