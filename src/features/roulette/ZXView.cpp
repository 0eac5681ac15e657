/*
 * Runs a three-card shuffle as a small state machine and pays out a prize that was drawn before
 * the cards move. OnEnter resets the stage and the home places, and StartPic asks _draw for a row
 * and moves the stage to Move. From there Update carries it through Left, Right, Back and End to
 * Stop, where GetValue gives the reward and Bind restores the idle look. The shuffle is show only:
 * the prize sits on Pic2 whatever path the cards took.
 */
#include "features/roulette/ZXView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

// The cards' home places and size.
constexpr Vec2 Home1{-210, 30};
constexpr Vec2 Home2{0, 30};
constexpr Vec2 Home3{210, 30};
constexpr Vec2 CardSize{170, 240};

// Smooth start and stop over progress 0..1.
float Ease(float progress) {
    const float t = std::clamp(progress, 0.0f, 1.0f);
    // The slope is zero at both ends, so a card starts and lands gently: 0.25 gives 0.156, 0.5
    // gives 0.5 and 0.75 gives 0.844.
    return t * t * (3 - 2 * t);
}

}  // namespace

void ZXView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

ZXView::ZXView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx), _draw(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, {660, 760});
    RewardLook::AddTitle(panel, "翻牌抽奖");
    CloseBtn = &RewardLook::AddCloseButton(panel);
    PicImage = &AddImage(panel, "PicImage", "ui_icon_zx_2", {0, 230}, {420, 90});
    Pic1 = &AddImage(panel, "Pic1", "ui_icon_zx_card", Home1, CardSize);
    Pic2 = &AddImage(panel, "Pic2", "ui_icon_zx_card", Home2, CardSize);
    Pic3 = &AddImage(panel, "Pic3", "ui_icon_zx_card", Home3, CardSize);
    // A child of Pic2, so it travels with that card and PlaceCards need not move it.
    _prize = &AddImage(*Pic2, "Prize", "", {0, 0}, {120, 120});
    LeaveCount = &AddText(panel, "LeaveCount", "", {0, -150}, {500, 50}, 32, Palette::PopupNote);
    GetBtn = &AddCaptionButton(panel, "GetBtn", "ui_btn_lq", {0, -250}, {380, 100}, "抽取");
    RewardLook::MarkVideo(*GetBtn);
    BigMask = &AddBackdrop(*this, "BigMask", Look::ScreenSize, {0, 0, 0, 0});
    BigMask->SetActive(false);
}

void ZXView::OnCreate() {
    UIBase::OnCreate();
    CloseBtn->onClick.AddListener([this] {
        // Closing works only while idle, so a running shuffle reaches GetValue and its prize is
        // handed out.
        if (_stage == PicStage::Stop) {
            CloseIfShown(_ctx, *this);
        }
    });
    GetBtn->onClick.AddListener([this] { StartPic(); });
}

// The returned multiples are totals from home, whereas the case comments list the steps of that
// stage alone. With p1 = -210 and p2 = 420, Pic2 after Left has both steps: 0 - 210 + 420 = 210,
// the right-hand place.
ZXView::CardOffsets ZXView::OffsetsAfter(PicStage stage) {
    switch (stage) {
        case PicStage::Move:  // −p1, +p1, −p2
            return {-1, 0, 1, 0, 0, -1};
        case PicStage::Left:  // +p1, +p2, −p1
            return {0, 0, 1, 1, -1, -1};
        case PicStage::Right:  // +p2, −p2, +p1
            return {0, 1, 1, 0, 0, -1};
        default:  // Back, End, Stop: home (−p2, −p1, +p2)
            return {0, 0, 0, 0, 0, 0};
    }
}

void ZXView::OnEnter(const UIParams& /*obj*/) {
    _stage = PicStage::Stop;
    _time = 0;
    _randReward.reset();
    BigMask->SetActive(false);
    // The home places are those of the layout: a screen left mid-shuffle starts from them.
    pos1 = Home1;
    pos2 = Home2;
    pos3 = Home3;
    // Signed distances between home places: p1 = -210 - 0 = -210 and p2 = 210 + 210 = 420.
    p1 = pos1.x - pos2.x;
    p2 = pos3.x - pos1.x;
    Bind();
}

// Restores the idle look, both on entry and after a prize. The home places must be set before it
// runs, since PlaceCards adds its offsets to them.
void ZXView::Bind() {
    PicImage->sprite = "ui_icon_zx_2";
    PlaceCards(PicStage::Stop, PicStage::Stop, 1);
    for (Image* card : {Pic1, Pic2, Pic3}) {
        card->scale = {1, 1};
    }
    _prize->SetActive(false);
    const int leave = _draw.LeaveCount();
    LeaveCount->text = _draw.LeaveText();
    AtlasManager::SetButtonEnable(GetBtn, leave > 0);
    if (Node* mark = GetBtn->FindChild("VideoMark")) {
        mark->SetActive(leave > 0 && _draw.IsAdRoulette());
    }
}

void ZXView::PlaceCards(PicStage from, PicStage to, float progress) {
    const CardOffsets a = OffsetsAfter(from);
    const CardOffsets b = OffsetsAfter(to);
    const float e = Ease(progress);
    // Blends a card's multiples from one stage to the next, then turns them into a distance. A
    // quarter into Move, Ease gives 0.156, so Pic1 has gone 0.156 * 210, about 33, to the right.
    auto at = [&](float a1, float a2, float b1, float b2) {
        return (a1 + (b1 - a1) * e) * p1 + (a2 + (b2 - a2) * e) * p2;
    };
    Pic1->position = {pos1.x + at(a.pic1_p1, a.pic1_p2, b.pic1_p1, b.pic1_p2), pos1.y};
    Pic2->position = {pos2.x + at(a.pic2_p1, a.pic2_p2, b.pic2_p1, b.pic2_p2), pos2.y};
    Pic3->position = {pos3.x + at(a.pic3_p1, a.pic3_p2, b.pic3_p1, b.pic3_p2), pos3.y};
}

void ZXView::StartPic() {
    if (_stage != PicStage::Stop) {
        return;
    }
    _draw.Start(_alive, [this](const RouletteConfig& row) {
        // The stage leaves Stop only in this callback, once a row has been drawn; until then
        // Update does nothing.
        BigMask->SetActive(true);
        LeaveCount->text = _draw.LeaveText();
        _randReward = row;
        _prize->sprite = row.icon;
        _time = 0;
        _stage = PicStage::Move;
    });
}

void ZXView::Update(float dt) {
    if (_stage == PicStage::Stop) {
        return;
    }
    // Time past the end of a stage is dropped, not carried over, so a long frame ends one stage at
    // most and no move is skipped.
    _time += dt;
    const bool over = _time > StageSeconds;
    const float progress = std::min(_time / StageSeconds, 1.0f);
    if (_stage == PicStage::End) {
        // The middle card turns over and shows the prize halfway.
        Pic2->scale.x = std::abs(std::cos(std::numbers::pi_v<float> * progress));
        _prize->SetActive(progress >= 0.5f);
        if (over) {
            Pic2->scale.x = 1;
            _time = 0;
            // Back to Stop before GetValue, so the screen already counts as idle when the reward
            // is given.
            _stage = PicStage::Stop;
            GetValue();
        }
        return;
    }
    const auto next = static_cast<PicStage>(static_cast<int>(_stage) + 1);
    // Move has no enumerator below it, so it starts from Stop, whose offsets are all zero like
    // those of home.
    const PicStage from = _stage == PicStage::Move ? PicStage::Stop
                                                   : static_cast<PicStage>(static_cast<int>(_stage) - 1);
    PlaceCards(from, _stage, over ? 1.0f : progress);
    if (!over) {
        return;
    }
    if (_stage == PicStage::Back) {
        PicImage->sprite = "ui_icon_zx_1";
    }
    _time = 0;
    _stage = next;
}

void ZXView::GetValue() {
    BigMask->SetActive(false);
    if (_randReward) {
        _draw.GiveReward(*_randReward);
    }
    Bind();
}

}  // namespace quox
