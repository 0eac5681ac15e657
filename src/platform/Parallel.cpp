#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace quox {

void ParallelFor(size_t count, const std::function<void(size_t)>& work,
                 const std::function<void()>& meanwhile) {
    std::atomic<size_t> next{0};
    auto share = [&] {
        for (size_t i = next++; i < count; i = next++)
            work(i);
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t hands = count + (meanwhile ? 1 : 0);
    const size_t helpers = hands == 0 ? 0 : std::min(cores, hands) - 1;
    std::vector<std::jthread> workers;
    try {
        for (size_t i = 0; i < helpers; ++i)
            workers.emplace_back(share);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started and this one share the work.
    }
    if (meanwhile)
        meanwhile();
    share();  // this thread's part; the workers are joined as they go out of scope
}

}  // namespace quox
