#pragma once
// The animation controller of a lane hero: named states played from their start, "hero"
// (standing: a slow breathing pulse) and "hero2" (firing: a short recoil pulse that returns
// to the standing state after one run). It moves the scale of the picture it drives; its
// owner advances it every frame.

#include <string>
#include <string_view>

namespace quox {

class Node;

class FrameAnimator {
public:
    // The standing state.
    static constexpr std::string_view Stand = "hero";
    // The firing state.
    static constexpr std::string_view Fire = "hero2";

    // The picture it moves (may be none).
    Node* target = nullptr;

    // Plays state from its start.
    void Play(std::string_view state);
    // Advances the state by dt seconds and applies it to the picture; a finished firing
    // run goes back to standing.
    void Update(float dt);
    // The state playing now ("" before the first Play).
    const std::string& State() const { return _state; }
    // Seconds the state has played.
    float Time() const { return _time; }
    // Seconds of one run of state.
    static float Length(std::string_view state);

private:
    void Apply();

    std::string _state;
    float _time = 0;
};

}  // namespace quox
