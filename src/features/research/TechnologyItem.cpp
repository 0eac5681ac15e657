/*
 * Lays out one shop row, fills it from its table row and turns a press on either button into a
 * purchase. ClickBuy checks the day's limit and the money, then opens a reward pop-up chosen by
 * AwardType and hands it Pay as a callback, so money is taken when that callback runs and not at
 * the press. Kind 4 puts a video before its pop-up and counts the day's use in between.
 */
#include "features/research/TechnologyItem.h"

#include <utility>

#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardAds.h"
#include "core/Look.h"
#include "features/research/ResearchRowsView.h"
#include "save/PlayerData.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr Vec2 ButtonSize{180, 72};

}  // namespace

TechnologyItem::TechnologyItem(GameContext& ctx, std::string name)
    : ResearchRow(ctx, std::move(name), "shop_left") {
    // Set before the panel is added, because the panel is made at this same size.
    size = ResearchRowsView::RowSize;
    AddFramedPanel(*this, "Bg", "Body", {0, 0}, size, 3, Palette::TierFrame, Palette::TierCard);
    awardTypeIcon = &AddImage(*this, "awardTypeIcon", "", {-245, 0}, {100, 100});
    Name = &AddText(*this, "Name", "", {-50, 30}, {280, 44}, 32, Palette::TierAmount,
                    TextAlign::Left, true);
    studyCount = &AddText(*this, "studyCount", "", {-50, -25}, {280, 34}, 24, Palette::PopupNote,
                          TextAlign::Left);
    Price = &AddText(*this, "Price", "", {195, 40}, {200, 36}, 28, Palette::Highlight,
                     TextAlign::Center, true);
    BuyButton = &AddCaptionButton(*this, "BuyButton", "ui_btn_lq", {195, -25}, ButtonSize, "购买");
    AdBuyButton =
        &AddCaptionButton(*this, "AdBuyButton", "ui_btn_lq", {195, -10}, {200, 72}, "看视频领取");
}

void TechnologyItem::OnCreate() {
    UIItemBase::OnCreate();
    BuyButton->onClick.AddListener([this] { ClickBuy(); });
    AdBuyButton->onClick.AddListener([this] { ClickBuy(); });
}

void TechnologyItem::BindValue() {
    // ReadConfig also refreshes the day's count and hides a row the table lacks, so the code below
    // can rely on Config.
    if (!ReadConfig()) {
        return;
    }
    Name->text = Config->Desc;
    if (Config->AwardType >= 1 && Config->AwardType <= 4) {
        awardTypeIcon->sprite = _ctx.GetSprite(Config->IconName);
    }
    Price->text = std::to_string(Config->PerNeedTime);
    // Exactly one of the two buttons shows, and the price label goes with the plain one.
    const bool byVideo = Config->LookAdvertising == 1;
    AdBuyButton->SetActive(byVideo);
    BuyButton->SetActive(!byVideo);
    Price->SetActive(!byVideo);
}

void TechnologyItem::ClickBuy() {
    const PlayerData* player = _ctx.Player();
    if (!Config || player == nullptr) {
        return;
    }
    // A row without limit (WatchCount 0 or below) is always for sale.
    if (DayUsedUp()) {
        return;
    }
    // Money equal to the price is enough: 100 buys a row priced 100. Nothing is reserved here.
    if (player->Money < Config->PerNeedTime) {
        _ctx.Toast(_ctx.GetString("shop_fail"));
        return;
    }
    // Guarded turns the payment into a no-op once this row is destroyed, as the pop-up may call
    // back long after the press.
    const UIAction done = Guarded([this] { Pay(); });
    const int amount = static_cast<int>(Config->AwardCount);
    switch (Config->AwardType) {
        case 4:
            PlayVideoAd(_ctx.sdk, AdType::Technology, Guarded([this, done, amount] {
                            // A video answered once the day's purchases ran out (the
                            // button pressed again while one played) buys nothing.
                            quox::TechonologyItemData* entry = TechonologyItemData();
                            if (entry == nullptr || DayUsedUp()) {
                                return;
                            }
                            // Counted and saved before the pop-up opens, so the use stands whether
                            // or not the reward is taken. With WatchCount 3, the second video
                            // leaves 1 of 3 in the label.
                            entry->TodayCurrentStudyCount += 1;
                            _ctx.SavePlayer();
                            UpdateCanStudyCount();
                            GetMoneyView::Show(_ctx, {.amount = amount,
                                                      .source = EGetMoneyType::Sell,
                                                      .onGet = done,
                                                      .auditLook = true});
                        }));
            break;
        case 3:
            GetBoxView::Show(_ctx, {true, amount, done});
            break;
        case 2:
            GetFreeEnergyView::Show(_ctx, {true, amount, done});
            break;
        default:
            break;
    }
    // Runs straight after the switch, without waiting for a video; that is why the video callback
    // refreshes the count itself.
    BindValue();
}

void TechnologyItem::Pay() {
    PlayerData* player = _ctx.Player();
    // Time has passed since the press, so the player and Config are checked afresh.
    if (player == nullptr || !Config) {
        return;
    }
    player->UseMoney(static_cast<int64_t>(Config->PerNeedTime));
    _ctx.SavePlayer();
}

}  // namespace quox
