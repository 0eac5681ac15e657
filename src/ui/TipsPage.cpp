/*
 * Shows a message panel whose two buttons share one close action. The constructor builds the
 * widgets, OnCreate attaches the action, and each OnEnter sets the text and arranges the button
 * lock: on a timer in audit mode, otherwise through callbacks given to the feed advertisement.
 */
#include "ui/TipsPage.h"

#include "core/Look.h"
#include "core/Utils.h"
#include "online/IUiHostBridge.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "tables/Config.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"
#include "ui/UIManager.h"

namespace quox {

void TipsPage::Show(const GameContext& ctx, const Params& params) {
    ctx.ShowUI(UiName, {params.text});
}

TipsPage::TipsPage(GameContext& ctx, std::string name) : UIBase(std::move(name)), _ctx(ctx) {
    size = {720, 1280};
    AddBackdrop(*this, "Dim", size, Palette::SheetDim);
    auto& panel = AddImage(*this, "Panel", "ui_bg_tips_panel", {}, {560, 400});
    DesLabel = &panel.Add<Text>("DesLabel");
    DesLabel->size = {480, 200};
    DesLabel->position = {0, 40};
    DesLabel->fontSize = 32;
    SureBtn = &AddButton(panel, "SureBtn", "ui_btn_yj", {0, -130}, {240, 80});
    AddText(*SureBtn, "Text", "确定", {}, SureBtn->size, 28, Palette::Caption);
    CloseBtn = &AddCloseButton(panel, "CloseBtn", {250, 170});
}

void TipsPage::OnCreate() {
    UIBase::OnCreate();
    // The view manager is looked up at each press, not when the listener is attached, so a press
    // without one does nothing.
    auto close = [this] {
        if (_ctx.ui != nullptr) {
            _ctx.ui->CloseUI();
        }
    };
    SureBtn->onClick.AddListener(close);
    CloseBtn->onClick.AddListener(close);
}

void TipsPage::OnEnter(const UIParams& parms) {
    DesLabel->text = ParamAt<std::string>(parms, 0);
    IUiHostBridge& bridge = _ctx.Bridge();
    if (bridge.InAudit()) {
        LockButtons();
        Utils::DelayInvoke(
            *this, [this] { UnlockButtons(); }, Config::Get<float>("FeedAdDelaySeconds", 2.5f));
        return;
    }
    // Here the lock is not immediate: the buttons change only when the bridge runs these
    // callbacks.
    bridge.PlayFeedAd([this] { LockButtons(); }, [this] { UnlockButtons(); });
}

void TipsPage::LockButtons() {
    // The sure button is disabled through the atlas manager while the close button is hidden
    // outright, so UnlockButtons has to undo both.
    AtlasManager::SetButtonEnable(SureBtn, false);
    CloseBtn->SetActive(false);
}

void TipsPage::UnlockButtons() {
    AtlasManager::SetButtonEnable(SureBtn, true);
    CloseBtn->SetActive(true);
}

}  // namespace quox
