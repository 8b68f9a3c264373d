/*
 * Measures the cost of turning numbers, composite lines and dates into text and of parsing them
 * back. Each benchmark hands its result to DoNotOptimize so the work is not removed as unused. The
 * two number loops and the composite line change their input between iterations, while the date
 * and float parsing loops repeat fixed text.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/date_time.h"
#include "engine/text/format.h"

namespace {

void FloatFixedTwoDecimals(benchmark::State& state) {
    float value = 12345.675f;
    for (auto _ : state) {
        std::string text = engine::toString(value, "F2");
        benchmark::DoNotOptimize(text);
        // Near 12345 neighbouring floats are about 0.001 apart, so a step of 0.01 really does
        // change the value.
        value += 0.01f;
    }
}
BENCHMARK(FloatFixedTwoDecimals);

void DoubleGeneral(benchmark::State& state) {
    double value = 1.0 / 3;
    for (auto _ : state) {
        std::string text = engine::toString(value);
        benchmark::DoNotOptimize(text);
        value += 0.001;
    }
}
BENCHMARK(DoubleGeneral);

void CompositeLine(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        std::string text =
            engine::format("Payline #{0} {1,8:F6} coins {2:0,0}", i, 0.0123456 * i, 1234567 + i);
        benchmark::DoNotOptimize(text);
        ++i;
    }
}
BENCHMARK(CompositeLine);

void ServerTimestampToDisplayDate(benchmark::State& state) {
    for (auto _ : state) {
        auto date = engine::DateTime::parseExact("2024-03-05 14:07:00", "yyyy-MM-dd HH:mm:ss",
                                                 engine::Culture::invariant());
        std::string text = engine::format("{0:dd-MMM-yy}\n{1:hh:mm tt}", *date, *date);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(ServerTimestampToDisplayDate);

void ParseFloat(benchmark::State& state) {
    for (auto _ : state) {
        auto value = engine::parseFloat(" 250.75 ");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ParseFloat);

}  // namespace
