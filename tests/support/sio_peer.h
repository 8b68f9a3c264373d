#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"

namespace testsupport {

struct SioPeerOptions {
    // Relaxed enough that a loaded test machine never looks dead; heartbeat tests set their own.
    int pingIntervalMs = 2000;
    int pingTimeoutMs = 2000;
    std::size_t maxPayload = 1'000'000;
    bool rogueCertificate = false;  // serve a certificate from a CA the client does not trust
    std::string host = "127.0.0.1";  // a loopback address to listen on
};

// The Node Socket.IO test peer (testing/sio-peer/peer.js), driven over its standard input.
class SioPeer {
public:
    explicit SioPeer(SioPeerOptions options = {});

    int port() const { return port_; }
    std::string url() const { return "https://" + host_ + ":" + std::to_string(port_); }

    // Sends one command and returns its reply; throws when the peer fails or does not answer.
    nlohmann::json command(nlohmann::json cmd, std::chrono::milliseconds timeout = std::chrono::seconds(15));

    void emit(const std::string& nsp, const std::string& event, nlohmann::json args);
    // count events with args [i] (and an emit stamp), chunk per turn of the peer's loop (0: one burst),
    // turns intervalMs apart (0: back to back).
    void emitMany(const std::string& nsp, const std::string& event, int count, int chunk = 0, bool stamp = false,
                  int intervalMs = 0);
    nlohmann::json received();                                     // the client's emits, in order
    nlohmann::json waitReceived(std::size_t count, int timeoutMs = 5000);
    bool waitEngineClients(int count, int timeoutMs = 5000);
    nlohmann::json clients();

private:
    std::unique_ptr<ChildProcess> child_;
    std::string host_;
    int port_ = 0;
    int nextId_ = 1;
};

// The test CA the peer's certificate is signed by.
std::string testCaFile();

// Drains the main-thread queue until done() holds or the timeout passes. The client's timers are
// network timers on real time; this is the frame loop of a test.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Drains for a while (to see that nothing more arrives).
void pumpFor(std::chrono::milliseconds duration);

}  // namespace testsupport
