#pragma once
// A countdown owned by the screen that uses it: Start, then Update every frame until the
// time is over, which calls the handler once.

#include <functional>

namespace quox {

class Timer {
public:
    enum class State { Init = 0, Update = 1, Over = 2 };

    // Counts down time seconds and then calls handler (may be empty).
    void Start(float time, std::function<void()> handler);
    // In state Update: time left −= deltaTime; at 0 or below the timer is Over with 0 left
    // and the handler runs once. Other states ignore it.
    void Update(float deltaTime);
    // Back to Init with 0 seconds (the handler is kept until the next Start).
    void Reset();

    // The current state.
    State GetState() const { return _state; }
    // Seconds left.
    float Time() const { return _time; }

private:
    State _state = State::Init;
    float _time = 0;
    std::function<void()> _handler;
};

}  // namespace quox
