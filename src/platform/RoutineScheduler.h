#pragma once
// The world's routine scheduler: keeps every started routine with what it waits for and
// resumes it on the frame thread (see Routine.h for the rules routines follow).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Routine.h"

namespace quox {

class Node;
class RoutineScheduler;

namespace detail {

struct RoutineTask {
    RoutineId id = 0;
    Node* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    Routine routine;               // the outermost frame
    std::coroutine_handle<> leaf;  // the innermost frame, resumed when the wait is over
    EWaitKind wait = EWaitKind::None;
    double wakeAt = 0;   // game or real seconds
    uint64_t frame = 0;  // frame (or end-of-frame pass) the wait may end in
    std::function<bool()> condition;
    bool keepWhenHidden = false;  // Invoke calls survive OnDisable
    bool stopped = false;
    bool finished = false;
    int running = 0;  // nesting of resumes in progress
    std::exception_ptr error;
};

}  // namespace detail

class RoutineScheduler {
public:
    // gameTime and frame are read at every wait.
    RoutineScheduler(const double& gameTime, const uint64_t& frame, const bool& inEndOfFrame);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Registers routine as owner's and runs it up to its first wait; returns its id.
    RoutineId Start(Node& owner, Routine routine, bool keepWhenHidden);
    // Stops a routine: destroyed now, or as soon as it suspends if it is running.
    void Stop(RoutineId id);
    bool IsRunning(RoutineId id) const;
    // Stops the routines of owner (all, or those that do not survive hiding).
    void StopOwned(Node& owner, bool hiddenOnly);
    // Resumes every routine whose wait (not end-of-frame) is over.
    void RunFrame();
    // Resumes the routines waiting for the end of this frame.
    void RunEndOfFrame();
    // Destroys every routine (the world is going away).
    void Clear();
    size_t Count() const { return _byId.size(); }

private:
    friend void detail::ParkRoutine(detail::RoutineTask*, std::coroutine_handle<>,
                                    detail::EWaitKind, double, std::function<bool()>);
    friend void detail::FinishRoutine(detail::RoutineTask*, std::exception_ptr);
    // Resumes the task's leaf; finishes, logs or destroys it as it comes back.
    void Resume(detail::RoutineTask& task);
    bool Due(const detail::RoutineTask& task);
    void AfterRun(detail::RoutineTask& task);
    void Release(detail::RoutineTask& task);
    void Compact();

    const double& _gameTime;
    const uint64_t& _frame;
    const bool& _inEndOfFrame;
    RoutineId _nextId = 1;
    std::vector<std::unique_ptr<detail::RoutineTask>> _tasks;
    std::unordered_map<RoutineId, detail::RoutineTask*> _byId;
    bool _dirty = false;
};

}  // namespace quox
