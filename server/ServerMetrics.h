#pragma once
// The server's counters for the operator, served at GET /metrics in the Prometheus text
// format: requests by request id and result and a histogram of how long requests took, beside
// the figures of the game (withdrawals by status, ad coins granted) handed in at each scrape.
// Safe from any thread.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "server/StoreRecords.h"

namespace quox::server {

class ServerMetrics {
public:
    // Counts one request of id (a game request id, a route's name, or "" for none) with its
    // result, answered after milliseconds.
    void Request(std::string_view id, std::string_view result, double milliseconds);
    // The metrics as a Prometheus text document, with the store's payout counts (none: the
    // store could not be read, shown as quox_store_up 0) and the ad coins granted since start.
    std::string Text(const std::optional<PayoutCounts>& payouts, int64_t adCoinsGranted) const;

    // Upper bounds of the latency buckets, seconds (the last bucket, +Inf, is implied).
    static constexpr std::array<double, 12> kBuckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                     0.1,   0.25,   0.5,   1,    2.5,   5};

private:
    mutable std::mutex _lock;
    std::map<std::pair<std::string, std::string>, uint64_t> _requests;
    std::array<uint64_t, kBuckets.size() + 1> _latency{};  // per bucket, not cumulative
    double _latencySum = 0;
};

}  // namespace quox::server
