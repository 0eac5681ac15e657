/*
 * Builds the bonus-pool screen in code and fills it from the public record and the player. The
 * constructor creates the nodes and registers the fixed captions, which stay empty until Bind
 * applies them. OnEnter fetches the player and binds; after that Update compares four pool numbers
 * with those last shown and calls Bind again when one differs. Bind rebuilds the joiner rows from
 * a hidden template row each time. The detail panel is filled separately, when its button is
 * clicked.
 */
#include "features/task/BonusView.h"

#include <utility>

#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "features/task/BonusViewItem.h"
#include "platform/Log.h"
#include "platform/Slider.h"
#include "save/DataManager.h"
#include "save/PlayerData.h"
#include "tables/Config.h"
#include "tables/PigLevelTbl.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr Vec2 PanelSize{680, 1160};
// The grid's height and the row loop in Bind both depend on this limit, so the rows fill the grid
// exactly.
constexpr int MaxRows = 5;

// A counter card on parent at (x, y): its caption (the text of key) and its number (named
// name).
Text& AddCounter(Node& parent, Captions& captions, const std::string& name, const char* key,
                 float x, float y) {
    // The card's node name gets the suffix "Card" so that it differs from the number text inside
    // it, which carries the plain name.
    auto& card = AddImage(parent, name + "Card", "", {x, y}, {200, 110}, Palette::TierCard);
    captions.Add(AddText(card, "Caption", "", {0, 26}, {190, 36}, 24, Palette::PopupNote), key);
    return AddText(card, name, "0", {0, -16}, {190, 50}, 38, Palette::PopupAmount,
                   TextAlign::Center, true);
}

}  // namespace

void BonusView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

// The member pointers set here point to nodes of this screen's own tree. Bind uses them without a
// null check, so each one must be created here.
BonusView::BonusView(GameContext& ctx, std::string name) : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, PanelSize);
    Title = &_captions.Add(RewardLook::AddTitle(panel, ""), "bouns_title4");
    CloseButton = &RewardLook::AddCloseButton(panel, "CloseButton");

    auto& income =
        AddImage(panel, "IncomeCard", "", {0, 360}, {620, 200}, Palette::WithdrawBalance);
    _captions.Add(AddText(income, "Caption", "", {0, 62}, {600, 40}, 28, Palette::WithdrawGold),
                  "bouns_pool");
    LastIncome = &AddText(income, "LastIncome", "", {0, 4}, {600, 70}, 60, Palette::Caption,
                          TextAlign::Center, true);
    LastIncomeAverage =
        &AddText(income, "LastIncomeAverage", "", {0, -62}, {600, 40}, 28, Palette::WithdrawGold);
    BonusDetailBtn =
        &AddFlatButton(income, "BonusDetailBtn", "", {250, 62}, {96, 44}, Palette::WithdrawGlass);
    _captions.Add(*BonusDetailBtn->FindAs<Text>("Text"), "bouns_detail");

    BuildingNum = &AddCounter(panel, _captions, "BuildingNum", "bouns_total", -210, 180);
    TodayAddNum = &AddCounter(panel, _captions, "TodayAddNum", "bouns_today", 0, 180);
    TodayCanAddNum = &AddCounter(panel, _captions, "TodayCanAddNum", "bouns_wait", 210, 180);

    _captions.Add(AddText(panel, "JoinTitle", "", {0, 100}, {620, 40}, 30, Palette::TierAmount,
                          TextAlign::Center, true),
                  "bouns_join");
    Grid = &panel.Add<Node>("Grid");
    Grid->position = {0, -110};
    // Five rows of 64 plus a gap of 6 give a height of 350.
    Grid->size = {BonusViewItem::Width, MaxRows * (BonusViewItem::Height + 6)};
    TodayCanBonusPlayer = &panel.Add<BonusViewItem>("TodayCanBonusPlayer");
    // The template row stays hidden; Bind clones it into Grid and switches on only the clones.
    TodayCanBonusPlayer->SetActive(false);

    auto& pig = AddImage(panel, "PigCard", "", {0, -400}, {620, 180}, Palette::TierCard);
    _captions.Add(AddText(pig, "Caption", "", {-200, 50}, {200, 40}, 28, Palette::TierAmount,
                          TextAlign::Center, true),
                  "bouns_pig");
    SliderLv = &AddText(pig, "SliderLv", "", {-200, 0}, {200, 44}, 34, Palette::PopupAmount,
                        TextAlign::Center, true);
    // The type is written with its namespace because the member named Slider hides it inside this
    // class.
    Slider = &pig.Add<quox::Slider>("Slider");
    Slider->position = {60, 30};
    Slider->size = {300, 22};
    Slider->color = Palette::TierFrame;
    Slider->fillColor = Palette::Go;
    FeedButton = &AddCaptionButton(pig, "FeedButton", "ui_btn_lq", {60, -34}, {240, 76}, "");
    _captions.Add(*FeedButton->FindAs<Text>("Text"), "bouns_feed");

    auto& detail =
        AddPanel(panel, "BonusDetailObj", "", {0, -40}, {640, 1000}, Palette::WithdrawSheet);
    BonusDetailObj = &detail;
    constexpr std::array<float, 7> ys = {380, 280, 210, 110, 40, -60, -130};
    for (size_t i = 0; i < BonusDetailTexts.size(); ++i) {
        // Index 0 is the panel's title, and the odd indexes 1, 3 and 5 are section titles; 2, 4
        // and 6 are the descriptions below them. This must match the order of DetailKeys.
        const bool title = i == 0 || i % 2 == 1;
        BonusDetailTexts[i] =
            &AddText(detail, "BonusDetailText" + std::to_string(i + 1), "", {0, ys[i]},
                     {580, title ? 50.f : 80.f}, title ? 32 : 26,
                     title ? Palette::TierAmount : Palette::PopupNote, TextAlign::Center, title);
    }
    BonusDetailCloseBtn = &AddFlatButton(detail, "BonusDetailCloseBtn", "", {0, -400}, {300, 80},
                                         Palette::PopupHeader);
    _captions.Add(*BonusDetailCloseBtn->FindAs<Text>("Text"), "bouns_detail_ok");
    detail.SetActive(false);
}

void BonusView::OnCreate() {
    UIBase::OnCreate();
    CloseButton->onClick.AddListener([this] { CloseIfShown(_ctx, *this); });
    FeedButton->onClick.AddListener([this] { OnClickFeed(); });
    BonusDetailBtn->onClick.AddListener([this] { OnClickBonusDetailBtn(); });
    BonusDetailCloseBtn->onClick.AddListener([this] { OnClickBonusDetailCloseBtn(); });
}

// The player is fetched before Bind, which reads the level and progress from it. The detail panel
// is hidden so that a screen left with it open starts without it.
void BonusView::OnEnter(const UIParams& /*obj*/) {
    _player = RewardPlayer(_ctx);
    ClearRows();
    BonusDetailObj->SetActive(false);
    Bind();
    PlayBannerAd(_ctx.sdk);
}

void BonusView::ClearRows() {
    for (BonusViewItem* row : DetailItems) {
        row->Destroy();
    }
    // The list is emptied with the rows, as its size also gives Bind the index of the next row and
    // the stop at MaxRows.
    DetailItems.clear();
}

// Bind and Update both go through this function, so the stored and the current numbers are in the
// same order when compared.
std::array<int, 4> BonusView::Shown(const BonusData& bonus) {
    return {bonus.BonusBuildingNum, bonus.TodayNewAddBonusBuildingNum,
            bonus.TodayCanAddBonusBuildingNum, static_cast<int>(bonus.BonusPlayerInfos.size())};
}

void BonusView::Update(float /*dt*/) {
    const PublicData* pub = _ctx.data != nullptr ? _ctx.data->PublicData() : nullptr;
    // Comparing four integers is cheap enough to do on every update; rebuilding the rows is left
    // to a real difference.
    if (pub != nullptr && Shown(pub->BonusData) != _shown) {
        Bind();
    }
}

void BonusView::Bind() {
    _captions.Apply(_ctx);
    const PublicData* pub = _ctx.data != nullptr ? _ctx.data->PublicData() : nullptr;
    // Without a public record a default BonusData is shown. The copy also keeps the infos
    // reference below valid for the whole method.
    const BonusData bonus = pub != nullptr ? pub->BonusData : BonusData{};
    // Stored before the display is filled, so the next Update finds equal numbers and does not
    // bind again.
    _shown = Shown(bonus);
    LastIncome->text = _ctx.GetStringFormat("money_rule", {FormatArg(bonus.YesterdayIncome)});
    LastIncomeAverage->text =
        _ctx.GetStringFormat("bouns_fenhong", {FormatArg(bonus.OneBuildingYesterdayIncome)});
    BuildingNum->text = std::to_string(bonus.BonusBuildingNum);
    TodayAddNum->text = std::to_string(bonus.TodayNewAddBonusBuildingNum);
    TodayCanAddNum->text = std::to_string(bonus.TodayCanAddBonusBuildingNum);

    // Old rows are dropped first; otherwise a second Bind would start with a full list and add
    // nothing.
    ClearRows();
    const auto& infos = bonus.BonusPlayerInfos;
    const float rowStep = BonusViewItem::Height + 6;
    // Walks from the newest entry at the back and stops after five rows: of eight joiners, indexes
    // 7 down to 3 are shown.
    for (auto it = infos.rbegin(); it != infos.rend() && DetailItems.size() < MaxRows; ++it) {
        auto& row = Node::Instantiate(*TodayCanBonusPlayer, *Grid);
        const auto index = static_cast<float>(DetailItems.size());
        row.SetName("BonusViewItem" + std::to_string(DetailItems.size() + 1));
        // Rows are placed from the grid's top edge downwards. With a height of 350 and a step of
        // 70, the first row is at 175 - 35 = 140, the second at 70 and the fifth at -140.
        row.position = {0, Grid->size.y / 2 - rowStep / 2 - index * rowStep};
        row.SetActive(true);
        row.BindValue(_ctx, *it);
        DetailItems.push_back(&row);
    }

    // Without a player both the bar and the level show 0.
    float progress = 0;
    int level = 0;
    if (_player != nullptr) {
        level = _player->PigLevel;
        const auto pigs = TableManager::GetTable<PigLevelTbl>();
        // Levels count from 1 and the list from 0, so level 1 reads list[0]. A level outside the
        // table leaves the bar empty, while its number is still shown.
        if (pigs && level >= 1 && static_cast<size_t>(level) <= pigs->list.size()) {
            const PigLevelConfig& row = pigs->list[static_cast<size_t>(level) - 1];
            // With 30 of 120 needed the bar stands at 0.25; a row that needs nothing gives 0 and
            // avoids a division by zero.
            progress = row.needAdCoin > 0 ? static_cast<float>(_player->PigExp) /
                                                static_cast<float>(row.needAdCoin)
                                          : 0.0f;
        }
    }
    Slider->SetValue(progress, false);
    SliderLv->text = std::to_string(level);
}

void BonusView::OnClickFeed() {
    // The piggy bank is a screen of its own feature: its name comes with the settings.
    try {
        _ctx.ShowUI(Config::Get<std::string>("BonusFeedWindow"), {});
    } catch (const ConfigError& e) {
        // A missing setting is only logged, so the click leaves this screen as it is.
        Log::Error(std::string("the feed button opens nothing: ") + e.what());
    }
}

void BonusView::OnClickBonusDetailBtn() {
    for (size_t i = 0; i < BonusDetailTexts.size(); ++i) {
        // These texts are not among the captions that Bind applies, so they are read anew at each
        // opening, in the language texts valid then.
        BonusDetailTexts[i]->text = _ctx.GetString(DetailKeys[i]);
    }
    BonusDetailObj->SetActive(true);
}

void BonusView::OnClickBonusDetailCloseBtn() {
    BonusDetailObj->SetActive(false);
}

}  // namespace quox
