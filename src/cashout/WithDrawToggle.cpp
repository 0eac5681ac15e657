/*
 * Builds and drives one selectable withdrawal card with two stacked looks, UnActive and Active, of
 * which ShowLook shows one. BindData must run before taps have an effect: it stores the id and
 * view that OnClick needs, fills the texts and decides whether the card can be tapped. A tap goes
 * to the view's Switch, while the card's own look changes through SetIsOn. Cards can be cloned:
 * the copy takes over the bound values, and OnCloned finds its child nodes by name.
 */
#include "cashout/WithDrawToggle.h"

#include <algorithm>
#include <utility>

#include "cashout/WithDrawView.h"
#include "core/Look.h"
#include "core/StringFormat.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "tables/WithDrawTbl.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"
#include "ui/LocalizationManager.h"

namespace quox {

namespace {

// A framed card look: a frame rectangle with the card inside and the amount on it.
Image& AddLook(Node& item, const char* name, Color frame, Color card, Color amountColor,
               const char* amountName, Text** amount) {
    auto& look =
        AddImage(item, name, "", {}, {WithDrawToggle::Width, WithDrawToggle::Height}, frame);
    // The card is 8 units smaller each way on the same centre, which leaves a 4-unit rim of the
    // frame colour.
    AddImage(look, "Card", "", {}, {WithDrawToggle::Width - 8, WithDrawToggle::Height - 8}, card);
    *amount = &AddText(look, amountName, "", {0, -6}, {WithDrawToggle::Width - 16, 60}, 40,
                       amountColor, TextAlign::Center, true);
    return look;
}

}  // namespace

WithDrawToggle::WithDrawToggle(std::string name) : UIItemBase(std::move(name)) {
    size = {Width, Height};
    UnActive = &AddLook(*this, "UnActive", Palette::TierFrame, Palette::TierCard,
                        Palette::TierAmount, "Amount", &Amount);
    Active = &AddLook(*this, "Active", Palette::TierActiveFrame, Palette::TierActiveCard,
                      Palette::Highlight, "ActiveAmount", &ActiveAmount);
    auto& check = AddImage(*Active, "Check", "", {Width / 2 - 18, -Height / 2 + 18}, {36, 36},
                           Palette::TierActiveFrame);
    AddText(check, "Text", "✓", {}, check.size, 26, Palette::Caption, TextAlign::Center, true);
    Active->SetActive(false);

    auto& tag = AddImage(*this, "LeftTag", "", {-Width / 2 + 56, Height / 2 - 17}, {112, 34},
                         Palette::TierTag);
    LeftCount = &AddText(tag, "LeftCount", "", {}, tag.size, 22, Palette::TierTagText);

    // Last, so that it lies above the looks and takes the taps on the whole card.
    Button = &AddButton(*this, "Button", "", {}, size, Color::Clear());
}

// The child pointers are left out: copied, they would point into the other card's tree. OnCloned
// sets them.
WithDrawToggle::WithDrawToggle(const WithDrawToggle& other, CloneTag tag)
    : UIItemBase(other, tag),
      Lang(other.Lang),
      _canClick(other._canClick),
      _id(other._id),
      _view(other._view),
      _isOn(other._isOn) {}

std::unique_ptr<Node> WithDrawToggle::CloneSelf() const {
    return std::make_unique<WithDrawToggle>(*this, CloneTag{});
}

void WithDrawToggle::OnCloned() {
    // The names must match those given in the constructor, or the pointers end up null. The quox::
    // prefix is needed because the member Button hides the type of that name here.
    Button = dynamic_cast<quox::Button*>(FindChild("Button"));
    Active = FindChild("Active");
    UnActive = FindChild("UnActive");
    Amount = UnActive != nullptr ? dynamic_cast<Text*>(UnActive->FindChild("Amount")) : nullptr;
    ActiveAmount =
        Active != nullptr ? dynamic_cast<Text*>(Active->FindChild("ActiveAmount")) : nullptr;
    // LeftCount lies one level deeper, under LeftTag, hence the search through descendants.
    LeftCount = dynamic_cast<Text*>(FindDescendant("LeftCount"));
}

void WithDrawToggle::OnCreate() {
    UIItemBase::OnCreate();
    if (Button != nullptr)
        Button->onClick.AddListener([this] { OnClick(); });
}

void WithDrawToggle::BindData(const WithDrawConfig& config, WithDrawView* view) {
    Lang = view != nullptr ? view->Context().texts : nullptr;
    // View, click flag and id are set before the OnClick calls below, which read all three.
    _view = view;
    _canClick = true;
    _id = config.id;
    const std::string amount =
        Lang != nullptr ? Lang->GetStringFormat("money_rule", config.amount) : "money_rule";
    Amount->text = amount;
    if (ActiveAmount != nullptr)
        ActiveAmount->text = amount;

    const std::string label = config.maxCount == -1 ? "withdraw_left1" : "withdraw_left";
    const PlayerData* player = view != nullptr ? view->Player() : nullptr;
    const std::optional<int> uses =
        player != nullptr ? player->WithDrawData.GetCount(config.id) : std::nullopt;
    // No value means no player record or no entry for this tier; it counts as unused, so the full
    // maxCount goes into the label.
    if (!uses) {
        if (LeftCount != nullptr)
            LeftCount->text = Format(label, config.maxCount);
        // A current selection of 0 is taken as none yet, so the card selects itself while it is
        // being bound.
        if (view != nullptr && view->GetCurSelect() == 0)
            OnClick();
        return;
    }
    // With maxCount 3 and one use, 2 are left; with three uses, 0 are left and the card turns grey
    // and ignores taps. Should the count exceed the limit, say 5 of 3, the -2 is shown as 0.
    const int left = config.maxCount - *uses;
    if (left <= 0) {
        _canClick = false;
        AtlasManager::SetObjectInChildGray(this, true);
    } else {
        AtlasManager::SetObjectInChildGray(this, false);
    }
    if (LeftCount != nullptr)
        LeftCount->text = Format(label, std::max(left, 0));
    if (left >= 1 && view != nullptr && view->GetCurSelect() == 0)
        OnClick();
}

void WithDrawToggle::OnClick() {
    if (!_canClick || _view == nullptr)
        return;
    _view->Switch(_id);
}

void WithDrawToggle::SetIsOn(bool isOn) {
    if (_isOn == isOn)
        return;
    _isOn = isOn;
    ShowLook();
}

void WithDrawToggle::ShowLook() {
    if (Active != nullptr)
        Active->SetActive(_isOn);
    if (UnActive != nullptr)
        UnActive->SetActive(!_isOn);
}

std::string WithDrawToggle::Format(const std::string& key, int value) const {
    // Without a text service the label is the bare key, and value does not appear.
    return Lang != nullptr ? Lang->GetStringFormat(key, value) : key;
}

}  // namespace quox
