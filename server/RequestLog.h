#pragma once
// The server's log: one line per request (number, method, path, request id, player, result,
// HTTP status, time taken) plus the game code's own log lines, to standard error or a file,
// from any thread. Lines are handed to a writer thread that appends what has queued up in one
// write every few milliseconds, so a request never waits for the disk; destroying the log
// writes what is left. Lines are plain text, or one JSON object each for a log collector.
// Never a key, token, body or WeChat id; a player id only as its keyed tag (anyone who knows
// an id can connect as that player).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quox::server {

// How lines are written.
enum class ELogFormat : int {
    Text = 1,  // "TIME #N METHOD PATH id=… player=… result=… status=… ms=…"
    Json = 2,  // {"time":…,"n":…,"method":…,"path":…,"id":…,"player":…,"result":…,…}
};

class RequestLog {
public:
    // Writes to path (appending), or to standard error when path is empty; player ids are
    // shown as their ServerCrypto::PlayerTag under playerKey.
    static std::unique_ptr<RequestLog> Open(const std::string& path, std::string playerKey,
                                            ELogFormat format, std::string* error);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // The line of one request.
    void Request(std::string_view method, std::string_view path, std::string_view id,
                 std::string_view player, std::string_view result, int status, double milliseconds);
    // Any other line (start-up, warnings, the game code's lines).
    void Line(std::string_view text);
    // Sends quox::Log lines here until the log is destroyed.
    void CaptureGameLog();

    // Requests logged so far.
    uint64_t Count() const { return _count; }

    // A log on an open file descriptor (Open makes it); closed at the end when owned.
    RequestLog(int fd, bool owned, std::string playerKey, ELogFormat format);

    // One queued line: a text, or the fields of a request line (formatted by the writer).
    struct Entry {
        int64_t ticks = 0;  // local time when it was logged
        std::string text;   // a plain line, when not a request
        bool request = false;
        uint64_t number = 0;
        std::string method, path, id, player, result;
        int status = 0;
        double milliseconds = 0;
    };

private:
    void Enqueue(Entry entry);
    void WriterLoop();
    void WriteAll(const std::string& text);
    // Appends the line of entry, logged at the time shown.
    void Format(const Entry& entry, const std::string& shownTime, std::string& text) const;

    int _fd;
    bool _owned;
    std::string _playerKey;
    ELogFormat _format;
    bool _capturing = false;
    std::atomic<uint64_t> _count{0};
    std::mutex _lock;
    std::condition_variable _ready;
    std::vector<Entry> _pending;
    bool _stopping = false;
    std::thread _writer;
};

}  // namespace quox::server
