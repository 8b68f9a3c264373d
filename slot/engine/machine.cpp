/*
 * Builds a machine description from JSON text or a file, or refuses it with a single reason. Later
 * parts are checked against earlier ones, so the order of reading matters: the row count and the
 * symbols come first, then the reels, then the lines, which need one probe per reel. A Reader
 * passes through all the steps and keeps the first fault, which ReadMachineJson turns into the
 * refusal. An optional field that is absent or null keeps its default. SearchSetup later derives
 * the win search's tables and rules from the result.
 */
#include "slot/engine/machine.h"

#include "slot/engine/line_combos.h"
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "slot/engine/line_combos.h"
#include "slot/engine/table_json.h"

namespace Spinwell {

namespace {

using Json = nlohmann::json;

// Also limits what allLines can build, since the paths number rows to the power of the reel count:
// 8 rows on 3 reels make 512.
constexpr int kMaxRows = 8;
constexpr std::size_t kMaxFileBytes = 4u << 20;

// Keeps a reference to the root, which must outlive it. Once a fault is noted, readInt, readBool
// and readTable do nothing, so calls can follow one another without a test after each.
class Reader {
public:
    explicit Reader(const Json& root) : root_(root) {}

    bool failed() const { return !fault_.empty(); }
    const std::string& fault() const { return fault_; }

    // The first reason stays, since later ones may only follow from it.
    bool fail(const std::string& what) {
        if (fault_.empty()) fault_ = what;
        return false;
    }

    const Json* find(const char* key) const {
        auto it = root_.find(key);
        return it == root_.end() || it->is_null() ? nullptr : &*it;
    }

    // Writes out only when the value passes, so a missing or refused one leaves the default. A
    // refusal reads like "rows is 9, outside 1..8".
    void readInt(const Json& object, const char* key, int& out, int minimum, int maximum, const std::string& where) {
        auto it = object.find(key);
        if (it == object.end() || it->is_null() || failed()) return;
        // 3.0 is refused as well, because the parser stores it as a floating-point number.
        if (!it->is_number_integer()) {
            fail(where + key + " is not a whole number");
            return;
        }
        // Read wider than int so that 4294967297, for example, meets the range check instead of
        // being cut down to 1.
        const auto value = it->get<long long>();
        if (value < minimum || value > maximum) {
            fail(where + key + " is " + std::to_string(value) + ", outside " + std::to_string(minimum) + ".." +
                 std::to_string(maximum));
            return;
        }
        out = static_cast<int>(value);
    }

    void readBool(const Json& object, const char* key, bool& out, const std::string& where) {
        auto it = object.find(key);
        if (it == object.end() || it->is_null() || failed()) return;
        if (!it->is_boolean()) {
            fail(where + key + " is not true or false");
            return;
        }
        out = it->get<bool>();
    }

    // A table field read by the pay-table readers, through their wrapper form.
    template <class Read>
    void readTable(const char* key, Read read) {
        // The table readers take the text of an object with a "list" field, so the bare list is
        // wrapped and written out again for them.
        const Json* list = find(key);
        if (list == nullptr || failed()) return;
        Json wrapper;
        wrapper["list"] = *list;
        std::string error;
        if (!read(wrapper.dump(), &error)) fail(std::string(key) + ": " + error);
    }

private:
    const Json& root_;
    std::string fault_;
};

bool knownId(int id, int symbols) { return id >= 0 && id < symbols; }

// A symbol's id is its place in this list, counted from 0, so reordering the list changes what
// every id in the file refers to. The name may be left out.
void readSymbols(Reader& reader, SlotMachineData& m) {
    const Json* list = reader.find("symbols");
    if (list == nullptr || !list->is_array() || list->empty()) {
        reader.fail("symbols is missing or not a non-empty list");
        return;
    }
    for (std::size_t i = 0; i < list->size() && !reader.failed(); ++i) {
        const Json& item = (*list)[i];
        const std::string where = "symbol " + std::to_string(i) + ": ";
        if (!item.is_object()) {
            reader.fail(where + "not an object");
            return;
        }
        MachineSymbol symbol;
        if (auto it = item.find("name"); it != item.end() && !it->is_null()) {
            if (!it->is_string()) {
                reader.fail(where + "name is not a text");
                return;
            }
            symbol.name = it->get<std::string>();
        }
        reader.readBool(item, "wildSubstitute", symbol.wildSubstitute, where);
        m.symbols.push_back(std::move(symbol));
    }
}

// Needs the symbols read already, as their count goes to the strip reader. Fault messages count
// reels from 1, but symbols from 0.
void readReels(Reader& reader, SlotMachineData& m) {
    const Json* list = reader.find("reels");
    if (list == nullptr || !list->is_array() || list->empty() ||
        list->size() > static_cast<std::size_t>(PayLine::kLineLength)) {
        reader.fail("reels is missing or not a list of 1 to " + std::to_string(PayLine::kLineLength) + " strips");
        return;
    }
    for (std::size_t r = 0; r < list->size() && !reader.failed(); ++r) {
        Json wrapper;
        wrapper["list"] = (*list)[r];
        std::string error;
        auto strip = ReadOrderJson(wrapper.dump(), m.SymbolsCount(), &error);
        if (!strip) {
            reader.fail("reel " + std::to_string(r + 1) + ": " + error);
            return;
        }
        m.reels.push_back(std::move(*strip));
    }
}

void readLines(Reader& reader, SlotMachineData& m) {
    const Json* list = reader.find("lines");
    // Lines are optional: without them the machine has none, unless allLines builds them.
    if (list == nullptr) return;
    if (!list->is_array()) {
        reader.fail("lines is not a list");
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        if (!item.is_array() || item.size() != m.reels.size()) {
            reader.fail(where + "not a list of one probe per reel");
            return;
        }
        LinePath path;
        for (const Json& probe : item) {
            // The type is tested first because get throws on a text or a list. With 3 rows, the
            // values -1, 0, 1 and 2 pass.
            if (!probe.is_number_integer() || probe.get<long long>() < -1 || probe.get<long long>() >= m.rows) {
                reader.fail(where + "a probe is not -1 or a row below " + std::to_string(m.rows));
                return;
            }
            path.rows.push_back(static_cast<int>(probe.get<long long>()));
        }
        m.lines.push_back(std::move(path));
    }
}

void readJackpot(Reader& reader, SlotMachineData& m) {
    const Json* jp = reader.find("jackpot");
    if (jp == nullptr) return;
    if (!jp->is_object()) {
        reader.fail("jackpot is not an object");
        return;
    }
    const std::string where = "jackpot: ";
    constexpr int kMax = std::numeric_limits<int>::max();
    JackpotRules& rules = m.jackpot;
    reader.readInt(*jp, "jp_symbol_id", rules.jp_symbol_id, -1, m.SymbolsCount() - 1, where);
    reader.readBool(*jp, "useMiniJacPot", rules.useMiniJacPot, where);
    reader.readBool(*jp, "useMaxiJacPot", rules.useMaxiJacPot, where);
    reader.readBool(*jp, "useMegaJacPot", rules.useMegaJacPot, where);
    reader.readInt(*jp, "miniJackPotCount", rules.miniJackPotCount, 1, kMax, where);
    reader.readInt(*jp, "maxiJackPotCount", rules.maxiJackPotCount, 1, kMax, where);
    reader.readInt(*jp, "megaJackPotCount", rules.megaJackPotCount, 1, kMax, where);
    reader.readInt(*jp, "jackPotIncValue", m.jackPotIncValue, 0, kMax, where);
    reader.readInt(*jp, "miniStart", m.miniStart, 0, kMax, where);
    reader.readInt(*jp, "maxiStart", m.maxiStart, 0, kMax, where);
    reader.readInt(*jp, "megaStart", m.megaStart, 0, kMax, where);
    // The comparison is exact: "const" is refused, and so is a number, which equals neither text.
    if (auto it = jp->find("jackPotIncType"); it != jp->end() && !it->is_null() && !reader.failed()) {
        if (*it == "Const") {
            m.jackPotIncType = JackPotIncType::Const;
        } else if (*it == "Percent") {
            m.jackPotIncType = JackPotIncType::Percent;
        } else {
            reader.fail(where + "jackPotIncType is not \"Const\" or \"Percent\"");
        }
    }
}

}  // namespace

// wildSubstitute gets one entry per symbol in list order, so a symbol id indexes it directly.
WildRules SlotMachineData::Wild() const {
    WildRules wild;
    wild.reelsCount = ReelsCount();
    wild.useWild = useWild;
    wild.wild_id = wild_id;
    wild.useWildInFirstPosition = useWildInFirstPosition;
    for (const MachineSymbol& symbol : symbols) wild.wildSubstitute.push_back(symbol.wildSubstitute);
    return wild;
}

WinSearchSetup SlotMachineData::SearchSetup() const {
    WinSearchSetup setup;
    // The full table is built from a copy, so payTable stays as it was read and this can be called
    // again.
    std::vector<PayLine> table = payTable;
    setup.payTableFull = CreateFullPaytable(table, Wild());
    setup.scatter = ScatterRules{useScatter, scatter_id, scatterPayTable};
    setup.jackpot = jackpot;
    return setup;
}

std::optional<SlotMachineData> ReadMachineJson(std::string_view text, std::string* error) {
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    auto refuse = [error](const std::string& why) -> std::optional<SlotMachineData> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    if (root.is_discarded()) return refuse("the text is not JSON");
    if (!root.is_object()) return refuse("the text is not a JSON object");

    SlotMachineData m;
    Reader reader(root);
    if (const Json* name = reader.find("name"); name != nullptr) {
        if (!name->is_string()) return refuse("name is not a text");
        m.name = name->get<std::string>();
    }
    // Read before the lines, whose probes are checked against it.
    reader.readInt(root, "rows", m.rows, 1, kMaxRows, "");
    readSymbols(reader, m);
    if (!reader.failed()) readReels(reader, m);
    if (!reader.failed()) readLines(reader, m);
    reader.readBool(root, "allLines", m.allLines, "");
    // The listed lines have been checked by now, so a bad one refuses the machine even when
    // allLines would replace it. After a fault the reels may be incomplete, and nothing is built.
    if (m.allLines && !reader.failed()) {
        // Every path through one probe per reel replaces the listed lines, in the display's order.
        m.lines.clear();
        for (const auto& combo : CreateRCCombos(std::vector<int>(m.reels.size(), m.rows))) {
            LinePath path;
            // Combos count rows from 1 and lines from 0: two reels of 2 rows give {0,0}, {0,1},
            // {1,0}, {1,1}.
            for (int row : combo) path.rows.push_back(row - 1);
            m.lines.push_back(std::move(path));
        }
    }
    const int symbols = m.SymbolsCount();
    reader.readTable("payTable", [&](const std::string& json, std::string* why) {
        auto rows = ReadPayTableJson(json, symbols, why);
        if (rows) m.payTable = std::move(*rows);
        return rows.has_value();
    });
    reader.readTable("scatterPayTable", [&](const std::string& json, std::string* why) {
        auto rows = ReadScatterTableJson(json, why);
        if (rows) m.scatterPayTable = std::move(*rows);
        return rows.has_value();
    });
    reader.readBool(root, "useWild", m.useWild, "");
    reader.readInt(root, "wild_id", m.wild_id, -1, symbols - 1, "");
    reader.readBool(root, "useWildInFirstPosition", m.useWildInFirstPosition, "");
    reader.readBool(root, "useScatter", m.useScatter, "");
    reader.readInt(root, "scatter_id", m.scatter_id, -1, symbols - 1, "");
    readJackpot(reader, m);
    reader.readBool(root, "useLineBetMultiplier", m.useLineBetMultiplier, "");
    reader.readBool(root, "useLineBetFreeSpinMultiplier", m.useLineBetFreeSpinMultiplier, "");
    // Refuses directly instead of through the reader, so it runs only while there is no earlier
    // fault to report. Fractions and 0 are accepted.
    if (const Json* bet = reader.find("linebet"); bet != nullptr && !reader.failed()) {
        if (!bet->is_number() || bet->get<double>() < 0) return refuse("linebet is not a number of at least 0");
        m.linebet = bet->get<double>();
    }
    if (reader.failed()) return refuse(reader.fault());
    // The range checks above let -1 through, so a machine without wilds or scatters needs no id
    // for them. An id has to name a symbol only once its feature is switched on.
    if (m.useWild && !knownId(m.wild_id, symbols)) return refuse("useWild is set but wild_id is not a symbol id");
    if (m.useScatter && !knownId(m.scatter_id, symbols)) {
        return refuse("useScatter is set but scatter_id is not a symbol id");
    }
    return m;
}

std::optional<SlotMachineData> LoadMachineFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    // The last read usually comes up short and fails, yet gcount still tells how much arrived:
    // 70000 bytes come as 65536 and then 4464. The read after that brings 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so an oversized file is dropped soon after passing 4194304
        // bytes and is never read whole. A file of exactly that size passes.
        if (text.size() > kMaxFileBytes) {
            if (error != nullptr) *error = path + " is larger than " + std::to_string(kMaxFileBytes) + " bytes";
            return std::nullopt;
        }
    }
    return ReadMachineJson(text, error);
}

}  // namespace Spinwell
