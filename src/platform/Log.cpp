#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace quox {

namespace {

void WriteToStderr(const LogLine& line) {
    const char* tag = line.level == LogLevel::Error ? "[error] " : "[info] ";
    std::string out = tag + line.text + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
}

// Lines may come from any thread (an HTTP worker, a test helper), so the sink and the
// capture stack sit behind one lock.
struct LogState {
    std::mutex mutex;
    std::function<void(const LogLine&)> sink = WriteToStderr;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::function<void(const LogLine&)> sink;
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        for (LogCapture* capture : state.captures) {
            capture->_lines.push_back(line);
        }
        sink = state.sink;
    }
    // Called outside the lock so that a sink may log or install captures itself.
    if (sink) {
        sink(line);
    }
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}

void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::SetSink(std::function<void(const LogLine&)> sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

void Log::ResetSink() {
    SetSink(WriteToStderr);
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Usually the last one; a capture that outlives a later one is removed from the middle.
    auto it = std::find(state.captures.rbegin(), state.captures.rend(), this);
    if (it != state.captures.rend()) {
        state.captures.erase(std::next(it).base());
    }
}

bool LogCapture::Has(std::string_view text) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& line) { return line.text == text; });
}

bool LogCapture::Contains(std::string_view part) const {
    return std::any_of(_lines.begin(), _lines.end(), [&](const LogLine& line) {
        return line.text.find(part) != std::string::npos;
    });
}

std::string LogCapture::Joined() const {
    std::string out;
    for (size_t i = 0; i < _lines.size(); ++i) {
        if (i > 0) {
            out += '\n';
        }
        out += _lines[i].text;
    }
    return out;
}

}  // namespace quox
