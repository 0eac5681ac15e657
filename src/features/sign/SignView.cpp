/*
 * Runs the sign-in screen: the calendar, the sign button and the online prizes. OnEnter fetches
 * the player and Bind draws everything from the saved data. A click only opens the pop-up that
 * fits the prize; the claim is recorded in that pop-up's callback, which then saves and calls Bind
 * again. The callbacks pass through Guarded, since a pop-up can outlast the screen.
 */
#include "features/sign/SignView.h"

#include <utility>

#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "save/ELevelUpExpType.h"
#include "save/PlayerData.h"
#include "save/SevenGoalData.h"
#include "tables/SignOnlineRewardTbl.h"
#include "tables/SignTbl.h"
#include "tables/TableManager.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

// The calendar: four cells on the first row, three on the second.
Vec2 CellPosition(int index) {
    // The step is 160, which puts the first row at -240, -80, 80 and 240 and the second at -160, 0
    // and 160, both centred.
    constexpr float step = SignDayItem::Width + 10;
    if (index < 4) {
        return {(static_cast<float>(index) - 1.5f) * step, 390};
    }
    return {(static_cast<float>(index - 4) - 1.0f) * step, 195};
}

}  // namespace

void SignView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

SignView::SignView(GameContext& ctx, std::string name) : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    // Kept in members because Bind swaps the panel to its audit size and needs these values to
    // restore it.
    _bgPosition = {0, 10};
    _bgSize = {680, 1256};
    BgTrect = &AddImage(*this, "BgTrect", "", _bgPosition, _bgSize, Palette::PopupBody);
    BgTrect->raycastTarget = true;
    const float top = _bgPosition.y + _bgSize.y / 2;
    const float headerY = top - RewardLook::HeaderHeight / 2;
    AddImage(*this, "Header", "", {0, headerY}, {_bgSize.x, RewardLook::HeaderHeight},
             Palette::PopupHeader);
    AddText(*this, "Title", "每日签到", {0, headerY}, {_bgSize.x - 140, RewardLook::HeaderHeight},
            44, Palette::Caption, TextAlign::Center, true);
    CloseBtn = &AddCloseButton(*this, "CloseBtn", {_bgSize.x / 2 - 46, headerY});

    for (int i = 0; i < SignData::CycleDays; ++i) {
        auto& cell = Add<SignDayItem>("SignDayItem" + std::to_string(i + 1));
        cell.position = CellPosition(i);
        SignDayItemList.push_back(&cell);
    }
    SignButton = &AddCaptionButton(*this, "SignButton", "ui_btn_lq", {0, 20}, {380, 100}, "签到");

    OnlineObj = &AddImage(*this, "OnlineObj", "", {0, -300}, {640, 420}, Palette::TierCard);
    AddText(*OnlineObj, "Title", "在线奖励", {0, 170}, {600, 50}, 34, Palette::TierAmount,
            TextAlign::Center, true);
    _onlineProcessItem = &OnlineObj->Add<OnlineProcessItem>("OnlineProcessItem");
    _onlineProcessItem->position = {0, 20};
    OnlineButton = &AddCaptionButton(*OnlineObj, "OnlineButton", "ui_btn_lq", {0, -150},
                                     {380, 90}, "领取在线奖励");
}

void SignView::OnCreate() {
    UIBase::OnCreate();
    CloseBtn->onClick.AddListener([this] { CloseIfShown(_ctx, *this); });
    SignButton->onClick.AddListener([this] { ClickSign(); });
    OnlineButton->onClick.AddListener([this] { ClickOnline(); });
    for (int i = 0; i < OnlineProcessItem::Count; ++i) {
        _onlineProcessItem->OnlineBtns[static_cast<size_t>(i)]->onClick.AddListener(
            [this, i] { ClickOnlineButton(i); });
    }
}

// Check runs before Bind, so that the cells and buttons are drawn from sign-in data that is
// already up to date. Without a player the screen still opens, with both claim buttons disabled.
void SignView::OnEnter(const UIParams& /*obj*/) {
    _player = RewardPlayer(_ctx);
    if (_player != nullptr) {
        _player->SignData.Check();
    }
    Bind();
    PlayBannerAd(_ctx.sdk);
}

// Redraws the whole screen from the current data and keeps no state of its own, so it can run
// after every claim. The audit layout comes first because it applies without a player as well.
void SignView::Bind() {
    const bool audit = _ctx.InAudit();
    OnlineObj->SetActive(!audit);
    BgTrect->size = audit ? Vec2{_bgSize.x, AuditBgHeight} : _bgSize;
    BgTrect->position = audit ? AuditBgPosition : _bgPosition;
    if (_player == nullptr) {
        AtlasManager::SetButtonEnable(SignButton, false);
        AtlasManager::SetButtonEnable(OnlineButton, false);
        return;
    }
    const auto days = TableManager::GetTable<SignTbl>();
    for (size_t i = 0; i < SignDayItemList.size(); ++i) {
        // A short table leaves its missing days out.
        const bool hasRow = days && i < days->list.size();
        SignDayItemList[i]->SetActive(hasRow);
        if (hasRow) {
            SignDayItemList[i]->BindValue(_ctx, days->list[i], *_player, static_cast<int>(i) + 1);
        }
    }
    _onlineProcessItem->BindValue(_ctx, *_player);
    const SignData& sign = _player->SignData;
    AtlasManager::SetButtonEnable(SignButton, sign.IsCanSign(Clock::Now()));
    bool online = false;
    for (int i = 0; i < OnlineProcessItem::Count; ++i) {
        // One claimable prize is enough to enable the shared button.
        online = online || sign.IsCanOnline(i);
    }
    AtlasManager::SetButtonEnable(OnlineButton, online);
}

// Wraps a callback so that it runs only while _alive still has an owner. The actions capture a
// bare this, which must not be used after the screen is destroyed; the weak pointer tests that
// without keeping anything alive.
UIAction SignView::Guarded(std::function<void()> action) {
    std::weak_ptr<bool> alive = _alive;
    return [alive, action = std::move(action)] {
        if (!alive.expired()) {
            action();
        }
    };
}

void SignView::ClickSign() {
    if (_player == nullptr) {
        return;
    }
    if (!_player->SignData.IsCanSign(Clock::Now())) {
        _ctx.Toast(_ctx.GetString("sign_haveSignToday"));
        return;
    }
    const auto days = TableManager::GetTable<SignTbl>();
    const auto day = static_cast<size_t>(_player->SignData.GetCurDayNum());
    // Days count from 1, so day 7 reads list[6]. A day past the end of a short table is logged and
    // nothing is claimed.
    if (!days || day > days->list.size()) {
        Log::Error("no sign-in prize for day " + std::to_string(day));
        return;
    }
    const SignConfig& row = days->list[day - 1];
    const UIAction done = Guarded([this] { ClickSignBack(); });
    switch (row.rewardType) {
        case SignTbl::RewardType_Money:
            // done is passed for two callbacks, so either way of answering records the day;
            // ClickSignBack lets only the first one count.
            GetMoneyView::Show(_ctx, {row.rewardCount, EGetMoneyType::Sign, {}, done, done});
            break;
        case SignTbl::RewardType_Energy:
            GetFreeEnergyView::Show(_ctx, {true, row.rewardCount, done});
            break;
        case SignTbl::RewardType_Box:
            GetBoxView::Show(_ctx, {true, row.rewardCount, done});
            break;
        case SignTbl::RewardType_AuditMoney:
            GetMoneyView::Show(_ctx, {.amount = row.rewardCount,
                                      .source = EGetMoneyType::Sell,
                                      .onGet = done,
                                      .auditLook = true});
            break;
        default:
            // A type without a pop-up records the day at once.
            done();
            break;
    }
}

// Sign is the gate and must come first: experience, task and seven-day goal progress are added
// only when it accepts the day. Saving follows all four changes, so they reach the save together.
void SignView::ClickSignBack() {
    PlayerData* player = RewardPlayer(_ctx);
    // A second take of the same day (the pop-up answered twice) counts nothing.
    if (player == nullptr || !player->SignData.Sign(Clock::Now())) {
        return;
    }
    player->AddExp(ELevelUpExpType::Sign);
    player->TaskData.AddTaskCount(ETaskType::Sign, 1);
    player->SevenGoalDatas.AddTaskProgress(SevenGoalType::Sign, 1);
    _ctx.SavePlayer();
    Bind();
}

// Takes the first claimable prize in bar order, one per click. With prize 0 claimed and 1 and 2
// claimable it opens 1; after that claim Bind leaves the button enabled for 2.
void SignView::ClickOnline() {
    if (_player == nullptr) {
        return;
    }
    for (int i = 0; i < OnlineProcessItem::Count; ++i) {
        if (_player->SignData.IsCanOnline(i)) {
            ClickOnlineButton(i);
            return;
        }
    }
    _ctx.Toast(_ctx.GetString("online_timeNotEnough"));
}

// Serves both the taps on single prizes and the shared button. A prize that cannot be claimed is
// ignored without a toast; only ClickOnline shows one.
void SignView::ClickOnlineButton(int index) {
    if (_player == nullptr || !_player->SignData.IsCanOnline(index)) {
        return;
    }
    const auto table = TableManager::GetTable<SignOnlineRewardTbl>();
    const SignOnlineRewardConfig& row = table->list[static_cast<size_t>(index)];
    if (row.rewardCount < 1) {
        return;
    }
    // Copied by value because the callback runs after this method has returned. The claim is keyed
    // by these minutes, the same value the bar looks for when it sets a check mark.
    const int min = row.min;
    const UIAction done = Guarded([this, min] { CallBack(min); });
    if (row.rewardType == SignOnlineRewardTbl::RewardType_Money) {
        GetMoneyView::Show(_ctx, {row.rewardCount, EGetMoneyType::Sign, {}, done, done});
    } else if (row.rewardType == SignOnlineRewardTbl::RewardType_Energy) {
        GetFreeEnergyView::Show(_ctx, {true, row.rewardCount, done});
    }
}

// ClaimOnline refuses minutes it cannot claim, so a second answer of the pop-up neither saves nor
// redraws. Unlike a daily sign-in, this adds no experience or task progress.
void SignView::CallBack(int min) {
    PlayerData* player = RewardPlayer(_ctx);
    if (player == nullptr || !player->SignData.ClaimOnline(min)) {
        return;
    }
    _ctx.SavePlayer();
    Bind();
}

}  // namespace quox
