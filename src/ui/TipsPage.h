#pragma once
// The general one-button message screen ("ui_tipsView"): shows the first parameter as its
// text; both buttons close it. Its buttons wait out a feed advertisement (or, in audit
// mode, the same delay without one) before they can be pressed.

#include <string>

#include "ui/UIBase.h"

namespace quox {

class Button;
class Text;

class TipsPage : public UIBase {
public:
    static constexpr const char* UiName = "ui_tipsView";

    // Builds the panel, its text and its two buttons.
    explicit TipsPage(std::string name = UiName);

    Button* SureBtn = nullptr;
    Button* CloseBtn = nullptr;
    Text* DesLabel = nullptr;

    // Shows parms[0] (a text) and guards the buttons.
    void OnEnter(const UIParams& parms) override;

protected:
    // Base creation step, then both buttons close the visible screen.
    void OnCreate() override;

private:
    void LockButtons();
    void UnlockButtons();
};

}  // namespace quox
