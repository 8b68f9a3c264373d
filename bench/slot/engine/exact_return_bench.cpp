// The machine's exact return, against the statistics tools' own walk over the listed combinations.
//
// The tools' walk (a list of every stop combination as triples, then the counting search over each)
// cannot run whole on these machines: the list alone would need gigabytes. It is timed over its first
// combinations and scaled to all of them; the ratio of that to the exact return is the figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "slot/engine/exact_return.h"
#include "slot/engine/random_mt.h"
#include "slot/engine/statistics.h"

namespace {

using namespace Spinwell;

const SlotMachineData& DefaultMachine() {
    static const SlotMachineData machine = [] {
        std::string error;
        auto m = LoadMachineFile(std::string(QUILLNET_SOURCE_DIR) + "/app/files/Slot/default_machine.json", &error);
        if (!m) throw std::runtime_error(error);
        return *m;
    }();
    return machine;
}

// The default machine's symbols, table and lines over five random strips of 64 stops.
const SlotMachineData& Machine64() {
    static const SlotMachineData machine = [] {
        SlotMachineData m = DefaultMachine();
        RandomMT mt(2024);
        for (auto& strip : m.reels) {
            strip.clear();
            strip.push_back(m.scatter_id);
            while (strip.size() < 64) {
                const int id = mt.RandomRange(0, m.SymbolsCount() - 1);
                if (id != m.scatter_id) strip.push_back(id);
            }
        }
        return m;
    }();
    return machine;
}

SlotMachineData WithoutMultipliers(SlotMachineData m) {
    for (auto& row : m.payTable) row.payMult = row.freeSpinsMult = 1;
    for (auto& row : m.scatterPayTable) row.payMult = row.freeSpinsMult = 1;
    return m;
}

const SlotMachineData& Pick(int which) { return which == 0 ? DefaultMachine() : Machine64(); }

void BM_ExactReturn(benchmark::State& state) {
    const SlotMachineData& m = Pick(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(EnumerateReturn(m));
    state.SetLabel(state.range(0) == 0 ? "default machine" : "5 x 64 stops, 20 lines");
}
BENCHMARK(BM_ExactReturn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeparableReturn(benchmark::State& state) {
    const SlotMachineData m = WithoutMultipliers(Pick(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(SeparableReturn(m));
    state.SetLabel(state.range(0) == 0 ? "default machine, no multipliers" : "5 x 64 stops, no multipliers");
}
BENCHMARK(BM_SeparableReturn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tools' walk over its first combinations, scaled to the whole odometer, against the exact return
// measured in the same run.
void BM_ToolWalkVersusExact(benchmark::State& state) {
    const SlotMachineData& m = Pick(static_cast<int>(state.range(0)));
    constexpr int kSample = 20000;
    SlotStatistics tools(m);
    std::vector<std::vector<Triple>> sample;
    ComboCounterT counter([&] {
        std::vector<int> sizes;
        for (const auto& t : tools.Triples()) sizes.push_back(static_cast<int>(t.size()));
        return sizes;
    }());
    do {
        std::vector<Triple> combo;
        for (std::size_t r = 0; r < tools.Triples().size(); ++r) combo.push_back(tools.Triples()[r][static_cast<std::size_t>(counter.Combo()[r])]);
        sample.push_back(std::move(combo));
    } while (sample.size() < kSample && counter.Next());
    double combos = 1;
    for (const auto& strip : m.reels) combos *= static_cast<double>(strip.size());

    double walkSeconds = 0, exactSeconds = 0;
    for (auto _ : state) {
        std::int64_t ls, lc, lm, ss, sc, sm, sum = 0;
        tools.CalcWin(sample[0], 0, ls, lc, lm, ss, sc, sm);  // sets up the search
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& combo : sample) {
            tools.CalcWin(combo, 0, ls, lc, lm, ss, sc, sm);
            sum += lc * lm * sm + sc;
        }
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(EnumerateReturn(m));
        const auto t2 = std::chrono::steady_clock::now();
        walkSeconds = std::chrono::duration<double>(t1 - t0).count() / static_cast<double>(sample.size()) * combos;
        exactSeconds = std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["walk_s"] = walkSeconds;
    state.counters["exact_s"] = exactSeconds;
    state.counters["ratio"] = walkSeconds / exactSeconds;
    state.SetLabel(state.range(0) == 0 ? "default machine" : "5 x 64 stops, 20 lines");
}
BENCHMARK(BM_ToolWalkVersusExact)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
