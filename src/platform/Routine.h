#pragma once
// Routines: C++20 coroutines that wait and resume on the frame thread.
//
//   Routine Blink(Node& n) {
//       co_await WaitSeconds{0.5f};      // game seconds
//       co_await WaitRealSeconds{1.0};   // real seconds, unaffected by the game's time scale
//       co_await WaitEndOfFrame{};       // after this frame's updates
//       co_await WaitUntil{[&] { return n.ActiveSelf(); }};
//       co_await Other(n);               // runs another routine to its end
//   }
//   node.StartRoutine(Blink(node));
//
// A routine belongs to the node that started it and is destroyed (never resumed again)
// when that node is destroyed or stops it. It runs synchronously up to its first wait
// inside StartRoutine.
//
// (The promise type and the awaitables are declared here; the world's scheduler resumes
// them. Implementation detail below this line is the scheduler's business.)

#include <coroutine>
#include <cstdint>
#include <functional>

namespace quox {

using RoutineId = uint64_t;

struct WaitSeconds {
    float seconds = 0;
};
struct WaitRealSeconds {
    double seconds = 0;
};
struct WaitEndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine;  // defined by the scheduler implementation in this header

}  // namespace quox
