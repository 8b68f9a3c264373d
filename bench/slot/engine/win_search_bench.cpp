// The pure win search over many reel windows, as the statistics tools run it: no scene objects.
#include <benchmark/benchmark.h>

#include <vector>

#include "slot/engine/pay_table.h"
#include "slot/engine/random_mt.h"
#include "slot/engine/win_search.h"

namespace {

using namespace Spinwell;

constexpr int kReels = 5;
constexpr int kRows = 3;
constexpr int kSymbols = 10;  // 0..7 plain, 8 wild, 9 scatter
constexpr int kWild = 8;
constexpr int kScatter = 9;

struct Machine {
    std::vector<std::vector<int>> strips;
    WinSearchSetup setup;
    std::vector<LinePath> lines;
};

Machine makeMachine(bool allWays) {
    Machine m;
    // The fixed seed gives the same strips on every call, so runs can be compared and both line
    // layouts search the same reels.
    RandomMT mt(1234);
    for (int r = 0; r < kReels; ++r) {
        std::vector<int> strip;
        for (int i = 0; i < 32; ++i) strip.push_back(mt.RandomRange(0, kSymbols - 1));
        m.strips.push_back(strip);
    }
    std::vector<PayLine> table;
    // Only the plain symbols get rows: 8 symbols by 3 lengths makes 24 rows before wild expansion.
    for (int s = 0; s < 8; ++s) {
        for (int n = 3; n <= 5; ++n) {
            std::vector<int> line(static_cast<std::size_t>(n), s);
            // For example, s = 2 and n = 4 gives (2 + 1) * 4 * 5 = 60; only the rows of five pass
            // 3 as the last argument.
            table.emplace_back(line, (s + 1) * n * 5, n == 5 ? 3 : 0);
        }
    }
    WildRules wild;
    wild.reelsCount = kReels;
    wild.useWild = true;
    wild.wild_id = kWild;
    wild.wildSubstitute.assign(kSymbols, true);
    // This must follow the assign, which sets every entry to true; it keeps the wild from standing
    // in for the scatter.
    wild.wildSubstitute[kScatter] = false;
    // Expansion happens once, during setup, so the two search benchmarks do not include its cost.
    m.setup.payTableFull = CreateFullPaytable(table, wild);
    m.setup.scatter.useScatter = true;
    m.setup.scatter.scatter_id = kScatter;
    m.setup.scatter.scatterPayTable = {ScatterPay{3, 5, 10, 1, 1, {}}, ScatterPay{4, 20, 15, 1, 1, {}},
                                       ScatterPay{5, 100, 20, 1, 1, {}}};
    m.setup.jackpot.useMiniJacPot = m.setup.jackpot.useMaxiJacPot = m.setup.jackpot.useMegaJacPot = true;
    if (allWays) {
        // 243 is 3 to the power of 5, one line for each choice of row on every reel.
        for (int k = 0; k < 243; ++k) {
            std::vector<int> rows;
            // The base-3 digits of k are the rows, lowest digit on reel 0: k = 5 gives {2, 1, 0,
            // 0, 0}.
            for (int r = 0, v = k; r < kReels; ++r, v /= 3) rows.push_back(v % 3);
            m.lines.emplace_back(rows);
        }
    } else {
        const int shapes[20][kReels] = {
            {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
            {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0}, {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 1, 1, 1, 0},
            {2, 1, 1, 1, 2}, {1, 0, 1, 2, 1}, {1, 2, 1, 0, 1}, {0, 1, 0, 1, 0}, {2, 1, 2, 1, 2},
            {1, 1, 0, 1, 1}, {1, 1, 2, 1, 1}, {0, 2, 0, 2, 0}, {2, 0, 2, 0, 2}, {0, 2, 2, 2, 0}};
        for (const auto& shape : shapes) m.lines.emplace_back(std::vector<int>(shape, shape + kReels));
    }
    return m;
}

// Every stop combination is a different window; walk them like an odometer.
void nextStops(std::vector<int>& stops, const Machine& m) {
    // The last reel turns fastest, and a reel that wraps carries into the one on its left: {0, 0,
    // 0, 0, 31} becomes {0, 0, 0, 1, 0}. After the final combination all stops return to 0, so the
    // walk can go on for any number of iterations.
    for (int r = kReels - 1; r >= 0; --r) {
        if (++stops[static_cast<std::size_t>(r)] < static_cast<int>(m.strips[static_cast<std::size_t>(r)].size())) return;
        stops[static_cast<std::size_t>(r)] = 0;
    }
}

void fill(SymbolWindow& window, const Machine& m, const std::vector<int>& stops) {
    // Each reel of the same window is overwritten, so the caller can reuse one window for the
    // whole run.
    for (int r = 0; r < kReels; ++r) window.SetReelFromStrip(r, m.strips[static_cast<std::size_t>(r)], stops[static_cast<std::size_t>(r)]);
}

void BM_CountingSearch(benchmark::State& state) {
    const Machine m = makeMachine(state.range(0) != 0);
    const WinSearch search(m.setup);
    SymbolWindow window = SymbolWindow::Uniform(kReels, kRows);
    std::vector<int> stops(kReels, 0);
    std::int64_t coins = 0;
    for (auto _ : state) {
        fill(window, m, stops);
        const SpinCalc calc = search.SearchWinCalc(window, m.lines);
        // The multiplier applies to line coins only: 60 line coins at 2 with 10 scatter coins add
        // 130.
        coins += calc.lineCoins * calc.linePayMult + calc.scatterCoins;
        nextStops(stops, m);
    }
    benchmark::DoNotOptimize(coins);
    state.SetItemsProcessed(state.iterations());
    state.counters["rows"] = static_cast<double>(m.setup.payTableFull.size());
    state.counters["lines"] = static_cast<double>(m.lines.size());
}
BENCHMARK(BM_CountingSearch)->Arg(0)->Arg(1)->ArgName("allWays");

void BM_LiveSearchWithJackpot(benchmark::State& state) {
    const Machine m = makeMachine(false);
    WinSearch search(m.setup);
    SymbolWindow window = SymbolWindow::Uniform(kReels, kRows);
    std::vector<int> stops(kReels, 0);
    std::int64_t coins = 0;
    for (auto _ : state) {
        fill(window, m, stops);
        // Unlike SearchWinCalc, which returns its result, this search leaves it in the object; the
        // calls below read it, so they must come after this one for the same window.
        search.SearchWinSymbols(window, m.lines);
        bool line = false, scatter = false;
        JackPotType jp = JackPotType::None;
        if (search.HasAnyWinn(line, scatter, jp)) coins += search.GetWinCoins() * search.GetPayMultiplier();
        nextStops(stops, m);
    }
    benchmark::DoNotOptimize(coins);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiveSearchWithJackpot);

// The source rows and wild rules are rebuilt inside the loop, so their construction is timed along
// with the expansion.
void BM_WildExpansion(benchmark::State& state) {
    const Machine m = makeMachine(false);
    for (auto _ : state) {
        std::vector<PayLine> table;
        for (int s = 0; s < 8; ++s) {
            for (int n = 3; n <= 5; ++n) table.emplace_back(std::vector<int>(static_cast<std::size_t>(n), s), n, 0);
        }
        WildRules wild;
        wild.reelsCount = kReels;
        wild.useWild = true;
        wild.wild_id = kWild;
        // makeMachine leaves this flag at its default, so the table expanded here need not match
        // the one the searches use.
        wild.useWildInFirstPosition = true;
        wild.wildSubstitute.assign(kSymbols, true);
        benchmark::DoNotOptimize(CreateFullPaytable(table, wild));
    }
}
BENCHMARK(BM_WildExpansion);

}  // namespace
