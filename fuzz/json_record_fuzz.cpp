// Fuzzes the reply-record reader: any input must either read or fail cleanly, and whatever reads
// must write out as JSON that reads back to the same record.
//
// Build and run (clang only):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
//       -DQUILLNET_BUILD_TESTS=OFF -DQUILLNET_BUILD_BENCH=OFF
//   cmake --build build/fuzz --target json_record_fuzz
//   mkdir -p build/fuzz/corpus && build/fuzz/fuzz/json_record_fuzz build/fuzz/corpus -max_total_time=60
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/record.h"

namespace fuzzrecords {

struct Row {
    std::string id, banner;
    int coin = 0;
    bool operator==(const Row&) const = default;
};
ENGINE_JSON_RECORD(Row, id, banner, coin)

struct Inner {
    std::string dollar;
    double rate = 0;
    std::vector<int> levels;
    bool operator==(const Inner&) const = default;
};
ENGINE_JSON_RECORD(Inner, dollar, rate, levels)

struct Reply {
    std::string message;
    int code = 0;
    std::int64_t big = 0;
    std::uint16_t small = 0;
    bool flag = false;
    engine::json::List<Row> rows;
    engine::json::List<std::string> avatar;
    Inner setting;
    std::optional<Inner> extra;
    std::vector<std::vector<std::string>> grid;
    bool operator==(const Reply&) const = default;
};
ENGINE_JSON_RECORD(Reply, message, code, big, small, flag, rows, avatar, setting, extra, grid)

}  // namespace fuzzrecords

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setSink([](const engine::LogLine&) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = engine::json::readRecord<fuzzrecords::Reply>(text);
    if (!read) {
        if (read.error.empty()) std::abort();
        return 0;
    }
    const std::string written = engine::json::writeRecord(*read);
    const auto again = engine::json::readRecord<fuzzrecords::Reply>(written);
    if (!again || !(*again == *read)) std::abort();
    return 0;
}
