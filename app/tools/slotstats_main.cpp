// quillnet-slotstats MACHINE.json [--threads N] [--line-bet N] [--seed N] [--list]
//
// Prints a slot machine's statistics: the symbol shares per reel, the full pay table with each row's
// chance and payout, the statistics tools' exact payout figure over every stop combination, the
// sampled test, the time each took, and the machine's true return to player (every multiplier,
// exact, with free spins played out). --list also lists every combination as triples and runs the
// tools' own walk over that list (small machines only).

#include <charconv>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/text/format.h"
#include "slot/engine/exact_return.h"
#include "slot/engine/statistics.h"

namespace {

using namespace Spinwell;

int usage() {
    std::cerr << "usage: quillnet-slotstats MACHINE.json [--threads N] [--line-bet N] [--seed N] [--list]\n";
    return 2;
}

// Accepts the text only if all of it is a number: "12x" stops short of the end and fails, as do
// empty and overflowing input. A number below the minimum is also refused, but by then it has been
// written to out, so callers must not use out after false.
bool readInt(const char* text, int& out, int minimum) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && out >= minimum;
}

// The first pass finds the widest cell of each column and the second pads to it. Rows may differ
// in length, because the width list grows with the longest row.
void printTable(const TextTable& table) {
    std::vector<std::size_t> widths;
    for (const auto& row : table) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (widths.size() <= c) widths.push_back(0);
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    for (const auto& row : table) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Leaves two spaces after the widest cell: with a width of 6, a cell of 4 characters
            // gets 4 spaces. The last cell gets none, so lines have no trailing blanks.
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        std::cout << line << '\n';
    }
}

// The result is in milliseconds despite the name: a quarter of a second reads as 250 ms, with
// decimals.
std::string seconds(std::chrono::steady_clock::duration d) {
    return std::to_string(std::chrono::duration<double, std::milli>(d).count()) + " ms";
}

// Shows the rounded decimal for reading and the exact fraction beside it for comparing.
std::string figure(const Rational& r) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12f", r.Value());
    return std::string(buffer) + " (" + r.ToString() + ")";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string path = argv[1];
    // Zero threads means one per hardware thread, and a seed of -1 means none was given. The
    // minimum of 0 passed to readInt keeps -1 from being entered by hand.
    int threads = 0;
    int lineBet = 1;
    int seed = -1;
    bool list = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list") {
            // An option that stands last without its value fails this test and ends in the usage
            // message.
            list = true;
        } else if ((arg == "--threads" || arg == "--line-bet" || arg == "--seed") && i + 1 < argc) {
            int& target = arg == "--threads" ? threads : arg == "--line-bet" ? lineBet : seed;
            if (!readInt(argv[++i], target, arg == "--line-bet" ? 1 : 0)) return usage();
        } else {
            return usage();
        }
    }
    // Set before the machine is loaded, so that log lines from loading and from the tools join the
    // report on standard output when they are Info, and go to standard error otherwise.
    engine::Log::setSink([](const engine::LogLine& line) {
        (line.level == engine::LogLevel::Info ? std::cout : std::cerr) << line.text << '\n';
    });
    std::string error;
    auto machine = LoadMachineFile(path, &error);
    if (!machine) {
        std::cerr << "quillnet-slotstats: " << path << ": " << error << '\n';
        return 1;
    }
    if (seed >= 0) engine::Random::initState(static_cast<std::uint32_t>(seed));
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
    if (threads == 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    SlotStatistics tools(*machine);
    // The product of the strip lengths: five strips of 30 stops give 24300000 combinations. It is
    // kept in 128 bits because it multiplies with each reel.
    UInt128 combinations = 1;
    std::string strips;
    for (const auto& strip : machine->reels) {
        combinations *= strip.size();
        strips += (strips.empty() ? "" : " ") + std::to_string(strip.size());
    }
    std::cout << "machine: " << (machine->name.empty() ? path : machine->name) << " (" << machine->ReelsCount()
              << " reels x " << machine->rows << " rows, " << machine->lines.size() << " lines, "
              << machine->SymbolsCount() << " symbols)\nstrip lengths: " << strips
              << "; stop combinations: " << ToDecimalString(combinations) << "\n\n";

    std::cout << "== probability table (symbol share per reel)\n";
    printTable(tools.CreatePropabilityTable());

    std::cout << "\n== pay table (full table with wild variants; row chance x 100 x pay)\n";
    float sumPayOut = 0, sumPayoutFreeSpins = 0;
    printTable(tools.CreatePayTable(sumPayOut, sumPayoutFreeSpins));

    std::cout << "\n== exact payout, the statistics tools' figure (line pay x line and scatter multipliers per line,"
                 " scatter coins per spin without multiplier)\n";
    // Only the enumeration is timed. The line bet enters afterwards, in FiguresOf, so the sums
    // themselves don't depend on it.
    const auto begin = std::chrono::steady_clock::now();
    const ReturnSums sums = EnumerateReturn(*machine, threads);
    const auto enumerated = std::chrono::steady_clock::now() - begin;
    const ReturnFigures figures = FiguresOf(sums, *machine, lineBet);
    engine::Log::info("lines count: " + std::to_string(machine->lines.size()));
    // The win count is optional, and 0 is printed when the enumeration supplies none.
    std::cout << "calcs: " << ToDecimalString(sums.combinations) << " ; wins: " << sums.wins.value_or(0)
              << " ;payout %: " << engine::toString(figures.toolPayoutPercent, {}, engine::Culture::invariant()) << '\n';
    if (list) {
        std::cout << "\n== the same over the listed combinations\n";
        // The walk needs the list, so it runs only when building the list succeeded.
        if (tools.CreatTripleCombos()) tools.CalcWin();
    }

    // This bet is the tools' own field; the --line-bet value goes to FiguresOf and the heading of
    // the true return, not here.
    std::cout << "\n== sampled test (" << engine::toString(tools.linebet, {}, engine::Culture::invariant()) << " per line, multipliers not applied)\n";
    tools.TestWin();

    std::cout << "\n== true return to player (uniform independent stops; lines and scatter with every multiplier, as a "
                 "spin pays; jackpots not included; line bet "
              << lineBet << ")\n";
    if (figures.rtp) {
        std::cout << "return per coin bet: " << figure(*figures.rtp) << '\n';
    } else {
        std::cout << "return per coin bet: none (the machine has no lines, so a spin bets nothing)\n";
    }
    std::cout << "free spins won per spin: " << figure(figures.freeSpinsPerSpin) << '\n';
    // Free spins can win more free spins. At 0.2 per spin, 1 + 0.2 + 0.04 and so on adds up to
    // 1.25 spins, but at 1 or more the series has no finite sum.
    if (figures.rtpWithFreeSpins) {
        std::cout << "return with free spins played out: " << figure(*figures.rtpWithFreeSpins) << '\n';
    } else {
        std::cout << "return with free spins played out: unbounded (a spin wins a free spin or more on average)\n";
    }
    std::cout << "\n== timing\nenumerated exact return on " << threads << " threads: " << seconds(enumerated) << '\n';
    // Without coupling the same sums can be reached by a second route, which serves as a check on
    // the enumeration. Three sums are compared for equality, and a missing result counts as a
    // difference. A mismatch ends with exit code 1, so a calling script notices it, after the
    // whole report has been printed.
    if (HasNoCoupling(*machine)) {
        const auto start = std::chrono::steady_clock::now();
        const auto separable = SeparableReturn(*machine);
        const auto took = std::chrono::steady_clock::now() - start;
        const bool same = separable && separable->lineValue == sums.lineValue &&
                          separable->scatterValue == sums.scatterValue && separable->freeSpins == sums.freeSpins;
        std::cout << "separable exact return (no multiplier couples the lines): " << seconds(took)
                  << (same ? ", same sums" : ", SUMS DIFFER") << '\n';
        if (!same) return 1;
    }
    return 0;
}
