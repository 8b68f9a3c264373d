/*
 * Expands a format text with numbered items such as "{0,-5:N}" in one pass from left to right.
 * Literal text is copied, doubled braces become single ones, and each item is parsed ahead, then
 * handed to appendValue() and padded. A malformed item never stops the work: it is copied as
 * written, and the first problem found is logged once at the end.
 */
#include "engine/text/format.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/detail/number_text.h"

namespace engine {
namespace {

using detail::appendValue;
using detail::isDigit;
using detail::shown;

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "é" is two bytes but counts
// as 1. Combining marks count separately.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char ch : text) {
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

std::string formatArgs(const Culture& culture, std::string_view f, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(f.size() + 8 * args.size());
    // Only the first problem is kept; its position is a byte offset into the format text.
    const char* problem = nullptr;
    std::size_t problemAt = 0;
    const std::size_t n = f.size();
    std::size_t i = 0;
    while (i < n) {
        const char ch = f[i];
        if (ch == '}') {
            if (i + 1 < n && f[i + 1] == '}') {
                out += '}';
                i += 2;
            } else {
                if (problem == nullptr) {
                    problem = "a '}' with no '{'";
                    problemAt = i;
                }
                out += '}';
                ++i;
            }
            continue;
        }
        if (ch != '{') {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < n && f[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }

        // One item: {index[,alignment][:format]}
        const std::size_t start = i;
        // j reads ahead while i stays on the opening brace, so a faulty item can still be copied
        // whole. "{0 , -5 :N}" parses as index 0, left-aligned, width 5, format "N"; a blank
        // straight after the '{' is a fault.
        std::size_t j = i + 1;
        const char* fault = nullptr;
        bool unclosed = false;
        std::size_t index = 0;
        bool leftAlign = false;
        std::size_t width = 0;
        std::string itemFormat;
        constexpr std::size_t kLimit = 1'000'000;
        auto skipBlanks = [&] {
            while (j < n && f[j] == ' ') ++j;
        };
        if (j >= n || !isDigit(f[j])) {
            fault = "an item without an argument number";
        } else {
            // Stopping at the limit keeps the number from overflowing however many digits follow:
            // the largest value reached is 9,999,999.
            while (j < n && isDigit(f[j]) && index < kLimit)
                index = index * 10 + static_cast<std::size_t>(f[j++] - '0');
            if (index >= kLimit) fault = "an argument number too large";
        }
        if (fault == nullptr) {
            skipBlanks();
            if (j < n && f[j] == ',') {
                ++j;
                skipBlanks();
                if (j < n && f[j] == '-') {
                    leftAlign = true;
                    ++j;
                }
                if (j >= n || !isDigit(f[j])) {
                    fault = "an alignment without digits";
                } else {
                    while (j < n && isDigit(f[j]) && width < kLimit)
                        width = width * 10 + static_cast<std::size_t>(f[j++] - '0');
                    if (width >= kLimit) fault = "an alignment too large";
                }
            }
        }
        if (fault == nullptr) {
            skipBlanks();
            if (j < n && f[j] == ':') {
                ++j;
                for (;;) {
                    if (j >= n) {
                        fault = "an item with no closing '}'";
                        unclosed = true;
                        break;
                    }
                    // A doubled brace inside the format stands for one, so "{0:a}}b}" has the
                    // format "a}b". For the same reason "{0:N}}" has no closing brace and is
                    // copied as written.
                    const char fc = f[j++];
                    if (fc == '{') {
                        if (j < n && f[j] == '{') {
                            ++j;
                        } else {
                            fault = "a '{' inside an item's format";
                            break;
                        }
                    } else if (fc == '}') {
                        if (j < n && f[j] == '}') {
                            ++j;
                        } else {
                            // Step back onto the closing brace, which the check after this block
                            // expects to find at j.
                            --j;
                            break;
                        }
                    }
                    itemFormat += fc;
                }
            }
        }
        if (fault == nullptr && (j >= n || f[j] != '}')) {
            fault = "an item with no closing '}'";
            // Unclosed only when the text ran out. In "{0x}" a wrong character stands in the way,
            // so the copy ends at its '}' and parsing goes on after it.
            unclosed = j >= n;
        }
        if (fault == nullptr && index >= args.size()) fault = "an argument number with no argument";
        if (fault != nullptr) {
            if (problem == nullptr) {
                problem = fault;
                problemAt = start;
            }
            // Copy the faulty item as written, up to its closing brace (all of the rest when it has none).
            std::size_t end = unclosed ? std::string_view::npos : f.find('}', start + 1);
            // The end always lies beyond the start, so the loop moves forward even on a faulty
            // item.
            end = end == std::string_view::npos ? n : end + 1;
            out.append(f.substr(start, end - start));
            i = end;
            continue;
        }
        i = j + 1;

        // The value is written straight into the output; this mark lets its length be measured and
        // blanks be put in front of it.
        const std::size_t before = out.size();
        appendValue(out, args[index], itemFormat, culture);
        const std::size_t length = characterCount(std::string_view(out).substr(before));
        // Width is a minimum: longer values are not cut, and the test keeps the unsigned
        // subtraction from wrapping. "ab" with width 5 gets three blanks, after it when
        // left-aligned, otherwise before it.
        if (width > length) {
            if (leftAlign) {
                out.append(width - length, ' ');
            } else {
                out.insert(before, width - length, ' ');
            }
        }
    }
    if (problem != nullptr) {
        Log::warning("format: " + std::string(problem) + " at position " + std::to_string(problemAt) +
                     " in \"" + shown(f) + "\"");
    }
    return out;
}

}  // namespace engine
