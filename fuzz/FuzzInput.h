#pragma once
// The input form every fuzz target shares: a first line of words that choose what to do
// (a table name, a request id, whether the harness enciphers), then the text under test.
// Seeds are plain text in that form, so shipped data becomes a seed by adding one line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace quox::fuzz {

struct FuzzInput {
    std::vector<std::string_view> words;  // the first line, split at blanks
    std::string_view rest;                // everything after the first line feed

    // The word at index, or fallback when the line has fewer.
    std::string_view Word(size_t index, std::string_view fallback = {}) const {
        return index < words.size() ? words[index] : fallback;
    }
};

inline FuzzInput ReadInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t feed = all.find('\n');
    FuzzInput input;
    const std::string_view head = all.substr(0, feed);
    input.rest = feed == std::string_view::npos ? std::string_view() : all.substr(feed + 1);
    size_t at = 0;
    while (at < head.size()) {
        const size_t blank = head.find(' ', at);
        const size_t end = blank == std::string_view::npos ? head.size() : blank;
        if (end > at)
            input.words.push_back(head.substr(at, end - at));
        at = end + 1;
    }
    return input;
}

// Log lines are expected by the thousand for bad input: they go nowhere.
inline void QuietLogs() {
    Log::SetSink([](const LogLine&) {});
}

}  // namespace quox::fuzz
