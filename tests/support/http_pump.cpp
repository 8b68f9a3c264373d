/*
 * Lets a test wait for network results on its own thread by turning the client and the main-thread
 * queue by hand. fetch builds on pumpUntil, which alternates the two until its condition holds or
 * time runs out.
 */
#include "tests/support/http_pump.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "engine/core/main_thread_queue.h"
#include "engine/core/task.h"

namespace testsupport {

bool pumpUntil(engine::HttpClient& client, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds returns true without any
    // pumping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.pump(5);
        engine::MainThreadQueue::instance().drain();
    }
    return true;
}

engine::HttpResponse fetch(engine::HttpClient& client, engine::HttpRequest request, std::chrono::milliseconds limit) {
    // The callback shares ownership of the slot, so a reply that comes after the timeout still
    // writes to live memory.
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

bool repliesHandled() {
    return engine::HttpClient::shared().inFlight() == 0 && engine::MainThreadQueue::instance().pending() == 0 &&
           engine::detachedTaskCount() == 0;
}

int closedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which makes bind pick a free one; getsockname then reads it back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace testsupport
