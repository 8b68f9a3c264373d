/*
 * Supplies command lines without blocking the frame loop, and cuts them into words and numbers.
 * Standard input is read by a background thread into a locked queue; other streams are read to
 * their end up front. The parsing helpers work on views into the caller's text, which must outlive
 * them.
 */
#include "app/console_input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iostream>
#include <thread>

namespace app {

LineSource LineSource::fromStream(std::istream& in) {
    LineSource s;
    if (&in == &std::cin) {
        // The thread uses its own copy of `shared_`, since `s` is returned while it still runs.
        auto shared = s.shared_;
        std::thread([shared] {
            std::string line;
            // Reads without holding the lock, so poll() is not held up while the user types.
            while (std::getline(std::cin, line)) {
                std::lock_guard lock(shared->mutex);
                shared->lines.push_back(line);
                shared->ready.notify_all();
            }
            std::lock_guard lock(shared->mutex);
            shared->eof = true;
            shared->ready.notify_all();
        }).detach();
    } else {
        std::string line;
        while (std::getline(in, line)) s.shared_->lines.push_back(line);
        s.shared_->eof = true;
    }
    return s;
}

// Nothing returned means no line yet, not the end; ended() tells the difference.
std::optional<std::string> LineSource::poll() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->lines.empty()) return std::nullopt;
    std::string line = std::move(shared_->lines.front());
    shared_->lines.pop_front();
    return line;
}

bool LineSource::ended() {
    std::lock_guard lock(shared_->mutex);
    return shared_->eof && shared_->lines.empty();
}

void LineSource::waitForLine() {
    std::unique_lock lock(shared_->mutex);
    // Also wakes at end of input, so a line is not guaranteed afterwards.
    shared_->ready.wait(lock, [&] { return shared_->eof || !shared_->lines.empty(); });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A quoted "" is a valid empty word. False means nothing was left or a quote never closed; `word`
// may then hold a partial text.
bool takeWord(std::string_view& s, std::string& word) {
    s = trim(s);
    word.clear();
    if (s.empty()) return false;
    if (s.front() != '"') {
        auto end = std::find_if(s.begin(), s.end(),
                                [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        word.assign(s.begin(), end);
        s.remove_prefix(static_cast<std::size_t>(end - s.begin()));
        return true;
    }
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        if (c == '\\' && i + 1 < s.size()) {
            char e = s[++i];
            word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            word += c;
        }
    }
    return false;
}

std::optional<double> parseNumber(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Refuses trailing characters as in "5s", and also "inf" and "nan", which from_chars accepts.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace app
