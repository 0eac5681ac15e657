/*
 * Keeps started coroutines as task records and resumes each when its wait is over. Start runs a
 * routine to its first suspension, where ParkRoutine writes the wait into the record; RunFrame and
 * RunEndOfFrame later find it due and call Resume. AfterRun then logs an escaped exception and
 * releases a task that ended or was stopped. Release destroys the frames but leaves the record in
 * _tasks for Compact, so references further up the call stack stay valid.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace quox {

namespace {

std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

namespace detail {

namespace {
// Conditions of WaitUntil awaitables between their construction and their co_await.
std::unordered_map<uint64_t, std::function<bool()>>& ParkedConditions() {
    static std::unordered_map<uint64_t, std::function<bool()>> parked;
    return parked;
}
}  // namespace

uint64_t ParkCondition(std::function<bool()> condition) {
    // Numbers start at 1, so the 0 that other waits carry as conditionId never names a parked
    // condition.
    static uint64_t next = 0;
    ParkedConditions().emplace(++next, std::move(condition));
    return next;
}

std::function<bool()> TakeCondition(uint64_t id) {
    auto& parked = ParkedConditions();
    auto it = parked.find(id);
    if (it == parked.end()) {
        // Reached when one WaitUntil is awaited again: ConditionHolds counts the missing number as
        // true, so await_ready comes here and the wait is skipped.
        Log::Error("a WaitUntil was awaited twice; it ends at once");
        return [] { return true; };
    }
    std::function<bool()> condition = std::move(it->second);
    parked.erase(it);
    return condition;
}

bool ConditionHolds(uint64_t id) {
    auto& parked = ParkedConditions();
    auto it = parked.find(id);
    return it == parked.end() || !it->second || it->second();
}

void ParkRoutine(RoutineTask* task, std::coroutine_handle<> leaf, EWaitKind kind, double seconds,
                 std::function<bool()> condition) {
    if (task == nullptr) {
        return;
    }
    RoutineScheduler& s = *task->scheduler;
    task->leaf = leaf;
    task->wait = kind;
    // Due wants a later frame than this one. A game wait of 0.5 begun in frame 7 at time 10 gets
    // frame 7 and wakeAt 10.5; a wait of 0 still lasts until frame 8.
    task->frame = s._frame;
    task->condition = std::move(condition);
    switch (kind) {
        case EWaitKind::Seconds:
            task->wakeAt = s._gameTime + seconds;
            break;
        case EWaitKind::RealSeconds:
            task->wakeAt = Clock::Get().RealSeconds() + seconds;
            break;
        case EWaitKind::EndOfFrame:
            // Waiting from inside the end-of-frame pass means the next frame's pass.
            task->frame = s._inEndOfFrame ? s._frame + 1 : s._frame;
            break;
        default:
            break;
    }
}

void FinishRoutine(RoutineTask* task, std::exception_ptr error) {
    if (task == nullptr) {
        return;
    }
    // Only marks the task: its coroutine is still suspending inside Resume, and AfterRun destroys
    // it once control is back there.
    task->finished = true;
    task->wait = EWaitKind::None;
    task->error = std::move(error);
}

void SetRoutineLeaf(RoutineTask* task, std::coroutine_handle<> leaf) {
    if (task != nullptr) {
        task->leaf = leaf;
    }
}

bool RoutineStopped(const RoutineTask* task) {
    return task != nullptr && task->stopped;
}

}  // namespace detail

RoutineScheduler::RoutineScheduler(const double& gameTime, const uint64_t& frame,
                                   const bool& inEndOfFrame)
    : _gameTime(gameTime), _frame(frame), _inEndOfFrame(inEndOfFrame) {}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineId RoutineScheduler::Start(Node& owner, Routine routine, bool keepWhenHidden) {
    if (!routine.Valid() || routine.Done()) {
        return 0;
    }
    auto owned = std::make_unique<detail::RoutineTask>();
    detail::RoutineTask& task = *owned;
    task.id = _nextId++;
    task.owner = &owner;
    task.scheduler = this;
    task.keepWhenHidden = keepWhenHidden;
    task.routine = std::move(routine);
    task.leaf = task.routine.GetHandle();
    task.routine.GetHandle().promise().task = &task;
    _tasks.push_back(std::move(owned));
    _byId.emplace(task.id, &task);
    owner._routines.push_back(task.id);
    const RoutineId id = task.id;
    // Comes after the registration so that the routine can already be stopped while it runs. It
    // may also end here, and then IsRunning is false for the returned id.
    Resume(task);
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    const auto it = _byId.find(id);
    if (it == _byId.end()) {
        return;
    }
    detail::RoutineTask& task = *it->second;
    if (task.stopped) {
        return;
    }
    task.stopped = true;
    // A coroutine must not be destroyed while it runs; AfterRun releases it when its outermost
    // resume returns.
    if (task.running == 0) {
        Release(task);
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    const auto it = _byId.find(id);
    return it != _byId.end() && !it->second->stopped && !it->second->finished;
}

void RoutineScheduler::StopOwned(Node& owner, bool hiddenOnly) {
    if (owner._routines.empty()) {
        return;
    }
    // A copy, since Stop can erase from the owner's list. Each id is looked up afresh because
    // destructors run by one Stop may end other routines.
    const std::vector<RoutineId> ids = owner._routines;
    for (const RoutineId id : ids) {
        const auto it = _byId.find(id);
        if (it == _byId.end() || (hiddenOnly && it->second->keepWhenHidden)) {
            continue;
        }
        Stop(id);
    }
}

bool RoutineScheduler::Due(const detail::RoutineTask& task) {
    if (task.frame >= _frame) {
        return false;
    }
    switch (task.wait) {
        case detail::EWaitKind::Seconds:
            return _gameTime >= task.wakeAt;
        case detail::EWaitKind::RealSeconds:
            return Clock::Get().RealSeconds() >= task.wakeAt;
        case detail::EWaitKind::NextFrame:
            return true;
        case detail::EWaitKind::Until:
            return !task.condition || task.condition();
        default:
            return false;
    }
}

void RoutineScheduler::RunFrame() {
    // A resumed routine may call Start and grow _tasks, so the loop goes by index up to the old
    // count and leaves newcomers for a later pass. The records sit behind unique_ptr, so task
    // stays valid when the vector reallocates.
    const size_t count = _tasks.size();
    for (size_t i = 0; i < count; ++i) {
        detail::RoutineTask& task = *_tasks[i];
        if (task.owner == nullptr || task.stopped || task.finished || task.running > 0 ||
            task.wait == detail::EWaitKind::None || task.wait == detail::EWaitKind::EndOfFrame) {
            continue;
        }
        bool due = false;
        // A WaitUntil condition may throw. That ends the routine without resuming it, so its own
        // handlers do not see the exception.
        try {
            due = Due(task);
        } catch (...) {
            Log::Error("Routine of '" + task.owner->Name() +
                       "' failed: " + Describe(std::current_exception()));
            Stop(task.id);
            continue;
        }
        if (due) {
            Resume(task);
        }
    }
    Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    const size_t count = _tasks.size();
    for (size_t i = 0; i < count; ++i) {
        detail::RoutineTask& task = *_tasks[i];
        // A wait parked earlier in this frame passes the <= test; one parked during this pass
        // carries _frame + 1 and is left for the next.
        if (task.owner != nullptr && !task.stopped && !task.finished && task.running == 0 &&
            task.wait == detail::EWaitKind::EndOfFrame && task.frame <= _frame) {
            Resume(task);
        }
    }
    Compact();
}

void RoutineScheduler::Resume(detail::RoutineTask& task) {
    // Cleared before control goes in, because ParkRoutine fills in the next wait during resume and
    // that must not be wiped afterwards.
    task.wait = detail::EWaitKind::None;
    task.condition = nullptr;
    ++task.running;
    task.leaf.resume();
    --task.running;
    AfterRun(task);
}

void RoutineScheduler::AfterRun(detail::RoutineTask& task) {
    if (task.running > 0 || task.owner == nullptr) {
        return;
    }
    if (task.finished && task.error && !task.stopped) {
        Log::Error("Routine of '" + task.owner->Name() + "' failed: " + Describe(task.error));
    }
    if (task.finished || task.stopped) {
        Release(task);
    }
}

void RoutineScheduler::Release(detail::RoutineTask& task) {
    if (task.owner == nullptr) {
        return;
    }
    // The task is unlinked from its owner and _byId before its frames die, so a local's destructor
    // that calls Stop on this id finds nothing, and a second Release returns at the owner check.
    task.stopped = true;
    std::vector<RoutineId>& ids = task.owner->_routines;
    ids.erase(std::remove(ids.begin(), ids.end(), task.id), ids.end());
    task.owner = nullptr;
    _byId.erase(task.id);
    task.condition = nullptr;
    // Destroying the frames runs the destructors of the routine's locals.
    task.routine.Reset();
    _dirty = true;
}

void RoutineScheduler::Compact() {
    if (!_dirty) {
        return;
    }
    _dirty = false;
    std::erase_if(_tasks, [](const std::unique_ptr<detail::RoutineTask>& t) {
        return t->owner == nullptr && t->running == 0;
    });
}

void RoutineScheduler::Clear() {
    for (auto& task : _tasks) {
        // Set before Reset because _byId still holds the id: a Stop from a destructor then returns
        // early instead of releasing the task again.
        task->stopped = true;
        if (task->owner != nullptr) {
            task->owner->_routines.clear();
            task->owner = nullptr;
        }
        task->routine.Reset();
    }
    _tasks.clear();
    _byId.clear();
}

}  // namespace quox
