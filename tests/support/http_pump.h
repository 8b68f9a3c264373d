#pragma once

#include <chrono>
#include <functional>

#include "engine/net/http/http_client.h"

namespace testsupport {

// Pumps the client and drains the main-thread queue, as frames would, until done() holds or the
// real-time limit passes (network time, not game time). Returns done().
bool pumpUntil(engine::HttpClient& client, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// Sends one request and waits for its completion; a response with errorText "timed out in test"
// when none came within the limit.
engine::HttpResponse fetch(engine::HttpClient& client, engine::HttpRequest request,
                           std::chrono::milliseconds limit = std::chrono::seconds(30));

// No request of the shared client is in flight, nothing waits in the main-thread queue and no
// detached task runs: every reply has landed and been handled.
bool repliesHandled();

// A loopback port with nothing listening on it (connections to it are refused).
int closedLoopbackPort();

}  // namespace testsupport
