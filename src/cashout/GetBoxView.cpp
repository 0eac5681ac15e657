/*
 * Hands out boxes either at once or after a reward video. OnEnter stores the parameters and picks
 * the button to show; both ways of taking end in ClickFreeGet, which places the boxes on the
 * board, closes the pop-up, confirms with RewardView and finally runs the caller's callback.
 */
#include "cashout/GetBoxView.h"

#include <utility>

#include "cashout/RewardLook.h"
#include "cashout/RewardAds.h"
#include "cashout/RewardScreen.h"
#include "cashout/RewardView.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "save/ERewardType.h"
#include "ui/GameContext.h"

namespace quox {

void GetBoxView::Show(const GameContext& ctx, Params params) {
    // The order is a contract with OnEnter, which reads free, boxes and onGet back by the indices
    // 0, 1 and 2.
    ctx.ShowUI(UiName, {params.free, params.boxes, std::move(params.onGet)});
}

GetBoxView::GetBoxView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, {560, 640});
    RewardLook::AddTitle(panel, "雪盒奖励");
    auto& icon = panel.Add<Image>("BoxIcon", "ui_icon_libao");
    icon.position = {0, 95};
    icon.size = {160, 160};
    Count = &AddText(panel, "Count", "", {0, -60}, {500, 90}, 60, Palette::PopupAmount,
                     TextAlign::Center, true);
    // Shares its position with AdGetBtn, which works because OnEnter activates exactly one of the
    // two.
    FreeGetBtn =
        &AddCaptionButton(panel, "FreeGetBtn", "ui_btn_lq", {0, -200}, {380, 100}, "免费领取");
    AdGetBtn =
        &AddCaptionButton(panel, "AdGetBtn", "ui_btn_gksp", {0, -200}, {380, 100}, "看视频领取");
    RewardLook::MarkVideo(*AdGetBtn);
    CloseBtn = &RewardLook::AddCloseButton(panel);
}

void GetBoxView::OnCreate() {
    UIBase::OnCreate();
    FreeGetBtn->onClick.AddListener([this] { ClickFreeGet(); });
    AdGetBtn->onClick.AddListener([this] { ClickAdGet(); });
    CloseBtn->onClick.AddListener([this] { ClickClose(); });
}

void GetBoxView::OnEnter(const UIParams& obj) {
    _isFree = ParamAt<bool>(obj, 0);
    _count = ParamAt<int>(obj, 1);
    _action = CallbackAt(obj, 2);
    Count->text = _ctx.GetStringFormat("box_name", {FormatArg(_count)});
    FreeGetBtn->SetActive(_isFree);
    AdGetBtn->SetActive(!_isFree);
}

void GetBoxView::ClickFreeGet() {
    // Count and callback are copied before anything else runs, so if the pop-up is entered again
    // during the steps below, the new values do not affect this claim.
    const int count = _count;
    const UIAction action = _action;
    if (_ctx.board != nullptr) {
        _ctx.board->AddBox(count);
    } else {
        Log::Error("no board: " + std::to_string(count) + " boxes not placed");
    }
    CloseIfShown(_ctx, *this);
    RewardView::Show(_ctx, {ERewardType::Box, count});
    // The callback is optional and runs last, after the pop-up was closed and the confirmation
    // requested.
    if (action) {
        action();
    }
}

void GetBoxView::ClickAdGet() {
    std::weak_ptr<bool> alive = _alive;
    PlayVideoAd(_ctx.sdk, AdType::ADMoney, [this, alive] {
        // The view may be destroyed while the video plays, so its members are touched only after
        // this test.
        if (!alive.expired()) {
            ClickFreeGet();
        }
    });
}

void GetBoxView::ClickClose() {
    // Closing places no boxes and does not run the caller's callback.
    CloseIfShown(_ctx, *this);
}

}  // namespace quox
