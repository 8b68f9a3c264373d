/*
 * Measures the device store: saves with and without changes, and single reads and writes. Each
 * benchmark declares a ScratchFolder before its DeviceStore, and that order matters: locals are
 * destroyed in reverse, so the store is gone before its folder is removed. Keys written before the
 * loop are preparation and stay out of the time.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/store/device_store.h"

namespace {

using engine::DeviceStore;

// A scratch folder for one benchmark's store, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillnet-bench-XXXXXX").string();
        // mkdtemp() replaces the six X's in the buffer it is given, so `pattern` must be writable
        // and holds the real folder name afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        // With an error code remove_all() reports a failed removal without throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One durable save of 100 changed keys (the size of a profile load's batch, with room to spare).
void BM_Save100ChangedKeys(benchmark::State& state) {
    ScratchFolder folder;
    DeviceStore store(folder.path() / DeviceStore::kFileName);
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.push_back("key_" + std::to_string(i));
    long round = 0;
    for (auto _ : state) {
        ++round;
        // The round number makes each value differ from the one before, so all 100 keys are
        // changed at each save.
        for (const auto& key : keys) store.setString(key, "value " + std::to_string(round) + " of " + key);
        if (!store.save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Save100ChangedKeys)->Unit(benchmark::kMillisecond);

// A save with nothing changed must cost next to nothing (the slot writes the same wallet often).
void BM_SaveUnchanged(benchmark::State& state) {
    ScratchFolder folder;
    DeviceStore store(folder.path() / DeviceStore::kFileName);
    store.setString("wallet", "250");
    // Saved once outside the loop, so the first measured save already finds nothing changed.
    store.save();
    for (auto _ : state) {
        store.setString("wallet", "250");
        benchmark::DoNotOptimize(store.save());
    }
}
BENCHMARK(BM_SaveUnchanged);

void BM_GetString(benchmark::State& state) {
    ScratchFolder folder;
    DeviceStore store(folder.path() / DeviceStore::kFileName);
    // Forty keys give the lookup of "key_17" some neighbours to search among.
    for (int i = 0; i < 40; ++i) store.setString("key_" + std::to_string(i), "a typical value of a key");
    for (auto _ : state) benchmark::DoNotOptimize(store.getString("key_17"));
}
BENCHMARK(BM_GetString);

void BM_GetInt(benchmark::State& state) {
    ScratchFolder folder;
    DeviceStore store(folder.path() / DeviceStore::kFileName);
    store.setInt("zq_slot_level", 12);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("zq_slot_level"));
}
BENCHMARK(BM_GetInt);

void BM_SetStringChanging(benchmark::State& state) {
    ScratchFolder folder;
    DeviceStore store(folder.path() / DeviceStore::kFileName);
    const std::string values[2] = {"1200", "1250"};
    int i = 0;
    // The lowest bit of `i` alternates between 0 and 1, so each call replaces the value with a
    // different one. Nothing is saved here, so only the write in memory is asked for.
    for (auto _ : state) store.setString("wallet", values[i++ & 1]);
}
BENCHMARK(BM_SetStringChanging);

void BM_SetIntSame(benchmark::State& state) {
    ScratchFolder folder;
    DeviceStore store(folder.path() / DeviceStore::kFileName);
    // Only the first call can bring a new value; the later ones repeat 500.
    for (auto _ : state) store.setInt("zq_slot_coins", 500);
}
BENCHMARK(BM_SetIntSame);

}  // namespace
