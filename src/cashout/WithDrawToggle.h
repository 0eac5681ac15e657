#pragma once
// One tier of the withdrawal screen: a card with the tier's amount and the uses left, drawn
// selected (Active) or not (UnActive). A used-up tier is grey and ignores taps; a tap on any
// other tier selects it on the screen.

#include <memory>
#include <string>

#include "ui/UIItemBase.h"

namespace quox {

class Button;
class LocalizationManager;
class Text;
class WithDrawView;
struct WithDrawConfig;

class WithDrawToggle : public UIItemBase {
public:
    // Size of a tier card in the screen's grid.
    static constexpr float Width = 200;
    static constexpr float Height = 120;

    // The card with both looks (unselected shown).
    explicit WithDrawToggle(std::string name = "WithDrawToggle");
    WithDrawToggle(const WithDrawToggle& other, CloneTag tag);

    quox::Button* Button = nullptr;       // the whole card: a tap selects it
    Node* Active = nullptr;               // the selected look
    Node* UnActive = nullptr;             // the unselected look
    Text* Amount = nullptr;               // amount on the unselected look
    Text* ActiveAmount = nullptr;         // amount on the selected look (may be absent)
    Text* LeftCount = nullptr;            // uses left (may be absent)
    LocalizationManager* Lang = nullptr;  // the text service, none: keys shown as they are

    // Shows tier config on view's list: amount, uses left, grey when used up; selects it
    // when no tier of the view is selected yet and it still has a use.
    void BindData(const WithDrawConfig& config, WithDrawView* view);
    // A tap: selects this tier on the view; nothing for a used-up tier.
    void OnClick();
    // Selected.
    bool IsOn() const { return _isOn; }
    // Setting a new value swaps the looks.
    void SetIsOn(bool isOn);
    // The tier id.
    int GetId() const { return _id; }
    // The tier still takes taps (not used up).
    bool CanClick() const { return _canClick; }

protected:
    // Base creation step, then the card's button is wired.
    void OnCreate() override;
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;

private:
    std::string Format(const std::string& key, int value) const;
    void ShowLook();

    bool _canClick = true;
    int _id = 0;
    WithDrawView* _view = nullptr;
    bool _isOn = false;
};

}  // namespace quox
