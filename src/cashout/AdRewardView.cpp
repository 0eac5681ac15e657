#include "cashout/AdRewardView.h"

#include <utility>

#include "cashout/RewardLook.h"
#include "cashout/RewardServices.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "ui/AtlasManager.h"

namespace quox {

AdRewardView::AdRewardView(std::string name) : UIBase(std::move(name)) {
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
    CloseBtn->onClick.AddListener([this] { RewardServices::Close(*this); });
    AdSureButton->onClick.AddListener([this] { OnClickSureBtn(); });
}

void AdRewardView::OnEnter(const UIParams& obj) {
    const int showing = ++_showing;
    _type = RewardServices::EnumAt<ERewardType>(obj, 0);
    _num = ParamAt<int>(obj, 1);
    const bool known = _type == ERewardType::Energy;
    if (known) {
        Num->text = std::to_string(_num);
        Des->text = RewardServices::GetString("message_des_energy");
        ItemIcon->sprite = RewardServices::GetSprite(_energySp);
        ItemIcon->size = RewardLook::NativeSize(ItemIcon->sprite);
    } else {
        Num->text.clear();
        Des->text.clear();
        ItemIcon->sprite.clear();
    }
    ItemIcon->SetActive(known);

    std::weak_ptr<bool> alive = _alive;
    RewardServices::PlayFeedAd([this] { SetButtons(false); },
                               [this, alive, showing] {
                                   if (!alive.expired() && showing == _showing) {
                                       SetButtons(true);
                                   }
                               });
}

void AdRewardView::SetButtons(bool usable) {
    AtlasManager::SetButtonEnable(AdSureButton, usable && _type == ERewardType::Energy);
    CloseBtn->SetActive(usable);
}

void AdRewardView::OnClickSureBtn() {
    if (_type != ERewardType::Energy) {
        return;
    }
    const ERewardType kind = _type;
    const int num = _num;
    std::weak_ptr<bool> alive = _alive;
    RewardServices::PlayVideoAd(AdType::ADReward, [this, alive, kind, num] {
        if (alive.expired()) {
            return;
        }
        PlayerData* player = RewardServices::Player();
        if (player != nullptr) {
            player->AddEnergy(num);
            RewardServices::SavePlayer();
        }
        RewardServices::Close(*this);
        if (player != nullptr) {
            RewardServices::ShowUI("ui_reward", {kind, num, true});
        }
    });
}

}  // namespace quox
