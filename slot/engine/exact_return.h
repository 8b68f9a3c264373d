#pragma once

// The machine's true return: the expected coins a spin pays per coin bet, under the live pay rule
// (line and scatter coins, times every line's and the scatter's pay multiplier), for uniform and
// independent reel stops, summed exactly over every stop combination. Jackpots and hold are left out.
//
// Three ways to the same sums:
// - SeparableReturn: when no pay or free-spin multiplier above 1 exists, a spin's pay is a sum of one
//   term per line and one for the scatter, so each line's part is a sum over its symbol tuples weighted
//   by the reels' symbol counts, and the scatter's part comes from the distribution of scatter counts
//   per reel window, convolved across reels. Cost: the symbol tuples some pay row can still match
//   (rows x symbols^free entries), independent of the strip lengths.
// - EnumerateReturn: walks the stop odometer, reel 1 first, with threads over reel 1's stops. Each
//   line's outcome depends only on its symbols, so outcomes are precomputed per symbol tuple and a
//   line's tuple code is built up reel by reel; a line whose code can no longer reach a paying tuple is
//   dropped, and a subtree where no line is left adds a precomputed scatter-only total for its scatter
//   count. Worst case O(stops^reels x lines); in practice O(live prefixes x stops of the last reel).
// - BruteForceReturn: every window through the win search (the reference; also the fallback when the
//   tuple table would be too large).
// All sums are exact integers; figures divide once.

#include <cstdint>
#include <optional>
#include <string>

#include "slot/engine/machine.h"

namespace Spinwell {

__extension__ using UInt128 = unsigned __int128;

std::string ToDecimalString(UInt128 value);

// Sums over every stop combination.
struct ReturnSums {
    UInt128 combinations = 0;
    UInt128 lineValue = 0;     // line coins x pay multiplier
    UInt128 scatterCoins = 0;  // scatter coins, no multiplier
    UInt128 scatterValue = 0;  // scatter coins x pay multiplier
    UInt128 freeSpins = 0;     // (line + scatter free spins) x free-spin multiplier
    std::optional<std::uint64_t> wins;  // pay > 0, scatter coins > 0 or a line free spin; not separable

    ReturnSums& operator+=(const ReturnSums& other);
    bool operator==(const ReturnSums&) const = default;
};

// The pay and free-spin multipliers of the machine's full and scatter tables are all at most 1.
bool HasNoCoupling(const SlotMachineData& machine);

std::optional<ReturnSums> SeparableReturn(const SlotMachineData& machine);
// threads: 0 = every core.
ReturnSums EnumerateReturn(const SlotMachineData& machine, int threads = 0);
ReturnSums BruteForceReturn(const SlotMachineData& machine, int threads = 0);

struct Rational {
    UInt128 num = 0;
    UInt128 den = 1;
    double Value() const;
    std::string ToString() const;  // "num/den", reduced
};

// What the sums mean for a bet of `lineBet` on every line of the machine.
struct ReturnFigures {
    // The statistics tool's own payout figure, in percent: line value / (combinations x lines) plus
    // scatter coins / combinations (no multiplier on the scatter, which pays per spin, not per line).
    double toolPayoutPercent = 0;
    std::optional<Rational> rtp;                 // coins paid per coin bet; none without lines
    Rational freeSpinsPerSpin;                   // expected free spins one spin wins
    std::optional<Rational> rtpWithFreeSpins;    // free spins played out; none when they never end
};

ReturnFigures FiguresOf(const ReturnSums& sums, const SlotMachineData& machine, int lineBet = 1);

}  // namespace Spinwell
