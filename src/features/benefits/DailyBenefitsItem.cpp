/*
 * Shows one row's progress and turns a click on its button into a payout request. The constructor
 * builds the nodes and keeps pointers to them, while a clone finds its own nodes again by name.
 * InitializeItemProgress must have bound a table row before a click can find its entry in the
 * player record. The grant is written to that record by GrantWithDraw without using the row
 * object, and the row redraws itself afterwards only if it still exists. _requesting holds back
 * further clicks until one of the two answers clears it.
 */
#include "features/benefits/DailyBenefitsItem.h"

#include <utility>

#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "online/WeChatUtil.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "save/WithDrawData.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr Vec2 BarSize{250, 28};

}  // namespace

DailyBenefitsItem::DailyBenefitsItem(std::string name) : UIItemBase(std::move(name)) {
    size = {Width, Height};
    FramedPanel card =
        AddFramedPanel(*this, "Frame", "Bg", {}, size, 3, Palette::TierFrame, Palette::TierCard);
    priceText = &AddText(card.body, "priceText", "", {-205, 22}, {170, 64}, 44,
                         Palette::PopupAmount, TextAlign::Center, true);
    Rewarded = &AddImage(card.body, "Rewarded", "", {-205, -40}, {120, 36}, Palette::TierTag);
    AddText(*Rewarded, "Text", "微信到账", {}, Rewarded->size, 22, Palette::TierTagText);
    showProgressText = &AddText(card.body, "showProgressText", "", {0, 36}, {BarSize.x + 20, 40},
                                22, Palette::PopupNote);
    progressSlider = &card.body.Add<Slider>("progressSlider");
    progressSlider->position = {0, -22};
    progressSlider->size = BarSize;
    progressSlider->color = Palette::TierFrame;
    progressSlider->fillColor = Color{0, 0, 0, 0};  // FilObj draws the fill
    FilObj = &AddImage(*progressSlider, "FilObj", "", {}, BarSize, Palette::PopupHeader);
    FilObj->fillMethod = FillMethod::Horizontal;
    withDrawBtn =
        &AddCaptionButton(card.body, "withDrawBtn", "ui_btn_lq", {205, 0}, {150, 80}, "提现");
}

// Copies only the context and the table row. The member initialisers give the clone its own _alive
// flag and no pending request, and its node pointers stay null until OnCloned fills them.
DailyBenefitsItem::DailyBenefitsItem(const DailyBenefitsItem& other, CloneTag tag)
    : UIItemBase(other, tag), _ctx(other._ctx), _config(other._config) {}

std::unique_ptr<Node> DailyBenefitsItem::CloneSelf() const {
    return std::make_unique<DailyBenefitsItem>(*this, CloneTag{});
}

void DailyBenefitsItem::OnCloned() {
    // These strings must match the node names given in the constructor; the lookups lead to the
    // clone's own nodes instead of those of its source.
    withDrawBtn = dynamic_cast<Button*>(FindDescendant("withDrawBtn"));
    Rewarded = FindDescendant("Rewarded");
    progressSlider = dynamic_cast<Slider*>(FindDescendant("progressSlider"));
    priceText = dynamic_cast<Text*>(FindDescendant("priceText"));
    showProgressText = dynamic_cast<Text*>(FindDescendant("showProgressText"));
    FilObj = dynamic_cast<Image*>(FindDescendant("FilObj"));
}

void DailyBenefitsItem::OnCreate() {
    UIItemBase::OnCreate();
    withDrawBtn->onClick.AddListener([this] { withDrawBtnClickAction(); });
}

void DailyBenefitsItem::InitializeItemProgress(const WithDrawVideoConfig& config,
                                               const WithDrawVideoData& data) {
    // Stored before the context test, so a row without a context still knows its id and shows its
    // bar; only the two texts need the context.
    _config = config;
    updateItemProgress(data);
    if (_ctx == nullptr)
        return;
    priceText->text = _ctx->GetStringFormat("withdrawvideo_price", {config.amount});
    showProgressText->text =
        _ctx->GetStringFormat("withdrawvideo_showProgressText", {config.amount});
}

void DailyBenefitsItem::updateItemProgress(const WithDrawVideoData& data) {
    progressSlider->SetValue(data.Progress, false);
    // The slider must have its new value first, because the fill is taken from its normalized
    // value.
    FilObj->SetFillAmount(progressSlider->NormalizedValue());
    FilObj->SetActive(data.Progress > 0);
}

// The pointer leads into the player's list, so it must not be kept while entries may be appended.
WithDrawVideoData* DailyBenefitsItem::FindData(PlayerData& player, int id) {
    for (WithDrawVideoData& data : player.WithDrawVideoDataList) {
        if (data.Id == id)
            return &data;
    }
    return nullptr;
}

void DailyBenefitsItem::withDrawBtnClickAction() {
    // No cash in store-review mode: no binding, no request.
    if (_ctx == nullptr || _requesting || _ctx->InAudit())
        return;
    PlayerData* player = _ctx->Player();
    WithDrawVideoData* data = player != nullptr ? FindData(*player, _config.id) : nullptr;
    if (data == nullptr || !data->CanWithDraw())
        return;
    WeChatUtil* weChat = _ctx->weChat;
    if (weChat == nullptr) {
        Log::Error("no WeChatUtil: withdrawal not sent");
        return;
    }
    // Cash goes to a bound WeChat account only: bind first, the player asks again after.
    if (!player->BindWeChat) {
        weChat->CheckWeChat();
        return;
    }
    // Copies for the callbacks, which may run after the row has been bound to another record or
    // destroyed.
    const WithDrawVideoConfig config = _config;
    const int requestId = data->GetWithDrawId(config);
    // Expires together with the row's _alive. The callbacks test it before they touch this; the
    // context is captured as a pointer and must outlive the request.
    std::weak_ptr<bool> alive = _alive;
    // Holds what WithDraw returns, so a false result leaves the row free for another click.
    _requesting = weChat->WithDraw(
        requestId, WeChatUtil::DailyBenefitWithDraw,
        [this, alive, config, requestId, ctx = _ctx] {
            // The row changes whether or not the screen is still there: the server has paid.
            GrantWithDraw(*ctx, config, requestId);
            if (alive.expired())
                return;
            _requesting = false;
            // Looks the entry up again instead of using data from the time of the click, since the
            // player's list may have moved while the request was under way.
            if (PlayerData* granted = ctx->Player()) {
                if (const WithDrawVideoData* now = FindData(*granted, config.id))
                    updateItemProgress(*now);
            }
        },
        [this, alive] {
            if (!alive.expired())
                _requesting = false;
        });
}

bool DailyBenefitsItem::GrantWithDraw(const GameContext& ctx, const WithDrawVideoConfig& config,
                                      int requestId) {
    PlayerData* player = RewardPlayer(ctx);
    WithDrawVideoData* data = player != nullptr ? FindData(*player, config.id) : nullptr;
    // All tests come before the first change, so a grant that no longer fits leaves the record
    // untouched and unsaved. Comparing the ids keeps a repeated answer from using up a second
    // withdrawal.
    if (data == nullptr || data->Finished || data->GetWithDrawId(config) != requestId)
        return false;
    data->FinishWithDraw();
    ctx.SavePlayer();
    return true;
}

}  // namespace quox
