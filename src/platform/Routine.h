#pragma once
// Routines: C++20 coroutines that wait and resume on the frame thread.
//
//   Routine Blink(Node& n) {
//       co_await WaitSeconds{0.5f};      // game seconds (scaled by World::timeScale)
//       co_await WaitRealSeconds{1.0};   // real seconds of the installed clock
//       co_await WaitNextFrame{};        // the next frame's routine pass
//       co_await WaitEndOfFrame{};       // after this frame's updates and routines
//       co_await WaitUntil{[&] { return n.ActiveSelf(); }};  // checked once per frame
//       co_await Other(n);               // runs another routine to its end, then goes on
//   }
//   node.StartRoutine(Blink(node));
//
// A routine belongs to the node that started it. It runs synchronously up to its first
// wait inside StartRoutine. It is destroyed (never resumed again, its locals destroyed)
// when that node is destroyed, when the node stops being active in the hierarchy (as the
// engine the game was written for does; Node::Invoke calls survive hiding), or when the
// node stops it. A nested routine runs at once up to its first wait; when it ends, the
// routine awaiting it resumes in the same frame. An exception escaping a routine is
// rethrown into the routine awaiting it; one escaping the outermost routine is logged as
// an error line and ends it.
//
// Resumption happens in the world's routine pass, never in the frame the wait began
// (except WaitEndOfFrame, which resumes in the end-of-frame pass of the same frame, and
// WaitUntil, which does not wait at all when its condition already holds).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace quox {

using RoutineId = uint64_t;

// Waits this many game seconds (world time, scaled by timeScale; never over at scale 0).
struct WaitSeconds {
    float seconds = 0;
};
// Waits this many seconds of the installed clock's real time.
struct WaitRealSeconds {
    double seconds = 0;
};
// Waits for the end-of-frame pass (after updates and the routine pass).
struct WaitEndOfFrame {};
// Waits one frame (the next routine pass).
struct WaitNextFrame {};
// Waits until condition holds (checked once per frame). GCC 12 destroys a temporary that
// owns resources twice when it is made inside a co_await expression, so a condition that
// owns captures (a shared_ptr, a string) must be a named variable:
//     auto done = [result] { return result->ready; };
//     co_await WaitUntil{done};
// Passing such a closure as a temporary fails to compile; reference captures are fine.
// The condition is parked with the scheduler and the awaitable carries only its number.
struct WaitUntil {
    template <class F>
    explicit WaitUntil(F&& condition);
    uint64_t id = 0;
};

namespace detail {

// What a suspended routine waits for.
enum class EWaitKind : uint8_t {
    None = 0,
    Seconds = 1,
    RealSeconds = 2,
    EndOfFrame = 3,
    NextFrame = 4,
    Until = 5,
};

// The scheduler's record of one started routine (defined by RoutineScheduler).
struct RoutineTask;

// Called by the awaitables: the routine's innermost frame leaf now waits for kind.
void ParkRoutine(RoutineTask* task, std::coroutine_handle<> leaf, EWaitKind kind, double seconds,
                 std::function<bool()> condition);
// Parks a condition and returns its number; TakeCondition hands it back once.
uint64_t ParkCondition(std::function<bool()> condition);
std::function<bool()> TakeCondition(uint64_t id);
// True when the parked condition holds (a missing or empty one counts as holding).
bool ConditionHolds(uint64_t id);
// Called when the outermost frame of a routine reaches its end (error set when it threw).
void FinishRoutine(RoutineTask* task, std::exception_ptr error);
// Records the frame that now runs innermost (a nested routine started or ended).
void SetRoutineLeaf(RoutineTask* task, std::coroutine_handle<> leaf);
// True once the routine was stopped (it is then never resumed).
bool RoutineStopped(const RoutineTask* task);

}  // namespace detail

// The coroutine type of routines. Owns its coroutine frame (move-only); a Routine that is
// never started is destroyed without running.
template <class F>
WaitUntil::WaitUntil(F&& condition)
    : id(detail::ParkCondition(std::function<bool()>(std::forward<F>(condition)))) {
    static_assert(
        std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
        "name a condition that owns captures before co_await WaitUntil{…}");
}

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Ends a nested frame by resuming the routine awaiting it; ends the outermost one by
    // telling the scheduler.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    // Suspends on one of the wait kinds. Trivially destructible on purpose (see WaitUntil):
    // a condition stays parked with the scheduler until the routine suspends on it.
    struct WaitAwaiter {
        detail::EWaitKind kind;
        double seconds = 0;
        uint64_t conditionId = 0;
        bool await_ready();
        void await_suspend(Handle h);
        void await_resume() noexcept {}
    };

    // Runs a nested routine to its end.
    struct NestedAwaiter {
        Routine& inner;
        bool await_ready() noexcept { return !inner._handle || inner._handle.done(); }
        std::coroutine_handle<> await_suspend(Handle outer) noexcept;
        void await_resume();
    };

    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        WaitAwaiter await_transform(WaitSeconds w) {
            return {detail::EWaitKind::Seconds, w.seconds, 0};
        }
        WaitAwaiter await_transform(WaitRealSeconds w) {
            return {detail::EWaitKind::RealSeconds, w.seconds, 0};
        }
        WaitAwaiter await_transform(WaitEndOfFrame) {
            return {detail::EWaitKind::EndOfFrame, 0, 0};
        }
        WaitAwaiter await_transform(WaitNextFrame) { return {detail::EWaitKind::NextFrame, 0, 0}; }
        WaitAwaiter await_transform(WaitUntil w) { return {detail::EWaitKind::Until, 0, w.id}; }
        NestedAwaiter await_transform(Routine&& r) noexcept { return {r}; }
        NestedAwaiter await_transform(Routine& r) noexcept { return {r}; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // True while it holds a coroutine frame.
    bool Valid() const { return static_cast<bool>(_handle); }
    // True when the coroutine ran to its end.
    bool Done() const { return !_handle || _handle.done(); }
    // The frame, for the scheduler.
    Handle GetHandle() const { return _handle; }
    // Destroys the frame (and every nested frame it awaits).
    void Reset() {
        if (_handle) {
            std::exchange(_handle, {}).destroy();
        }
    }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

}  // namespace quox
