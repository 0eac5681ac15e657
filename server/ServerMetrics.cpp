/*
 * Counts answered requests and renders the counts as text. Each request adds to a counter keyed by
 * id and result and to one latency slot, and rendering sums the slots into the running totals a
 * histogram needs. One mutex covers both, so a scrape never sees a request half counted. The store
 * and coin figures are not kept here but come as arguments.
 */
#include "server/ServerMetrics.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace quox::server {

namespace {

// A label value as the text format writes it: backslash, double quote and line feed escaped.
std::string LabelValue(std::string_view text) {
    // A bare quote would end the label and a bare line feed the sample, so a"b is written a\"b.
    std::string shown;
    for (char c : text) {
        if (c == '\\' || c == '"') {
            shown += '\\';
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

void ServerMetrics::Request(std::string_view id, std::string_view result, double milliseconds) {
    const double seconds = milliseconds / 1000.0;
    // lower_bound finds the first bound not below the time, which makes bounds inclusive as le
    // demands: 3 ms and 5 ms both go to index 2, the 0.005 slot. Above 5 s the index is 12, the
    // extra last slot.
    const auto bucket = static_cast<size_t>(
        std::lower_bound(kBuckets.begin(), kBuckets.end(), seconds) - kBuckets.begin());
    std::lock_guard<std::mutex> guard(_lock);
    ++_requests[{std::string(id), std::string(result)}];
    ++_latency[bucket];
    _latencySum += seconds;
}

std::string ServerMetrics::Text(const std::optional<PayoutCounts>& payouts,
                                int64_t adCoinsGranted) const {
    std::string text;
    // The iterator appends to text and holds no position, so format_to and += can be mixed freely.
    auto out = std::back_inserter(text);
    std::lock_guard<std::mutex> guard(_lock);
    text += "# HELP quox_requests_total Requests answered, by request id and result.\n"
            "# TYPE quox_requests_total counter\n";
    for (const auto& [key, count] : _requests) {
        fmt::format_to(out, "quox_requests_total{{id=\"{}\",result=\"{}\"}} {}\n",
                       LabelValue(key.first), LabelValue(key.second), count);
    }
    text += "# HELP quox_request_duration_seconds Time from the request's headers to its reply.\n"
            "# TYPE quox_request_duration_seconds histogram\n";
    uint64_t cumulative = 0;
    for (size_t i = 0; i < kBuckets.size(); ++i) {
        // With 3 requests in the first slot and 2 in the second, the lines show 3 and 5.
        cumulative += _latency[i];
        fmt::format_to(out, "quox_request_duration_seconds_bucket{{le=\"{}\"}} {}\n", kBuckets[i],
                       cumulative);
    }
    // The last slot has no finite bound; adding it gives the total, used for both +Inf and the
    // count so that they agree.
    cumulative += _latency.back();
    fmt::format_to(out, "quox_request_duration_seconds_bucket{{le=\"+Inf\"}} {}\n", cumulative);
    fmt::format_to(out, "quox_request_duration_seconds_sum {}\n", _latencySum);
    fmt::format_to(out, "quox_request_duration_seconds_count {}\n", cumulative);
    text += "# HELP quox_store_up Whether the store answered this scrape.\n"
            "# TYPE quox_store_up gauge\n";
    fmt::format_to(out, "quox_store_up {}\n", payouts ? 1 : 0);
    // Without payout counts the withdrawal lines are left out, since zeros would read as real
    // figures.
    if (payouts) {
        text += "# HELP quox_withdrawals Granted withdrawals, by status.\n"
                "# TYPE quox_withdrawals gauge\n";
        fmt::format_to(out, "quox_withdrawals{{status=\"pending\"}} {}\n", payouts->pending);
        fmt::format_to(out, "quox_withdrawals{{status=\"paid\"}} {}\n", payouts->paid);
    }
    text += "# HELP quox_ad_coins_granted_total Ad coins granted for rewarded videos since start.\n"
            "# TYPE quox_ad_coins_granted_total counter\n";
    fmt::format_to(out, "quox_ad_coins_granted_total {}\n", adCoinsGranted);
    return text;
}

}  // namespace quox::server
