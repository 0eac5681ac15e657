#pragma once
// One row of the task screen: the task's text, its reward (icon and name), the progress bar
// with its count, and one of three ends: the go button while the task counts, the claim
// button once it is reached, the claimed mark after the claim.

#include <functional>
#include <memory>
#include <string>

#include "ui/UIItemBase.h"

namespace quox {

class Button;
class Image;
class Slider;
class Text;
struct GameContext;
struct TaskConfig;
struct TaskItemData;

class TaskGridItem : public UIItemBase {
public:
    static constexpr float Width = 640;
    static constexpr float Height = 98;

    explicit TaskGridItem(std::string name = "TaskGridItem");
    TaskGridItem(const TaskGridItem& other, CloneTag tag);

    Text* TaskDes = nullptr;
    Text* RewardName = nullptr;
    Text* ProgressNum = nullptr;
    Image* RewardIcon = nullptr;
    Slider* Progress = nullptr;
    Button* GetBtn = nullptr;
    Button* GotoBtn = nullptr;
    Node* Rewarded = nullptr;  // the claimed mark

    // Shows item (its table row config) on the services of ctx; callback runs after a claim
    // was started (the screen's refresh).
    void Init(GameContext& ctx, const TaskItemData& item, const TaskConfig& config,
              std::function<void()> callback);
    // The go button: the task's screen, or back to the main screen without one.
    void OnClickGoto();
    // The claim button: the reward pop-up of the task (a toast when it cannot be claimed).
    void OnClickGetAward();

protected:
    void OnCreate() override;
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;

private:
    GameContext* _ctx = nullptr;
    std::string _taskId;
    std::function<void()> _rewardAction;
};

}  // namespace quox
