/*
 * Shows a gained reward and keeps its buttons locked for a while. Show packs Params into a
 * positional list as kind, amount, byVideo, and OnEnter reads it back by the same indices, so both
 * must change together. OnEnter fills the panel, then has the buttons locked through SetButtons
 * until a timer or the feed ad unlocks them; DoClose uses the kind and amount stored there.
 * _showing and _alive tell a late unlock whether it still belongs to the current opening.
 */
#include "cashout/RewardView.h"

#include <utility>

#include "cashout/RewardLook.h"
#include "cashout/RewardAds.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "core/Utils.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

void RewardView::Show(const GameContext& ctx, Params params) {
    ctx.ShowUI(UiName, {params.kind, params.amount, params.byVideo});
}

RewardView::RewardView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    const RewardLook::RewardParts parts = RewardLook::AddRewardPanel(*this, "恭喜获得");
    Image& panel = parts.panel;
    ItemIcon = &parts.icon;
    Num = &parts.num;
    Des = &parts.des;
    SureButton = &AddCaptionButton(panel, "SureButton", "ui_btn_lq", {0, -225}, {340, 96}, "确定");
    CloseBtn = &RewardLook::AddCloseButton(panel);
}

void RewardView::OnCreate() {
    UIBase::OnCreate();
    CloseBtn->onClick.AddListener([this] { DoClose(); });
    SureButton->onClick.AddListener([this] { DoClose(); });
}

std::string RewardView::DescriptionKey(ERewardType type) {
    // There is no default case: EnumAt casts an int unchecked, so a number without an enumerator
    // ends at the empty string below, which OnEnter takes as an unknown kind.
    switch (type) {
        case ERewardType::Energy:
            return "message_des_energy";
        case ERewardType::Money:
            return "message_des_money";
        case ERewardType::MaxLevel:
            return "message_des_maxLevel";
        case ERewardType::WinPhone_Phone1Chip:
            return "message_des_phoneChip";
        case ERewardType::WinPhone_Phone2Chip:
            return "message_des_phone2Chip";
        case ERewardType::WinPhone_MoneyChip:
            return "message_des_moneyChip";
        case ERewardType::WinPhone_JD50Chip:
            return "message_des_jd1Chip";
        case ERewardType::WinPhone_JD100Chip:
            return "message_des_jd2Chip";
        case ERewardType::WinPhone_HF50Chip:
            return "message_des_hf1Chip";
        case ERewardType::WinPhone_HF100Chip:
            return "message_des_hf2Chip";
        case ERewardType::WinPhone_AirChip:
            return "message_des_airChip";
        case ERewardType::Box:
            return "message_des_box";
    }
    return "";
}

// Must cover the same kinds as DescriptionKey, since OnEnter decides by the key alone whether to
// show an icon; a kind with a key but no icon name would ask GetSprite for an empty name.
std::string RewardView::IconName(ERewardType type) const {
    switch (type) {
        case ERewardType::Energy:
            return _energySp;
        case ERewardType::Money:
            return _ctx.InAudit() ? _zuanshiSp : _redpacketSp;
        case ERewardType::MaxLevel:
            return _energySp;
        case ERewardType::WinPhone_Phone1Chip:
            return _phoneChipSp;
        case ERewardType::WinPhone_Phone2Chip:
            return _phone2ChipSp;
        case ERewardType::WinPhone_MoneyChip:
            return _moneyChipSp;
        case ERewardType::WinPhone_JD50Chip:
            return _jd1ChipSp;
        case ERewardType::WinPhone_JD100Chip:
            return _jd2ChipSp;
        case ERewardType::WinPhone_HF50Chip:
            return _hf1ChipSp;
        case ERewardType::WinPhone_HF100Chip:
            return _hf2ChipSp;
        case ERewardType::WinPhone_AirChip:
            return _airChipSp;
        case ERewardType::Box:
            return _boxSp;
    }
    return "";
}

void RewardView::OnEnter(const UIParams& obj) {
    // Numbers this opening. If the view opens as 1 and reopens as 2 before the first delay ends,
    // the first unlock compares 1 with 2 and does nothing, so the buttons stay locked for the
    // second delay.
    const int showing = ++_showing;
    _type = EnumAt<ERewardType>(obj, 0);
    _num = ParamAt<int>(obj, 1);
    _ad = OptionalParam<bool>(obj, 2).value_or(false);
    const bool audit = _ctx.InAudit();

    const std::string key = DescriptionKey(_type);
    if (!key.empty()) {
        Num->text = std::to_string(_num);
        Des->text = _ctx.GetString(key);
        ItemIcon->sprite = _ctx.GetSprite(IconName(_type));
        ItemIcon->size = RewardLook::NativeSize(ItemIcon->sprite);
        ItemIcon->SetActive(true);
    } else {
        // A kind outside the table: no icon, the empty key's text, the amount untouched.
        Des->text = _ctx.GetString("");
        ItemIcon->sprite.clear();
        ItemIcon->SetActive(false);
    }
    // Comes after NativeSize, which would otherwise overwrite the 75 by 75 size. Money is shrunk
    // only in audit mode, where IconName swaps its sprite.
    if (_type == ERewardType::Box || _type == ERewardType::WinPhone_Phone1Chip ||
        (_type == ERewardType::Money && audit)) {
        ItemIcon->size = {SmallIconSize, SmallIconSize};
    }

    std::weak_ptr<bool> alive = _alive;
    auto unlock = [this, alive, showing] {
        // The expired test must come first: once the view is destroyed _showing can no longer be
        // read, and && stops before reaching it.
        if (!alive.expired() && showing == _showing) {
            SetButtons(true);
        }
    };
    // Without a feed ad there is no "before" step to lock the buttons, so they are locked
    // directly; the delay falls back to 2.5 seconds.
    if (audit) {
        SetButtons(false);
        Invoke(unlock, SettingFloat("FeedAdDelaySeconds", 2.5f));
    } else {
        PlayFeedAd(_ctx.bridge, [this] { SetButtons(false); }, unlock);
    }

    // For a reward taken by video && stops at _ad, so neither the chance setting is read nor the
    // roll made.
    if (!_ad &&
        Utils::RandomResult(SettingFloat("RewardViewInteractionAdPro", 0.0f))) {
        Invoke([this] { PlayInteractionAd(_ctx.sdk); },
               SettingFloat("RewardViewInteractionAdDelaySeconds", 0.0f));
    }
}

void RewardView::SetButtons(bool usable) {
    AtlasManager::SetButtonEnable(SureButton, usable);
    CloseBtn->SetActive(usable);
}

void RewardView::DoClose() {
    CloseIfShown(_ctx, *this);
    if (_type == ERewardType::Money) {
        ShowMoneyFly(_ctx, _num);
    }
}

}  // namespace quox
