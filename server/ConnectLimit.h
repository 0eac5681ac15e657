#pragma once
// How many "connect" requests one network address may make in a minute. The protocol
// authenticates no one (a connect carries only the player id), so the limit is what stands
// between a guessed or overheard player id and its session; it is kept generous, as many
// devices may share one address behind a carrier's NAT.

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quox::server {

class ConnectLimit {
public:
    using Clock = std::chrono::steady_clock;

    // perMinute connects of each address in each minute; 0 lets every one through.
    explicit ConnectLimit(int perMinute) : _perMinute(perMinute) {}

    // True when address may connect at now (and counts it); false once its minute is used up.
    bool Allow(std::string_view address, Clock::time_point now = Clock::now());

private:
    struct Window {
        Clock::time_point start;
        int count = 0;
    };
    const int _perMinute;
    std::mutex _lock;
    std::unordered_map<std::string, Window> _windows;
};

}  // namespace quox::server
