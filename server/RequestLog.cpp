/*
 * Turns requests and plain text lines into log output without making the calling thread write.
 * Callers build an Entry, stamp it with the time and push it on _pending under _lock; one writer
 * thread swaps the whole queue out, formats it as text or JSON and writes the batch to the
 * descriptor. The constructor starts that thread and the destructor stops it, which drains the
 * queue before the descriptor is closed.
 */
#include "server/RequestLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "server/ServerCrypto.h"

namespace quox::server {

namespace {

// Queued lines reach the file at least this often, or as soon as this many wait.
constexpr auto kFlushInterval = std::chrono::milliseconds(10);
constexpr size_t kWakeLines = 512;

// A field as the log shows it: "-" when empty, no spaces or line breaks, at most 64 bytes.
std::string Field(std::string_view text) {
    if (text.empty()) {
        return "-";
    }
    // The cut counts bytes, so it can split a multi-byte UTF-8 character; the JSON branch of
    // Format has to cope with such a tail.
    std::string shown(text.substr(0, 64));
    for (char& c : shown) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            c = '_';
        }
    }
    return shown;
}

}  // namespace

std::unique_ptr<RequestLog> RequestLog::Open(const std::string& path, std::string playerKey,
                                             ELogFormat format, std::string* error) {
    if (path.empty()) {
        return std::make_unique<RequestLog>(STDERR_FILENO, false, std::move(playerKey), format);
    }
    // A file created here is readable and writable by its owner only; one that already exists
    // keeps its mode.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) {
            *error = path + ": " + std::strerror(errno);
        }
        return nullptr;
    }
    return std::make_unique<RequestLog>(fd, true, std::move(playerKey), format);
}

RequestLog::RequestLog(int fd, bool owned, std::string playerKey, ELogFormat format)
    : _fd(fd), _owned(owned), _playerKey(std::move(playerKey)), _format(format) {
    // Started in the body, once every member the loop uses has been constructed.
    _writer = std::thread([this] { WriterLoop(); });
}

// The order matters: the sink goes first because it calls into this object, then the writer is
// told to stop and joined, and only then is the descriptor it writes to closed.
RequestLog::~RequestLog() {
    if (_capturing) {
        Log::ResetSink();
    }
    {
        std::lock_guard<std::mutex> guard(_lock);
        _stopping = true;
    }
    _ready.notify_one();
    _writer.join();
    if (_owned) {
        close(_fd);
    }
}

void RequestLog::Request(std::string_view method, std::string_view path, std::string_view id,
                         std::string_view player, std::string_view result, int status,
                         double milliseconds) {
    Entry entry;
    entry.ticks = Clock::Now().Ticks;
    entry.request = true;
    // fetch_add returns the count before the addition, so the first request is number 1. The
    // number is taken before the queue lock, so concurrent requests may be queued out of number
    // order.
    entry.number = _count.fetch_add(1) + 1;
    entry.method = method;
    entry.path = path;
    entry.id = id;
    entry.player = player;
    entry.result = result;
    entry.status = status;
    entry.milliseconds = milliseconds;
    Enqueue(std::move(entry));
}

void RequestLog::Line(std::string_view text) {
    Entry entry;
    entry.ticks = Clock::Now().Ticks;
    entry.text = text;
    Enqueue(std::move(entry));
}

void RequestLog::CaptureGameLog() {
    _capturing = true;
    Log::SetSink([this](const LogLine& line) {
        Line(std::string(line.level == LogLevel::Error ? "[error] " : "[info] ") + line.text);
    });
}

void RequestLog::Enqueue(Entry line) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(_lock);
        _pending.push_back(std::move(line));
        // The writer looks every few milliseconds by itself; waking it for every line would
        // cost a thread switch per request.
        wake = _pending.size() == kWakeLines;
    }
    if (wake) {
        _ready.notify_one();
    }
}

void RequestLog::WriterLoop() {
    std::vector<Entry> batch;
    std::string text;
    // The time text changes once a second: made once per second, not per line.
    int64_t shownSecond = -1;
    std::string shownTime;
    while (true) {
        {
            std::unique_lock<std::mutex> lock(_lock);
            _ready.wait_for(lock, kFlushInterval,
                            [this] { return _stopping || _pending.size() >= kWakeLines; });
            // Stopping counts only once the queue is empty, so lines queued before the stop still
            // get written.
            if (_pending.empty()) {
                if (_stopping) {
                    return;
                }
                continue;
            }
            // Swapping keeps the lock short, since formatting and writing happen after it is
            // released. batch must be empty here, or old lines would return to the queue.
            batch.swap(_pending);
        }
        text.clear();
        for (const Entry& entry : batch) {
            const int64_t second = entry.ticks / TimeSpan::TicksPerSecond;
            if (second != shownSecond) {
                shownSecond = second;
                shownTime = DateTime{entry.ticks}.ToString();
            }
            Format(entry, shownTime, text);
        }
        batch.clear();
        WriteAll(text);
    }
}

void RequestLog::Format(const Entry& entry, const std::string& shownTime,
                        std::string& text) const {
    if (_format == ELogFormat::Json) {
        nlohmann::ordered_json line{{"time", shownTime}};
        if (entry.request) {
            line["n"] = entry.number;
            line["method"] = Field(entry.method);
            line["path"] = Field(entry.path);
            line["id"] = Field(entry.id);
            line["player"] = Field(ServerCrypto::PlayerTag(_playerKey, entry.player));
            line["result"] = Field(entry.result);
            line["status"] = entry.status;
            // Rounds to three decimals, as the text form does: 1.23456 becomes 1234.56, then 1235,
            // then 1.235.
            line["ms"] = std::round(entry.milliseconds * 1000) / 1000;
        } else {
            line["msg"] = entry.text;
        }
        // With the replace handler, invalid UTF-8 becomes a replacement character; the default
        // handler would throw, and an exception leaving the writer thread ends the process.
        text += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += '\n';
        return;
    }
    if (!entry.request) {
        text += shownTime + " " + entry.text + "\n";
        return;
    }
    fmt::format_to(std::back_inserter(text),
                   "{} #{} {} {} id={} player={} result={} status={} ms={:.3f}\n", shownTime,
                   entry.number, Field(entry.method), Field(entry.path), Field(entry.id),
                   Field(ServerCrypto::PlayerTag(_playerKey, entry.player)), Field(entry.result),
                   entry.status, entry.milliseconds);
}

void RequestLog::WriteAll(const std::string& text) {
    // O_APPEND makes each write land at the end of the file.
    for (size_t written = 0; written < text.size();) {
        // write may take only part of the text, so the loop goes on from the first unwritten byte.
        const ssize_t n = write(_fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        written += static_cast<size_t>(n);
    }
}

}  // namespace quox::server
