/*
 * Sends each log line to one replaceable sink, or to stderr when none is set. The sink lives in
 * shared engine state behind a mutex and is copied out before the call, so a sink may itself log
 * or change the sink without deadlock. LogCapture installs a sink that records lines and forwards
 * them to the one it displaced, which its destructor puts back.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <exception>

#include "engine/core/detail/engine_state.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    Log::Sink sink;
};

std::mutex& sinkMutex() { return detail::EngineState::slot<LogState>().mutex; }

Log::Sink& currentSink() { return detail::EngineState::slot<LogState>().sink; }

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace

// Must be called inside a catch block: the bare throw rethrows the current exception to read its
// message, and with none active it ends the program. "start" with the message "bad index" gives
// "start failed: bad index".
std::string failureText(std::string_view where) {
    std::string text(where);
    text += " failed";
    try {
        throw;
    } catch (const std::exception& e) {
        text += ": ";
        text += e.what();
    } catch (...) {
    }
    return text;
}

std::string printableLine(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and pass the control
        // character test. They are kept as they are, so UTF-8 text survives.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // High four bits first, then the low four: 0x1B is written as \x1b.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

void Log::write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    Sink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        // A sink receives the text unescaped; printableLine is applied on the stderr path.
        sink(line);
    } else {
        const std::string printed = std::string("[") + levelName(level) + "] " + printableLine(line.text) + "\n";
        std::fwrite(printed.data(), 1, printed.size(), stderr);
    }
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

// Shared with the installed sink, because another thread may still hold a copy of that sink after
// the capture is destroyed.
struct LogCapture::State {
    std::mutex mutex;
    std::vector<LogLine> lines;
    Log::Sink previous;
};

LogCapture::LogCapture() : state_(std::make_shared<State>()) {
    // Held while installing, so a line logged meanwhile by another thread waits until the
    // previous sink is known and is forwarded to it.
    std::lock_guard lock(state_->mutex);
    state_->previous = Log::setSink([state = state_](const LogLine& line) {
        Log::Sink previous;
        {
            std::lock_guard inner(state->mutex);
            state->lines.push_back(line);
            previous = state->previous;
        }
        // Forwarded after the lock is dropped, so the previous sink can log or read this capture.
        if (previous) previous(line);
    });
}

LogCapture::~LogCapture() {
    Log::Sink previous;
    {
        std::lock_guard lock(state_->mutex);
        previous = state_->previous;  // a copy: a late call of our sink still forwards to it
    }
    // Puts back the sink found at construction, so nested captures must end in reverse order.
    Log::setSink(std::move(previous));
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    out.reserve(state_->lines.size());
    for (const auto& l : state_->lines) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts matching lines, not occurrences: a line with the fragment twice adds 1. An empty fragment
// matches all lines.
std::size_t LogCapture::count(std::string_view fragment) const {
    std::lock_guard lock(state_->mutex);
    std::size_t n = 0;
    for (const auto& l : state_->lines)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace engine
