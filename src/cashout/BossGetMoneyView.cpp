/*
 * Pays out stored boss packets one video at a time. OnEnter hides the close button and fetches the
 * player record, OnAfterShow starts the coins and the delayed reveal, and OnClickGet plays the
 * video. The list in the player record is changed only in the video's callback, so a packet stays
 * stored until then.
 */
#include "cashout/BossGetMoneyView.h"

#include <utility>

#include "save/ERewardType.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardAds.h"
#include "cashout/RewardScreen.h"
#include "cashout/RewardView.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "ui/GameContext.h"
#include "ui/Sparkle.h"

namespace quox {

void BossGetMoneyView::Show(const GameContext& ctx) {
    ctx.ShowUI(UiName, {});
}

BossGetMoneyView::BossGetMoneyView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, {600, 700});
    RewardLook::AddTitle(panel, "Boss红包");
    auto& packet = panel.Add<Image>("Packet", "ui_icon_hb_2");
    packet.position = {0, 70};
    packet.size = {210, 252};
    GetMoneyButton = &AddCaptionButton(panel, "GetMoneyButton", "ui_btn_gksp", {0, -200},
                                       {400, 104}, "看视频领取");
    RewardLook::MarkVideo(*GetMoneyButton);
    CloseButton = &RewardLook::AddCloseButton(panel, "CloseButton");
    CloseButton->SetActive(false);
    CoinShower = &panel.Add<Sparkle>("CoinShower", Sparkle::CoinShower());
    CoinShower->size = panel.size;
}

void BossGetMoneyView::OnCreate() {
    UIBase::OnCreate();
    CloseButton->onClick.AddListener([this] { CloseIfShown(_ctx, *this); });
    GetMoneyButton->onClick.AddListener([this] { OnClickGet(); });
}

void BossGetMoneyView::OnEnter(const UIParams& obj) {
    (void)obj;
    PlayFeedAd(_ctx.bridge, nullptr, nullptr);
    // Hidden again on every entry, because the previous showing may have left it visible.
    CloseButton->SetActive(false);
    _player = RewardPlayer(_ctx);
}

void BossGetMoneyView::OnAfterShow() {
    CoinShower->Play();
    // Drops a reveal still pending from an earlier showing: reopened after 1.5 s, the old timer
    // would show the button 0.5 s into the new showing instead of 2 s.
    StopRoutine(_reveal);
    _reveal = 0;
    if (_ctx.InAudit()) {
        // No ad to wait for: the player may leave at once.
        CloseButton->SetActive(true);
        return;
    }
    _reveal = Invoke([this] { CloseButton->SetActive(true); }, CloseDelaySeconds);
}

void BossGetMoneyView::OnClickGet() {
    // The empty test must precede front(), which is undefined on an empty list.
    if (_player == nullptr || _player->BossRedPocketList.empty()) {
        return;
    }
    // Only reads the packet. With {30, 50} stored, the callback adds 30 and leaves {50}.
    const int amount = _player->BossRedPocketList.front();
    std::weak_ptr<bool> alive = _alive;
    PlayVideoAd(_ctx.sdk, AdType::Boss, [this, alive, amount] {
        if (alive.expired()) {
            return;
        }
        CloseIfShown(_ctx, *this);
        // Fetches the record afresh instead of relying on the pointer taken in OnEnter before the
        // video.
        PlayerData* player = RewardPlayer(_ctx);
        if (player == nullptr) {
            return;
        }
        player->AddMoney(amount, EGetMoneyType::MapUp);
        RewardView::Show(_ctx, {ERewardType::Money, amount});
        // Tested again because the list may have changed since the click, and erasing from an
        // empty list is undefined.
        if (!player->BossRedPocketList.empty()) {
            player->BossRedPocketList.erase(player->BossRedPocketList.begin());
        }
        // Saved last, so that the added money and the removed packet are stored together.
        _ctx.SavePlayer();
    });
}

}  // namespace quox
