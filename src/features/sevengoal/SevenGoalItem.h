#pragma once
// One goal row of the seven-day goals screen: icon, description with progress, the score it
// adds, its reward, and one of three states: a "go" button that leads to where the goal
// advances, a claim button, or the claimed mark.

#include <memory>
#include <string>

#include "ui/UIItemBase.h"

namespace quox {

class Button;
class Image;
class Slider;
class Text;
class SevenGoalView;
struct SevenGoalItemContent;

class SevenGoalItem : public UIItemBase {
public:
    static constexpr float Width = 640;
    static constexpr float Height = 150;
    // The scale of the reward icon in audit mode.
    static constexpr float AuditIconScale = 0.7f;

    explicit SevenGoalItem(std::string name = "SevenGoalItem");
    SevenGoalItem(const SevenGoalItem& other, CloneTag tag);

    Image* ItemImage = nullptr;
    Text* Desc = nullptr;  // "进度+" and the score
    Image* DescBg = nullptr;
    Text* MoneyDesc = nullptr;
    Button* GotoButton = nullptr;
    Button* GetButton = nullptr;
    Node* Got = nullptr;  // the claimed mark
    Slider* ProgressSlider = nullptr;
    Text* ProgressText = nullptr;

    // Shows record on view.
    void BindData(const SevenGoalItemContent& record, SevenGoalView& view);
    // Shows the record's progress and state.
    void RefreshData(const SevenGoalItemContent& record);
    // The "go" button: where the goal's kind advances.
    void Goto();
    // The claim button: the reward pop-up of a complete goal.
    void Get();

protected:
    void OnCreate() override;
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;

private:
    // After the goal's own video was watched: one step, saved and shown.
    void OnAdWatched();

    SevenGoalView* _sevenGoalView = nullptr;
    int _day = 0;
    int _type = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
