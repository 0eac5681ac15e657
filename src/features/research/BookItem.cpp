/*
 * Runs one study row from its look to its reward. The constructor builds the parts with the four
 * state panels hidden, BindValue fills them from the table row, and from then on the clicks, the
 * countdown and the timed refresh all change the row through SetState. The state itself lives in
 * the player's saved entry and not in a member, so State reads it anew at each question. A study
 * goes from WaitStudy to UnderStudy to CanReward and back to WaitStudy. Answers that come later,
 * from a video, a pop-up or the countdown, test the state again before they change it.
 */
#include "features/research/BookItem.h"

#include <utility>

#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "core/StringFormat.h"
#include "core/Utils.h"
#include "features/research/BookItemStateUnderStudy.h"
#include "features/research/ResearchRowsView.h"
#include "platform/Log.h"
#include "save/PlayerData.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

// The panels sit on the right of the row, the texts on the left.
constexpr Vec2 PanelPosition{195, -15};
constexpr Vec2 ButtonSize{180, 72};
// The reward kind icon of energy, boxes and audit money.
constexpr Vec2 KindIconSize{45, 45};
// The money icon is drawn in its own proportions, at the row's scale.
constexpr float MoneyIconScale = 0.3f;

// Indexed by the number of a BookItemState, as StateGos is, so the order must follow the enum; the
// constructor also reaches panels 0, 2 and 3 by plain index.
constexpr std::array<const char*, 4> StateNames = {"WaitStudy", "UnderStudy", "CanReward",
                                                   "AlreadyReward"};

}  // namespace

BookItem::BookItem(GameContext& ctx, std::string name)
    : ResearchRow(ctx, std::move(name), "technology_left") {
    size = ResearchRowsView::RowSize;
    AddFramedPanel(*this, "Bg", "Body", {0, 0}, size, 3, Palette::TierFrame, Palette::TierCard);
    EarningIcon = &AddImage(*this, "EarningIcon", "", {-245, 10}, {100, 100});
    desc = &AddText(*this, "desc", "", {-50, 48}, {280, 40}, 30, Palette::TierAmount,
                    TextAlign::Left, true);
    totalTime = &AddText(*this, "totalTime", "", {-50, 6}, {280, 34}, 24, Palette::PopupNote,
                         TextAlign::Left);
    awardTypeIcon = &AddImage(*this, "awardTypeIcon", "", {-170, -45}, KindIconSize);
    earningValue = &AddText(*this, "earningValue", "", {-30, -45}, {200, 40}, 30,
                            Palette::PopupAmount, TextAlign::Left, true);
    studyCount = &AddText(*this, "studyCount", "", {195, 60}, {200, 30}, 22, Palette::PopupNote);

    for (size_t i = 0; i < StateGos.size(); ++i) {
        Node* panel = nullptr;
        // This panel needs its own class because it runs the countdown; it is given the row so
        // that it can ask for the seconds left and report the end.
        if (i == static_cast<size_t>(BookItemState::UnderStudy)) {
            _bookItemStateUnderStudy = &Add<BookItemStateUnderStudy>(*this, StateNames[i]);
            panel = _bookItemStateUnderStudy;
        } else {
            panel = &Add<Node>(StateNames[i]);
        }
        panel->position = PanelPosition;
        panel->size = {200, 120};
        // Hidden until a state is applied: the buttons and texts that belong in the panels are
        // only added below.
        panel->SetActive(false);
        StateGos[i] = panel;
    }
    StudyBtn = &AddCaptionButton(*StateGos[0], "StudyBtn", "ui_btn_lq", {0, 0}, ButtonSize, "研究");
    // The mark sits in the button's upper left corner: -180 / 2 + 18 = -72 across and 72 / 2 - 10
    // = 26 up from its centre.
    ADIcon = &AddImage(*StudyBtn, "ADIcon", "", {-ButtonSize.x / 2 + 18, ButtonSize.y / 2 - 10},
                       {36, 36});
    // The panel finds this text by the name "residueTime" when it is enabled; under another name
    // the countdown would still run but show nothing.
    AddText(*_bookItemStateUnderStudy, "residueTime", "", {0, 30}, {220, 32}, 24,
            Palette::Highlight, TextAlign::Center, true);
    SpeedUpBtn = &AddCaptionButton(*_bookItemStateUnderStudy, "SpeedUpBtn", "ui_btn_lq", {0, -36},
                                   {200, 56}, "看视频加速");
    CanReward =
        &AddCaptionButton(*StateGos[2], "CanReward", "ui_btn_lq", {0, 0}, ButtonSize, "领取");
    AddText(*StateGos[3], "Text", "已领取", {0, 0}, ButtonSize, 30, Palette::PopupNote);
}

void BookItem::OnCreate() {
    UIItemBase::OnCreate();
    StudyBtn->onClick.AddListener([this] { ClickStudy(); });
    CanReward->onClick.AddListener([this] { ClickReward(); });
    SpeedUpBtn->onClick.AddListener([this] { ClickSpeedUp(); });
}

void BookItem::BindValue() {
    // Without a table row nothing is shown and no state is applied.
    if (!ReadConfig()) {
        return;
    }
    EarningIcon->sprite = _ctx.GetSprite(Config->IconName);
    desc->text = Config->Desc;
    totalTime->text = Utils::GetShortTimeFormat(Config->PerNeedTime, "h\\:m", true);
    const std::string kind = _ctx.GetSprite(Config->ResourcesPicture);
    switch (Config->AwardType) {
        case 1:
            awardTypeIcon->sprite = kind;
            // Money keeps the proportions of its picture: one of 150 x 100 is drawn at 45 x 30.
            // The other kinds are forced into the 45 x 45 square.
            awardTypeIcon->size = RewardLook::NativeSize(Config->ResourcesPicture) * MoneyIconScale;
            earningValue->text = FloatToText(Config->AwardCount);
            break;
        case 2:
        case 3:
        case 4:
            awardTypeIcon->sprite = kind;
            awardTypeIcon->size = KindIconSize;
            earningValue->text = Utils::GetString(Config->AwardCount);
            break;
        default:
            break;
    }
    // The same test decides in ClickStudy whether a video comes first, so the mark and the
    // behaviour have to change together.
    ADIcon->SetActive(Config->LookAdvertising == 1);
    if (Config->LookAdvertising == 1) {
        ADIcon->sprite = _ctx.GetSprite("ui_btn_yj");
    }
    ApplyState();
}

// The saved number is cast without a range check. A number outside the enum equals none of the
// states the click methods ask for, so they do nothing until ApplyState has put it right.
BookItemState BookItem::State() const {
    const quox::TechonologyItemData* data = TechonologyItemData();
    return data != nullptr ? static_cast<BookItemState>(data->StudyState)
                           : BookItemState::WaitStudy;
}

// The one place that writes StudyState. The state must be one of the four, since it indexes
// StateGos unchecked. Each call saves the player, even when the state stays the same, and a row
// without an entry changes neither record nor panels.
void BookItem::SetState(BookItemState state) {
    quox::TechonologyItemData* data = TechonologyItemData();
    if (data == nullptr) {
        return;
    }
    const auto index = static_cast<size_t>(state);
    data->StudyState = static_cast<int>(state);
    _ctx.SavePlayer();
    // The shown panel last, once the state is saved: the countdown reads it when it shows.
    for (size_t i = 0; i < StateGos.size(); ++i) {
        if (i != index) {
            StateGos[i]->SetActive(false);
        }
    }
    StateGos[index]->SetActive(true);
}

void BookItem::ApplyState() {
    const quox::TechonologyItemData* data = TechonologyItemData();
    if (data == nullptr) {
        return;
    }
    const int state = data->StudyState;
    // Tested as a plain number, before the cast, because SetState would index past the panels with
    // it. A saved 7 is logged and replaced by WaitStudy in the record, so the next pass finds a
    // valid value and does not log again.
    if (state < 0 || state >= static_cast<int>(StateGos.size())) {
        Log::Error("research row " + std::to_string(ID) + ": unknown study state " +
                   std::to_string(state) + ", the row waits for a study");
        SetState(BookItemState::WaitStudy);
        return;
    }
    SetState(static_cast<BookItemState>(state));
}

void BookItem::Update(float dt) {
    stateTimer += dt;
    // Reapplying also brings in a StudyState that was changed in the record without SetState. The
    // timer restarts from 0, so the frame time beyond the 2 s is dropped.
    if (stateTimer > StateUpdateCd) {
        stateTimer = 0;
        if (Config) {
            ApplyState();
        }
    }
}

int BookItem::StudyResidueSeconds() const {
    const PlayerData* player = _ctx.Player();
    const quox::TechonologyItemData* data = TechonologyItemData();
    // A result of 0 makes the countdown end on its first tick.
    if (!Config || player == nullptr || data == nullptr) {
        return 0;
    }
    // The start was stamped in StartStudy with this same StudyNow clock; the two calls must stay
    // alike or the difference means nothing.
    return data->ResidueSeconds(Config->PerNeedTime, TechonologyData::StudyNow(player->EndTime));
}

void BookItem::StudyOver() {
    // Put off because the call comes from inside the panel's own tick, and SetState hides that
    // panel. By the time it runs the speed-up may have ended the study already, hence the test.
    Invoke(Guarded([this] {
               if (State() == BookItemState::UnderStudy) {
                   SetState(BookItemState::CanReward);
               }
           }),
           0);
}

void BookItem::ClickStudy() {
    if (!Config || _ctx.Player() == nullptr || State() != BookItemState::WaitStudy) {
        return;
    }
    // Asked before the video, so that nobody watches one for a study that is then refused.
    if (DayUsedUp()) {
        _ctx.Toast(_ctx.GetString("leftcountNoEnough"));
        return;
    }
    if (Config->LookAdvertising == 1) {
        PlayVideoAd(_ctx.sdk, AdType::Technology, Guarded([this] { StartStudy(); }));
        return;
    }
    StartStudy();
}

void BookItem::StartStudy() {
    PlayerData* player = _ctx.Player();
    quox::TechonologyItemData* data = TechonologyItemData();
    // A second answer (the button pressed again while a video played) starts nothing more.
    if (!Config || player == nullptr || data == nullptr || State() != BookItemState::WaitStudy) {
        return;
    }
    // Asked again because time passes while a video plays; here the refusal is silent.
    if (DayUsedUp()) {
        return;
    }
    // A limited row pays for the study at its start, not when the reward is collected. The new
    // count is saved by the SetState below.
    if (!IsCanRepeatStudy()) {
        data->TodayCurrentStudyCount += 1;
    }
    // Must be stamped before SetState: that shows the countdown panel, which works out its seconds
    // from this value. With the stamp of an earlier study the new one could be over on its first
    // tick.
    data->LastTotalSeconds = TechonologyData::StudyNow(player->EndTime);
    UpdateCanStudyCount();
    SetState(BookItemState::UnderStudy);
}

void BookItem::ClickReward() {
    const quox::TechonologyItemData* data = TechonologyItemData();
    if (!Config || data == nullptr || State() != BookItemState::CanReward) {
        return;
    }
    // Only a limited row can have studied past its limit (a row without limit never counts).
    if (!IsCanRepeatStudy() && data->TodayCurrentStudyCount > Config->WatchCount) {
        SetState(BookItemState::AlreadyReward);
        return;
    }
    // The row stays in CanReward while the pop-up is open, and only this answer moves it on.
    const UIAction done = Guarded([this] { RewardTaken(); });
    const int amount = static_cast<int>(Config->AwardCount);
    switch (Config->AwardType) {
        case 1:
            // The money pop-up gets done twice; whichever call comes second finds the row no
            // longer in CanReward and is ignored by RewardTaken.
            GetMoneyView::Show(_ctx, {amount, EGetMoneyType::Tech, {}, done, done});
            break;
        case 2:
            GetFreeEnergyView::Show(_ctx, {true, amount, done});
            break;
        case 3:
            GetBoxView::Show(_ctx, {true, amount, done});
            break;
        case 4:
            GetMoneyView::Show(_ctx, {.amount = amount,
                                      .source = EGetMoneyType::Sell,
                                      .onGet = done,
                                      .auditLook = true});
            break;
        default:
            break;
    }
}

void BookItem::RewardTaken() {
    // One reward per finished study, however often the pop-up answers.
    if (State() != BookItemState::CanReward) {
        return;
    }
    // Back to waiting even if the day's studies are used up; the next click on the study button is
    // then what refuses.
    SetState(BookItemState::WaitStudy);
    UpdateCanStudyCount();
}

void BookItem::ClickSpeedUp() {
    if (!Config || State() != BookItemState::UnderStudy) {
        return;
    }
    // The countdown can reach 0 while the video plays, and the reward may even be collected.
    // Without the second test a row already waiting again would turn collectable for a study that
    // never ran.
    PlayVideoAd(_ctx.sdk, AdType::Technology, Guarded([this] {
                    if (State() == BookItemState::UnderStudy) {
                        SetState(BookItemState::CanReward);
                    }
                }));
}

}  // namespace quox
