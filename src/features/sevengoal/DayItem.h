#pragma once
// A day tab of the seven-day goals screen: "day N" twice (selected and not), its red point
// while the day has a claimable goal; a press shows that day's goals (a day not yet reached
// only says so, outside audit mode).

#include <memory>
#include <string>

#include "ui/UIItemBase.h"

namespace quox {

class Button;
class Image;
class Text;
class SevenGoalView;

class DayItem : public UIItemBase {
public:
    static constexpr float Width = 120;
    static constexpr float Height = 84;

    explicit DayItem(std::string name = "DayItem");
    DayItem(const DayItem& other, CloneTag tag);

    Button* DayBtn = nullptr;  // the whole tab
    Node* ClickObj = nullptr;  // the look of the selected tab
    Node* UnClickObj = nullptr;
    Text* DayText1 = nullptr;  // on the selected look
    Text* DayText2 = nullptr;  // on the other look
    Image* RedPoint = nullptr;

    // Binds the tab to day of view.
    void BindData(int day, SevenGoalView& view);
    // The tab's press.
    void Click();
    // Shows the selected look when selected, the other one otherwise.
    void SetClick(bool selected);
    int Day() const { return _day; }

protected:
    void OnCreate() override;
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;

private:
    int _day = 0;
    SevenGoalView* _sevenGoalView = nullptr;
};

}  // namespace quox
