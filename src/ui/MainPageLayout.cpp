// The main screen's layout at 720 × 1280 (y up, origin at the screen centre): the top bar
// over the battle lane, the feature buttons in the lane's side margins, and the layers of
// the reward animations. Every widget is named after the field that holds it.

#include <string>

#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "ui/AuditFalse.h"
#include "ui/AuditImage.h"
#include "ui/FlyBigRed.h"
#include "ui/FlyRed.h"
#include "ui/FlyReward.h"
#include "ui/JumpMoney.h"
#include "ui/MainPage.h"

namespace quox {

namespace {

// Columns of the side buttons (in the lane's margins beside the road) and their rows.
constexpr float kLeftX = -314;
constexpr float kRightX = 314;
constexpr float kFirstRowY = 452;
// The top bar covers the top of the lane, where the enemies come in.
constexpr float kTopBarBottom = 498;
constexpr float kRowA = 594;
constexpr float kRowB = 530;

float RowY(int row) {
    return kFirstRowY - MainPage::ButtonSpacing * static_cast<float>(row);
}

// A caption with a dark copy under it, so that it reads over the lane and the sky.
Text& AddShadowedText(Node& parent, const std::string& name, const std::string& text, Vec2 at,
                      Vec2 size, int fontSize, Color color, bool bold = true) {
    AddText(parent, name + "Shadow", text, at + Vec2{2, -2}, size, fontSize,
            Palette::HudCaptionShadow, TextAlign::Center, bold);
    return AddText(parent, name, text, at, size, fontSize, color, TextAlign::Center, bold);
}

// A red notification point at the top right of a button (hidden until the page shows it).
Node* AddRedPoint(Node& button, const std::string& name) {
    auto& point = AddImage(button, name, "ui_icon_reddot", {32, 32}, {28, 28});
    point.SetActive(false);
    return &point;
}

// A round feature button with its caption below it (named "Label"), at a side column.
Button& AddSideButton(Node& parent, const std::string& name, const std::string& sprite, Vec2 at) {
    auto& button = AddButton(parent, name, sprite, at, MainPage::IconSize);
    // The caption is part of the button: it hides, moves and greys with it.
    auto& plate = AddImage(button, "LabelBg", "", {0, -47}, {96, 26}, Palette::HudPlate);
    (void)plate;
    AddText(button, "Label", "", {0, -47}, {100, 26}, 20, Palette::HudCaption, TextAlign::Center,
            true);
    return button;
}

}  // namespace

void MainPage::AddCaption(Text& text, CaptionText normal, CaptionText audit) {
    _captions.push_back({&text, std::move(normal), std::move(audit)});
}

void MainPage::AddSideCaption(Button& button, CaptionText normal, CaptionText audit) {
    if (auto* label = button.FindAs<Text>("Label")) {
        AddCaption(*label, std::move(normal), std::move(audit));
    }
}

void MainPage::RefreshCaptions() {
    const bool audit = InAudit();
    for (const Caption& caption : _captions) {
        const CaptionText& shown = audit ? caption.audit : caption.normal;
        caption.text->text = Label(_ctx, shown.key, shown.fallback);
    }
}

void MainPage::BuildLayout() {
    size = {720, 1280};

    // --- the top bar: a plain strip (always) under the festive background (not in audit)
    auto& topBar = Add<Node>("TopBar");
    const float barHeight = 640 - kTopBarBottom;
    AddImage(topBar, "TopBarBase", "", {0, 640 - barHeight / 2}, {720, barHeight},
             Palette::TopBarBase);
    Bg = &AddImage(topBar, "Bg", "", {0, 640 - barHeight / 2}, {720, barHeight},
                   Palette::TopBarFestive);
    AddImage(*Bg, "BgTrim", "", {0, -barHeight / 2 + 3}, {720, 6}, Palette::HudGold);

    // Head, level and experience.
    HeadBtn = &AddButton(topBar, "HeadBtn", "icon_head_1", {-308, kRowA - 4}, {88, 88});
    Level = &AddText(topBar, "Level", "", {-206, kRowA + 18}, {100, 36}, 30, Palette::HudCaption,
                     TextAlign::Left, true);
    ExpBar = &topBar.Add<Slider>("ExpBar");
    ExpBar->position = {-206, kRowA - 18};
    ExpBar->size = {104, 16};
    ExpBar->color = Palette::ExpTrack;
    ExpBar->fillColor = Palette::ExpFill;

    // The money counter: the red packet at its left is where flying packets land.
    auto& moneyPanel =
        AddImage(topBar, "MoneyPanel", "", {-10, kRowA}, {196, 62}, Palette::HudWell);
    auto& moneyIcon = AddImage(moneyPanel, "FlyEndPoint", "ui_icon_hb_1", {-76, 2}, {46, 58});
    moneyIcon.Add<AuditImage>(_ctx, 1);
    FlyEndPoint = &moneyIcon;
    Money = &AddText(moneyPanel, "Money", "0", {20, 0}, {140, 52}, 34, Palette::HudGold,
                     TextAlign::Center, true);

    // Withdrawal, with its "can withdraw" bubble.
    WithdrawBtn = &AddButton(topBar, "WithdrawBtn", "ui_btn_tx", {160, kRowA + 4}, {112, 58});
    AddCaption(AddText(*WithdrawBtn, "Label", "", {0, 3}, {112, 52}, 30, Palette::Caption,
                       TextAlign::Center, true),
               {"main_withdraw", "提现"}, {"main_withdraw", "兑换"});
    WithDrawObj =
        &AddImage(*WithdrawBtn, "WithDrawObj", "", {0, -38}, {92, 22}, Palette::WithdrawBadge);
    AddCaption(AddText(*WithDrawObj, "Label", "", {}, {92, 22}, 16, Palette::Caption,
                       TextAlign::Center, true),
               {"main_canwithdraw", "可提现"}, {"main_canwithdraw", "可兑换"});

    // The energy gauge: a tank whose water sinks as energy is spent, the count beside it.
    auto& gauge = AddImage(topBar, "EnergyGauge", "", {320, 586}, {68, 108}, Palette::EnergyGauge);
    auto& tank = gauge.Add<Node>("Tank");
    tank.size = {56, WaterDepth};
    tank.clipChildren = true;
    Water = &AddImage(tank, "Water", "", {}, {56, WaterDepth}, Palette::EnergyWater);
    AddImage(*Water, "Surface", "", {0, WaterDepth / 2 - 4}, {56, 8}, Palette::EnergySurface);
    WaterValue =
        &AddImage(gauge, "WaterValue", "", {-18, 0}, {7, WaterDepth - 12}, Palette::EnergyShine);
    // The glass over the water: a gold rim, a shine and the marks of a measure.
    AddImage(gauge, "Glass", "gauge_glass", {}, gauge.size);
    AddImage(topBar, "EnergyIcon", Look::EnergySprite, {252, 608}, {46, 46});
    LeaveCount =
        &AddShadowedText(topBar, "LeaveCount", "", {252, 566}, {90, 32}, 26, Palette::Caption);

    // The stage caption hangs from the top bar over the lane's entry; the boss red packets
    // wait beside the level.
    auto& ribbon =
        AddImage(topBar, "StageBg", "", {0, kTopBarBottom - 22}, {220, 46}, Palette::StageRibbon);
    AddImage(ribbon, "StageTrim", "", {0, -20}, {220, 6}, Palette::StageTrim);
    Stage = &AddText(ribbon, "Stage", "", {0, 2}, {218, 42}, 30, Palette::StageInk,
                     TextAlign::Center, true);
    BossRedPocketBtn =
        &AddButton(topBar, "BossRedPocketBtn", "ui_icon_hb_boss", {-172, kRowB - 2}, {48, 58});
    BossRedPocketBg =
        &AddImage(*BossRedPocketBtn, "BossRedPocketBg", "", {26, 20}, {30, 30}, Palette::BossBadge);
    BossRedPocketBg->SetActive(false);
    BossNum = &AddText(*BossRedPocketBg, "BossNum", "", {}, {30, 30}, 22, Palette::BossBadgeInk,
                       TextAlign::Center, true);

    // --- the side buttons: left column
    auto& buttons = Add<Node>("Buttons");
    SignBtn = &AddSideButton(buttons, "SignBtn", "ui_icon_sign", {kLeftX, RowY(0)});
    AddSideCaption(*SignBtn, {"main_sign", "签到"}, {"main_sign", "签到"});
    // A soft halo of the button's own picture.
    SignAni = &AddImage(*SignBtn, "SignAni", "ui_icon_sign", {0, 0}, {100, 100}, Palette::IconGlow);
    SignAni->SetAsFirstSibling();
    SignTask = AddRedPoint(*SignBtn, "SignTask");
    RouletteBtn = &AddSideButton(buttons, "RouletteBtn", "ui_icon_zp", {kLeftX, RowY(1)});
    AddSideCaption(*RouletteBtn, {"main_roulette", "转盘"}, {"main_roulette", "转盘"});
    RouletteRed = AddRedPoint(*RouletteBtn, "RouletteRed");
    TaskBtn = &AddSideButton(buttons, "TaskBtn", "ui_icon_task", {kLeftX, RowY(2)});
    AddSideCaption(*TaskBtn, {"main_task", "任务"}, {"main_task", "任务"});
    TaskRed = AddRedPoint(*TaskBtn, "TaskRed");
    SevenGoalBtn = &AddSideButton(buttons, "SevenGoalBtn", "ui_icon_qrmb", {kLeftX, RowY(3)});
    AddSideCaption(*SevenGoalBtn, {"main_sevengoal", "七日目标"}, {"main_sevengoal", "七日目标"});
    SevenRed = AddRedPoint(*SevenGoalBtn, "SevenRed");
    HandBookBtn = &AddSideButton(buttons, "HandBookBtn", "ui_icon_tj", {kLeftX, RowY(4)});
    AddSideCaption(*HandBookBtn, {"main_handbook", "图鉴"}, {"main_handbook", "图鉴"});
    HandbookAni =
        &AddImage(*HandBookBtn, "HandbookAni", "ui_icon_tj", {0, 0}, {100, 100}, Palette::IconGlow);
    HandbookAni->SetAsFirstSibling();
    // The audit layout's online reward and research take the roulette's and goals' places.
    OnlineRewardBtn =
        &AddSideButton(buttons, "OnlineRewardBtn", "ui_icon_box_online", {kLeftX, RowY(1)});
    LeaveTime = OnlineRewardBtn->FindAs<Text>("Label");
    LeaveTime->SetName("LeaveTime");
    OnlineAnimator = &OnlineRewardBtn->Add<Node>("OnlineAnimator");
    CanRewardOnline = AddRedPoint(*OnlineRewardBtn, "CanRewardOnline");
    PaiQainBtn = &AddSideButton(buttons, "PaiQainBtn", "ui_icon_yj", {kLeftX, RowY(3)});
    AddSideCaption(*PaiQainBtn, {"main_technology", "研究"}, {"main_technology", "研究"});

    // Right column (the recommendation button sits first: the audit layout covers it).
    BoxBtn = &AddSideButton(buttons, "BoxBtn", "ui_icon_box_tj", {kRightX, RowY(0)});
    AddSideCaption(*BoxBtn, {"main_box", "推荐"}, {"main_box", "推荐"});
    BoxBtn->SetActive(false);
    EveryDayWithDrawBtn =
        &AddSideButton(buttons, "EveryDayWithDrawBtn", "ui_icon_fl", {kRightX, RowY(1)});
    AddSideCaption(*EveryDayWithDrawBtn, {"main_everyday", "福利"}, {"main_everyday", "福利"});
    EveryDayDrawRed = AddRedPoint(*EveryDayWithDrawBtn, "EveryDayDrawRed");
    WinPhoneBtn = &AddSideButton(buttons, "WinPhoneBtn", "ui_icon_winphone", {kRightX, RowY(2)});
    AddSideCaption(*WinPhoneBtn, {"main_winphone", "抽手机"}, {"main_yxjl", "英雄奖励"});
    WinPhoneRed = AddRedPoint(*WinPhoneBtn, "WinPhoneRed");
    LevelUpRewardBtn =
        &AddSideButton(buttons, "LevelUpRewardBtn", "ui_icon_dj", {kRightX, RowY(3)});
    AddSideCaption(*LevelUpRewardBtn, {"main_levelup", "等级奖励"}, {"main_levelup", "等级奖励"});
    LevelUpRewardRed = AddRedPoint(*LevelUpRewardBtn, "LevelUpRewardRed");
    BonusBtn = &AddSideButton(buttons, "BonusBtn", "ui_icon_fh", {kRightX, RowY(4)});
    AddSideCaption(*BonusBtn, {"main_bonus", "分红"}, {"main_bonus", "分红"});
    BonusImage = &AddImage(*BonusBtn, "BonusImage", "", {0, 0}, {0, 0});
    BounsIcon = &AddImage(*BonusBtn, "BounsIcon", "", {0, 0}, {0, 0});
    // The bonus pool's yesterday income per building replaces the caption.
    if (Node* caption = BonusBtn->FindChild("Label")) {
        caption->SetActive(false);
    }
    RMB = &AddText(*BonusBtn, "RMB", "", {0, -47}, {100, 26}, 20, Palette::HudGold,
                   TextAlign::Center, true);
    RMB->Add<AuditFalse>(_ctx);

    // Layout-only pieces.
    ItemIcon = &AddImage(*this, "ItemIcon", "", {}, {0, 0});
    ItemIcon->SetActive(false);

    // --- reward animations, above everything else of the page
    auto& flyLayer = Add<Node>("FlyLayer");
    FlyReward = &flyLayer.Add<::quox::FlyReward>();
    FlyReward->size = {84, 100};
    const Vec2 path[] = {{-150, 420}, {160, 440}, {210, 320}, {20, 270}, {-210, 330}, {-150, 420}};
    auto& points = flyLayer.Add<Node>("Points");
    int p = 0;
    for (const Vec2 at : path) {
        auto& point = points.Add<Node>("Point" + std::to_string(p++));
        point.position = at;
        FlyReward->Points.push_back(&point);
    }
    AddImage(*FlyReward, "Packet", "ui_icon_hb_2", {0, 0}, {64, 80});
    FlyButton = &AddButton(*FlyReward, "FlyButton", "", {}, FlyReward->size, Color::Clear());

    FlyRedContent = &flyLayer.Add<Node>("FlyRedContent");
    FlyRedObj = &FlyRedContent->Add<::quox::FlyRed>("FlyRedObj");
    FlyRedObj->Add<AuditImage>(_ctx, 1);
    FlyRedObj->SetActive(false);
    FlyRed2 = &flyLayer.Add<Node>("FlyRed2");
    FlyRed2->SetActive(false);

    auto& bigStart = flyLayer.Add<Node>("BigRedStart");
    bigStart.position = {0, 60};
    flyBigRed = &flyLayer.Add<FlyBigRed>();
    flyBigRed->Start = &bigStart;
    flyBigRed->End = FlyEndPoint;
    flyBigRed->SetActive(false);

    JumpMoney = &flyLayer.Add<::quox::JumpMoney>(_ctx);
    JumpMoney->position = {6, kRowA - 58};
}

}  // namespace quox
