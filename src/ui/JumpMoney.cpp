/*
 * Shows an amount that hops up and fades, and may pay it to the player at the end. Init starts a
 * jump, Update advances its clock and Pose derives the whole look from that time. A jump can
 * finish in Update, be cut short by another Init or be destroyed midway; all three go through
 * Grant, so the money does not depend on the animation completing.
 */
#include "ui/JumpMoney.h"

#include <algorithm>
#include <cmath>

#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "ui/AuditImage.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

// How far the amount rises over the jump (it stays under the counter), and when it fades.
constexpr float kRise = 18;
constexpr float kFadeFrom = 0.65f;

}  // namespace

JumpMoney::JumpMoney(GameContext& ctx, std::string name) : Node(std::move(name)), _ctx(ctx) {
    size = {200, 70};
    JumpAnimator = &Add<Node>("JumpAnimator");
    JumpAnimator->size = size;
    Pic = &JumpAnimator->Add<Image>("Pic", "ui_icon_hb_1");
    Pic->position = {-44, 0};
    Pic->size = {32, 40};
    // A dark copy under the amount keeps it readable over the counter.
    _shadow = &JumpAnimator->Add<Text>("AddValueShadow");
    _shadow->position = {32, -2};
    _shadow->size = {130, 60};
    _shadow->fontSize = 40;
    _shadow->bold = true;
    _shadow->align = TextAlign::Left;
    _shadow->color = {60, 20, 0, 220};
    AddValue = &JumpAnimator->Add<Text>("AddValue");
    AddValue->position = {30, 0};
    AddValue->size = {130, 60};
    AddValue->fontSize = 40;
    AddValue->bold = true;
    AddValue->align = TextAlign::Left;
    AddValue->color = {255, 226, 80, 255};
    SetActive(false);
}

void JumpMoney::Init(int64_t add, EGetMoneyType type, bool addMoney) {
    // The running jump is paid first, because _add, _type and _addMoney are overwritten below.
    if (_playing) {
        Grant();
        SetActive(false);
        _playing = false;
    }
    // Done once per widget: _isSet stays true, so later jumps keep the flower.
    if (_ctx.InAudit() && !_isSet) {
        Pic->sprite = _ctx.GetSprite(AuditImage::FlowerSprite);
        Pic->size = AuditImage::FlowerSize;
        _isSet = true;
    }
    _add = add;
    _type = type;
    _addMoney = addMoney;
    // Without a text service GetStringFormat would return the bare key, so the text is built here:
    // 5 becomes "+5".
    AddValue->text = _ctx.texts != nullptr ? _ctx.GetStringFormat("addValue", {add})
                                         : std::to_string(add).insert(0, 1, '+');
    _shadow->text = AddValue->text;
    SetActive(true);
    _stateTime = 0;
    // Posed at once, so that the faded look of the previous jump is not shown before the first
    // Update.
    Pose();
    _playing = true;
}

void JumpMoney::Update(float dt) {
    if (!_playing) {
        return;
    }
    _stateTime += dt;
    if (NormalizedTime() > 1) {
        Grant();
        _playing = false;
        SetActive(false);
        return;
    }
    Pose();
}

void JumpMoney::OnDestroy() {
    // A widget destroyed in mid-jump still pays, so the context and its services must outlive it.
    if (_playing) {
        Grant();
        _playing = false;
    }
    Node::OnDestroy();
}

void JumpMoney::Grant() {
    if (!_addMoney) {
        return;
    }
    // Cleared before paying, so one Init pays at most once. Without a player record the amount is
    // logged and not tried again.
    _addMoney = false;
    PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        Log::Error("JumpMoney: no player record, " + std::to_string(_add) + " not granted");
        return;
    }
    player->AddMoney(_add, _type);
    _ctx.SavePlayer();
}

void JumpMoney::Pose() {
    const float t = std::clamp(NormalizedTime(), 0.0f, 1.0f);
    // A quick hop up that slows down, with a pop at the start.
    const float rise = 1 - (1 - t) * (1 - t);
    // At t = 0.5 the rise is 0.75, which is 13.5 of the 18 units.
    JumpAnimator->position = {0, kRise * rise};
    // The pop peaks at 1.45 when t = 0.1 and is back to 1 at 0.2.
    const float pop = t < 0.2f ? 1 + 0.45f * std::sin(t / 0.2f * 3.14159265f) : 1;
    JumpAnimator->scale = {pop, pop};
    // Fully visible until t = 0.65, about half at 0.825, gone at 1.
    const float fade = std::clamp((t - kFadeFrom) / (1 - kFadeFrom), 0.0f, 1.0f);
    const auto alpha = static_cast<uint8_t>(std::lround(255 * (1 - fade)));
    AddValue->color.a = alpha;
    // Scaled by 220 / 255 to keep the shadow's own translucency. The product is computed as int,
    // so 255 × 220 does not overflow the byte.
    _shadow->color.a = static_cast<uint8_t>(alpha * 220 / 255);
    Pic->color.a = alpha;
}

}  // namespace quox
