/*
 * Shows the hero book: a band with level progress and bonus income above a scrolling list of
 * heroes. The constructor builds the fixed parts once. Each OnEnter then replaces the list rows,
 * refreshes the figures from the player and public records, hides the band in audit mode and has
 * Layout fit panel and list to that mode.
 */
#include "features/research/HandBookView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "core/StringFormat.h"
#include "core/Utils.h"
#include "features/research/HandBookItem.h"
#include "platform/ScrollList.h"
#include "platform/Slider.h"
#include "save/DataManager.h"
#include "save/PlayerData.h"
#include "save/PublicData.h"
#include "tables/HeroTbl.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"
#include "ui/MainPage.h"

namespace quox {

namespace {

// The band of progress and income above the list (hidden in audit mode).
constexpr float TopSection = 300;
// The gap below the list in both modes, and above it in audit mode, where it replaces TopSection.
constexpr float ListMargin = 20;

// The lower edge of the header, measured from the panel's centre. A panel 1000 high with a border
// of 4 and a header of 80 would give 500 - 4 - 80 = 416.
float HeaderBottom(float panelHeight) {
    return panelHeight / 2 - RewardLook::BorderWidth - RewardLook::HeaderHeight;
}

}  // namespace

void HandBookView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

HandBookView::HandBookView(GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    BgRect = &RewardLook::AddPanel(*this, BgSize);
    BgRect->SetName("BgRect");
    BgRect->position = {0, 0};
    // The header's caption; "Title" is the bonus section's.
    RewardLook::AddTitle(*BgRect, "英雄图鉴").SetName("Caption");
    CloseBtn = &RewardLook::AddCloseButton(*BgRect);

    // The band is placed for the full height only. Layout does not move it, which works because
    // the band is hidden whenever the panel has the audit height.
    const float top = HeaderBottom(BgSize.y);
    CircleBg =
        &AddImage(*BgRect, "CircleBg", "", {-200, top - 150}, {220, 220}, Palette::TierActiveCard);
    CircleMonster = &AddImage(*CircleBg, "CircleMonster", "", {0, 0}, {170, 170});
    // The class needs its quox:: here, since the member of the same name hides it; ScrollList
    // below is the same case.
    Slider = &BgRect->Add<quox::Slider>("Slider");
    Slider->position = {90, top - 50};
    Slider->size = {380, 26};
    Slider->color = Palette::ExpTrack;
    Slider->fillColor = Palette::ExpFill;
    ProgressRate = &AddText(*Slider, "ProgressRate", "", {0, -40}, {380, 40}, 30,
                            Palette::TierAmount, TextAlign::Center, true);
    Title = &AddText(*BgRect, "Title", "", {90, top - 150}, {380, 44}, 32, Palette::Highlight,
                     TextAlign::Center, true);
    Desc = &AddText(*BgRect, "Desc", "", {90, top - 195}, {380, 36}, 26, Palette::PopupNote);
    EveryDayObj = &BgRect->Add<Node>("EveryDayObj");
    EveryDayObj->position = {90, top - 250};
    EveryDayObj->size = {380, 60};
    EveryDayMoney = &AddText(*EveryDayObj, "EveryDayMoney", "", {-80, 0}, {200, 50}, 34,
                             Palette::PopupAmount, TextAlign::Center, true);
    BonusBtn =
        &AddCaptionButton(*EveryDayObj, "BonusBtn", "ui_btn_lq", {110, 0}, {160, 56}, "去分红");

    ScrollList = &BgRect->Add<quox::ScrollList>("ScrollList");
    ScrollList->size.x = HandBookItem::Size.x;
    ScrollList->spacing = 10;
    Grid = ScrollList->Content();
    Layout(false);
}

void HandBookView::OnCreate() {
    UIBase::OnCreate();
    CloseBtn->onClick.AddListener([this] { CloseIfShown(_ctx, *this); });
    BonusBtn->onClick.AddListener(
        [this] { _ctx.ShowUI(MainPage::FeatureScreen("BonusBtn", false), {}); });
}

// Works everything out from the chosen height and never from the present positions, so it can run
// at each showing without the parts drifting.
void HandBookView::Layout(bool audit) {
    const float height = audit ? AuditBgHeight : BgSize.y;
    BgRect->size.y = height;
    BgRect->position.y = audit ? AuditBgY : 0;
    if (Node* body = BgRect->FindChild("PanelBody")) {
        body->size.y = height - 2 * RewardLook::BorderWidth;
    }
    const float headerY = height / 2 - RewardLook::BorderWidth - RewardLook::HeaderHeight / 2;
    // These parts are reached by name, so "Caption" must match the name set in the constructor; a
    // part that is not found is passed over.
    for (const char* name : {"Header", "Caption", "CloseBtn"}) {
        if (Node* node = BgRect->FindChild(name)) {
            node->position.y = headerY;
        }
    }
    const float listTop = HeaderBottom(height) - (audit ? ListMargin : TopSection);
    const float listBottom = -height / 2 + ListMargin;
    // The list fills the space between its two edges and is centred there: a top of 400 and a
    // bottom of -480 give a height of 880 at y = -40.
    ScrollList->size.y = listTop - listBottom;
    ScrollList->position = {0, (listTop + listBottom) / 2};
}

void HandBookView::OnEnter(const UIParams& /*obj*/) {
    // Rows of the last showing go first, or each showing would append the whole list again.
    for (const auto& child : Grid->Children()) {
        child->Destroy();
    }
    _player = RewardPlayer(_ctx);
    const auto heroes = TableManager::GetTable<HeroTbl>();
    // Without a player or a hero table the list stays empty, and the rest of the screen is still
    // filled.
    if (_player != nullptr && heroes) {
        for (const HeroConfig& hero : heroes->list) {
            auto& row = Grid->Add<HandBookItem>(std::to_string(hero.Level) + "_" + hero.Name);
            row.BindValue(_ctx, hero, *_player);
        }
        const HeroConfig* top = heroes->GetConfig(_player->Level);
        CircleMonster->sprite = top != nullptr ? _ctx.RoleSprite(top->ImageName) : "";
    }
    ScrollList->ScrollToTop();
    // At least 1, because the level is divided by it.
    const int maxLv = std::max(1, SettingInt("MaxLv", 999));
    const int level = _player != nullptr ? _player->Level : 0;
    Slider->SetValue(static_cast<float>(level) / static_cast<float>(maxLv), false);
    // Rounded to two decimals: level 100 of 999 gives 0.1001, then 1001 after scaling and
    // rounding, and shows as 10.01%. The value is read back from the slider, so text and bar
    // agree.
    const float percent = std::round(Slider->Value() * 100 * 100) / 100;
    ProgressRate->text = Utils::GetString(percent) + "%";

    const PublicData* pub = _ctx.data != nullptr ? _ctx.data->PublicData() : nullptr;
    const float income = pub != nullptr ? pub->BonusData.OneBuildingYesterdayIncome : 0.0f;
    EveryDayMoney->text = FloatToText(income) + "元";
    Desc->text = _ctx.GetString("bouns_get1");
    Title->text = _ctx.GetString("bouns_title4");

    const bool audit = _ctx.InAudit();
    // The casts give the list a single element type. ProgressRate, EveryDayMoney and BonusBtn are
    // left out because they are children of nodes that are in it.
    for (Node* node :
         {static_cast<Node*>(CircleBg), static_cast<Node*>(CircleMonster), EveryDayObj,
          static_cast<Node*>(Title), static_cast<Node*>(Slider), static_cast<Node*>(Desc)}) {
        node->SetActive(!audit);
    }
    Layout(audit);
    PlayBannerAd(_ctx.sdk);
}

}  // namespace quox
