#pragma once

#include <condition_variable>
#include <deque>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Lines of commands: all at once from a file or a finite stream, or as they are typed on the
// terminal (read on a thread of its own, so frames go on while nobody types).
class LineSource {
public:
    LineSource() = default;
    static LineSource fromStream(std::istream& in);

    // The next line if one is there; nothing when none is there yet (or the input ended).
    std::optional<std::string> poll();
    bool ended();
    void waitForLine();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<std::string> lines;
        bool eof = false;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

std::string_view trim(std::string_view s);

// Reads one word from the front of `s`: a run of non-blanks, or a "double-quoted" text with
// \" \\ \n \t escapes. False on an unclosed quote.
bool takeWord(std::string_view& s, std::string& word);

// A finite number: "nan" or "inf" would make a wait that never ends.
std::optional<double> parseNumber(std::string_view text);

}  // namespace app
