#include "server/ConnectLimit.h"

#include <iterator>

namespace quox::server {

namespace {

constexpr auto kWindow = std::chrono::minutes(1);
// Past this many addresses the ended windows are dropped, so that the table stays small.
constexpr size_t kPruneAt = 65536;

}  // namespace

bool ConnectLimit::Allow(std::string_view address, Clock::time_point now) {
    if (_perMinute <= 0) {
        return true;
    }
    std::lock_guard<std::mutex> lock(_lock);
    if (_windows.size() >= kPruneAt) {
        for (auto it = _windows.begin(); it != _windows.end();) {
            it = now - it->second.start >= kWindow ? _windows.erase(it) : std::next(it);
        }
    }
    Window& window = _windows[std::string(address)];
    if (window.count == 0 || now - window.start >= kWindow) {
        window = {now, 0};
    }
    if (window.count >= _perMinute) {
        return false;
    }
    ++window.count;
    return true;
}

}  // namespace quox::server
