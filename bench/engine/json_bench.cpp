// Time to read one large reply into its record: the profile reply with its user row, KYC, bank row,
// settings, avatars and banners (about 150 values).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "engine/json/record.h"
#include "foundation/records/profile_records.h"

namespace {

template <class R>
void appendRow(std::string& out, int seed) {
    constexpr auto& names = engine::json::detail::RecordInfo<R>::names;
    out += '{';
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ',';
        out += '"';
        out += names[i];
        out += "\":";
        // A mix of the shapes the backend sends: quoted text, bare numbers, nulls, dates.
        switch ((i + static_cast<std::size_t>(seed)) % 4) {
            case 0: out += "\"" + std::to_string(1000 + i) + "\""; break;
            case 1: out += std::to_string(i) + ".50"; break;
            case 2: out += "\"2024-03-0" + std::to_string(1 + i % 9) + " 12:34:56\""; break;
            default: out += "null"; break;
        }
    }
    out += '}';
}

std::string profileReply() {
    using namespace Quillnet;
    std::string out = R"({"message":"Success","user_data":[)";
    appendRow<UserDatum>(out, 0);
    out += R"(],"user_kyc":[)";
    appendRow<UserKyc>(out, 1);
    out += R"(],"user_bank_details":[)";
    appendRow<UserBankDetail>(out, 2);
    out += R"(],"avatar":[)";
    for (int i = 0; i < 12; ++i) out += (i ? ",\"" : "\"") + std::string("avatar_") + std::to_string(i) + ".png\"";
    out += R"(],"setting":)";
    appendRow<settings>(out, 3);
    out += R"(,"notification_image":"welcome.png","app_banner":[)";
    for (int i = 0; i < 5; ++i) {
        if (i) out += ',';
        appendRow<AppBanner>(out, i);
    }
    out += R"(],"code":200})";
    return out;
}

void BM_ReadProfileReply(benchmark::State& state) {
    const std::string body = profileReply();
    for (auto _ : state) {
        auto read = engine::json::readRecord<Quillnet::newLogInOutputs>(body);
        benchmark::DoNotOptimize(read);
        if (!read || read->code != 200) state.SkipWithError("profile reply did not read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ReadProfileReply);

// A hostile login reply under the download cap: 10 MB of a list of numbers where user rows belong.
// The read keeps no record per bad element and logs one warning line; peak_rss_growth_mb shows what
// the parsed tree costs.
void BM_ReadHostileLoginReply(benchmark::State& state) {
    std::string body = R"({"code":200,"user_data":[1)";
    while (body.size() < 10u * 1024u * 1024u) body += ",1";
    body += "]}";
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        auto read = engine::json::readRecord<Quillnet::newLogInOutputs>(body);
        benchmark::DoNotOptimize(read);
        if (!read || !read->user_data || !read->user_data->empty()) state.SkipWithError("hostile reply misread");
    }
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    state.counters["body_mb"] = static_cast<double>(body.size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_mb"] = static_cast<double>(after.ru_maxrss - before.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ReadHostileLoginReply)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteJsonBody(benchmark::State& state) {
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"user_id", "12345"}, {"token", "0123456789abcdef0123456789abcdef"}, {"game_id", "98765"},
        {"bet", "0"}, {"amount", "100"}};
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::writeStringObject(fields));
}
BENCHMARK(BM_WriteJsonBody);

}  // namespace
