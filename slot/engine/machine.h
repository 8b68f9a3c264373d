#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "slot/engine/pay_table.h"
#include "slot/engine/win_search.h"

namespace Spinwell {

enum class JackPotIncType { Const = 0, Percent = 1 };

struct MachineSymbol {
    std::string name;             // the name of the symbol's picture
    bool wildSubstitute = true;   // the wild may stand for it
};

// One slot machine as its data file describes it: what the slot scene builds its reels, lines and
// tables from, and what the statistics tools read. Symbol ids are indexes into `symbols`.
//
// File form (JSON object; fields left out keep the defaults below):
//   name, rows, symbols [{name, wildSubstitute}], reels [[id, ...] per reel, reel 1 first],
//   lines [[probe per reel, -1 = the line skips that reel]], allLines (every path through one probe
//   per reel instead of the listed lines, the last reel changing fastest), payTable [pay rows], useWild, wild_id,
//   useWildInFirstPosition, useScatter, scatter_id, scatterPayTable [scatter rows],
//   jackpot {jp_symbol_id, useMiniJacPot, miniJackPotCount, useMaxiJacPot, maxiJackPotCount,
//            useMegaJacPot, megaJackPotCount, jackPotIncType ("Const"/"Percent"), jackPotIncValue,
//            miniStart, maxiStart, megaStart},
//   useLineBetMultiplier, useLineBetFreeSpinMultiplier, linebet.
// Pay and scatter rows have the fields of the pay-table JSON (see table_json.h).
struct SlotMachineData {
    std::string name;
    int rows = 3;
    std::vector<MachineSymbol> symbols;
    std::vector<std::vector<int>> reels;  // the strips
    std::vector<LinePath> lines;
    bool allLines = false;  // `lines` holds every path (the slot scene generates its pay lines)
    std::vector<PayLine> payTable;        // the editable table; the search uses its full form
    bool useWild = false;
    int wild_id = -1;
    bool useWildInFirstPosition = false;
    bool useScatter = false;
    int scatter_id = -1;
    std::vector<ScatterPay> scatterPayTable;
    JackpotRules jackpot;
    JackPotIncType jackPotIncType = JackPotIncType::Const;
    int jackPotIncValue = 1;
    int miniStart = 10;
    int maxiStart = 20;
    int megaStart = 1000;
    bool useLineBetMultiplier = true;
    bool useLineBetFreeSpinMultiplier = true;
    double linebet = 0.004;  // the sampled test's bet per line

    int ReelsCount() const { return static_cast<int>(reels.size()); }
    int SymbolsCount() const { return static_cast<int>(symbols.size()); }

    WildRules Wild() const;
    // The full table (wild variants included) and the scatter and jackpot rules, as a spin searches them.
    WinSearchSetup SearchSetup() const;
};

// Reads and checks a machine whole: at least one symbol, 1 to 5 reels with non-empty strips of known
// ids, 1 to 8 rows, every line one probe (or -1) per reel, table ids known, wild/scatter/jackpot ids
// known where used. On refusal `error` (when given) names the field and what is wrong with it.
std::optional<SlotMachineData> ReadMachineJson(std::string_view text, std::string* error);
std::optional<SlotMachineData> LoadMachineFile(const std::string& path, std::string* error);

}  // namespace Spinwell
