#include "core/Timer.h"

#include <utility>

namespace quox {

void Timer::Start(float time, std::function<void()> handler) {
    _state = State::Update;
    _time = time;
    _handler = std::move(handler);
}

void Timer::Update(float deltaTime) {
    if (_state != State::Update) {
        return;
    }
    _time -= deltaTime;
    if (_time <= 0) {
        _state = State::Over;
        _time = 0;
        if (_handler) {
            // A copy, so that the handler may restart the timer with a new one.
            auto handler = _handler;
            handler();
        }
    }
}

void Timer::Reset() {
    _state = State::Init;
    _time = 0;
}

}  // namespace quox
