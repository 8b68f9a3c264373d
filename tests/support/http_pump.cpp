#include "tests/support/http_pump.h"

#include <memory>
#include <optional>

#include "engine/core/main_thread_queue.h"

namespace testsupport {

bool pumpUntil(engine::HttpClient& client, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.pump(5);
        engine::MainThreadQueue::instance().drain();
    }
    return true;
}

engine::HttpResponse fetch(engine::HttpClient& client, engine::HttpRequest request, std::chrono::milliseconds limit) {
    auto result = std::make_shared<std::optional<engine::HttpResponse>>();
    client.send(std::move(request), [result](engine::HttpResponse r) { *result = std::move(r); });
    if (!pumpUntil(client, [&] { return result->has_value(); }, limit)) {
        engine::HttpResponse timedOut;
        timedOut.error = engine::HttpError::Transfer;
        timedOut.errorText = "timed out in test";
        return timedOut;
    }
    return std::move(**result);
}

}  // namespace testsupport
