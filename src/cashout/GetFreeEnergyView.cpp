#include "cashout/GetFreeEnergyView.h"

#include <utility>

#include "save/ERewardType.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardServices.h"
#include "core/Look.h"
#include "core/Utils.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "ui/AtlasManager.h"

namespace quox {

GetFreeEnergyView::GetFreeEnergyView(std::string name) : UIBase(std::move(name)) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, {560, 640});
    RewardLook::AddTitle(panel, "铃铛奖励");
    auto& icon = panel.Add<Image>("EnergyIcon", "ui_icon_mf");
    icon.position = {0, 100};
    icon.size = {150, 150};
    Count = &AddText(panel, "Count", "", {0, -40}, {500, 100}, 80, Palette::PopupAmount,
                     TextAlign::Center, true);
    Des = &AddText(panel, "Des", "", {0, -115}, {500, 50}, 32, Palette::PopupNote);
    SureBtn =
        &AddCaptionButton(panel, "SureBtn", "ui_btn_gksp", {0, -220}, {380, 100}, "看视频领取");
    RewardLook::MarkVideo(*SureBtn);
    FreeSureBtn =
        &AddCaptionButton(panel, "FreeSureBtn", "ui_btn_lq", {0, -220}, {380, 100}, "免费领取");
    CloseBtn = &RewardLook::AddCloseButton(panel);
}

void GetFreeEnergyView::OnCreate() {
    UIBase::OnCreate();
    SureBtn->onClick.AddListener([this] { OnClickSure(); });
    CloseBtn->onClick.AddListener([this] { OnClickClose(); });
    FreeSureBtn->onClick.AddListener([this] { OnClickFreeSure(); });
}

void GetFreeEnergyView::OnEnter(const UIParams& obj) {
    const int showing = ++_showing;
    // The top-level merge passes the reward kind where a flag is expected: it is a free
    // reward of its own text.
    if (const auto* flag = std::any_cast<bool>(&obj.at(0))) {
        _maxLevel = false;
        isFree = *flag;
        energyCount = ParamAt<int>(obj, 1);
    } else {
        if (RewardServices::EnumAt<ERewardType>(obj, 0) != ERewardType::MaxLevel) {
            throw std::bad_any_cast();
        }
        _maxLevel = true;
        isFree = true;
        energyCount =
            OptionalParam<int>(obj, 1).value_or(RewardServices::SettingInt("MaxLevelEnergy", 0));
    }

    Count->text = std::to_string(energyCount);
    if (Des != nullptr) {
        Des->text = RewardServices::GetString(_maxLevel ? "message_des_maxLevel"
                                              : isFree  ? "message_des_energy"
                                                        : "getfree_energy");
    }
    if (isFree &&
        Utils::RandomResult(RewardServices::SettingFloat("RewardViewInteractionAdPro", 0.0f))) {
        Invoke([] { RewardServices::PlayInteractionAd(); },
               RewardServices::SettingFloat("RewardViewInteractionAdDelaySeconds", 0.0f));
    }
    std::optional<UIAction> action = OptionalParam<UIAction>(obj, 2);
    _action = action && *action ? *action : UIAction{};
    FreeSureBtn->SetActive(isFree);
    SureBtn->SetActive(!isFree);

    std::weak_ptr<bool> alive = _alive;
    auto unlock = [this, alive, showing] {
        if (!alive.expired() && showing == _showing) {
            SetButtons(true);
        }
    };
    if (!RewardServices::InAudit() || isFree) {
        RewardServices::PlayFeedAd([this] { SetButtons(false); }, unlock);
    } else {
        SetButtons(false);
        Invoke(unlock, RewardServices::SettingFloat("FeedAdDelaySeconds", 2.5f));
    }
}

void GetFreeEnergyView::OnAfterShow() {
    if (RewardServices::InAudit()) {
        return;
    }
    StopRoutine(_reveal);
    _reveal = Invoke(
        [this] {
            if (!isFree) {
                AtlasManager::SetButtonEnable(SureBtn, true);
            }
        },
        RewardServices::SettingFloat("AdFeedAdDelaySeconds", 2.5f));
}

void GetFreeEnergyView::SetButtons(bool usable) {
    AtlasManager::SetButtonEnable(SureBtn, usable);
    AtlasManager::SetButtonEnable(FreeSureBtn, usable);
    CloseBtn->SetActive(usable);
}

void GetFreeEnergyView::OnClickFreeSure() {
    // Closing may re-enter an earlier showing of this screen: keep what this one grants.
    const int count = energyCount;
    const ERewardType kind = _maxLevel ? ERewardType::MaxLevel : ERewardType::Energy;
    const UIAction action = _action;
    PlayerData* player = RewardServices::Player();
    if (player != nullptr) {
        player->AddEnergy(count);
        // The energy is part of the record: kept at once.
        RewardServices::SavePlayer();
    }
    RewardServices::Close(*this);
    if (player == nullptr) {
        return;
    }
    RewardServices::ShowUI("ui_reward", {kind, count});
    if (action) {
        action();
    }
}

void GetFreeEnergyView::OnClickSure() {
    std::weak_ptr<bool> alive = _alive;
    RewardServices::PlayVideoAd(AdType::FreeEnergy, [this, alive] {
        if (alive.expired()) {
            return;
        }
        if (PlayerData* player = RewardServices::Player()) {
            player->TaskData.AddTaskCount(ETaskType::EnergyByAd, 1);
        }
        OnClickFreeSure();
    });
}

void GetFreeEnergyView::OnClickClose() {
    RewardServices::Close(*this);
}

}  // namespace quox
