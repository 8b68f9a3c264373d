// The server emits 100,000 small events to one client: receive throughput and the delay from the
// server's emit to the handler on the main thread, for our client and, in the same run and on
// the same workload, for the reference Node client (a separate process, its event loop being its
// main thread). The main thread here drains the queue in a tight loop: the figure is the client's
// own cost, not a frame rate's.
//
// Counters: cpp_* and node_* (events/s, delay median and p99 in microseconds), and the ratios.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/sio/socket_io.h"
#include "tests/support/child_process.h"
#include "tests/support/sio_peer.h"

namespace {

constexpr int kEvents = 100'000;

// The result of one run of 100,000 events, for either client. Delays are in microseconds;
// `seconds` is the length of the run from which the rate is worked out.
struct Figures {
    double eventsPerSecond = 0;
    double medianUs = 0;
    double p99Us = 0;
    double seconds = 0;
};

// Compared with the stamps the server puts into its events, so both sides must read the same
// monotonic clock.
std::int64_t monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sorts the caller's vector in place. It must not be empty, or size() - 1 would wrap around;
// runOurs() makes sure of that by checking the count first.
Figures summarize(std::vector<double>& delaysUs, double seconds) {
    std::sort(delaysUs.begin(), delaysUs.end());
    auto at = [&](double q) {
        // Picks by rank without interpolation: of 100,000 sorted delays the median is index 50,000
        // and p99 is index 99,000. The min() keeps a `q` of 1 inside the vector.
        return delaysUs[std::min(delaysUs.size() - 1, static_cast<std::size_t>(q * static_cast<double>(delaysUs.size())))];
    };
    return Figures{static_cast<double>(delaysUs.size()) / seconds, at(0.5), at(0.99), seconds};
}

Figures runOurs(testsupport::SioPeer& peer, engine::SioSocket& socket, int chunk) {
    std::vector<double> delays;
    // Reserved up front so that no reallocation falls into the measured delays.
    delays.reserve(kEvents);
    std::int64_t firstStamp = 0;
    std::int64_t lastSeen = 0;
    // The handler runs inside drain() on this thread, so the locals it captures by reference need
    // no lock.
    auto sub = socket.on("tick", [&](const engine::SioArgs& args) {
        const std::int64_t now = monotonicNs();
        std::int64_t stamp = 0;
        // The second argument carries the emit time in nanoseconds as text; dividing the
        // difference by 1000 gives microseconds.
        const std::string& text = args.at(1);
        std::from_chars(text.data(), text.data() + text.size(), stamp);
        // The run is measured from the first emit, so starting the driver thread does not count.
        if (delays.empty()) firstStamp = stamp;
        lastSeen = now;
        delays.push_back(static_cast<double>(now - stamp) / 1000.0);
    });
    // Emitting gets a thread of its own because this one has to drain the queue meanwhile.
    // runReference() can call emitMany() directly, as its receiver is another process.
    std::thread driver([&] { peer.emitMany("/ander_bahar", "tick", kEvents, chunk, true); });
    auto& queue = engine::MainThreadQueue::instance();
    // A lost event would keep the count short for good; the deadline turns that into an error
    // instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (delays.size() < static_cast<std::size_t>(kEvents) && std::chrono::steady_clock::now() < deadline) {
        if (queue.drain() == 0) std::this_thread::yield();
    }
    // Joined before the check below, because throwing with a joinable thread would terminate the
    // program.
    driver.join();
    if (delays.size() != static_cast<std::size_t>(kEvents)) throw std::runtime_error("events were lost");
    // A span of 250,000,000 ns is 0.25 s, which makes 400,000 events a second.
    return summarize(delays, static_cast<double>(lastSeen - firstStamp) / 1e9);
}

Figures runReference(testsupport::SioPeer& peer, int chunk) {
    // The reference client uses a namespace of its own, so its events do not reach our socket,
    // which stays connected throughout.
    testsupport::ChildProcess client({"node", std::string(QUILLNET_SOURCE_DIR) + "/testing/sio-peer/bench-client.js",
                                      peer.url(), "/other", std::to_string(kEvents), testsupport::testCaFile()});
    // The server may emit only once the client reports ready, or the first events could go out
    // before it listens.
    const auto ready = client.readLine(std::chrono::seconds(20));
    if (!ready || ready->find("ready") == std::string::npos) throw std::runtime_error("the Node client did not connect");
    peer.emitMany("/other", "tick", kEvents, chunk, true);
    const auto line = client.readLine(std::chrono::minutes(2));
    if (!line) throw std::runtime_error("the Node client did not finish");
    const auto result = nlohmann::json::parse(*line);
    return Figures{kEvents / result["seconds"].get<double>(), result["medianUs"].get<double>(),
                   result["p99Us"].get<double>(), result["seconds"].get<double>()};
}

// Argument: events per turn of the server's event loop (0: all 100,000 in one burst).
void BM_SioReceive100k(benchmark::State& state) {
    const int chunk = static_cast<int>(state.range(0));
    testsupport::SioPeerOptions options;
    options.pingIntervalMs = 25000;
    options.pingTimeoutMs = 20000;
    testsupport::SioPeer peer(options);
    engine::SioOptions clientOptions;
    clientOptions.caFile = testsupport::testCaFile();
    engine::SioManager manager(peer.url(), clientOptions);
    auto& socket = manager.socket("/ander_bahar");
    manager.open();
    auto& queue = engine::MainThreadQueue::instance();
    // Connecting is finished before the measurement starts. The queue is drained while waiting so
    // that work handed to the main thread gets done.
    while (!socket.connected()) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::vector<Figures> ours;
    std::vector<Figures> reference;
    for (auto _ : state) {
        // Both clients run in each iteration, one after the other, so that changes in the
        // machine's load touch both alike.
        ours.push_back(runOurs(peer, socket, chunk));
        reference.push_back(runReference(peer, chunk));
        // Only our client's span counts as the iteration's time; the reference run shows up in the
        // counters alone.
        state.SetIterationTime(ours.back().seconds);
    }
    // Takes the runs by value, so sorting leaves the caller's order alone. Each figure gets its
    // own median, so the rate and the p99 may come from different runs; of five runs it is the
    // third.
    auto median = [](std::vector<Figures> runs, double Figures::*field) {
        std::sort(runs.begin(), runs.end(), [&](const Figures& a, const Figures& b) { return a.*field < b.*field; });
        return runs[runs.size() / 2].*field;
    };
    const double cppRate = median(ours, &Figures::eventsPerSecond);
    const double nodeRate = median(reference, &Figures::eventsPerSecond);
    const double cppMedian = median(ours, &Figures::medianUs);
    const double nodeMedian = median(reference, &Figures::medianUs);
    const double cppP99 = median(ours, &Figures::p99Us);
    const double nodeP99 = median(reference, &Figures::p99Us);
    state.counters["cpp_events_per_s"] = cppRate;
    state.counters["node_events_per_s"] = nodeRate;
    // Above 1 our client is faster. The delay ratios below read the other way: under 1 our client
    // is quicker.
    state.counters["throughput_ratio"] = cppRate / nodeRate;
    state.counters["cpp_delay_median_us"] = cppMedian;
    state.counters["node_delay_median_us"] = nodeMedian;
    state.counters["cpp_delay_p99_us"] = cppP99;
    state.counters["node_delay_p99_us"] = nodeP99;
    state.counters["delay_median_ratio"] = cppMedian / nodeMedian;
    state.counters["delay_p99_ratio"] = cppP99 / nodeP99;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
}

BENCHMARK(BM_SioReceive100k)->Arg(0)->Arg(100)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
