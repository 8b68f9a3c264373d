/*
 * Turns JSON text into a Value tree, writes text back as JSON string literals, and checks and
 * repairs UTF-8. A parse repairs the text, refuses NUL bytes, then runs nlohmann's SAX parser,
 * whose events TreeBuilder turns into nodes with a stack of the open containers. With a Shape,
 * values below the root are matched against what their parent's shape expects before they are
 * stored, and unread containers are passed over by counting depth alone. The tree grows inside
 * parseWith's own root value, which is handed out only when the whole parse succeeds.
 */
#include "engine/json/value.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace engine::json {

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 with `consumed` set to the bytes of the
// maximal invalid subpart (at least 1) that one U+FFFD replaces.
std::size_t validSequence(std::string_view text, std::size_t i, std::size_t& consumed) {
    // Needs i < text.size(): the lead byte is read without a check.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    consumed = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        // A stray continuation byte, C0, C1 or F5 to FF: one byte is consumed.
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // Cut off at the end of the text; `consumed` already covers the good bytes before the cut.
        if (i + k >= text.size()) return 0;
        const unsigned char c = byte(i + k);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (c < lo || c > hi) return 0;
        // For E2 82 41 this reaches 2 before 41 fails, so one U+FFFD replaces E2 82 and 41 is read
        // again as "A".
        consumed = k + 1;
    }
    return length;
}

// Builds a Value tree from the parser's events without recursion. With a shape it keeps only what
// the shape reads (see parse with a shape).
class TreeBuilder {
public:
    using json = nlohmann::json;

    explicit TreeBuilder(Value& root, const Shape* shape = nullptr, const DroppedElement* dropped = nullptr)
        : root_(root), rootShape_(shape), dropped_(dropped) {}

    bool null() { return putScalar(Value{}); }
    bool boolean(bool b) {
        Value v;
        v.kind = Value::Kind::Boolean;
        v.boolean = b;
        return putScalar(std::move(v));
    }
    bool number_integer(json::number_integer_t n) { return putNumber(n); }
    bool number_unsigned(json::number_unsigned_t n) { return putNumber(n); }
    // Keeps the literal and ignores the double, so "12.50" does not become 12.5. Integers too
    // large for 64 bits arrive here too.
    bool number_float(json::number_float_t, const json::string_t& literal) {
        if (skipping()) return true;
        Value v;
        v.kind = Value::Kind::Number;
        v.text = literal;
        return putScalar(std::move(v));
    }
    bool string(json::string_t& s) {
        if (skipping()) return true;
        Value v;
        v.kind = Value::Kind::String;
        v.text = std::move(s);
        return putScalar(std::move(v));
    }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Value::Kind::Object); }
    // The key waits in pendingKey_ until its value comes; nextSlot reads it and put moves it into
    // the parent.
    bool key(json::string_t& k) {
        if (skipping()) return true;
        pendingKey_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value::Kind::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        errorPosition_ = position;
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    std::size_t errorPosition() const { return errorPosition_; }

private:
    struct Frame {
        Value* node;
        const Shape* shape;    // nullptr: keep everything below
        std::string key;       // how the parent reaches this container: a key,
        std::size_t index = 0;  // or a list position
        bool inList = false;
        std::size_t seen = 0;  // list elements come so far, the left-out ones too
        std::size_t nextField = 0;  // the record field the next key most likely is
    };
    // Where the next value goes and what is read of it.
    struct Slot {
        bool keep = true;  // false: the value is left out
        const Shape* shape = nullptr;
        bool inList = false;
        std::size_t index = 0;
    };

    bool skipping() const { return skipDepth_ > 0; }

    // Works out the place of the next value and moves the parent's position and key hint on, so
    // call it exactly once per value and before put, which takes pendingKey_ away.
    Slot nextSlot() {
        Slot slot;
        if (stack_.empty()) {
            slot.shape = rootShape_;
            return slot;
        }
        Frame& top = stack_.back();
        const bool inList = top.node->kind == Value::Kind::Array;
        slot.inList = inList;
        slot.index = top.seen;
        // Counts left-out elements too, so a reported index is the position in the document: in
        // [{}, 5, {}] the 5 is reported at 1 though it is never stored.
        if (inList) ++top.seen;
        if (!top.shape) return slot;
        if (inList) {
            // A root frame may carry an Any shape; it matches neither branch's kind, so its
            // children get no shape and are kept whole.
            slot.shape = top.shape->kind == Shape::Kind::List ? top.shape->element : nullptr;
        } else if (top.shape->kind == Shape::Kind::Record) {
            slot.shape = top.shape->field(pendingKey_, top.nextField);
            // A key unknown to the record has no shape, and that alone marks the value as left
            // out.
            slot.keep = slot.shape != nullptr;
        }
        return slot;
    }

    // Asked only about containers. A scalar that comes where a record or list belongs is not
    // tested here and is stored as it is, unless dropsElement takes it out of a list.
    static bool wantsKind(const Shape* shape, Value::Kind kind) {
        if (!shape || shape->kind == Shape::Kind::Any) return true;
        if (shape->kind == Shape::Kind::Record) return kind == Value::Kind::Object;
        if (shape->kind == Shape::Kind::List) return kind == Value::Kind::Array;
        return false;  // a scalar
    }

    // The slot's value is a list element where a record belongs, but no object.
    bool dropsElement(const Slot& slot, const Value& v) const {
        if (stack_.empty() || stack_.back().node->kind != Value::Kind::Array || !slot.shape) return false;
        return slot.shape->kind == Shape::Kind::Record && v.kind != Value::Kind::Object;
    }

    void report(const Slot& slot, const Value& v) {
        // A null element is left out silently.
        if (v.kind == Value::Kind::Null || !dropped_ || !*dropped_) return;
        std::vector<PathStep> path;
        path.reserve(stack_.size());
        // Frame 0 is the root, which no step leads to. For {"a":[1]} with records expected in "a",
        // the path is the key "a", then position 0. The keys are views into the frames' strings,
        // so a callback that wants to keep them must copy them.
        for (std::size_t i = 1; i < stack_.size(); ++i)
            path.push_back(stack_[i].inList ? PathStep{{}, stack_[i].index} : PathStep{stack_[i].key, 0});
        path.push_back(PathStep{{}, slot.index});
        (*dropped_)(path, v);
    }

    template <class N>
    bool putNumber(N n) {
        if (skipping()) return true;
        // A 64-bit integer takes at most 20 characters with its sign, so to_chars always has room.
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
        Value v;
        v.kind = Value::Kind::Number;
        v.text.assign(buffer, end);
        return putScalar(std::move(v));
    }

    bool putScalar(Value&& v) {
        if (skipping()) return true;
        if (!rootShape_) return put(std::move(v)) != nullptr;
        // The root scalar is stored whatever the shape asks for, leaving the reader to judge it.
        if (!started_) return put(std::move(v)) != nullptr;
        if (stack_.empty()) return false;  // a second top-level value
        const Slot slot = nextSlot();
        if (!slot.keep) return true;
        if (dropsElement(slot, v)) {
            report(slot, v);
            return true;
        }
        // nextSlot has already counted this element; counting it again would shift all later
        // indices.
        return put(std::move(v), false) != nullptr;
    }

    // `count`: takes the next list position (nextSlot has not).
    Value* put(Value&& v, bool count = true) {
        if (!started_) {
            started_ = true;
            root_ = std::move(v);
            return &root_;
        }
        if (stack_.empty()) return nullptr;  // a second top-level value
        Frame& top = stack_.back();
        Value& parent = *top.node;
        if (count && parent.kind == Value::Kind::Array) ++top.seen;
        // Key and item are appended together, which keeps the two vectors parallel.
        if (parent.kind == Value::Kind::Object) parent.keys.push_back(std::move(pendingKey_));
        parent.items.push_back(std::move(v));
        return &parent.items.back();
    }

    bool open(Value::Kind kind) {
        // Skipped levels count as well, so the limit does not depend on the shape. It also bounds
        // the recursion when the nested Values are destroyed.
        if (stack_.size() + skipDepth_ >= kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        if (skipping()) {
            // Inside a left-out container only the depth is tracked, to find the matching close.
            ++skipDepth_;
            return true;
        }
        Value v;
        v.kind = kind;
        if (!rootShape_ || !started_) {
            // The parent's item vector does not grow while this child is open, so the pointer holds.
            const bool root = !started_;
            const Shape* shape = root ? rootShape_ : nullptr;
            Value* opened = put(std::move(v));
            if (!opened) return false;
            if (root && !wantsKind(shape, kind)) {
                // The container is not pushed on the stack, so its own close brings skipDepth_
                // back to 0 and pops nothing. The other places that set 1 rely on the same.
                skipDepth_ = 1;  // the reader refuses a top value of another kind anyway
                return true;
            }
            // Key and index stay empty: only report reads them, and it neither looks at the root
            // frame nor runs without a shape.
            stack_.push_back({opened, shape, {}, 0, false, 0, 0});
            return true;
        }
        if (stack_.empty()) return false;
        const Slot slot = nextSlot();
        if (!slot.keep) {
            skipDepth_ = 1;
            return true;
        }
        if (dropsElement(slot, v)) {
            report(slot, v);
            skipDepth_ = 1;
            return true;
        }
        std::string key = slot.inList ? std::string() : pendingKey_;  // put() takes the pending key
        Value* opened = put(std::move(v), false);
        if (!opened) return false;
        if (!wantsKind(slot.shape, kind)) {
            skipDepth_ = 1;  // an empty one of its kind stands in, for the reader's warning
            return true;
        }
        stack_.push_back({opened, slot.shape && slot.shape->kind != Shape::Kind::Any ? slot.shape : nullptr,
                          std::move(key), slot.index, slot.inList, 0, 0});
        return true;
    }

    bool close() {
        if (skipping()) {
            --skipDepth_;
            return true;
        }
        if (stack_.empty()) return false;
        stack_.pop_back();
        return true;
    }

    Value& root_;
    const Shape* rootShape_;
    const DroppedElement* dropped_;
    std::vector<Frame> stack_;
    std::string pendingKey_;
    // Open containers being passed over, the outermost included; 0 while values are kept.
    std::size_t skipDepth_ = 0;
    bool started_ = false;
    bool tooDeep_ = false;
    std::size_t errorPosition_ = 0;
};

}  // namespace

bool Value::isWholeNumber() const {
    // Looks at the text alone, so integers beyond 64 bits count as whole too.
    return kind == Kind::Number && text.find_first_of(".eE") == std::string::npos;
}

const Value* Value::member(std::string_view name) const {
    if (kind != Kind::Object) return nullptr;
    // Searches backwards so that the last duplicate wins: {"a":1,"a":2} gives 2. The test comes
    // before the decrement, so the unsigned index cannot wrap on an empty object.
    for (std::size_t i = keys.size(); i-- > 0;) {
        if (keys[i] == name) return &items[i];
    }
    return nullptr;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t consumed = 0;
        const std::size_t length = validSequence(text, i, consumed);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string repairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t consumed = 0;
        const std::size_t length = validSequence(text, i, consumed);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // `consumed` is at least 1, so the loop always moves on.
            i += consumed;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

// `text` must not point into `out`, whose buffer can move while the loop still reads.
void appendString(std::string& out, std::string_view text) {
    std::string repaired;
    if (!isValidUtf8(text)) {
        repaired = repairUtf8(text);
        text = repaired;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

const Shape* Shape::field(std::string_view key, std::size_t& hint) const {
    // With fields a, b, c and keys a, c, b: a hits at once, c is found by the scan and sets the
    // hint to 3, b is scanned for and sets it to 2. An unknown key leaves the hint alone, so the
    // next declared key can still hit directly.
    if (hint < fields.size() && fields[hint].first == key) return fields[hint++].second;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].first != key) continue;
        hint = i + 1;
        return fields[i].second;
    }
    return nullptr;
}

namespace {

std::optional<Value> parseWith(std::string_view text, std::string* error, const Shape* shape,
                               const DroppedElement* dropped) {
    // Declared out here because `text` may view it until the function returns. Byte positions in
    // errors then refer to the repaired text, which can be longer than the input.
    std::string repaired;
    if (!isValidUtf8(text)) {
        repaired = repairUtf8(text);
        text = repaired;
    }
    // The JSON reader takes a NUL byte for the end of the input; none belongs in a JSON text.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        if (error) *error = "not JSON (a NUL byte at byte " + std::to_string(nul) + ")";
        return std::nullopt;
    }
    Value root;
    TreeBuilder builder(root, shape, dropped);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) return root;
    if (error) {
        // Tested first because a refused depth stops the parser without a parse_error call,
        // leaving no position to quote.
        if (builder.tooDeep()) {
            *error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
        } else if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            *error = "empty text, not JSON";
        } else {
            *error = "not JSON (syntax error near byte " + std::to_string(builder.errorPosition()) + ")";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Value> parse(std::string_view text, std::string* error) {
    return parseWith(text, error, nullptr, nullptr);
}

std::optional<Value> parse(std::string_view text, std::string* error, const Shape& shape,
                           const DroppedElement& dropped) {
    return parseWith(text, error, &shape, &dropped);
}

}  // namespace engine::json
