/*
 * Runs the lottery screen on two snapshots, _baseInfo and _slots, which are read from the lottery
 * and drawn from here. On entry they are loaded and the wheel is reset. A press on the turn button
 * goes through Turn, directly or by way of a video ad, to Spin, which settles and saves the prize
 * before the light starts moving. Update then plays the run towards the slot already drawn, and
 * Announce shows the result when the run ends. The animation thus never decides a prize.
 */
#include "features/phone/WinPhoneView.h"

#include <cmath>
#include <numbers>

#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "cashout/RewardView.h"
#include "core/Look.h"
#include "features/phone/DHRedItem.h"
#include "features/phone/WinPhoneAddressForm.h"
#include "features/phone/WinPhoneNoticeBar.h"
#include "features/phone/WinPhoneTurnTableItem.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "save/PlayerData.h"
#include "save/SevenGoalData.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr float WheelY = 110;
constexpr Color WheelDisc{255, 226, 190, 255};
constexpr Color RuleBody{255, 251, 244, 255};

}  // namespace

void WinPhoneView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

WinPhoneView::WinPhoneView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx), _lottery(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, {690, 1200});
    panel.position = {0, 0};
    RewardLook::AddTitle(panel, "抽手机");
    CloseBtn = &RewardLook::AddCloseButton(panel);
    TimeText = &AddText(panel, "TimeText", "", {0, 476}, {600, 40}, 24, Palette::PopupNote);
    NoticeBar = &panel.Add<WinPhoneNoticeBar>();
    NoticeBar->position = {0, 426};

    AddImage(panel, "Wheel", "", {0, WheelY}, {2 * WheelRadius + 40, 2 * WheelRadius + 40},
             WheelDisc);
    for (int i = 0; i < WinPhoneSpin::Slots; ++i) {
        // Slot 0 at the top, the others clockwise.
        const float deg = 90 - static_cast<float>(i) * WinPhoneSpin::SlotAngle;
        // Slot 0 has 90 degrees, straight up; slot 2 has 90 - 2 * 45 = 0 and sits to the right of
        // the centre.
        const float rad = deg * std::numbers::pi_v<float> / 180;
        auto& item = panel.Add<WinPhoneTurnTableItem>("Item" + std::to_string(i));
        item.position = {WheelRadius * std::cos(rad), WheelY + WheelRadius * std::sin(rad)};
        Items[static_cast<size_t>(i)] = &item;
    }
    PointerPivot = &panel.Add<Node>("PointerPivot");
    PointerPivot->position = {0, WheelY};
    AddImage(*PointerPivot, "Pointer", "ui_roulette_pointer", {0, 100}, {36, 56},
             Palette::PopupAmount);
    TurnBtn = &AddCaptionButton(panel, "TurnBtn", FreeTurnSprite, {0, WheelY}, {140, 140}, "抽奖");
    LeftTimes = &AddText(panel, "LeftTimes", "", {0, -212}, {300, 44}, 28, Palette::PopupAmount,
                         TextAlign::Center, true);
    RuleBtn =
        &AddFlatButton(panel, "RuleBtn", "规则", {-250, -212}, {120, 56}, Palette::PopupHeader);
    AddressBtn = &AddFlatButton(panel, "AddressBtn", "收货地址", {240, -212}, {150, 56},
                                Palette::PopupHeader);
    const auto& kinds = WinPhoneLottery::Kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto& row = panel.Add<DHRedItem>("ChipItem" + std::to_string(i));
        // Two columns, filled row by row: i = 5 goes right, and 5 / 2 = 2 in whole numbers puts it
        // at -272 - 144 = -416.
        row.position = {i % 2 == 0 ? -165.0f : 165.0f, -272 - 72 * static_cast<float>(i / 2)};
        ChipItems[i] = &row;
    }

    RulePanel = &panel.Add<Node>("RulePanel");
    RulePanel->size = {600, 520};
    AddBackdrop(*RulePanel, "Dim", Look::ScreenSize, Palette::SheetDim);
    auto [ruleFrame, ruleBody] = AddFramedPanel(*RulePanel, "Frame", "Body", {0, 0}, {600, 520}, 6,
                                                Palette::PopupFrame, RuleBody);
    (void)ruleBody;
    AddText(ruleFrame, "Title", "活动规则", {0, 210}, {400, 56}, 34, Palette::PopupAmount,
            TextAlign::Center, true);
    RuleText =
        &AddText(ruleFrame, "RuleText", "", {0, 0}, {520, 320}, 26, Palette::Ink, TextAlign::Left);
    RuleCloseBtn = &AddFlatButton(ruleFrame, "RuleCloseBtn", "知道了", {0, -200}, {220, 72},
                                  Palette::PopupHeader);
    RulePanel->SetActive(false);

    AddressPanel = &Add<WinPhoneAddressForm>(ctx);
    BigMask = &AddBackdrop(*this, "BigMask", Look::ScreenSize, {0, 0, 0, 0});
    BigMask->SetActive(false);
}

void WinPhoneView::OnCreate() {
    UIBase::OnCreate();
    // Closing is ignored during a run, so the prize is still announced on this screen.
    CloseBtn->onClick.AddListener([this] {
        if (!_spin.Running()) {
            CloseIfShown(_ctx, *this);
        }
    });
    TurnBtn->onClick.AddListener([this] { Turn(); });
    RuleBtn->onClick.AddListener([this] {
        RuleText->text = _ctx.GetString("win_phone_tips_desc");
        RulePanel->SetActive(true);
    });
    RuleCloseBtn->onClick.AddListener([this] { RulePanel->SetActive(false); });
    AddressBtn->onClick.AddListener([this] { AddressPanel->Open(); });
}

// Clears what an earlier visit may have left, since the same view can be entered again: the run,
// the award, the lights, the pointer and the rule panel.
void WinPhoneView::OnEnter(const UIParams& /*obj*/) {
    BigMask->SetActive(false);
    _spin = {};
    _award.reset();
    GetWinPhoneInitInfo();
    ClearLights();
    PointerPivot->rotation = 0;
    RulePanel->SetActive(false);
    TimeText->text.clear();
    if (PlayerData* player = _ctx.Player()) {
        const std::string& start = player->SevenGoalDatas.StartTime;
        const std::optional<DateTime> from = DateTime::Parse(start);
        // The end is seven days after the start, cut to its first ten characters. A start that
        // does not parse is still shown, with nothing after the "~".
        TimeText->text = "活动时间:" + start + "~" +
                         (from ? from->AddDays(7).ToString().substr(0, 10) : std::string());
    }
    NoticeBar->Refill();
    PlayBannerAd(_ctx.sdk);
}

// When the lottery is closed this returns before loading or drawing anything, so both snapshots
// stay as they were.
void WinPhoneView::GetWinPhoneInitInfo() {
    if (!_lottery.IsOpen()) {
        _ctx.Toast(_ctx.GetString("win_phoneNotOpen"));
        return;
    }
    _baseInfo = _lottery.BaseInfo();
    // The round is moved on before Slots is read; the other way round, the wheel would show the
    // slots of a finished round.
    if (_lottery.TryNextRound()) {
        _ctx.SavePlayer();
    }
    _slots = _lottery.Slots();
    _ctx.SavePlayer();
    ShowRecord();
}

void WinPhoneView::ShowRecord() {
    DrawChips();
    DrawTurns();
    for (size_t i = 0; i < Items.size(); ++i) {
        // A round with fewer slots than the wheel hides the remaining items, and those are not
        // bound because _slots has no entry for them.
        Items[i]->SetActive(i < _slots.size());
        if (i < _slots.size()) {
            Items[i]->BindValue(_ctx, _slots[i]);
        }
    }
}

void WinPhoneView::DrawTurns() {
    LeftTimes->text = _ctx.GetStringFormat("win_phone_left_times", {_baseInfo.remainPlayCount});
    // With 10 turns left the next one is free; from 9 down the button shows the video sprite. Turn
    // makes the same comparison, and the two must agree or the button would promise the wrong kind
    // of turn.
    const bool video = _baseInfo.remainPlayCount < WinPhoneLottery::DailyTurns;
    TurnBtn->sprite = _ctx.GetSprite(video ? VideoTurnSprite : FreeTurnSprite);
}

void WinPhoneView::DrawChips() {
    const auto& kinds = WinPhoneLottery::Kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        ChipItems[i]->BindValue(_ctx, kinds[i], _baseInfo.ChipCount(kinds[i].rewardType));
    }
}

void WinPhoneView::ClearLights() {
    for (WinPhoneTurnTableItem* item : Items) {
        item->SetLight(false);
    }
}

// The tests run from the screen's own state to the record, and nothing is changed until all have
// passed. The turn itself is not taken here but in the lottery's Spin.
void WinPhoneView::Turn() {
    if (_spin.Running()) {
        return;
    }
    if (_baseInfo.remainPlayCount <= 0) {
        _ctx.Toast(_ctx.GetString("win_phone_no_drawtimes"));
        return;
    }
    PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        return;
    }
    player->SevenGoalDatas.AddTaskProgress(SevenGoalType::DH, 1);
    if (_baseInfo.remainPlayCount >= WinPhoneLottery::DailyTurns) {
        // The day's free turn is the player's daily visit to the lottery.
        player->SevenGoalDatas.AddTaskProgress(SevenGoalType::WinPhoneSign, 1);
        _ctx.SavePlayer();
        Spin();
        return;
    }
    _ctx.SavePlayer();
    // The ad may call back after this view is gone. The weak pointer expires together with _alive,
    // so the callback tests it before it touches the captured this.
    PlayVideoAd(_ctx.sdk, AdType::WinPhone, [this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired()) {
            Spin();
        }
    });
}

void WinPhoneView::Spin() {
    ClearLights();
    _award = _lottery.Spin();
    // Read again after the spin, so the snapshot already includes the prize. Only the turn count
    // is redrawn on failure; on success the chip rows wait for Announce, or they would give the
    // prize away before the light lands.
    _baseInfo = _lottery.BaseInfo();
    if (!_award) {
        DrawTurns();
        return;
    }
    BigMask->SetActive(true);
    _spin.Start(_award->rewardIndex);
    // Start has set the lit slot to 0, so the index is valid here; before a run Lit gives -1.
    Items[static_cast<size_t>(_spin.Lit())]->SetLight(true);
    _ctx.PlayEffectAudio("turntable");
}

void WinPhoneView::Update(float dt) {
    if (!_spin.Running()) {
        return;
    }
    const bool due = _spin.Step(dt);
    for (size_t i = 0; i < Items.size(); ++i) {
        // Every light is set from the one lit index, so at most one slot is lit even when a long
        // frame skips some. The target remains lit after the run until the next Spin or entry.
        Items[i]->SetLight(static_cast<int>(i) == _spin.Lit());
    }
    // PointerAngle grows clockwise without limit while the node's rotation runs the other way,
    // hence the sign. At 405 degrees the remainder is 45 and the rotation is -45.
    PointerPivot->rotation = -std::fmod(_spin.PointerAngle(), 360.0f);
    if (due) {
        Announce();
    }
}

void WinPhoneView::Announce() {
    DrawTurns();
    if (_award) {
        Log::Info("ShowAwardView:awardType=" + std::to_string(_award->rewardType));
        // A prize outside the eight kinds has no reward screen to show; the rest of the
        // announcement still runs, so the mask is lifted in that case too.
        if (const WinPhoneKind* kind = WinPhoneLottery::Kind(_award->rewardType)) {
            RewardView::Show(_ctx,
                             {.kind = kind->reward, .amount = _award->count, .byVideo = true});
        }
    }
    _ctx.SavePlayer();
    // Draws the counts read in Spin, so the chips won appear only now.
    DrawChips();
    BigMask->SetActive(false);
}

}  // namespace quox
