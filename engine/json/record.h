#pragma once

// Reply records: plain structs whose field names are the backend's JSON keys.
//
//     struct Wallet {
//         std::string message, wallet, winning_wallet, unutilized_wallet, bonus_wallet;
//         int code = 0;
//     };
//     ENGINE_JSON_RECORD(Wallet, message, wallet, winning_wallet, unutilized_wallet, bonus_wallet, code)
//
//     auto read = engine::json::readRecord<Wallet>(body);
//     if (!read) { log(read.error); return; }
//     use(read->wallet);
//
// ENGINE_JSON_RECORD goes in the struct's own namespace, after the struct. It lists the fields in
// their declared order; each field's JSON key is its name, matched exactly (case counts). For a key
// that is not a C++ identifier, define the two functions the macro defines by hand:
//     constexpr auto engineJsonFields(const Foo*) { return std::make_tuple(engine::json::field("new", &Foo::new_)); }
//     constexpr std::string_view engineJsonName(const Foo*) { return "Foo"; }
//
// Field types: std::string, bool, any integer type, float, double, another record,
// std::vector<T> of any of these, and std::optional<T> (absent or null stays empty). A list that may
// be missing from the reply is a List<T> (std::optional<std::vector<T>>), so "no list" and "an empty
// list" stay apart.
//
// Reading rules:
// - keys the record does not declare are ignored; a declared key that is missing, or null, leaves the
//   field as the record's constructor made it;
// - any JSON number, true or false arriving for a text field becomes its literal text ("12.50" stays
//   "12.50");
// - an integer field takes a whole JSON number in range, or a text holding one (blanks and a sign
//   allowed); a float/double field takes any number, or a text holding one;
// - a bool field takes true/false, a whole number (non-zero is true) or the text "true"/"false";
// - anything else leaves the field at its default and logs a warning naming the field (never its
//   value); the rest of the record is still read. Warnings of one field path (list positions aside)
//   are counted into one line per read;
// - a list element that is not an object where a record belongs is left out of the list (a hostile
//   reply of millions of such elements must not become millions of default records);
// - a text that is not JSON, or whose top value is not an object, fails the read.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/json/value.h"

namespace engine::json {

// A list field that may be missing from the reply (nullopt) as opposed to present and empty.
template <class T>
using List = std::optional<std::vector<T>>;

// One declared field: its JSON key and the member it fills.
template <class Record, class Member>
struct Field {
    std::string_view name;
    Member Record::*member;
};

// A field whose key differs from the member's name (keys that are C++ keywords).
template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view name, Member Record::*member) noexcept {
    return {name, member};
}

// The outcome of a read: the record, or why the text could not be read.
template <class T>
struct ReadResult {
    std::optional<T> record;
    std::string error;  // empty on success; never quotes the input

    explicit operator bool() const noexcept { return record.has_value(); }
    T& operator*() & { return *record; }
    const T& operator*() const& { return *record; }
    T* operator->() { return &*record; }
    const T* operator->() const { return &*record; }
};

namespace detail {

template <class T>
concept Record = requires(const T* p) {
    engineJsonFields(p);
    engineJsonName(p);
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Where a value sits in the reply, for warnings ("Wallet.user_data[2].id"); built only on failure.
struct Path {
    const Path* parent = nullptr;
    std::string_view name;  // empty for a list element
    std::size_t index = 0;
};
std::string describe(const Path& path);

// Logs "JSON: <path>: expected <expected>, got <what the value is>; left at its default".
void warnWrongType(const Path& path, std::string_view expected, const Value& got);

// While one lives on this thread, warnings are counted per field path and logged when the outermost
// one ends: one line per path, with the count when it happened more than once.
class WarningTally {
public:
    WarningTally();
    ~WarningTally();
    WarningTally(const WarningTally&) = delete;
    WarningTally& operator=(const WarningTally&) = delete;

private:
    bool outermost_;
};

bool readText(std::string& out, const Value& v, const Path& path);
bool readBool(bool& out, const Value& v, const Path& path);
bool readFloat(float& out, const Value& v, const Path& path);
bool readDouble(double& out, const Value& v, const Path& path);
bool readSigned(std::int64_t& out, std::int64_t min, std::int64_t max, const Value& v, const Path& path);
bool readUnsigned(std::uint64_t& out, std::uint64_t max, const Value& v, const Path& path);

template <class T>
bool readInto(T& out, const Value& v, const Path& path);

template <class T>
constexpr bool uniqueNames(const T& fields) {
    constexpr std::size_t n = std::tuple_size_v<T>;
    std::array<std::string_view, n> names{};
    [&]<std::size_t... I>(std::index_sequence<I...>) { ((names[I] = std::get<I>(fields).name), ...); }(
        std::make_index_sequence<n>{});
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (names[i] == names[j]) return false;
    return true;
}

template <class T>
struct RecordInfo {
    static constexpr auto fields = engineJsonFields(static_cast<const T*>(nullptr));
    static constexpr std::size_t size = std::tuple_size_v<decltype(fields)>;
    static constexpr std::string_view name = engineJsonName(static_cast<const T*>(nullptr));
    static_assert(uniqueNames(fields), "a record declares the same JSON key twice");

    using Reader = bool (*)(T&, const Value&, const Path&);

    template <std::size_t I>
    static bool readField(T& record, const Value& v, const Path& recordPath) {
        constexpr auto f = std::get<I>(fields);
        const Path path{&recordPath, f.name, 0};
        return readInto(record.*(f.member), v, path);
    }

    static constexpr std::array<std::string_view, size> names =
        []<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<std::string_view, size>{std::get<I>(fields).name...};
        }(std::make_index_sequence<size>{});

    static constexpr std::array<Reader, size> readers = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Reader, size>{&readField<I>...};
    }(std::make_index_sequence<size>{});

    // Index of the field with this key, or size.
    static std::size_t find(std::string_view key) {
        static const std::unordered_map<std::string_view, std::size_t> index = [] {
            std::unordered_map<std::string_view, std::size_t> m;
            for (std::size_t i = 0; i < size; ++i) m.emplace(names[i], i);
            return m;
        }();
        const auto it = index.find(key);
        return it == index.end() ? size : it->second;
    }
};

template <class T>
void readMembers(T& record, const Value& object, const Path& path) {
    using Info = RecordInfo<T>;
    // Replies usually list their keys in the declared order: try the next field before the index.
    std::size_t next = 0;
    for (std::size_t i = 0; i < object.keys.size(); ++i) {
        const std::string_view key = object.keys[i];
        std::size_t field = next < Info::size && Info::names[next] == key ? next : Info::find(key);
        if (field == Info::size) continue;
        Info::readers[field](record, object.items[i], path);
        next = field + 1;
    }
}

template <class T>
bool readInto(T& out, const Value& v, const Path& path) {
    if (v.kind == Value::Kind::Null) return false;
    if constexpr (std::is_same_v<T, std::string>) {
        return readText(out, v, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        return readBool(out, v, path);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) {
            std::int64_t n = 0;
            if (!readSigned(n, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v, path)) return false;
            out = static_cast<T>(n);
        } else {
            std::uint64_t n = 0;
            if (!readUnsigned(n, std::numeric_limits<T>::max(), v, path)) return false;
            out = static_cast<T>(n);
        }
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        return readFloat(out, v, path);
    } else if constexpr (std::is_same_v<T, double>) {
        return readDouble(out, v, path);
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type inner{};
        if (!readInto(inner, v, path)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (v.kind != Value::Kind::Array) {
            warnWrongType(path, "a list", v);
            return false;
        }
        using Element = typename T::value_type;
        T list;
        if constexpr (!Record<Element>) list.reserve(v.items.size());
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if constexpr (Record<Element>) {
                if (v.items[i].kind != Value::Kind::Object) {
                    if (v.items[i].kind != Value::Kind::Null) warnWrongType(Path{&path, {}, i}, "an object", v.items[i]);
                    continue;  // left out: no default record for it
                }
            }
            Element element{};
            readInto(element, v.items[i], Path{&path, {}, i});  // a bad scalar stays default, in place
            list.push_back(std::move(element));
        }
        out = std::move(list);
        return true;
    } else if constexpr (Record<T>) {
        if (v.kind != Value::Kind::Object) {
            warnWrongType(path, "an object", v);
            return false;
        }
        out = T{};
        readMembers(out, v, path);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "unsupported JSON record field type");
    }
}

// What a reader of T takes from a document (for a shaped parse).
template <class T>
const Shape& shapeOf();

template <class T>
Shape makeShape() {
    Shape shape;
    if constexpr (IsOptional<T>::value) {
        return makeShape<typename T::value_type>();
    } else if constexpr (IsVector<T>::value) {
        shape.kind = Shape::Kind::List;
        shape.element = &shapeOf<typename T::value_type>();
    } else if constexpr (Record<T>) {
        shape.kind = Shape::Kind::Record;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (shape.fields.emplace_back(std::get<I>(RecordInfo<T>::fields).name,
                                       &shapeOf<std::remove_cvref_t<decltype(std::declval<T&>().*
                                                                             (std::get<I>(RecordInfo<T>::fields).member))>>()),
             ...);
        }(std::make_index_sequence<RecordInfo<T>::size>{});
    } else {
        shape.kind = Shape::Kind::Scalar;
    }
    return shape;
}

template <class T>
const Shape& shapeOf() {
    static const Shape shape = makeShape<T>();
    return shape;
}

// The warning of a list element a shaped parse left out, at its place under the record `root`.
void warnDropped(std::string_view root, const std::vector<PathStep>& steps, const Value& element);

void appendQuoted(std::string& out, std::string_view text);
void appendFloat(std::string& out, float value);
void appendDouble(std::string& out, double value);

template <class T>
void writeValue(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        appendQuoted(out, v);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        char buffer[24];
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    } else if constexpr (std::is_same_v<T, float>) {
        appendFloat(out, v);
    } else if constexpr (std::is_same_v<T, double>) {
        appendDouble(out, v);
    } else if constexpr (IsOptional<T>::value) {
        if (v) writeValue(out, *v);
        else out += "null";
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : v) {
            if (!first) out += ',';
            first = false;
            writeValue(out, static_cast<const typename T::value_type&>(element));
        }
        out += ']';
    } else if constexpr (Record<T>) {
        using Info = RecordInfo<T>;
        out += '{';
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((out += (I == 0 ? "" : ","), appendQuoted(out, std::get<I>(Info::fields).name), out += ':',
              writeValue(out, v.*(std::get<I>(Info::fields).member))),
             ...);
        }(std::make_index_sequence<Info::size>{});
        out += '}';
    } else {
        static_assert(sizeof(T) == 0, "unsupported JSON record field type");
    }
}

}  // namespace detail

// Reads a record from a parsed JSON object (fails when `v` is not an object).
template <detail::Record T>
ReadResult<T> readRecord(const Value& v) {
    if (v.kind != Value::Kind::Object) return {std::nullopt, "the JSON text is not an object"};
    detail::WarningTally tally;
    T record{};
    detail::readMembers(record, v, detail::Path{nullptr, detail::RecordInfo<T>::name, 0});
    return {std::move(record), {}};
}

// Reads a record from JSON text: fails when the text is not JSON or not an object. Only what the
// record reads is kept while parsing, so a reply's size, not its count of unread values, sets the cost.
template <detail::Record T>
ReadResult<T> readRecord(std::string_view text) {
    detail::WarningTally tally;
    std::string error;
    const DroppedElement dropped = [](const std::vector<PathStep>& steps, const Value& element) {
        detail::warnDropped(detail::RecordInfo<T>::name, steps, element);
    };
    std::optional<Value> root = parse(text, &error, detail::shapeOf<T>(), dropped);
    if (!root) return {std::nullopt, std::move(error)};
    return readRecord<T>(*root);
}

// The record's type name as declared (for log lines such as the reply type of a request).
template <detail::Record T>
constexpr std::string_view recordName() {
    return detail::RecordInfo<T>::name;
}

// Writes a record as compact JSON: every field in declared order; an empty optional as null.
template <detail::Record T>
std::string writeRecord(const T& record) {
    std::string out;
    detail::writeValue(out, record);
    return out;
}

// Writes one JSON object whose members are the pairs of `fields` in their order, every value as a
// JSON string (the JSON request body). Invalid UTF-8 becomes U+FFFD.
template <class Range>
std::string writeStringObject(const Range& fields) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : fields) {
        if (!first) out += ',';
        first = false;
        detail::appendQuoted(out, std::string_view(key));
        out += ':';
        detail::appendQuoted(out, std::string_view(value));
    }
    out += '}';
    return out;
}

}  // namespace engine::json

// --- ENGINE_JSON_RECORD(Type, field, field, ...) ------------------------------------------------
// Up to 255 fields; defines engineJsonFields and engineJsonName for Type (found by argument lookup).

#define ENGINE_JSON_PARENS_ ()
#define ENGINE_JSON_EXPAND_(...) ENGINE_JSON_EXPAND3_(ENGINE_JSON_EXPAND3_(ENGINE_JSON_EXPAND3_(ENGINE_JSON_EXPAND3_(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND3_(...) ENGINE_JSON_EXPAND2_(ENGINE_JSON_EXPAND2_(ENGINE_JSON_EXPAND2_(ENGINE_JSON_EXPAND2_(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND2_(...) ENGINE_JSON_EXPAND1_(ENGINE_JSON_EXPAND1_(ENGINE_JSON_EXPAND1_(ENGINE_JSON_EXPAND1_(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND1_(...) ENGINE_JSON_EXPAND0_(ENGINE_JSON_EXPAND0_(ENGINE_JSON_EXPAND0_(ENGINE_JSON_EXPAND0_(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND0_(...) __VA_ARGS__
#define ENGINE_JSON_FOR_EACH_(type, ...) __VA_OPT__(ENGINE_JSON_EXPAND_(ENGINE_JSON_FOR_EACH_STEP_(type, __VA_ARGS__)))
#define ENGINE_JSON_FOR_EACH_STEP_(type, first, ...) \
    ::engine::json::field(#first, &type::first) __VA_OPT__(, ENGINE_JSON_FOR_EACH_AGAIN_ ENGINE_JSON_PARENS_(type, __VA_ARGS__))
#define ENGINE_JSON_FOR_EACH_AGAIN_() ENGINE_JSON_FOR_EACH_STEP_

#define ENGINE_JSON_RECORD(Type, ...)                                                         \
    [[maybe_unused]] constexpr auto engineJsonFields(const Type*) noexcept {                  \
        return std::make_tuple(ENGINE_JSON_FOR_EACH_(Type, __VA_ARGS__));                     \
    }                                                                                         \
    [[maybe_unused]] constexpr std::string_view engineJsonName(const Type*) noexcept { return #Type; }
