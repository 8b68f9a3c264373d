/*
 * Turns single parsed JSON values into C++ texts, flags and numbers, and writes floating values
 * back as JSON. Each reader picks a conversion by the value's kind; on a mismatch it returns
 * false, leaves its output untouched and reports through warn(). Warnings gather in a per-thread
 * tally while a WarningTally lives and are logged when the outermost one ends, so a long list with
 * the same fault costs one line. Without a tally each is logged at once.
 */
#include "engine/json/record.h"

#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine::json::detail {

namespace {

// White space the platform's number parsing allowed around a number held in a text.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view kindName(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null: return "null";
        case Value::Kind::Boolean: return "true or false";
        case Value::Kind::Number: return v.isWholeNumber() ? "a whole number" : "a number with a fraction";
        case Value::Kind::String: return "a text";
        case Value::Kind::Array: return "a list";
        case Value::Kind::Object: return "an object";
    }
    return "an unknown value";
}

// The warnings of the read under way on this thread, by field path without list positions.
struct Tally {
    struct Entry {
        std::string firstLine;
        std::size_t count = 0;
    };
    std::vector<Entry> entries;  // in the order first seen
    std::unordered_map<std::string, std::size_t> byPath;
};
// Null unless a WarningTally lives on this thread. Being per thread, it needs no lock, and reads
// on two threads never mix their counts.
thread_local Tally* t_tally = nullptr;

// Walks from the leaf up, so each name goes in at the front. Wallet.user_data[2].id and
// Wallet.user_data[7].id both give /Wallet/user_data/[]/id and share one count.
std::string pathWithoutPositions(const Path& path) {
    std::string out;
    for (const Path* p = &path; p; p = p->parent) {
        out.insert(0, p->name.empty() ? std::string_view("[]") : p->name);
        out.insert(0, 1, '/');
    }
    return out;
}

// The key joins the path with both phrases, so one field that is wrong in two ways gets two lines.
// The full line, with the list position of the first case, is built only for a new key; a repeat
// just raises the count, which keeps millions of bad elements cheap in memory.
void warn(const Path& path, std::string_view expected, std::string_view got) {
    std::string key;
    if (t_tally) {
        key = pathWithoutPositions(path);
        key += '|';
        key += expected;
        key += '|';
        key += got;
        if (auto it = t_tally->byPath.find(key); it != t_tally->byPath.end()) {
            ++t_tally->entries[it->second].count;
            return;
        }
    }
    std::string line = "JSON: ";
    line += describe(path);
    line += ": expected ";
    line += expected;
    line += ", got ";
    line += got;
    line += "; left at its default";
    if (!t_tally) {
        Log::warning(line);
        return;
    }
    t_tally->byPath.emplace(std::move(key), t_tally->entries.size());
    t_tally->entries.push_back({std::move(line), 1});
}

enum class IntegerParse { Ok, NotInteger, OutOfRange };

// An optional sign and decimal digits only; `magnitude` must fit in 64 bits.
IntegerParse splitInteger(std::string_view s, bool& negative, std::uint64_t& magnitude) {
    negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return IntegerParse::NotInteger;
    // Checking the digits first means an out-of-range result can only come from a true integer
    // that is too long, and 12abc is refused rather than read as 12.
    for (char c : s)
        if (c < '0' || c > '9') return IntegerParse::NotInteger;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (ec == std::errc::result_out_of_range) return IntegerParse::OutOfRange;
    if (ec != std::errc() || end != s.data() + s.size()) return IntegerParse::NotInteger;
    return IntegerParse::Ok;
}

// Checks the range on the magnitude, as the lowest value has no positive twin. For min -128 the
// limit is 127 + 1 = 128: 128 returns min itself, 127 is negated, 129 is out of range. For the
// 64-bit minimum, casting the magnitude and negating it would overflow, hence the special case.
IntegerParse toSigned(std::string_view s, std::int64_t min, std::int64_t max, std::int64_t& out) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    const IntegerParse r = splitInteger(s, negative, magnitude);
    if (r != IntegerParse::Ok) return r;
    if (negative) {
        const std::uint64_t limit = static_cast<std::uint64_t>(-(min + 1)) + 1;  // |min| without overflow
        if (magnitude > limit) return IntegerParse::OutOfRange;
        out = magnitude == limit ? min : -static_cast<std::int64_t>(magnitude);
        return IntegerParse::Ok;
    }
    if (magnitude > static_cast<std::uint64_t>(max)) return IntegerParse::OutOfRange;
    out = static_cast<std::int64_t>(magnitude);
    return IntegerParse::Ok;
}

IntegerParse toUnsigned(std::string_view s, std::uint64_t max, std::uint64_t& out) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    const IntegerParse r = splitInteger(s, negative, magnitude);
    if (r != IntegerParse::Ok) return r;
    // Minus zero is accepted as 0; any other negative is out of range.
    if ((negative && magnitude != 0) || magnitude > max) return IntegerParse::OutOfRange;
    out = magnitude;
    return IntegerParse::Ok;
}

// Decimal literal (sign, digits, point, exponent) to double. Underflow gives a signed zero;
// overflow and anything else fail.
bool toDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    for (char c : s) {
        // from_chars also accepts words such as inf and nan, which are not JSON numbers; the
        // character filter keeps them out.
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!allowed) return false;
    }
    bool negative = false;
    std::string_view body = s;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
        // from_chars accepts a minus of its own, so without this test +-5 would read as -5.
        if (body.empty() || body.front() == '+' || body.front() == '-') return false;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (end != body.data() + body.size()) return false;
    // from_chars reports numbers too large and too small with the same code and leaves value
    // unchanged, so a minus right after the e decides: 1e-400 becomes 0, 1e400 fails.
    if (ec == std::errc::result_out_of_range) {
        const auto e = body.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
        if (!tiny) return false;
        value = 0.0;
    } else if (ec != std::errc()) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

// Double to single precision with round-to-nearest and overflow to infinity, without undefined casts.
float toSingle(double d) {
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    constexpr double kOverflow = 3.4028235677973366e38;  // halfway between the largest float and 2^128
    // Casting a double beyond the float range is undefined, so those ranges are answered by hand.
    // 3.4028235e38 lies just above the largest float but below halfway and gives the largest
    // float; 3.5e38 gives infinity. The halfway value itself rounds to even, hence >=.
    if (d >= kOverflow) return std::numeric_limits<float>::infinity();
    if (d <= -kOverflow) return -std::numeric_limits<float>::infinity();
    if (d > kFloatMax) return std::numeric_limits<float>::max();
    if (d < -kFloatMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

bool readNumber(double& out, const Value& v, const Path& path, std::string_view expected) {
    if (v.kind == Value::Kind::Number) {
        if (toDouble(v.text, out)) return true;
        warn(path, expected, "a number out of range");
        return false;
    }
    if (v.kind == Value::Kind::String) {
        if (toDouble(trimBlanks(v.text), out)) return true;
        warn(path, expected, "a text that is not a number");
        return false;
    }
    warnWrongType(path, expected, v);
    return false;
}

// Folds only a, and only ASCII letters, so b must be given in lower case.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

std::string describe(const Path& path) {
    std::vector<const Path*> chain;
    for (const Path* p = &path; p; p = p->parent) chain.push_back(p);
    std::string out;
    // The chain was collected leaf first, so it is printed backwards. A list position joins
    // without a dot: Wallet, user_data, 2, id gives Wallet.user_data[2].id.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Path& p = **it;
        if (p.name.empty()) {
            out += '[';
            out += std::to_string(p.index);
            out += ']';
        } else {
            if (!out.empty()) out += '.';
            out += p.name;
        }
    }
    return out;
}

// Only the first tally on a thread owns the counts. Reading from text opens one around the parse,
// and the inner read opens a second that does nothing, so warnings of both stages are counted
// together.
WarningTally::WarningTally() : outermost_(t_tally == nullptr) {
    if (outermost_) t_tally = new Tally;
}

WarningTally::~WarningTally() {
    if (!outermost_) return;
    // The pointer is cleared before logging, so a read begun from inside a log call would open its
    // own tally instead of growing the list being walked.
    std::unique_ptr<Tally> tally(t_tally);
    t_tally = nullptr;
    for (const Tally::Entry& e : tally->entries) {
        if (e.count == 1)
            Log::warning(e.firstLine);
        else
            Log::warning(e.firstLine + " (" + std::to_string(e.count) + " times in this reply)");
    }
}

void warnDropped(std::string_view root, const std::vector<PathStep>& steps, const Value& element) {
    std::vector<Path> chain;
    // Each Path points at the one before it in this vector. Without the reserve, a reallocation
    // would leave those pointers dangling.
    chain.reserve(steps.size() + 1);
    chain.push_back({nullptr, root, 0});
    for (const PathStep& step : steps) chain.push_back({&chain.back(), step.key, step.index});
    warnWrongType(chain.back(), "an object", element);
}

void warnWrongType(const Path& path, std::string_view expected, const Value& got) {
    warn(path, expected, kindName(got));
}

bool readText(std::string& out, const Value& v, const Path& path) {
    switch (v.kind) {
        case Value::Kind::String:
        case Value::Kind::Number:
            out = v.text;
            return true;
        case Value::Kind::Boolean:
            out = v.boolean ? "true" : "false";
            return true;
        default:
            warnWrongType(path, "text", v);
            return false;
    }
}

bool readBool(bool& out, const Value& v, const Path& path) {
    switch (v.kind) {
        case Value::Kind::Boolean:
            out = v.boolean;
            return true;
        case Value::Kind::Number: {
            // Any non-zero digit before the exponent means true, so nothing is converted and tiny
            // values cannot underflow to false: 0.0 and 0e5 are false, 0.5 and 1e-400 are true.
            const std::string_view mantissa = std::string_view(v.text).substr(0, v.text.find_first_of("eE"));
            out = mantissa.find_first_of("123456789") != std::string_view::npos;
            return true;
        }
        case Value::Kind::String: {
            const std::string_view s = trimBlanks(v.text);
            if (equalsIgnoringCase(s, "true")) {
                out = true;
                return true;
            }
            if (equalsIgnoringCase(s, "false")) {
                out = false;
                return true;
            }
            warn(path, "true or false", "a text that is not true or false");
            return false;
        }
        default:
            warnWrongType(path, "true or false", v);
            return false;
    }
}

bool readFloat(float& out, const Value& v, const Path& path) {
    double d = 0;
    if (!readNumber(d, v, path, "a number")) return false;
    out = toSingle(d);  // parsed as a double first, then narrowed, as the original reader did
    return true;
}

bool readDouble(double& out, const Value& v, const Path& path) {
    return readNumber(out, v, path, "a number");
}

// Writes out only on success. Since min and max come from the field's type in readInto, the caller
// can narrow the result without loss.
bool readSigned(std::int64_t& out, std::int64_t min, std::int64_t max, const Value& v, const Path& path) {
    constexpr std::string_view expected = "a whole number";
    if (v.kind == Value::Kind::Number) {
        if (!v.isWholeNumber()) {
            warn(path, expected, "a number with a fraction");
            return false;
        }
        if (toSigned(v.text, min, max, out) == IntegerParse::Ok) return true;
        warn(path, expected, "a number out of range");
        return false;
    }
    if (v.kind == Value::Kind::String) {
        switch (toSigned(trimBlanks(v.text), min, max, out)) {
            case IntegerParse::Ok: return true;
            case IntegerParse::OutOfRange: warn(path, expected, "a text holding a number out of range"); return false;
            case IntegerParse::NotInteger: warn(path, expected, "a text that is not a whole number"); return false;
        }
    }
    warnWrongType(path, expected, v);
    return false;
}

bool readUnsigned(std::uint64_t& out, std::uint64_t max, const Value& v, const Path& path) {
    constexpr std::string_view expected = "a whole number";
    if (v.kind == Value::Kind::Number) {
        if (!v.isWholeNumber()) {
            warn(path, expected, "a number with a fraction");
            return false;
        }
        if (toUnsigned(v.text, max, out) == IntegerParse::Ok) return true;
        warn(path, expected, "a number out of range");
        return false;
    }
    if (v.kind == Value::Kind::String) {
        switch (toUnsigned(trimBlanks(v.text), max, out)) {
            case IntegerParse::Ok: return true;
            case IntegerParse::OutOfRange: warn(path, expected, "a text holding a number out of range"); return false;
            case IntegerParse::NotInteger: warn(path, expected, "a text that is not a whole number"); return false;
        }
    }
    warnWrongType(path, expected, v);
    return false;
}

void appendQuoted(std::string& out, std::string_view text) { appendString(out, text); }

// to_chars writes the shortest digits that read back to the same float, so 0.1f gives 0.1; passed
// as a double it would give 0.10000000149011612. That form is at most 15 characters, so the buffer
// cannot overflow and the error code is not looked at.
void appendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no infinities; reads back as the default
        return;
    }
    char buffer[32];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void appendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[40];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace engine::json::detail
