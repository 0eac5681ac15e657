#include "ui/TipsPage.h"

#include "core/Utils.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "tables/Config.h"
#include "ui/AtlasManager.h"
#include "online/IUiHostBridge.h"
#include "ui/UIManager.h"

namespace quox {

TipsPage::TipsPage(std::string name) : UIBase(std::move(name)) {
    size = {720, 1280};
    auto& dim = Add<Image>("Dim");
    dim.size = size;
    dim.color = Color{0, 0, 0, 150};
    dim.raycastTarget = true;
    auto& panel = Add<Image>("Panel", "ui_bg_tips_panel");
    panel.size = {560, 400};
    DesLabel = &panel.Add<Text>("DesLabel");
    DesLabel->size = {480, 200};
    DesLabel->position = {0, 40};
    DesLabel->fontSize = 32;
    SureBtn = &panel.Add<Button>("SureBtn", "ui_btn_yj");
    SureBtn->size = {240, 80};
    SureBtn->position = {0, -130};
    auto& sureText = SureBtn->Add<Text>("Text", "确定");
    sureText.size = SureBtn->size;
    sureText.color = Color::White();
    CloseBtn = &panel.Add<Button>("CloseBtn", "ui_btn_close");
    CloseBtn->size = {60, 60};
    CloseBtn->position = {250, 170};
}

void TipsPage::OnCreate() {
    UIBase::OnCreate();
    auto close = [] {
        if (UIManager* manager = UIManager::Instance()) {
            manager->CloseUI();
        }
    };
    SureBtn->onClick.AddListener(close);
    CloseBtn->onClick.AddListener(close);
}

void TipsPage::OnEnter(const UIParams& parms) {
    DesLabel->text = ParamAt<std::string>(parms, 0);
    IUiHostBridge& bridge = IUiHostBridge::Current();
    if (bridge.InAudit()) {
        LockButtons();
        Utils::DelayInvoke(
            *this, [this] { UnlockButtons(); }, Config::Get<float>("FeedAdDelaySeconds", 2.5f));
        return;
    }
    bridge.PlayFeedAd([this] { LockButtons(); }, [this] { UnlockButtons(); });
}

void TipsPage::LockButtons() {
    AtlasManager::SetButtonEnable(SureBtn, false);
    CloseBtn->SetActive(false);
}

void TipsPage::UnlockButtons() {
    AtlasManager::SetButtonEnable(SureBtn, true);
    CloseBtn->SetActive(true);
}

}  // namespace quox
