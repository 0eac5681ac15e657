/*
 * Runs the task screen: it picks which tasks of the selected tab to list, orders them, and makes
 * one row for each by cloning a hidden template. OnEnter resets the tab, fetches the player and
 * collects the task ids, and Refresh then rebuilds rows and tab marks from them. Switching tabs
 * and a click on a row's claim button lead back to the same Refresh. The rows and marks hold no
 * state of their own to update; they are derived again from the player's stored items and the task
 * table.
 */
#include "features/task/TaskView.h"

#include <algorithm>
#include <utility>

#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/ScrollList.h"
#include "save/PlayerData.h"
#include "tables/TableManager.h"
#include "tables/TaskTbl.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr Vec2 PanelSize{680, 1160};
constexpr float TabWidth = 200;

// The tabs in screen order: their kind, caption key and node name.
struct TabLook {
    ETaskTabType type;
    const char* caption;
    const char* name;
};
// The position here is also the index into Tabs, and OnCreate ties indices 0, 1 and 2 to the
// daily, achievement and bonus handlers. A changed order has to be changed there too.
constexpr std::array<TabLook, 3> kTabs = {{
    {ETaskTabType::DailyTask, "task_tab_daily", "DailyTab"},
    {ETaskTabType::Archivement, "task_tab_achievement", "ArchivementTab"},
    {ETaskTabType::Bonus, "task_tab_bonus", "BonusTab"},
}};

}  // namespace

void TaskTab::BindValue(bool selected, bool canReward) const {
    SelectedObj->SetActive(selected);
    CanRewardObj->SetActive(canReward);
}

void TaskView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

TaskView::TaskView(GameContext& ctx, std::string name) : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, PanelSize);
    // The texts are created empty and registered with their keys; OnEnter fills them through
    // Apply.
    _captions.Add(RewardLook::AddTitle(panel, ""), "task_title");
    CloseBtn = &RewardLook::AddCloseButton(panel);

    const float top = PanelSize.y / 2 - RewardLook::BorderWidth - RewardLook::HeaderHeight;
    for (size_t i = 0; i < kTabs.size(); ++i) {
        TaskTab& tab = Tabs[i];
        tab.TabType = kTabs[i].type;
        // Centres the three tabs: x is -210, 0 and 210 for tabs 200 wide with a gap of 10.
        const float x = (static_cast<float>(i) - 1.0f) * (TabWidth + 10);
        tab.Button = &AddFlatButton(panel, kTabs[i].name, "", {x, top - 50}, {TabWidth, 70},
                                    Palette::PopupLink);
        _captions.Add(*tab.Button->FindAs<Text>("Text"), kTabs[i].caption);
        // Covers the whole button when shown, which is why the caption is added a second time on
        // top of it.
        auto& selected =
            AddImage(*tab.Button, "SelectedObj", "", {}, tab.Button->size, Palette::PopupHeader);
        _captions.Add(AddText(selected, "Text", "", {}, selected.size, 30, Palette::Caption,
                              TextAlign::Center, true),
                      kTabs[i].caption);
        tab.SelectedObj = &selected;
        auto& dot = AddImage(*tab.Button, "CanRewardObj", "", {TabWidth / 2 - 14, 26}, {22, 22},
                             Palette::WithdrawBadge);
        tab.CanRewardObj = &dot;
    }

    // The tabs are centred at top - 50 and 70 high, so they end at top - 85 and leave a gap of 15
    // above the list.
    const float listTop = top - 100;
    const float listBottom = -PanelSize.y / 2 + RewardLook::BorderWidth + 14;
    Grid = &panel.Add<ScrollList>("Grid");
    Grid->size = {TaskGridItem::Width, listTop - listBottom};
    Grid->position = {0, (listTop + listBottom) / 2};
    Grid->spacing = 6;
    // Only a pattern for InitGrid to clone; it stays inactive so that it never appears as a row
    // itself.
    TaskTemp = &panel.Add<TaskGridItem>("TaskTemp");
    TaskTemp->SetActive(false);
}

void TaskView::OnCreate() {
    UIBase::OnCreate();
    CloseBtn->onClick.AddListener([this] { CloseIfShown(_ctx, *this); });
    Tabs[0].Button->onClick.AddListener([this] { ClickDaily(); });
    Tabs[1].Button->onClick.AddListener([this] { ClickArchivement(); });
    Tabs[2].Button->onClick.AddListener([this] { ClickBonus(); });
}

void TaskView::OnEnter(const UIParams& /*obj*/) {
    // Set directly, not through SelectTab, which would return early when the daily tab is already
    // selected and skip the rebuild.
    _tabType = ETaskTabType::DailyTask;
    _player = RewardPlayer(_ctx);
    _captions.Apply(_ctx);
    // Built from the table on every entry, so that an updated table is seen at once.
    _allList.clear();
    if (const auto table = TableManager::GetTable<TaskTbl>()) {
        for (const TaskConfig& config : table->list) {
            _allList.push_back(config.taskId);
        }
    }
    Refresh();
    PlayBannerAd(_ctx.sdk);
}

// The order matters: InitGrid first makes sure that each task has a stored item, and BindTabs
// skips tasks without one.
void TaskView::Refresh() {
    InitGrid();
    BindTabs();
}

// Searches the stored tasks one by one. The result points into the player's own list, so use it at
// once and don't keep it across changes to that list.
const TaskItemData* TaskView::FindItem(std::string_view taskId) const {
    if (_player == nullptr) {
        return nullptr;
    }
    for (const TaskItemData& item : _player->TaskData.Tasks) {
        if (item.TaskId == taskId) {
            return &item;
        }
    }
    return nullptr;
}

// Clears the old rows before anything else, so that a missing player or table leaves an empty list
// and not a stale one. It then filters the tasks to one per type, orders them for display and
// clones the rows.
void TaskView::InitGrid() {
    _currentList.clear();
    for (TaskGridItem* row : _taskList) {
        row->Destroy();
    }
    _taskList.clear();
    const auto table = TableManager::GetTable<TaskTbl>();
    if (_player == nullptr || !table) {
        return;
    }
    // Every task of the table has its stored item from here on.
    for (const std::string& id : _allList) {
        _player->TaskData.GetTask(id);
    }
    std::vector<const TaskConfig*> sorted;
    for (const std::string& id : _allList) {
        if (const TaskConfig* config = table->GetConfig(std::string_view(id))) {
            sorted.push_back(config);
        }
    }
    // Highest sort value first, so that the loop below meets the later stages of a chain before
    // the earlier ones and keeps the first that qualifies. Take stages with sort 1, 2 and 3, each
    // needing the one before, and only the first claimed: stage 3 is skipped, stage 2 is listed,
    // and stage 1 is dropped because its type is already shown.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TaskConfig* a, const TaskConfig* b) { return a->sort > b->sort; });
    std::vector<const TaskConfig*> current;
    for (const TaskConfig* config : sorted) {
        if (config->tabType != static_cast<int>(_tabType)) {
            continue;
        }
        // Looks only at tasks already accepted, so a later stage that was passed over doesn't
        // block an earlier one of its type.
        const bool typeShown = std::any_of(current.begin(), current.end(), [&](const auto* c) {
            return c->taskType == config->taskType;
        });
        if (typeShown) {
            continue;
        }
        if (!config->preTaskId.empty()) {
            // The predecessor must be in the table as well as in the store; a stored item left
            // from a task that the table no longer has counts as a broken link.
            const TaskItemData* pre = table->GetConfig(std::string_view(config->preTaskId))
                                          ? FindItem(config->preTaskId)
                                          : nullptr;
            if (pre == nullptr) {
                // A broken link of the table: the task stands as the first of its chain.
                Log::Error("task " + config->taskId + ": preTaskId " + config->preTaskId +
                           " names no task");
            } else if (!pre->Finished() || !pre->Rewarded) {
                continue;
            }
        }
        current.push_back(config);
    }
    // Tuples compare from left to right with false before true: claimable tasks come first, then
    // unfinished ones, then claimed ones. Within a group the lower sort value leads, the reverse
    // of the selection pass above.
    auto rank = [this](const TaskConfig* config) {
        const TaskItemData* item = FindItem(config->taskId);
        const bool rewarded = item != nullptr && item->Rewarded;
        const bool finished = item != nullptr && item->Finished();
        return std::make_tuple(rewarded, !finished, config->sort);
    };
    std::stable_sort(current.begin(), current.end(),
                     [&](const TaskConfig* a, const TaskConfig* b) { return rank(a) < rank(b); });

    // The rows' callbacks hold a weak reference to the view's _alive flag. Once the view is gone
    // the flag has expired, and the callback leaves the dangling this untouched.
    std::weak_ptr<bool> alive = _alive;
    for (const TaskConfig* config : current) {
        _currentList.push_back(config->taskId);
        auto& row = Node::Instantiate(*TaskTemp, *Grid->Content());
        // Each row by its task, so that a path of names reaches it.
        row.SetName(config->taskId);
        // Needed because the template that was cloned is inactive.
        row.SetActive(true);
        // FindItem can be dereferenced without a check because the GetTask loop above ran for each
        // listed id.
        row.Init(_ctx, *FindItem(config->taskId), *config, [this, alive] {
            if (!alive.expired()) {
                Refresh();
            }
        });
        _taskList.push_back(&row);
    }
    Grid->ScrollToTop();
}

void TaskView::BindTabs() {
    const bool audit = _ctx.InAudit();
    for (const TaskTab& tab : Tabs) {
        // Goes through all tasks, not just the listed ones, so that a tab can show its mark while
        // another tab is selected.
        bool claimable = false;
        if (_player != nullptr) {
            for (const std::string& id : _allList) {
                const TaskItemData* item = FindItem(id);
                const TaskConfig* config = item ? item->Config().get() : nullptr;
                claimable = claimable || (config != nullptr &&
                                          config->tabType == static_cast<int>(tab.TabType) &&
                                          item->Finished() && !item->Rewarded);
            }
        }
        tab.BindValue(tab.TabType == _tabType, claimable);
        if (tab.TabType == ETaskTabType::Bonus) {
            tab.Button->SetActive(!audit);
        }
    }
}

void TaskView::SelectTab(ETaskTabType tab) {
    // A click on the tab already open neither rebuilds the rows nor loses the scroll position.
    if (_tabType == tab) {
        return;
    }
    _tabType = tab;
    Refresh();
}

void TaskView::ClickDaily() {
    SelectTab(ETaskTabType::DailyTask);
}

void TaskView::ClickArchivement() {
    SelectTab(ETaskTabType::Archivement);
}

void TaskView::ClickBonus() {
    SelectTab(ETaskTabType::Bonus);
}

}  // namespace quox
