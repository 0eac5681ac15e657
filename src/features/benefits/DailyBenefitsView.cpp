/*
 * Runs a screen that hands out energy, plays videos that raise every row's progress, and lists the
 * rows of the withdrawal-video table. The constructor builds the fixed nodes and an inactive
 * template row, and OnCreate wires the buttons. Each OnEnter fetches the player and, after a
 * delay, binds the rows through SetIndex and InitializePageData. The entries in the player record
 * hold the progress and the rows only display it, so a watched video changes the entries,
 * refreshes the rows already made and then saves. _itemList keeps the rows in table order, so
 * index i means the same record in both.
 */
#include "features/benefits/DailyBenefitsView.h"

#include <utility>

#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "core/Utils.h"
#include "features/benefits/DailyBenefitsItem.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/ScrollList.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "save/WithDrawData.h"
#include "tables/Config.h"
#include "tables/TableManager.h"
#include "tables/WithDrawVideoTbl.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"
#include "ui/TipsPage.h"

namespace quox {

namespace {

constexpr Vec2 PanelSize{660, 1100};
constexpr float RowSpacing = 14;

// Gives every row of table an entry in the player's list (none yet: its bar empty, none
// finished, all its withdrawals left); true when some was made.
bool AddMissingEntries(PlayerData& player, const WithDrawVideoTbl& table) {
    bool created = false;
    for (const WithDrawVideoConfig& record : table.list) {
        if (DailyBenefitsItem::FindData(player, record.id) == nullptr) {
            player.WithDrawVideoDataList.push_back({record.id, 0, false, record.number});
            created = true;
        }
    }
    return created;
}

}  // namespace

void DailyBenefitsView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

DailyBenefitsView::DailyBenefitsView(GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, PanelSize);
    RewardLook::AddTitle(panel, "每日福利");
    closeBtn = &RewardLook::AddCloseButton(panel, "closeBtn");

    auto& energy = AddImage(panel, "EnergyCard", "", {0, 330}, {600, 170}, Palette::TierCard);
    AddImage(energy, "EnergyIcon", "ui_icon_energy", {-220, 0}, {96, 96});
    AddText(energy, "EnergyTitle", "免费铃铛", {-40, 30}, {240, 50}, 34, Palette::TierAmount,
            TextAlign::Left, true);
    AddText(energy, "EnergyNote", "每次领取1个铃铛", {-40, -28}, {240, 40}, 24, Palette::PopupNote,
            TextAlign::Left);
    achieveTiliBtn =
        &AddCaptionButton(energy, "achieveTiliBtn", "ui_btn_lq", {200, 0}, {170, 80}, "领取");

    watchAdsBtn = &AddCaptionButton(panel, "watchAdsBtn", "ui_btn_gksp", {0, 170}, {420, 100},
                                    "看视频涨进度");
    RewardLook::MarkVideo(*watchAdsBtn);

    Scroll = &panel.Add<ScrollList>("Scroll");
    Scroll->position = {0, -190};
    // Room for exactly three rows and the two gaps between them: 3 * 170 + 2 * 14 = 538.
    Scroll->size = {620, 3 * DailyBenefitsItem::Height + 2 * RowSpacing};
    Scroll->spacing = RowSpacing;
    Grid = Scroll->Content();

    // The template that InitializePageData clones for each table record. It is a child of the
    // screen and not of Grid, and it stays inactive, so each clone has to be activated after it is
    // made.
    ItemObj = &Add<DailyBenefitsItem>("ItemObj");
    ItemObj->SetActive(false);
}

void DailyBenefitsView::OnCreate() {
    UIBase::OnCreate();
    DailyFLAchieveEnergyBtnCD = SettingInt("EnergyDailyFLAchieveBtnCD", 30);
    achieveTiliBtn->onClick.AddListener([this] { achieveTiliBtnClickAction(); });
    watchAdsBtn->onClick.AddListener([this] { watchAdsBtnClickAction(); });
    closeBtn->onClick.AddListener([this] { closeBtnClickAction(); });
}

void DailyBenefitsView::OnEnter(const UIParams& obj) {
    UIBase::OnEnter(obj);
    _player = RewardPlayer(_ctx);
    std::weak_ptr<bool> alive = _alive;
    PlayFeedAd(
        _ctx.bridge, [this] { closeBtn->SetActive(false); },
        [this, alive] {
            // This callback may run after the screen is gone, so the weak pointer is tested before
            // closeBtn is touched.
            if (!alive.expired())
                closeBtn->SetActive(true);
        });
    // The list stays locked until SetIndex runs after SetIndexDelay, which unlocks it and binds
    // the rows.
    Scroll->scrollable = false;
    Invoke([this] { SetIndex(); }, SetIndexDelay);
}

void DailyBenefitsView::SetIndex() {
    Scroll->scrollable = true;
    InitializePageData();
}

void DailyBenefitsView::InitializePageData() {
    if (_player == nullptr)
        return;
    AtlasManager::SetButtonEnable(achieveTiliBtn, _player->TodayEnergyCount > 0);
    const auto table = TableManager::GetTable<WithDrawVideoTbl>();
    if (!table) {
        Log::Error("DailyBenefitsView: no WithDrawVideo table, no rows shown");
        return;
    }
    // Compares counts only: true on the first binding of a table with rows, or when the number of
    // rows has changed. With an equal count the existing rows are reused, and the loop below binds
    // them to the current records.
    const bool firstShowing = _itemList.size() != table->list.size();
    if (firstShowing) {
        // Made once per screen object; a table update that changed the rows makes them anew.
        for (DailyBenefitsItem* row : _itemList)
            row->Destroy();
        _itemList.clear();
    }
    // Every row's entry first (appending may move the list), then the rows bound to them.
    const bool created = AddMissingEntries(*_player, *table);
    for (size_t i = 0; i < table->list.size(); ++i) {
        const WithDrawVideoConfig& record = table->list[i];
        if (firstShowing) {
            auto& row = Node::Instantiate(*ItemObj, *Grid);
            row.SetContext(_ctx);
            row.SetActive(true);
            _itemList.push_back(&row);
        }
        DailyBenefitsItem& row = *_itemList[i];
        row.SetName("DailyBenefitsItem" + std::to_string(record.id));
        // FindData cannot return null here, because AddMissingEntries has just given every record
        // of this table an entry.
        row.InitializeItemProgress(record, *DailyBenefitsItem::FindData(*_player, record.id));
    }
    // Reopening the screen with the same number of rows and no new entry writes nothing.
    if (firstShowing || created)
        _ctx.SavePlayer();
}

void DailyBenefitsView::achieveTiliBtnClickAction() {
    if (_player == nullptr)
        return;
    // The countdown is kept in the player record and not in the screen, so opening a new screen
    // object does not reset it.
    if (_player->DailyFLBtnCountDown > 0) {
        _ctx.Toast(_ctx.GetStringFormat("withdrawvideo_cd",
                                        {static_cast<int>(_player->DailyFLBtnCountDown)}));
        return;
    }
    if (_player->TodayEnergyCount < 1)
        return;
    bool showAd = false;
    try {
        // Read before anything changes, so a missing or bad setting leaves the countdown and the
        // energy as they were. The float type selects the RandomResult overload that takes a
        // chance from 0 to 1 instead of a percentage.
        showAd = Utils::RandomResult(Config::Get<float>("EnergyFSADPro"));
    } catch (const ConfigError& error) {
        Log::Error(error.what());
        return;
    }
    // Set before AddEnergy, whose save then stores the countdown together with the new energy.
    _player->DailyFLBtnCountDown = static_cast<float>(DailyFLAchieveEnergyBtnCD);
    AddEnergy();
    if (!showAd)
        return;
    // Full-screen and interaction ads take turns. The flag flips only when an ad is due, so claims
    // without one do not disturb the alternation.
    if (_playFull) {
        _playFull = false;
        PlayFullScreenAd(_ctx.sdk, [] {});
    } else {
        _playFull = true;
        PlayInteractionAd(_ctx.sdk);
    }
}

// The caller must have checked that _player is set and that TodayEnergyCount is at least 1;
// neither is tested here. The button is refreshed after the decrement, so taking the last one
// disables it.
void DailyBenefitsView::AddEnergy() {
    _player->AddEnergy(1);
    _player->TodayEnergyCount -= 1;
    _ctx.SavePlayer();
    AtlasManager::SetButtonEnable(achieveTiliBtn, _player->TodayEnergyCount > 0);
    _ctx.Toast(_ctx.GetString("withdrawvideo_rewardenergy"));
}

void DailyBenefitsView::watchAdsBtnClickAction() {
    std::weak_ptr<bool> alive = _alive;
    // OnWatched works on this screen object, so the callback does nothing once the object is gone.
    PlayVideoAd(_ctx.sdk, AdType::ADWithDrawVideoHB, [this, alive] {
        if (!alive.expired())
            OnWatched();
    });
}

void DailyBenefitsView::OnWatched() {
    TipsPage::Show(_ctx, {_ctx.GetString("withdrawvideo_showtip")});
    // Fetched anew, so the reward does not depend on the _player that OnEnter stored.
    PlayerData* player = RewardPlayer(_ctx);
    const auto table = TableManager::GetTable<WithDrawVideoTbl>();
    if (player == nullptr || !table)
        return;
    // A video watched before the rows were first bound still counts for every row.
    AddMissingEntries(*player, *table);
    for (size_t i = 0; i < table->list.size(); ++i) {
        const WithDrawVideoConfig& record = table->list[i];
        WithDrawVideoData& entry = *DailyBenefitsItem::FindData(*player, record.id);
        // RandomResult is called once per record, so each row gets its own draw from a single
        // video.
        entry.AddProgress(record.RandomResult());
        // Before SetIndex has run, the list may be empty or shorter than the table. Such entries
        // still gain progress, and their bars show it when the rows are bound.
        if (i < _itemList.size())
            _itemList[i]->updateItemProgress(entry);
    }
    // One save after the loop covers the progress of all rows and any entries added above.
    _ctx.SavePlayer();
}

void DailyBenefitsView::closeBtnClickAction() {
    CloseIfShown(_ctx, *this);
}

}  // namespace quox
