/*
 * Builds, opens and runs the energy pop-up. Show packs a Params into a positional list that
 * OnEnter unpacks again, so both must keep the same order. OnEnter then picks the take button and
 * locks the buttons behind a feed ad or a delay, while OnAfterShow starts a separate timer for the
 * video button. Both takes end in OnClickFreeSure, which the video take reaches only from the ad's
 * callback. The showing counter and the shared alive flag let late answers notice that their
 * showing or the whole object is gone.
 */
#include "cashout/GetFreeEnergyView.h"

#include <utility>

#include "cashout/RewardLook.h"
#include "cashout/RewardAds.h"
#include "cashout/RewardScreen.h"
#include "cashout/RewardView.h"
#include "core/Look.h"
#include "core/Utils.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/ERewardType.h"
#include "save/PlayerData.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

void GetFreeEnergyView::Show(const GameContext& ctx, Params params) {
    const char* name = params.noEnergy ? FreeUiName : UiName;
    if (params.maxLevel) {
        // Slot 0 carries the enum in place of the bool, and its type is what tells OnEnter which
        // reward this is. The free flag is not passed on, since OnEnter makes this reward free in
        // any case.
        ctx.ShowUI(name, {ERewardType::MaxLevel, params.energy, std::move(params.onGet)});
        return;
    }
    ctx.ShowUI(name, {params.free, params.energy, std::move(params.onGet)});
}

GetFreeEnergyView::GetFreeEnergyView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, {560, 640});
    RewardLook::AddTitle(panel, "铃铛奖励");
    auto& icon = panel.Add<Image>("EnergyIcon", Look::EnergySprite);
    icon.position = {0, 100};
    icon.size = {150, 150};
    Count = &AddText(panel, "Count", "", {0, -40}, {500, 100}, 80, Palette::PopupAmount,
                     TextAlign::Center, true);
    Des = &AddText(panel, "Des", "", {0, -115}, {500, 50}, 32, Palette::PopupNote);
    // Both take buttons sit on the same spot; OnEnter activates exactly one of them.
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
    // If the first showing's feed ad ends after a second OnEnter, its copy 1 no longer equals the
    // member's 2, and unlock leaves the second showing's buttons alone.
    const int showing = ++_showing;
    // The top-level merge passes the reward kind where a flag is expected: it is a free
    // reward of its own text.
    if (const auto* flag = std::any_cast<bool>(&obj.at(0))) {
        _maxLevel = false;
        isFree = *flag;
        energyCount = ParamAt<int>(obj, 1);
    } else {
        // Any other reward kind fails just like a parameter of the wrong type, before the flag,
        // amount or callback is changed.
        if (EnumAt<ERewardType>(obj, 0) != ERewardType::MaxLevel) {
            throw std::bad_any_cast();
        }
        _maxLevel = true;
        isFree = true;
        energyCount =
            OptionalParam<int>(obj, 1).value_or(SettingInt("MaxLevelEnergy", 0));
    }

    Count->text = std::to_string(energyCount);
    if (Des != nullptr) {
        Des->text = _ctx.GetString(_maxLevel ? "message_des_maxLevel"
                                              : isFree  ? "message_des_energy"
                                                        : "getfree_energy");
    }
    // The chance is drawn only for a free reward; a video offer gets no interstitial from here.
    if (isFree &&
        Utils::RandomResult(SettingFloat("RewardViewInteractionAdPro", 0.0f))) {
        Invoke([this] { PlayInteractionAd(_ctx.sdk); },
               SettingFloat("RewardViewInteractionAdDelaySeconds", 0.0f));
    }
    _action = CallbackAt(obj, 2);
    FreeSureBtn->SetActive(isFree);
    SureBtn->SetActive(!isFree);

    // The weak pointer expires together with the pop-up. It has to be tested before _showing,
    // because reading a member of a destroyed object is undefined.
    std::weak_ptr<bool> alive = _alive;
    auto unlock = [this, alive, showing] {
        if (!alive.expired() && showing == _showing) {
            SetButtons(true);
        }
    };
    // Only a video offer in audit mode goes without the feed ad; its buttons are still locked, for
    // FeedAdDelaySeconds.
    if (!_ctx.InAudit() || isFree) {
        PlayFeedAd(_ctx.bridge, [this] { SetButtons(false); }, unlock);
    } else {
        SetButtons(false);
        Invoke(unlock, SettingFloat("FeedAdDelaySeconds", 2.5f));
    }
}

void GetFreeEnergyView::OnAfterShow() {
    if (_ctx.InAudit()) {
        return;
    }
    // The timer of an earlier showing is stopped first, so its delay cannot run out during this
    // one. The new timer enables the video button alone and leaves the close button to unlock.
    StopRoutine(_reveal);
    _reveal = Invoke(
        [this] {
            if (!isFree) {
                AtlasManager::SetButtonEnable(SureBtn, true);
            }
        },
        SettingFloat("AdFeedAdDelaySeconds", 2.5f));
}

void GetFreeEnergyView::SetButtons(bool usable) {
    AtlasManager::SetButtonEnable(SureBtn, usable);
    AtlasManager::SetButtonEnable(FreeSureBtn, usable);
    // The close button is switched off whole instead of greyed, so a locked pop-up shows no close
    // button at all.
    CloseBtn->SetActive(usable);
}

void GetFreeEnergyView::OnClickFreeSure() {
    // Closing may re-enter an earlier showing of this screen: keep what this one grants.
    const int count = energyCount;
    const ERewardType kind = _maxLevel ? ERewardType::MaxLevel : ERewardType::Energy;
    const UIAction action = _action;
    // The energy is added and saved before the close, the confirmation opens after it, and the
    // opener's callback comes last. Without a player the pop-up just closes, with neither
    // confirmation nor callback.
    PlayerData* player = RewardPlayer(_ctx);
    if (player != nullptr) {
        player->AddEnergy(count);
        // The energy is part of the record: kept at once.
        _ctx.SavePlayer();
    }
    CloseIfShown(_ctx, *this);
    if (player == nullptr) {
        return;
    }
    RewardView::Show(_ctx, {kind, count});
    if (action) {
        action();
    }
}

void GetFreeEnergyView::OnClickSure() {
    std::weak_ptr<bool> alive = _alive;
    PlayVideoAd(_ctx.sdk, AdType::FreeEnergy, [this, alive] {
        if (alive.expired()) {
            return;
        }
        // The task is counted first, so the save inside OnClickFreeSure comes after both the task
        // count and the energy.
        if (PlayerData* player = RewardPlayer(_ctx)) {
            player->TaskData.AddTaskCount(ETaskType::EnergyByAd, 1);
        }
        OnClickFreeSure();
    });
}

void GetFreeEnergyView::OnClickClose() {
    CloseIfShown(_ctx, *this);
}

}  // namespace quox
