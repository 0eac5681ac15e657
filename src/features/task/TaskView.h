#pragma once
// The task screen ("ui_task"): three tabs (daily tasks, achievements, bonus tasks; the bonus
// tab hidden in audit mode), each listing at most one task per task type — of a chain the
// latest stage whose predecessor was claimed — claimable ones first. Every entry selects the
// daily tab.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "features/task/Captions.h"
#include "features/task/TaskGridItem.h"
#include "save/TaskData.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class ScrollList;
struct GameContext;
struct PlayerData;

// One tab of the task screen.
struct TaskTab {
    ETaskTabType TabType = ETaskTabType::DailyTask;
    quox::Button* Button = nullptr;
    Node* SelectedObj = nullptr;   // the selected mark
    Node* CanRewardObj = nullptr;  // some task of the tab can be claimed

    // Shows the marks.
    void BindValue(bool selected, bool canReward) const;
};

class TaskView : public UIBase {
public:
    static constexpr const char* UiName = "ui_task";

    // What the screen is opened with (nothing).
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The screen with its whole look, on the services of ctx.
    explicit TaskView(GameContext& ctx, std::string name = UiName);

    Button* CloseBtn = nullptr;
    ScrollList* Grid = nullptr;  // the rows
    TaskGridItem* TaskTemp = nullptr;
    std::array<TaskTab, 3> Tabs;

    // The daily tab, the rows built anew, the banner ad shown.
    void OnEnter(const UIParams& obj) override;
    void ClickDaily();
    void ClickArchivement();
    void ClickBonus();
    // The tasks listed on the selected tab, in the order shown.
    const std::vector<std::string>& ShownTaskIds() const { return _currentList; }

protected:
    void OnCreate() override;

private:
    void SelectTab(ETaskTabType tab);
    void InitGrid();
    void BindTabs();
    void Refresh();
    // The stored item of a task, or none.
    const TaskItemData* FindItem(std::string_view taskId) const;

    GameContext& _ctx;
    Captions _captions;
    std::vector<TaskGridItem*> _taskList;
    std::vector<std::string> _allList;  // one task id per table row, in table order
    std::vector<std::string> _currentList;
    PlayerData* _player = nullptr;
    ETaskTabType _tabType = ETaskTabType::DailyTask;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
