/*
 * Offers a reward that is granted only from the callback of a reward video. The constructor builds
 * the widgets, OnCreate wires them, and OnEnter stores kind and amount before it starts the feed
 * ad, because SetButtons reads the stored kind. OnClickSureBtn then plays the video, whose
 * callback pays out and hands over to RewardView.
 */
#include "cashout/AdRewardView.h"

#include <utility>

#include "cashout/RewardLook.h"
#include "cashout/RewardAds.h"
#include "cashout/RewardScreen.h"
#include "cashout/RewardView.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

void AdRewardView::Show(const GameContext& ctx, Params params) {
    ctx.ShowUI(UiName, {params.kind, params.amount});
}

AdRewardView::AdRewardView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    const RewardLook::RewardParts parts = RewardLook::AddRewardPanel(*this, "幸运奖励");
    Image& panel = parts.panel;
    ItemIcon = &parts.icon;
    Num = &parts.num;
    Des = &parts.des;
    AdSureButton = &AddCaptionButton(panel, "AdSureButton", "ui_btn_gksp", {0, -225}, {380, 100},
                                     "看视频领取");
    RewardLook::MarkVideo(*AdSureButton);
    CloseBtn = &RewardLook::AddCloseButton(panel);
}

void AdRewardView::OnCreate() {
    UIBase::OnCreate();
    CloseBtn->onClick.AddListener([this] { CloseIfShown(_ctx, *this); });
    AdSureButton->onClick.AddListener([this] { OnClickSureBtn(); });
}

void AdRewardView::OnEnter(const UIParams& obj) {
    // Numbers this showing so that a late ad callback can be told apart: if the pop-up is entered
    // again, the counter goes from 1 to 2 and the callback holding 1 no longer frees the buttons.
    const int showing = ++_showing;
    _type = EnumAt<ERewardType>(obj, 0);
    _num = ParamAt<int>(obj, 1);
    const bool known = _type == ERewardType::Energy;
    if (known) {
        Num->text = std::to_string(_num);
        Des->text = _ctx.GetString("message_des_energy");
        ItemIcon->sprite = _ctx.GetSprite(_energySp);
        ItemIcon->size = RewardLook::NativeSize(ItemIcon->sprite);
    } else {
        // Clears what an earlier showing with Energy may have left in the widgets.
        Num->text.clear();
        Des->text.clear();
        ItemIcon->sprite.clear();
    }
    ItemIcon->SetActive(known);

    std::weak_ptr<bool> alive = _alive;
    PlayFeedAd(_ctx.bridge, [this] { SetButtons(false); },
                               [this, alive, showing] {
                                   // The expiry test comes first, since _showing may not be read
                                   // once the view is destroyed.
                                   if (!alive.expired() && showing == _showing) {
                                       SetButtons(true);
                                   }
                               });
}

void AdRewardView::SetButtons(bool usable) {
    // Taking needs a usable state and the kind Energy; closing needs only the former, so an
    // unhandled kind can still be dismissed.
    AtlasManager::SetButtonEnable(AdSureButton, usable && _type == ERewardType::Energy);
    CloseBtn->SetActive(usable);
}

void AdRewardView::OnClickSureBtn() {
    if (_type != ERewardType::Energy) {
        return;
    }
    // Kind and amount are copied at the click, so a later OnEnter cannot change what this video
    // pays.
    const ERewardType kind = _type;
    const int num = _num;
    std::weak_ptr<bool> alive = _alive;
    PlayVideoAd(_ctx.sdk, AdType::ADReward, [this, alive, kind, num] {
        if (alive.expired()) {
            return;
        }
        // Without a player record nothing is granted or confirmed, but the pop-up still closes.
        PlayerData* player = RewardPlayer(_ctx);
        if (player != nullptr) {
            player->AddEnergy(num);
            _ctx.SavePlayer();
        }
        CloseIfShown(_ctx, *this);
        if (player != nullptr) {
            RewardView::Show(_ctx, {kind, num, true});
        }
    });
}

}  // namespace quox
