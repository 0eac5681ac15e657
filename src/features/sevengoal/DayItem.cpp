/*
 * Builds a day tab from one button with two looks over it, of which SetClick shows one at a time.
 * Tabs are made by cloning a template, so OnCloned finds the children again by name and BindData
 * then supplies the day and the view. A press goes through Click to the view, which fills its list
 * and calls SetClick on its tabs in return.
 */
#include "features/sevengoal/DayItem.h"

#include <utility>

#include "core/Look.h"
#include "features/sevengoal/SevenGoalView.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "ui/GameContext.h"

namespace quox {

DayItem::DayItem(std::string name) : UIItemBase(std::move(name)) {
    size = {Width, Height};
    DayBtn = &AddButton(*this, "DayBtn", "", {}, size, Color::Clear());
    auto& selected = AddImage(*this, "ClickObj", "", {}, size, Palette::TierActiveFrame);
    DayText1 =
        &AddText(selected, "DayText1", "", {}, size, 30, Palette::Caption, TextAlign::Center, true);
    auto& other = AddImage(*this, "UnClickObj", "", {}, size, Palette::TierFrame);
    DayText2 =
        &AddText(other, "DayText2", "", {}, size, 30, Palette::TierAmount, TextAlign::Center, true);
    ClickObj = &selected;
    UnClickObj = &other;
    // Ten units in from the top right corner: 120 / 2 - 10 = 50 across and 84 / 2 - 10 = 32 up.
    RedPoint = &AddImage(*this, "RedPoint", "", {Width / 2 - 10, Height / 2 - 10}, {22, 22},
                         Palette::WithdrawBadge);
    RedPoint->SetActive(false);
    // The looks only draw: the button under them takes the press.
    selected.raycastTarget = false;
    other.raycastTarget = false;
    SetClick(false);
}

// The child pointers, the day and the view are not taken from other: OnCloned refills the pointers
// and BindData the rest.
DayItem::DayItem(const DayItem& other, CloneTag tag) : UIItemBase(other, tag) {}

std::unique_ptr<Node> DayItem::CloneSelf() const {
    return std::make_unique<DayItem>(*this, CloneTag{});
}

void DayItem::OnCloned() {
    // The names must match those given in the constructor, and each text is looked up under its
    // own look. A name that isn't found leaves a null pointer.
    DayBtn = dynamic_cast<Button*>(FindChild("DayBtn"));
    ClickObj = FindChild("ClickObj");
    UnClickObj = FindChild("UnClickObj");
    DayText1 = ClickObj != nullptr ? dynamic_cast<Text*>(ClickObj->FindChild("DayText1")) : nullptr;
    DayText2 =
        UnClickObj != nullptr ? dynamic_cast<Text*>(UnClickObj->FindChild("DayText2")) : nullptr;
    RedPoint = dynamic_cast<Image*>(FindChild("RedPoint"));
}

void DayItem::OnCreate() {
    UIItemBase::OnCreate();
    if (DayBtn != nullptr)
        DayBtn->onClick.AddListener([this] { Click(); });
}

void DayItem::BindData(int day, SevenGoalView& view) {
    _day = day;
    _sevenGoalView = &view;
    const std::string text = view.Context().GetStringFormat("day", {FormatArg(day)});
    DayText1->text = text;
    DayText2->text = text;
}

void DayItem::Click() {
    if (_sevenGoalView == nullptr)
        return;
    const GameContext& ctx = _sevenGoalView->Context();
    // On event day 3, tabs 1 to 3 open and tab 4 only toasts. Without an event day EventDay is -1,
    // so outside audit mode each tab toasts.
    if (!ctx.InAudit() && _day > _sevenGoalView->EventDay()) {
        ctx.Toast(ctx.GetString("qrmb_3"));
        return;
    }
    _sevenGoalView->ShowTaskByDay(_day);
}

void DayItem::SetClick(bool selected) {
    ClickObj->SetActive(selected);
    UnClickObj->SetActive(!selected);
}

}  // namespace quox
