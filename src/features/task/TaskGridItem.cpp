/*
 * Builds one row of the task list, fills it from a task's stored state and table row, and handles
 * its two buttons. The constructor makes the child nodes under fixed names; a copied row starts
 * with null pointers and finds its own nodes by those names in OnCloned. OnCreate hooks up the
 * clicks, and Init supplies the context, task id and callback that the click handlers read. Before
 * Init the handlers return at once, because _ctx is still null.
 */
#include "features/task/TaskGridItem.h"

#include <utility>

#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "core/Look.h"
#include "core/Utils.h"
#include "features/task/TaskClaim.h"
#include "platform/Slider.h"
#include "save/PlayerData.h"
#include "tables/TaskTbl.h"
#include "ui/GameContext.h"
#include "ui/UIManager.h"

namespace quox {

TaskGridItem::TaskGridItem(std::string name) : UIItemBase(std::move(name)) {
    size = {Width, Height};
    AddImage(*this, "Bg", "", {}, size, Palette::TierCard);
    RewardIcon = &AddImage(*this, "RewardIcon", "", {-Width / 2 + 58, 12}, {60, 60});
    RewardName = &AddText(*this, "RewardName", "", {-Width / 2 + 58, -34}, {112, 26}, 18,
                          Palette::PopupAmount, TextAlign::Center, true);
    TaskDes = &AddText(*this, "TaskDes", "", {-40, 20}, {300, 36}, 28, Palette::TierAmount,
                       TextAlign::Left, true);
    Progress = &Add<Slider>("Progress");
    Progress->position = {-70, -20};
    Progress->size = {240, 18};
    Progress->color = Palette::TierFrame;
    Progress->fillColor = Palette::Go;
    ProgressNum = &AddText(*this, "ProgressNum", "", {100, -20}, {100, 30}, 22, Palette::PopupNote,
                           TextAlign::Left);
    // The claim button, the go button and the claimed mark share one place, x = 640 / 2 - 80 =
    // 240, so Init has to leave just one of them active. The captions given here are replaced in
    // Init.
    GetBtn =
        &AddCaptionButton(*this, "GetBtn", "ui_btn_lq", {Width / 2 - 80, 0}, {130, 62}, "领取");
    GotoBtn =
        &AddFlatButton(*this, "GotoBtn", "前往", {Width / 2 - 80, 0}, {130, 62}, Palette::TierTag);
    auto& mark = AddImage(*this, "Rewarded", "", {Width / 2 - 80, 0}, {130, 62}, Palette::Dismiss);
    AddText(mark, "Text", "已领取", {}, mark.size, 26, Palette::Caption, TextAlign::Center, true);
    Rewarded = &mark;
}

// The child pointers stay null here instead of aiming at the other row's children; OnCloned sets
// them.
TaskGridItem::TaskGridItem(const TaskGridItem& other, CloneTag tag) : UIItemBase(other, tag) {}

std::unique_ptr<Node> TaskGridItem::CloneSelf() const {
    return std::make_unique<TaskGridItem>(*this, CloneTag{});
}

// Names and types must match those in the constructor: a child that is renamed or of another type
// gives null here, and Init would then dereference it.
void TaskGridItem::OnCloned() {
    TaskDes = dynamic_cast<Text*>(FindChild("TaskDes"));
    RewardName = dynamic_cast<Text*>(FindChild("RewardName"));
    ProgressNum = dynamic_cast<Text*>(FindChild("ProgressNum"));
    RewardIcon = dynamic_cast<Image*>(FindChild("RewardIcon"));
    Progress = dynamic_cast<Slider*>(FindChild("Progress"));
    GetBtn = dynamic_cast<Button*>(FindChild("GetBtn"));
    GotoBtn = dynamic_cast<Button*>(FindChild("GotoBtn"));
    Rewarded = FindChild("Rewarded");
}

void TaskGridItem::OnCreate() {
    UIItemBase::OnCreate();
    GetBtn->onClick.AddListener([this] { OnClickGetAward(); });
    GotoBtn->onClick.AddListener([this] { OnClickGoto(); });
}

void TaskGridItem::Init(GameContext& ctx, const TaskItemData& item, const TaskConfig& config,
                        std::function<void()> callback) {
    _ctx = &ctx;
    _taskId = item.TaskId;
    _rewardAction = std::move(callback);
    GetBtn->FindAs<Text>("Text")->text = ctx.GetString("task_get");
    GotoBtn->FindAs<Text>("Text")->text = ctx.GetString("task_go");
    Rewarded->FindAs<Text>("Text")->text = ctx.GetString("task_done");
    RewardName->text = config.rewardName;
    TaskDes->text = config.desc;
    // A count of 3 out of 5 gives 0.6; the casts keep the division from being cut to 0. A needed
    // count of zero shows a full bar instead of dividing by it.
    Progress->SetValue(config.needCount > 0
                           ? static_cast<float>(item.Count) / static_cast<float>(config.needCount)
                           : 1.0f,
                       false);
    ProgressNum->text = ctx.GetStringFormat(
        "task_progress", {FormatArg(Utils::GetString(static_cast<float>(item.Count))),
                          FormatArg(Utils::GetString(static_cast<float>(config.needCount)))});
    RewardIcon->sprite = ctx.GetSprite(config.rewardIcon);
    // The three conditions exclude each other: 3 of 5 shows the go button, 5 of 5 the claim
    // button, and a claimed task the mark whatever its count.
    Rewarded->SetActive(item.Rewarded);
    GotoBtn->SetActive(!item.Rewarded && item.Count < config.needCount);
    GetBtn->SetActive(!item.Rewarded && item.Count >= config.needCount);
}

void TaskGridItem::OnClickGoto() {
    if (_ctx == nullptr || _ctx->ui == nullptr) {
        return;
    }
    const TaskConfig* config = TaskClaim::Config(_taskId);
    if (config == nullptr || config->window.empty()) {
        _ctx->ui->ReturnHome();
        return;
    }
    _ctx->ShowUI(config->window, {});
}

void TaskGridItem::OnClickGetAward() {
    if (_ctx == nullptr) {
        return;
    }
    TaskClaim::Start(*_ctx, _taskId);
    // Runs as soon as Start returns, without waiting for the reward to be taken. It stays the last
    // step because TaskView's callback rebuilds the list and calls Destroy on this row.
    if (_rewardAction) {
        _rewardAction();
    }
}

}  // namespace quox
