/*
 * Feeds ad coins into two fields of the player record, PigLevel and PigExp, measured against the
 * rows of a level table. OnEnter fetches the table and the record, then calls BindValue, which
 * settles a full bar through GetExp(0) before it draws. ClickFeedBtn checks level, price and
 * balance, takes the coins, passes the same amount to GetExp, saves and binds again. The widgets
 * are filled only in BindValue, so a change to the record stays unseen until it runs.
 */
#include "features/benefits/PigView.h"

#include <algorithm>
#include <utility>

#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/DataManager.h"
#include "save/PlayerData.h"
#include "save/PublicData.h"
#include "tables/PigLevelTbl.h"
#include "tables/TableManager.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr Vec2 BarSize{460, 34};

}  // namespace

void PigView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

PigView::PigView(GameContext& ctx, std::string name) : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, {620, 900});
    RewardLook::AddTitle(panel, "存钱猪");
    CloseBtn = &RewardLook::AddCloseButton(panel);
    DescGetMoney = &AddText(panel, "DescGetMoney", "", {0, 320}, {560, 50}, 30, Palette::PopupNote);
    PigImage = &AddImage(panel, "PigImage", "", {0, 110}, {300, 300});
    Lv = &AddText(panel, "Lv", "", {0, -80}, {300, 56}, 40, Palette::PopupAmount, TextAlign::Center,
                  true);
    Slider = &panel.Add<quox::Slider>("Slider");
    Slider->position = {0, -145};
    Slider->size = BarSize;
    Slider->color = Palette::TierFrame;
    Slider->fillColor = Color{0, 0, 0, 0};  // FillObj draws the fill
    FillObj = &AddImage(*Slider, "FillObj", "", {}, BarSize, Palette::PopupHeader);
    FillObj->fillMethod = FillMethod::Horizontal;
    DescCost = &AddText(panel, "DescCost", "", {0, -205}, {560, 46}, 28, Palette::PopupNote);
    FeedBtn = &AddCaptionButton(panel, "FeedBtn", "ui_btn_lq", {0, -320}, {380, 100}, "喂食");
}

void PigView::OnCreate() {
    UIBase::OnCreate();
    FeedBtn->onClick.AddListener([this] { ClickFeedBtn(); });
    CloseBtn->onClick.AddListener([this] { ClickClose(); });
}

void PigView::OnEnter(const UIParams& obj) {
    UIBase::OnEnter(obj);
    _tbl = TableManager::GetTable<PigLevelTbl>();
    _player = RewardPlayer(_ctx);
    BindValue();
    PlayBannerAd(_ctx.sdk);
}

// Reads the last row, so the rows must stand in rising order of level. The 0 of an empty table
// puts GetExp's limit at -1, and the record is left alone.
int PigView::TopLevel() const {
    return _tbl && !_tbl->list.empty() ? _tbl->list.back().level : 0;
}

// Level n sits at index n - 1, so level 3 reads list[2]. The test for levels below 1 comes before
// the cast to size_t, which would turn a negative level into a huge index.
const PigLevelConfig* PigView::CurrentRow() const {
    if (_player == nullptr || !_tbl || _player->PigLevel < 1 ||
        static_cast<size_t>(_player->PigLevel) > _tbl->list.size())
        return nullptr;
    return &_tbl->list[static_cast<size_t>(_player->PigLevel - 1)];
}

void PigView::BindValue() {
    if (_player == nullptr || !_tbl || _tbl->list.empty())
        return;
    // Has to come before CurrentRow, because a bar that is already full can raise PigLevel and so
    // change the row to draw.
    GetExp(0);
    // A level past the rows (an older table) is shown with the top row.
    const PigLevelConfig* current = CurrentRow();
    const PigLevelConfig& row = current != nullptr ? *current : _tbl->list.back();
    const PublicData* pub = _ctx.data != nullptr ? _ctx.data->PublicData() : nullptr;
    const float share = pub != nullptr ? pub->BonusData.OneBuildingYesterdayIncome : 0.0f;
    DescGetMoney->text = _ctx.GetStringFormat("pig_fenhong", {share});
    Lv->text = "Lv." + std::to_string(_player->PigLevel);
    PigImage->sprite =
        _ctx.atlas != nullptr ? _ctx.atlas->GetDangaoSprite(row.pigIcon) : row.pigIcon;
    // Both operands are cast because int division would give 0 for a partly filled bar: 30 of 120
    // coins must give 0.25. A row without a requirement shows an empty bar instead of dividing by
    // zero.
    Slider->SetValue(row.needAdCoin > 0
                         ? static_cast<float>(_player->PigExp) / static_cast<float>(row.needAdCoin)
                         : 0.0f,
                     false);
    FillObj->SetFillAmount(Slider->NormalizedValue());
    FillObj->SetActive(Slider->Value() > 0);
    DescCost->text = _ctx.GetStringFormat("pig_food", {_player->AdConut, row.costAdCoin});
}

// Spends exp level by level, with the requirement read anew in each round. With 80 of 100 in the
// bar and exp 50, need is 20: the level rises, the bar restarts at 0 and the remaining 30 goes
// into the next level.
void PigView::GetExp(int exp) {
    if (_player == nullptr || !_tbl)
        return;
    // The pig climbs to the level below the top, never past a row of the table.
    const int last = std::min(TopLevel() - 1, static_cast<int>(_tbl->list.size()));
    int& level = _player->PigLevel;
    int& progress = _player->PigExp;
    if (level < 1 || level > last)
        return;
    for (;;) {
        const int needAdCoin = _tbl->list[static_cast<size_t>(level - 1)].needAdCoin;
        // With a requirement below 1, need would stay at or below 0 even after progress is reset,
        // and at the last level the loop would never end.
        if (needAdCoin < 1) {
            Log::Error("PigLevel: level " + std::to_string(level) +
                       " needs no ad coins, the pig does not climb");
            return;
        }
        const int need = needAdCoin - progress;
        if (need <= 0) {
            level = std::min(level + 1, last);
            progress = 0;
            continue;
        }
        if (exp < 1)
            return;
        if (exp < need) {
            progress += exp;
            exp = 0;
            continue;
        }
        level = std::min(level + 1, last);
        progress = 0;
        exp -= need;
    }
}

void PigView::ClickFeedBtn() {
    if (_player == nullptr)
        return;
    const int top = TopLevel();
    if (_player->PigLevel >= top)
        return;
    const PigLevelConfig* row = CurrentRow();
    if (row == nullptr)
        return;
    const int cost = row->costAdCoin;
    if (cost < 1) {
        Log::Error("PigLevel: level " + std::to_string(row->level) + " has no feed price");
        return;
    }
    if (_player->AdConut < cost) {
        _ctx.Toast(_ctx.GetString("adCion_NotEnough"));
        return;
    }
    // With 90 of 100 in the bar and a cost of 11, 100 <= 101 holds: 5 coins are taken, as int
    // division rounds down, and the bar stays at 90.
    if (_player->PigLevel == top - 1 && row->needAdCoin <= _player->PigExp + cost) {
        _ctx.Toast(_ctx.GetString("pig_up3"));
        _player->ChangeAdCoin(-(cost / 2));
    } else {
        _player->ChangeAdCoin(-cost);
        GetExp(cost);
        // The progress is kept with the ad coins it cost.
        _ctx.SavePlayer();
    }
    BindValue();
}

void PigView::ClickClose() {
    CloseIfShown(_ctx, *this);
}

}  // namespace quox
