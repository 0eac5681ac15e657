#include "server/RequestLog.h"

#include <cstring>

#include <fmt/format.h>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace quox::server {

namespace {

// A field as the log shows it: "-" when empty, no spaces or line breaks, at most 64 bytes.
std::string Field(std::string_view text) {
    if (text.empty()) {
        return "-";
    }
    std::string shown(text.substr(0, 64));
    for (char& c : shown) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            c = '_';
        }
    }
    return shown;
}

}  // namespace

std::unique_ptr<RequestLog> RequestLog::Open(const std::string& path, std::string* error) {
    if (path.empty()) {
        return std::make_unique<RequestLog>(stderr, false);
    }
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        if (error) {
            *error = path + ": " + std::strerror(errno);
        }
        return nullptr;
    }
    return std::make_unique<RequestLog>(file, true);
}

RequestLog::~RequestLog() {
    if (_capturing) {
        Log::ResetSink();
    }
    std::fflush(_file);
    if (_owned) {
        std::fclose(_file);
    }
}

void RequestLog::Request(std::string_view method, std::string_view path, std::string_view id,
                         std::string_view player, std::string_view result, int status,
                         double milliseconds) {
    std::lock_guard<std::mutex> guard(_lock);
    ++_count;
    Write(fmt::format("{} #{} {} {} id={} player={} result={} status={} ms={:.3f}\n",
                      Clock::Now().ToString(), _count, Field(method), Field(path), Field(id),
                      Field(player), Field(result), status, milliseconds));
}

void RequestLog::Line(std::string_view text) {
    std::lock_guard<std::mutex> guard(_lock);
    Write(Clock::Now().ToString() + " " + std::string(text) + "\n");
}

void RequestLog::CaptureGameLog() {
    _capturing = true;
    Log::SetSink([this](const LogLine& line) {
        Line(std::string(line.level == LogLevel::Error ? "[error] " : "[info] ") + line.text);
    });
}

void RequestLog::Write(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), _file);
    std::fflush(_file);
}

}  // namespace quox::server
