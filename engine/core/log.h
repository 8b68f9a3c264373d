#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The one log of the process. Every line goes to a single sink; by default stderr.
// Safe to call from any thread (network threads report their failures here).
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Replaces the sink; returns the previous one. An empty sink restores stderr.
    static Sink setSink(Sink sink);
};

// For a log line inside a catch block: "<where> failed: <what()>" for a std::exception, "<where>
// failed" for anything else thrown. Callbacks catch everything (catch (...)) and log this, so no
// throw of any type escapes into the frame loop.
std::string failureText(std::string_view where);

// `text` fit for one terminal line: line breaks, tabs, other control bytes and DEL become \n, \r,
// \t or \xHH, so text from a server can neither drive the terminal nor forge or cut a line.
std::string printableLine(std::string_view text);

// Records every line written while it lives (tests). Nested captures each see all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts() const;
    bool contains(std::string_view fragment) const;  // any line holds fragment
    std::size_t count(std::string_view fragment) const;
    void clear();

private:
    // Shared with the installed sink: another thread may still be running a copy of that sink
    // after this capture is gone.
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine
