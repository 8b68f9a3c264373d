/*
 * Turns pay rows, scatter rows and reel strips into JSON text and back, taking a text whole or
 * refusing it. Reading goes through readList, which parses the text, finds the wrapper's list and
 * passes its entries to a lambda that builds rows and reports trouble to one shared Reader. Once
 * the Reader holds a fault the loop ends and the rows gathered so far are dropped. The Set
 * functions log the old table, read into a fresh vector and move it over the current one only on
 * success. Field names are spelled out in writer and reader alike, so they must change together.
 */
#include "slot/engine/table_json.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Spinwell {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Writes action names instead of numbers, so the text does not depend on enum values. readEvent
// turns them back through SlotEventActionFromName, so the two name functions must agree. An event
// without actions gives an empty array.
OrderedJson eventToJson(const RowEvent& event) {
    OrderedJson names = OrderedJson::array();
    for (SlotEventAction action : event.actions) names.push_back(std::string(SlotEventActionName(action)));
    return names;
}

// A JSON integer as a signed 64-bit value; larger unsigned ones count as not whole numbers we take.
bool wholeNumber(const Json& value, long long& out) {
    // The unsigned test has to come first, because the library's is_number_integer is also true
    // for unsigned values. 9223372036854775807 still passes, while 9223372036854775808 would not
    // fit the signed result and is refused.
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
        out = static_cast<long long>(u);
        return true;
    }
    // Numbers written with a fraction or exponent, such as 3.0 or 1e3, are floats to the parser
    // and end here.
    if (!value.is_number_integer()) return false;
    out = value.get<long long>();
    return true;
}

// Collects the first fault with its place; every reader stops at the first one.
struct Reader {
    // Prefix for fault texts, such as "row 2: ". It stays empty while the wrapper is checked and
    // for strip entries, which name their own position.
    std::string where;
    std::string fault;

    // Returns false in every case, so a reader can report and leave with a single `return
    // fail(...)`. A fault that is already set is kept.
    bool fail(const std::string& what) {
        if (fault.empty()) fault = where + what;
        return false;
    }

    // Writes `out` only after all checks pass. A missing or null field counts as success and
    // leaves the default that the caller's fresh row came with.
    bool readInt(const Json& row, const char* key, int& out, int minimum) {
        auto it = row.find(key);
        if (it == row.end() || it->is_null()) return true;  // absent: the record's default
        // Read as 64 bits so that the range test runs before the cast to int. 3000000000 fits here
        // and is then refused as out of range instead of being cut down.
        long long value = 0;
        if (!wholeNumber(*it, value)) return fail(std::string(key) + " is not a whole number");
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return fail(std::string(key) + " is out of range");
        }
        // In row 2 a pay of -5 with minimum 0 gives "row 2: pay is -5, below 0".
        if (value < minimum) return fail(std::string(key) + " is " + std::to_string(value) + ", below " + std::to_string(minimum));
        out = static_cast<int>(value);
        return true;
    }

    // Takes JSON true and false only; 0, 1 and quoted words are refused. Missing and null keep the
    // default, as in readInt.
    bool readBool(const Json& row, const char* key, bool& out) {
        auto it = row.find(key);
        if (it == row.end() || it->is_null()) return true;
        if (!it->is_boolean()) return fail(std::string(key) + " is not true or false");
        out = it->get<bool>();
        return true;
    }

    // Appends to `out.actions` as it goes, so it expects an event from a fresh row. When a later
    // name is unknown, the earlier ones are already in `out`, which does no harm because the
    // caller drops that row.
    bool readEvent(const Json& row, const char* key, RowEvent& out) {
        auto it = row.find(key);
        if (it == row.end() || it->is_null()) return true;
        if (!it->is_array()) return fail(std::string(key) + " is not a list of action names");
        for (const Json& name : *it) {
            if (!name.is_string()) return fail(std::string(key) + " holds something that is not an action name");
            auto action = SlotEventActionFromName(name.get<std::string>());
            if (!action) return fail(std::string(key) + " names an unknown action \"" + name.get<std::string>() + "\"");
            out.actions.push_back(*action);
        }
        return true;
    }

    // -1 (any) is allowed only where `allowAny` is set.
    bool readId(const Json& value, int symbolCount, bool allowAny, const std::string& what, int& out) {
        // With 12 symbols the ids 0 to 11 pass. An id of 12 in a pay line gives "line entry 3 is
        // 12, not -1 or a symbol id below 12". `out` is written only for an accepted id.
        long long id = 0;
        if (!wholeNumber(value, id)) return fail(what + " is not a symbol id");
        if ((allowAny && id == -1) || (id >= 0 && id < symbolCount)) {
            out = static_cast<int>(id);
            return true;
        }
        return fail(what + " is " + std::to_string(id) + (allowAny ? ", not -1 or" : ", not") + " a symbol id below " +
                    std::to_string(symbolCount));
    }
};

// Parses the wrapper and hands back its non-empty "list".
const Json* wrapperList(const Json& root, Reader& reader) {
    // The returned pointer leads into `root`, so `root` must outlive its use; readList holds it in
    // a local for the whole loop. Null means the fault has been reported.
    if (!root.is_object()) {
        reader.fail("the text is not an object with a field \"list\"");
        return nullptr;
    }
    auto it = root.find("list");
    if (it == root.end() || !it->is_array()) {
        reader.fail("the field \"list\" is missing or not a list");
        return nullptr;
    }
    // An empty list is a fault, so a text cannot replace a table with nothing, even though the
    // writers produce such a text for an empty table.
    if (it->empty()) {
        reader.fail("the list is empty");
        return nullptr;
    }
    return &*it;
}

// The last argument turns exceptions off: bad text yields a discarded value, which becomes an
// ordinary fault here.
Json parse(std::string_view text, Reader& reader) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) reader.fail("the text is not JSON");
    return root;
}

// Reads the wrapper's non-empty "list" entry by entry with `readItem(reader, entry, index, out)`,
// which reports a fault through the reader. The list is taken whole or not at all.
template <class T, class ReadItem>
std::optional<std::vector<T>> readList(std::string_view text, std::string* error, ReadItem readItem) {
    Reader reader;
    const Json root = parse(text, reader);
    // Text that failed to parse never reaches the wrapper check. A null list then makes the loop
    // below run zero times.
    const Json* list = reader.fault.empty() ? wrapperList(root, reader) : nullptr;
    std::vector<T> out;
    for (std::size_t i = 0; list != nullptr && i < list->size() && reader.fault.empty(); ++i) {
        readItem(reader, (*list)[i], i, out);
    }
    // Rows read before the fault go away with `out`. `error` is written on refusal only, so a
    // caller's string keeps its content on success.
    if (!reader.fault.empty()) {
        if (error != nullptr) *error = reader.fault;
        return std::nullopt;
    }
    return out;
}

// Replaces `current` with what `read` makes of `text`; an empty or refused text keeps it (logged).
template <class T, class Read>
bool replaceFromJson(std::vector<T>& current, std::string_view text, const char* emptyLine, const char* what,
                     Read read) {
    // Tested before reading so that an empty text is logged as information; the parser would
    // otherwise report it as an error.
    if (text.empty()) {
        engine::Log::info(emptyLine);
        return false;
    }
    std::string error;
    auto rows = read(text, &error);
    if (!rows) {
        engine::Log::error(std::string(what) + " refused, the current one is kept: " + error);
        return false;
    }
    // Reached only with a complete new table, which is why `current` cannot end up half replaced.
    current = std::move(*rows);
    return true;
}

// The wrapper object whose field "list" holds `list`, as text.
std::string wrapped(OrderedJson list) {
    // The ordered JSON type keeps fields in the order they were assigned, so the text lists them
    // as the writers below set them. dump() without an indent gives a single line.
    OrderedJson root;
    root["list"] = std::move(list);
    return root.dump();
}

}  // namespace

// Writes every field that ReadPayTableJson looks up, defaults included, so the text does not lean
// on the defaults of a later reader.
std::string PaytableToJsonString(const std::vector<PayLine>& payTable) {
    // Starts as an array, not as JSON null, so an empty table still gives {"list":[]}.
    OrderedJson list = OrderedJson::array();
    for (const PayLine& row : payTable) {
        OrderedJson item;
        item["line"] = row.line;
        item["pay"] = row.pay;
        item["freeSpins"] = row.freeSpins;
        item["showEvent"] = row.showEvent;
        item["LineEvent"] = eventToJson(row.LineEvent);
        item["payMult"] = row.payMult;
        item["freeSpinsMult"] = row.freeSpinsMult;
        item["useWildInFirstPosition"] = row.useWildInFirstPosition;
        list.push_back(std::move(item));
    }
    return wrapped(std::move(list));
}

// The scatter counterpart of the pay table writer; its keys must match those in
// ReadScatterTableJson.
std::string ScatterTableToJsonString(const std::vector<ScatterPay>& scatterTable) {
    OrderedJson list = OrderedJson::array();
    for (const ScatterPay& row : scatterTable) {
        OrderedJson item;
        item["scattersCount"] = row.scattersCount;
        item["pay"] = row.pay;
        item["freeSpins"] = row.freeSpins;
        item["payMult"] = row.payMult;
        item["freeSpinsMult"] = row.freeSpinsMult;
        item["WinEvent"] = eventToJson(row.WinEvent);
        list.push_back(std::move(item));
    }
    return wrapped(std::move(list));
}

// The vector converts to a JSON array by itself: the strip 3, 0, 5 becomes {"list":[3,0,5]}.
std::string OrderToJsonString(const std::vector<int>& symbOrder) { return wrapped(symbOrder); }

std::optional<std::vector<PayLine>> ReadPayTableJson(std::string_view text, int symbolCount, std::string* error) {
    return readList<PayLine>(text, error, [symbolCount](Reader& reader, const Json& item, std::size_t i,
                                                        std::vector<PayLine>& rows) {
        // Positions in messages count from 1, so the entry at index 0 is "row 1".
        reader.where = "row " + std::to_string(i + 1) + ": ";
        if (!item.is_object()) {
            reader.fail("not an object");
            return;
        }
        PayLine row;
        // Without a line, or with null, the row keeps the line that PayLine starts with.
        if (auto it = item.find("line"); it != item.end() && !it->is_null()) {
            if (!it->is_array()) {
                reader.fail("line is not a list");
                return;
            }
            if (it->size() > static_cast<std::size_t>(PayLine::kLineLength)) {
                reader.fail("line has " + std::to_string(it->size()) + " entries, more than " +
                            std::to_string(PayLine::kLineLength));
                return;
            }
            // Clears the default entries first; the ids pushed below would otherwise land behind
            // them. Lists shorter than kLineLength are accepted.
            row.line.clear();
            for (std::size_t k = 0; k < it->size(); ++k) {
                int id = kAnySymbol;
                if (!reader.readId((*it)[k], symbolCount, true, "line entry " + std::to_string(k + 1), id)) return;
                row.line.push_back(id);
            }
            row.RebuildLine();
        }
        // The chain stops at the first reader that returns false, and the row is then not added.
        // The minimum of 0 keeps negative pays, spins and multipliers out of the table.
        if (!reader.readInt(item, "pay", row.pay, 0) || !reader.readInt(item, "freeSpins", row.freeSpins, 0) ||
            !reader.readBool(item, "showEvent", row.showEvent) || !reader.readEvent(item, "LineEvent", row.LineEvent) ||
            !reader.readInt(item, "payMult", row.payMult, 0) ||
            !reader.readInt(item, "freeSpinsMult", row.freeSpinsMult, 0) ||
            !reader.readBool(item, "useWildInFirstPosition", row.useWildInFirstPosition)) {
            return;
        }
        rows.push_back(std::move(row));
    });
}

// Takes no symbol count because scatter rows hold counts and no symbol ids.
std::optional<std::vector<ScatterPay>> ReadScatterTableJson(std::string_view text, std::string* error) {
    return readList<ScatterPay>(text, error, [](Reader& reader, const Json& item, std::size_t i,
                                                std::vector<ScatterPay>& rows) {
        reader.where = "row " + std::to_string(i + 1) + ": ";
        if (!item.is_object()) {
            reader.fail("not an object");
            return;
        }
        ScatterPay row;
        // A count below 1 is refused, in line with FindScatterRow, which passes over such rows.
        if (!reader.readInt(item, "scattersCount", row.scattersCount, 1) || !reader.readInt(item, "pay", row.pay, 0) ||
            !reader.readInt(item, "freeSpins", row.freeSpins, 0) || !reader.readInt(item, "payMult", row.payMult, 0) ||
            !reader.readInt(item, "freeSpinsMult", row.freeSpinsMult, 0) ||
            !reader.readEvent(item, "WinEvent", row.WinEvent)) {
            return;
        }
        rows.push_back(std::move(row));
    });
}

// Strip entries must be real ids: the -1 that a pay line may use is refused here, as a strip
// position has to show one given symbol.
std::optional<std::vector<int>> ReadOrderJson(std::string_view text, int symbolCount, std::string* error) {
    return readList<int>(text, error, [symbolCount](Reader& reader, const Json& item, std::size_t i,
                                                    std::vector<int>& order) {
        int id = 0;
        if (reader.readId(item, symbolCount, false, "strip entry " + std::to_string(i + 1), id)) order.push_back(id);
    });
}

// The old table is logged before the text is looked at, so a call with an empty text just prints
// the current table and returns false.
bool SetPayTableFromJson(std::vector<PayLine>& payTable, std::string_view payTableJsonString, int symbolCount) {
    engine::Log::info("Set the pay table from payTableJsonString (a JSON object whose \"list\" holds the rows)");
    engine::Log::info("old paytable json: " + PaytableToJsonString(payTable));
    return replaceFromJson(payTable, payTableJsonString, "payTableJsonString : empty", "pay table",
                           [symbolCount](std::string_view text, std::string* error) {
                               // The lambda carries `symbolCount`, since replaceFromJson calls its
                               // reader with the text and the error alone.
                               return ReadPayTableJson(text, symbolCount, error);
                           });
}

bool SetScatterTableFromJson(std::vector<ScatterPay>& scatterTable, std::string_view scatterTableJsonString) {
    engine::Log::info("old scatter paytable json: " + ScatterTableToJsonString(scatterTable));
    return replaceFromJson(scatterTable, scatterTableJsonString, "scatterTableJsonString : empty",
                           "scatter pay table", ReadScatterTableJson);
}

bool SetOrderFromJson(std::vector<int>& symbOrder, std::string_view orderJsonString, int symbolCount) {
    engine::Log::info("old reel symborder json: " + OrderToJsonString(symbOrder));
    return replaceFromJson(symbOrder, orderJsonString, "orderJsonString : empty", "reel strip",
                           [symbolCount](std::string_view text, std::string* error) {
                               return ReadOrderJson(text, symbolCount, error);
                           });
}

}  // namespace Spinwell
