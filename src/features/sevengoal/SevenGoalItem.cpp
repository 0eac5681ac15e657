/*
 * Draws one goal and carries out its two buttons. BindData sets the fixed parts and ends in
 * RefreshData, which keeps the day and type and shows one of three controls by status: 0 go, 1
 * claim, 2 claimed. Goto and Get start from that day and type, and Get looks the goal up again in
 * the save and the table. The reward pop-up calls Claim, which books the score. Work that finishes
 * after a video or a pop-up goes through the game context, because the row may be gone by then.
 */
#include "features/sevengoal/SevenGoalItem.h"

#include <utility>

#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "core/Utils.h"
#include "features/sevengoal/SevenGoalItemContent.h"
#include "features/sevengoal/SevenGoalView.h"
#include "online/AdType.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/EGetMoneyType.h"
#include "save/PlayerData.h"
#include "tables/SevenGoalTbl.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"
#include "ui/MainPage.h"
#include "ui/UIManager.h"

namespace quox {

namespace {

// The audit rewards of a goal (its row's rewardtype).
constexpr int AuditEnergy = 2;
constexpr int AuditBoxes = 3;
constexpr int AuditMoney = 4;

// Closes the goals screen, then opens the main screen's feature behind button.
void CloseAndOpen(const GameContext& ctx, SevenGoalView& view, std::string_view button) {
    // The goals screen closes first, and stays closed even if the button has no screen to open, in
    // which case FeatureScreen returns an empty name.
    view.Close();
    const std::string screen = MainPage::FeatureScreen(button, ctx.InAudit());
    if (!screen.empty())
        ctx.ShowUI(screen, {});
}

// Claims the goal of type on day: its score joins the event progress, once.
void Claim(const GameContext& ctx, int day, int type) {
    // Player, row and goal are looked up afresh from plain numbers, so a claim still works after
    // the goal row that started it was destroyed.
    PlayerData* player = RewardPlayer(ctx);
    const auto table = TableManager::GetTable<SevenGoalTbl>();
    if (player == nullptr || !table)
        return;
    // Mind the argument order: the table takes day then type, the save takes type then day. Both
    // are ints, so the compiler won't catch a swap.
    const SevenGoalConfig* row = table->GetSevenGoalItemByDayType(day, type);
    SevenGoalItemData* goal = player->SevenGoalDatas.GetByDayType(type, day);
    // Both takes of a pop-up lead here; only the first counts.
    if (row == nullptr || goal == nullptr || goal->Status != 1)
        return;
    // Only the score is booked here, not the money. With progress 30 and score 10 the first call
    // gives 40 and sets status 2; a second call stops at the status test above and leaves 40.
    player->SevenGoalDatas.CurrentProgress += row->score;
    goal->Status = 2;
    ctx.SavePlayer();
}

}  // namespace

SevenGoalItem::SevenGoalItem(std::string name) : UIItemBase(std::move(name)) {
    size = {Width, Height};
    AddImage(*this, "Bg", "", {}, size, Palette::TierCard);
    ItemImage = &AddImage(*this, "ItemImage", "", {-250, 8}, {96, 96});
    DescBg = &AddImage(*this, "DescBg", "", {-250, -52}, {110, 34}, Palette::TierTag);
    // Sits under DescBg, not under the row itself, so OnCloned has to search for it there.
    Desc = &AddText(*DescBg, "Desc", "", {}, DescBg->size, 22, Palette::TierTagText,
                    TextAlign::Center, true);
    ProgressText = &AddText(*this, "ProgressText", "", {-20, 40}, {320, 44}, 28,
                            Palette::TierAmount, TextAlign::Left, true);
    auto& bar = Add<Slider>("ProgressSlider");
    bar.position = {-20, -2};
    bar.size = {320, 20};
    bar.color = Palette::BootTrack;
    bar.fillColor = Palette::Go;
    // The bar only displays progress and must not be dragged.
    bar.interactable = false;
    ProgressSlider = &bar;
    MoneyDesc = &AddText(*this, "MoneyDesc", "", {-20, -42}, {320, 40}, 26, Palette::PopupAmount,
                         TextAlign::Left);
    GotoButton = &AddCaptionButton(*this, "GotoButton", "ui_btn_lq", {230, 0}, {150, 70}, "前往");
    GetButton = &AddCaptionButton(*this, "GetButton", "ui_btn_tx", {230, 0}, {150, 70}, "领取");
    auto& got = AddImage(*this, "Got", "", {230, 0}, {150, 70}, Palette::Dismiss);
    AddText(got, "Text", "已领取", {}, got.size, 28, Palette::Caption, TextAlign::Center, true);
    got.SetActive(false);
    Got = &got;
    // With Got hidden as well, a new row shows the go button until RefreshData picks the state.
    GetButton->SetActive(false);
}

// Starts with null child pointers and no view; OnCloned and then BindData fill them in.
SevenGoalItem::SevenGoalItem(const SevenGoalItem& other, CloneTag tag) : UIItemBase(other, tag) {}

std::unique_ptr<Node> SevenGoalItem::CloneSelf() const {
    return std::make_unique<SevenGoalItem>(*this, CloneTag{});
}

void SevenGoalItem::OnCloned() {
    // Each name must match the one used in the constructor. A renamed child would come back null
    // here, and BindData and RefreshData use these pointers without a test.
    ItemImage = dynamic_cast<Image*>(FindChild("ItemImage"));
    DescBg = dynamic_cast<Image*>(FindChild("DescBg"));
    Desc = DescBg != nullptr ? dynamic_cast<Text*>(DescBg->FindChild("Desc")) : nullptr;
    ProgressText = dynamic_cast<Text*>(FindChild("ProgressText"));
    ProgressSlider = dynamic_cast<Slider*>(FindChild("ProgressSlider"));
    MoneyDesc = dynamic_cast<Text*>(FindChild("MoneyDesc"));
    GotoButton = dynamic_cast<Button*>(FindChild("GotoButton"));
    GetButton = dynamic_cast<Button*>(FindChild("GetButton"));
    Got = FindChild("Got");
}

void SevenGoalItem::OnCreate() {
    UIItemBase::OnCreate();
    if (GotoButton != nullptr)
        GotoButton->onClick.AddListener([this] { Goto(); });
    if (GetButton != nullptr)
        GetButton->onClick.AddListener([this] { Get(); });
}

void SevenGoalItem::BindData(const SevenGoalItemContent& record, SevenGoalView& view) {
    _sevenGoalView = &view;
    const GameContext& ctx = view.Context();
    ItemImage->sprite = ctx.GetSprite(record.icon);
    Desc->text = "进度+" + std::to_string(record.goal);
    // Audit mode shows the reward's name with a smaller icon and hides the score tag; otherwise
    // the money amount is shown. Only the audit branch touches the scale and the tag.
    if (ctx.InAudit()) {
        MoneyDesc->text = record.rewardname;
        ItemImage->scale = {AuditIconScale, AuditIconScale};
        Desc->SetActive(false);
        DescBg->SetActive(false);
    } else {
        MoneyDesc->text =
            ctx.GetStringFormat("qrmb_9", {FormatArg(Utils::GetString(record.money))});
    }
    // Comes last and also stores the day and type, without which the buttons would look up day 0,
    // type 0.
    RefreshData(record);
}

void SevenGoalItem::RefreshData(const SevenGoalItemContent& record) {
    _day = record.day;
    _type = record.type;
    // The casts keep the fraction, so 3 of 5 gives 0.6 and not 0. A target of 0 counts as full,
    // which avoids dividing by zero.
    ProgressSlider->SetValue(record.maxProgress > 0 ? static_cast<float>(record.currentProgress) /
                                                          static_cast<float>(record.maxProgress)
                                                    : 1.0f,
                             false);
    ProgressText->text = record.desc;
    // One control is visible at a time since all three share the same place. A status other than
    // 0, 1 or 2 leaves the buttons as they were.
    switch (record.status) {
        case 2:
            GotoButton->SetActive(false);
            GetButton->SetActive(false);
            Got->SetActive(true);
            break;
        case 1:
            GetButton->SetActive(true);
            GotoButton->SetActive(false);
            Got->SetActive(false);
            break;
        case 0:
            GotoButton->SetActive(true);
            // A video goal gets its own button picture, resized to that picture's native size, and
            // a caption to match.
            if (_type == SevenGoalType::Ad) {
                GotoButton->sprite = "ui_btn_gksp";
                GotoButton->size = RewardLook::NativeSize("ui_btn_gksp");
                if (auto* caption = dynamic_cast<Text*>(GotoButton->FindChild("Text")))
                    caption->text = "看视频";
            }
            GetButton->SetActive(false);
            Got->SetActive(false);
            break;
        default:
            break;
    }
}

void SevenGoalItem::Goto() {
    if (_sevenGoalView == nullptr)
        return;
    SevenGoalView& view = *_sevenGoalView;
    const GameContext& ctx = view.Context();
    switch (_type) {
        case SevenGoalType::Ad: {
            // A weak copy tells the callback whether the row still exists, without keeping
            // anything alive itself.
            std::weak_ptr<bool> alive = _alive;
            PlayVideoAd(ctx.sdk, AdType::Seven, [this, alive, ctx = &ctx] {
                // The watched video is counted and saved even if the row has gone meanwhile; only
                // the redraw below needs the row. Saving first also means the redraw reads the new
                // progress.
                if (PlayerData* player = RewardPlayer(*ctx)) {
                    player->SevenGoalDatas.AddTaskProgress(SevenGoalType::Ad, 1);
                    ctx->SavePlayer();
                }
                if (!alive.expired())
                    OnAdWatched();
            });
            break;
        }
        case SevenGoalType::WinPhoneSign:
        case SevenGoalType::DH:
            // Both advance on the phone lottery, which is closed in audit mode.
            if (ctx.InAudit())
                view.Close();
            else
                ctx.ShowUI(MainPage::FeatureScreen("WinPhoneBtn", false), {});
            break;
        case SevenGoalType::Roulette:
            CloseAndOpen(ctx, view, "RouletteBtn");
            break;
        case SevenGoalType::Sign:
            CloseAndOpen(ctx, view, "SignBtn");
            break;
        case SevenGoalType::MaxLevel:
        // These kinds have no screen to open, so the goals screen just closes.
        case SevenGoalType::DropRedPocket:
        case SevenGoalType::Compose:
        case SevenGoalType::Enemy:
        case SevenGoalType::Level:
            view.Close();
            break;
        default:
            break;
    }
}

void SevenGoalItem::OnAdWatched() {
    if (_sevenGoalView == nullptr)
        return;
    // Content reads the day the view is showing. If it has no record the row stays as it is, but
    // the red points are still refreshed, as the video may have completed a goal.
    if (std::optional<SevenGoalItemContent> record = _sevenGoalView->Content(SevenGoalType::Ad))
        RefreshData(*record);
    _sevenGoalView->ShowDayRedPoint();
}

void SevenGoalItem::Get() {
    if (_sevenGoalView == nullptr)
        return;
    const GameContext& ctx = _sevenGoalView->Context();
    PlayerData* player = RewardPlayer(ctx);
    const auto table = TableManager::GetTable<SevenGoalTbl>();
    // The save and the table decide here, not the record last shown, so a goal that was claimed in
    // the meantime opens no pop-up.
    const SevenGoalConfig* row = table ? table->GetSevenGoalItemByDayType(_day, _type) : nullptr;
    const SevenGoalItemData* goal =
        player != nullptr ? player->SevenGoalDatas.GetByDayType(_type, _day) : nullptr;
    if (row == nullptr || goal == nullptr || goal->CurrentProgress < row->maxProgress ||
        goal->Status != 1)
        return;
    // Local copies, so that the claim action holds two numbers and the context's address but not
    // this row.
    const int day = _day;
    const int type = _type;
    const UIAction claim = [ctx = &ctx, day, type] { Claim(*ctx, day, type); };
    if (!ctx.InAudit()) {
        // The same action is passed for both ways of taking the reward; Claim counts the first and
        // ignores the other.
        GetMoneyView::Show(ctx, {row->money, EGetMoneyType::Seven, {}, claim, claim});
        return;
    }
    // In audit mode the row's rewardtype picks the pop-up, and a type outside these three opens
    // nothing.
    switch (row->rewardtype) {
        case AuditMoney:
            GetMoneyView::Show(ctx, {.amount = row->money,
                                     .source = EGetMoneyType::Sell,
                                     .onGet = claim,
                                     .auditLook = true});
            break;
        case AuditBoxes:
            GetBoxView::Show(ctx, {true, row->money, claim});
            break;
        case AuditEnergy:
            GetFreeEnergyView::Show(ctx, {true, row->money, claim});
            break;
        default:
            break;
    }
}

}  // namespace quox
