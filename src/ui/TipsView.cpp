/*
 * Plays one message at a time as a coroutine that moves and fades the text and its background
 * together. The Show overloads and ShowByKey all end in the three-argument Show, which stops a
 * running toast, stores text, position and colour, and only then starts ShowRoutine, which reads
 * them.
 */
#include "ui/TipsView.h"

#include <algorithm>
#include <cmath>

#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "ui/LocalizationManager.h"

namespace quox {

TipsView::TipsView(const LocalizationManager* texts)
    : SingletonBehaviour(std::string(TypeName)), _texts(texts) {
    Bg = &Add<Image>("Bg", "ui_bg_tips");
    Bg->size = {560, 80};
    Bg->SetActive(false);
    TipsText = &Add<Text>("TipsText");
    TipsText->size = {520, 70};
    TipsText->fontSize = 30;
    TipsText->color = Color::White();
    TipsText->SetActive(false);
}

void TipsView::OnCreate() {
    SingletonBehaviour::OnCreate();
    _showing = false;
}

void TipsView::Show(const std::string& tips) {
    Show(tips, Vec2{}, TipsText->color);
}

void TipsView::Show(const std::string& tips, Vec2 position) {
    Show(tips, position, Color::Black());
}

void TipsView::Show(const std::string& tips, Vec2 position, Color colour) {
    if (_showing) {
        TipsText->SetActive(false);
        Bg->SetActive(false);
        // Left running, the old routine would go on moving the widgets and hide the new message
        // when its own time ran out.
        StopRoutine(_routine);
        _showing = false;
    }
    TipsText->text = tips;
    _localPosition = position;
    TipsText->color = colour;
    _routine = StartRoutine(ShowRoutine());
}

void TipsView::ShowByKey(std::string_view key, const std::vector<FormatArg>& pars) {
    Show(_texts != nullptr ? _texts->GetStringFormat(key, pars) : std::string(key));
}

void TipsView::Place(Vec2 position) {
    TipsText->position = position;
    Bg->position = position;
}

void TipsView::SetAlpha(float alpha) {
    const auto a = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    TipsText->color.a = a;
    Bg->color.a = a;
}

Routine TipsView::ShowRoutine() {
    _showing = true;
    Place(_localPosition);
    TipsText->SetActive(true);
    Bg->SetActive(true);
    Bg->color = Color::White();
    co_await WaitSeconds{0.5f};
    World* world = GetWorld();
    // Read after the wait, so the half second does not count towards ShowTime.
    const float start = world != nullptr ? world->Time() : 0;
    // A ShowTime of zero or less skips the loop and its division; the toast then hides right after
    // the wait.
    while (world != nullptr && ShowTime > 0) {
        const float elapsed = world->Time() - start;
        if (elapsed >= ShowTime) {
            break;
        }
        // With ShowTime 1.5 and 0.75 seconds elapsed, t is 0.5: the toast is 60 units up and its
        // alpha is lround(127.5), or 128.
        const float t = elapsed / ShowTime;
        Place({_localPosition.x, _localPosition.y + t * _distance});
        SetAlpha(1 - t);
        co_await WaitNextFrame{};
    }
    // Show(tips) reuses this colour, so the faded alpha must not stay in it.
    TipsText->color.a = 255;
    TipsText->SetActive(false);
    Bg->SetActive(false);
    Place({});
    _showing = false;
}

}  // namespace quox
