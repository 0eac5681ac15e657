#pragma once
// Error and info log lines. Several game behaviours are defined by the exact line
// they log, so tests read the lines through a LogCapture.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

enum class LogLevel { Info = 0, Error = 1 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    // Where lines go besides the capture; default writes to stderr. Pass nullptr for silence.
    static void SetSink(std::function<void(const LogLine&)> sink);
    // Back to the default sink (stderr, "[info] text" / "[error] text").
    static void ResetSink();

private:
    static void Write(LogLevel level, std::string_view text);
};

// Records every line logged while it lives (captures nest: every live capture sees each line).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    // True when some line (of any level) equals text exactly.
    bool Has(std::string_view text) const;
    // True when some line contains part.
    bool Contains(std::string_view part) const;
    // All lines joined by '\n'.
    std::string Joined() const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> _lines;
};

}  // namespace quox
