/*
 * Links coroutine frames into one chain per task and passes control along it. Awaiting a nested
 * routine points its frame back at the awaiting one and jumps into it; its end jumps back the same
 * way, while the end of the outermost frame is reported to the scheduler. Each jump updates the
 * task's leaf first, so that the scheduler resumes the innermost frame.
 */
#include "platform/Routine.h"

namespace quox {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        detail::SetRoutineLeaf(p.task, p.continuation);
        return p.continuation;
    }
    detail::FinishRoutine(p.task, p.error);
    return std::noop_coroutine();
}

bool Routine::WaitAwaiter::await_ready() {
    if (kind != detail::EWaitKind::Until) {
        return false;
    }
    if (detail::ConditionHolds(conditionId)) {
        detail::TakeCondition(conditionId);  // no wait: the condition is done with
        return true;
    }
    return false;
}

void Routine::WaitAwaiter::await_suspend(Handle h) {
    std::function<bool()> condition;
    if (kind == detail::EWaitKind::Until) {
        condition = detail::TakeCondition(conditionId);
    }
    detail::ParkRoutine(h.promise().task, h, kind, seconds, std::move(condition));
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle outer) noexcept {
    detail::RoutineTask* task = outer.promise().task;
    promise_type& p = inner._handle.promise();
    p.task = task;
    p.continuation = outer;
    if (detail::RoutineStopped(task)) {
        // A stopped routine starts nothing new; it stays suspended until destroyed.
        return std::noop_coroutine();
    }
    detail::SetRoutineLeaf(task, inner._handle);
    return inner._handle;
}

void Routine::NestedAwaiter::await_resume() {
    if (inner._handle) {
        // Taking the error out means it is thrown once: a second await of the ended routine
        // returns quietly.
        if (std::exception_ptr error = std::exchange(inner._handle.promise().error, nullptr)) {
            std::rethrow_exception(error);
        }
    }
}

}  // namespace quox
