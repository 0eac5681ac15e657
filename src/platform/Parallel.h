#pragma once
// Runs independent pieces of work side by side on the machine's cores.

#include <cstddef>
#include <functional>

namespace quox {

// Calls work(i) once for every i in 0..count-1, spread over up to one thread per core (this
// thread among them), and returns when all are done. The calls may run in any order and at the
// same time, so work must not share what it writes. meanwhile, when given, runs on this thread
// first (for what only this thread may do), while the other threads start on the work. Runs
// everything on this thread when no other thread can be had.
void ParallelFor(size_t count, const std::function<void(size_t)>& work,
                 const std::function<void()>& meanwhile = {});

}  // namespace quox
