/*
 * Checks, cuts and decodes JSON in a forward pass over the caller's bytes, without building a
 * tree. A Scanner moves its cursor through one value by mutual recursion, and the callers then
 * require the cursor to stand at the end, so trailing text fails. Array elements come back as
 * views into the caller's buffer, which must outlive them. Decoding runs the same scan first, so
 * its copying loop need not check escapes again.
 */
#include "engine/json/raw_json.h"

#include <cstdint>

#include "engine/json/value.h"

namespace engine::json {

namespace {

// Deep enough for any real payload, shallow enough that hostile nesting cannot exhaust the stack.
constexpr int kMaxDepth = 256;

// The text need not end in a zero byte, so each read of *p comes after a test against end, which
// is one past the last byte. A method that succeeds leaves p just past what it accepted; one that
// fails leaves p wherever it stopped, so a scan cannot be resumed after false.
struct Scanner {
    const char* p;
    const char* end;

    void skipSpace() {
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    }
    // Matches a prefix only: truex passes here and is refused by the caller, which finds x where a
    // comma, a bracket or the end should be. The length test comes first so the view never reaches
    // past end.
    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end - p) < word.size() || std::string_view(p, word.size()) != word) return false;
        p += word.size();
        return true;
    }
    static bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool string() {
        if (p == end || *p != '"') return false;
        ++p;
        while (p != end) {
            // Without the cast a byte of 0x80 or more could be negative where char is signed, and
            // the control test below would refuse all non-ASCII text. UTF-8 itself is not checked.
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                ++p;
                if (p == end) return false;
                switch (*p) {
                    case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                        ++p;
                        break;
                    case 'u':
                        ++p;
                        for (int i = 0; i < 4; ++i, ++p)
                            if (p == end || !isHex(*p)) return false;
                        break;
                    default:
                        return false;
                }
                continue;
            }
            ++p;
        }
        return false;
    }

    bool number() {
        if (p != end && *p == '-') ++p;
        if (p == end) return false;
        // A leading zero stands alone: for 012 the scan stops after the 0 and the caller fails on
        // the 1.
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p != end && isDigit(*p)) ++p;
        } else {
            return false;
        }
        if (p != end && *p == '.') {
            ++p;
            if (p == end || !isDigit(*p)) return false;
            while (p != end && isDigit(*p)) ++p;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-')) ++p;
            if (p == end || !isDigit(*p)) return false;
            while (p != end && isDigit(*p)) ++p;
        }
        return true;
    }

    // One value at p (no leading space); kind reports what it was.
    bool value(int depth, JsonKind& kind) {
        // The outermost value has depth 0 and a member one more than its container, so 257 nested
        // brackets pass and the 258th is refused.
        if (p == end || depth > kMaxDepth) return false;
        switch (*p) {
            case '"':
                kind = JsonKind::String;
                return string();
            case '{':
                kind = JsonKind::Object;
                return members(depth, '}', true, nullptr);
            case '[':
                kind = JsonKind::Array;
                return members(depth, ']', false, nullptr);
            case 't':
                kind = JsonKind::True;
                return literal("true");
            case 'f':
                kind = JsonKind::False;
                return literal("false");
            case 'n':
                kind = JsonKind::Null;
                return literal("null");
            // Anything else falls to number(), which refuses what starts with neither a minus nor
            // a digit. That also catches the trailing comma of [1,] since the closing bracket
            // lands here.
            default:
                kind = JsonKind::Number;
                return number();
        }
    }

    // The members of an object or array, from its opening bracket at p to its closing one.
    // Array elements are also collected into out when it is given.
    bool members(int depth, char close, bool keyed, std::vector<JsonElement>* out) {
        ++p;
        skipSpace();
        if (p != end && *p == close) {
            ++p;
            return true;
        }
        while (true) {
            skipSpace();
            if (keyed) {
                if (!string()) return false;
                skipSpace();
                if (p == end || *p != ':') return false;
                ++p;
                skipSpace();
            }
            const char* start = p;
            JsonKind inner;
            if (!value(depth + 1, inner)) return false;
            // The end is taken before skipSpace moves p, so the view has no surrounding blanks: [
            // 1 , 2 ] gives 1 and 2.
            if (out) out->push_back({inner, std::string_view(start, static_cast<std::size_t>(p - start))});
            skipSpace();
            if (p == end) return false;
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p == close) {
                ++p;
                return true;
            }
            return false;
        }
    }
};

// Picks the shortest form by range, with six payload bits in each continuation byte: U+20AC gives
// E2 82 AC. The caller must pass no surrogate and nothing above 0x10FFFF, as neither is tested.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reads exactly four digits with no check; the last branch takes any other character for A to F,
// so the scan must have passed first. 00e9 gives 0xE9.
std::uint32_t hex4(const char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
        else v |= static_cast<std::uint32_t>(c - 'A' + 10);
    }
    return v;
}

}  // namespace

bool isJsonValue(std::string_view text) {
    Scanner s{text.data(), text.data() + text.size()};
    s.skipSpace();
    JsonKind kind;
    if (!s.value(0, kind)) return false;
    s.skipSpace();
    return s.p == s.end;
}

std::optional<std::vector<JsonElement>> splitJsonArray(std::string_view text) {
    Scanner s{text.data(), text.data() + text.size()};
    s.skipSpace();
    if (s.p == s.end || *s.p != '[') return std::nullopt;
    std::vector<JsonElement> elements;
    if (!s.members(0, ']', false, &elements)) return std::nullopt;
    s.skipSpace();
    if (s.p != s.end) return std::nullopt;
    return elements;
}

std::optional<std::string> decodeJsonString(std::string_view raw) {
    Scanner check{raw.data(), raw.data() + raw.size()};
    if (!check.string() || check.p != check.end) return std::nullopt;
    std::string out;
    out.reserve(raw.size());
    const char* p = raw.data() + 1;
    // The scan has proved that both quotes exist, so dropping the last byte is valid and a
    // backslash before end has its full escape after it.
    const char* end = raw.data() + raw.size() - 1;
    while (p < end) {
        if (*p != '\\') {
            const char* run = p;
            while (p < end && *p != '\\') ++p;
            out.append(run, static_cast<std::size_t>(p - run));
            continue;
        }
        ++p;
        switch (*p) {
            case '"': out.push_back('"'); ++p; break;
            case '\\': out.push_back('\\'); ++p; break;
            case '/': out.push_back('/'); ++p; break;
            case 'b': out.push_back('\b'); ++p; break;
            case 'f': out.push_back('\f'); ++p; break;
            case 'n': out.push_back('\n'); ++p; break;
            case 'r': out.push_back('\r'); ++p; break;
            case 't': out.push_back('\t'); ++p; break;
            default: {  // 'u', checked by the scanner
                std::uint32_t cp = hex4(p + 1);
                p += 5;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    // A high surrogate needs the six bytes of a second escape. D83D then DE00
                    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. When the second is not a low
                    // surrogate, p stays put, so that escape is decoded by itself on the next
                    // turn.
                    if (end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                        const std::uint32_t low = hex4(p + 2);
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                            p += 6;
                        } else {
                            cp = 0xFFFD;
                        }
                    } else {
                        cp = 0xFFFD;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = 0xFFFD;  // a lone low surrogate has no UTF-8 form
                }
                appendUtf8(out, cp);
                break;
            }
        }
    }
    return out;
}

std::string elementText(const JsonElement& element) {
    if (element.kind == JsonKind::String) {
        auto decoded = decodeJsonString(element.raw);
        return decoded ? std::move(*decoded) : std::string();
    }
    return std::string(element.raw);
}

// The test runs before the first write, so out keeps its old contents on failure.
bool appendJsonString(std::string& out, std::string_view text) {
    if (!isValidUtf8(text)) return false;
    appendString(out, text);
    return true;
}

}  // namespace engine::json
