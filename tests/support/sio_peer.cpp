/*
 * Runs a Node Socket.IO peer as a child process and drives it with JSON lines. The constructor
 * makes sure the certificates exist, starts the peer and reads its port from a ready line; after
 * that each operation is a command() that writes one line and reads until the answer with its id
 * appears. The pump functions at the end are separate: they drain the main-thread queue so that
 * work posted there runs while a test waits.
 */
#include "tests/support/sio_peer.h"

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/core/main_thread_queue.h"

namespace testsupport {

namespace {

void ensureCertificates() {
    const std::filesystem::path dir = std::filesystem::path(QUILLNET_SOURCE_DIR) / "testing" / "certs";
    if (std::filesystem::exists(dir / "server.pem") && std::filesystem::exists(dir / "rogue-server.pem")) return;
    ChildProcess make({std::string(QUILLNET_SOURCE_DIR) + "/testing/tls/make-certs.sh"});
    make.closeInput();
    // An empty result, meaning the script did not finish within 60 seconds, also compares unequal
    // to 0 and so throws as well.
    if (make.wait(std::chrono::seconds(60)) != 0) throw std::runtime_error("testing/tls/make-certs.sh failed");
}

}  // namespace

std::string testCaFile() { return std::string(QUILLNET_SOURCE_DIR) + "/testing/certs/ca.pem"; }

SioPeer::SioPeer(SioPeerOptions options) : host_(options.host) {
    ensureCertificates();
    child_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "node", std::string(QUILLNET_SOURCE_DIR) + "/testing/sio-peer/peer.js",
        "--ping-interval", std::to_string(options.pingIntervalMs),
        "--ping-timeout", std::to_string(options.pingTimeoutMs),
        "--max-payload", std::to_string(options.maxPayload),
        "--cert", options.rogueCertificate ? "rogue" : "server",
        "--host", options.host});
    const auto line = child_->readLine(std::chrono::seconds(20));
    // child_ is already a complete member here, so throwing destroys it and ends the process.
    if (!line) throw std::runtime_error("the Socket.IO test peer did not start");
    const auto ready = nlohmann::json::parse(*line, nullptr, false);
    // Parsing without exceptions yields a discarded value for text that is not JSON, so the error
    // can quote the line.
    if (ready.is_discarded() || !ready.value("ready", false)) throw std::runtime_error("unexpected peer line: " + *line);
    port_ = ready["port"].get<int>();
}

nlohmann::json SioPeer::command(nlohmann::json cmd, std::chrono::milliseconds timeout) {
    const int id = nextId_++;
    cmd["id"] = id;
    if (!child_->writeLine(cmd.dump())) throw std::runtime_error("the test peer is gone");
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The floor of 1 ms keeps a negative remainder from reaching readLine and still gives the
        // pipe one short look.
        const auto line = child_->readLine(std::max(left, std::chrono::milliseconds(1)));
        if (!line) throw std::runtime_error("no answer from the test peer to " + cmd.dump());
        auto reply = nlohmann::json::parse(*line, nullptr, false);
        // Skips output that is not an answer, and late answers: if command 4 timed out, its reply
        // may arrive while command 5 waits, and 4 is not 5.
        if (reply.is_discarded() || !reply.contains("id") || reply["id"] != id) continue;
        if (!reply.value("ok", false))
            throw std::runtime_error("test peer command failed: " + reply.value("error", std::string("?")));
        return reply;
    }
}

void SioPeer::emit(const std::string& nsp, const std::string& event, nlohmann::json args) {
    command({{"cmd", "emit"}, {"nsp", nsp}, {"event", event}, {"args", std::move(args)}});
}

void SioPeer::emitMany(const std::string& nsp, const std::string& event, int count, int chunk, bool stamp,
                       int intervalMs) {
    // A long run gets 120 seconds here in place of command()'s default limit.
    command({{"cmd", "emitMany"},
             {"nsp", nsp},
             {"event", event},
             {"count", count},
             {"chunk", chunk},
             {"stamp", stamp},
             {"intervalMs", intervalMs}},
            std::chrono::seconds(120));
}

nlohmann::json SioPeer::received() { return command({{"cmd", "received"}})["received"]; }

nlohmann::json SioPeer::waitReceived(std::size_t count, int timeoutMs) {
    // The peer gets timeoutMs as its own limit and command() waits ten seconds longer: 5000 gives
    // 15000, so an answer sent right at the peer's limit is still read.
    return command({{"cmd", "waitReceived"}, {"count", count}, {"timeoutMs", timeoutMs}},
                   std::chrono::milliseconds(timeoutMs + 10000))["received"];
}

bool SioPeer::waitEngineClients(int count, int timeoutMs) {
    return command({{"cmd", "waitClients"}, {"engine", count}, {"timeoutMs", timeoutMs}},
                   std::chrono::milliseconds(timeoutMs + 10000))["ok"]
        .get<bool>();
}

nlohmann::json SioPeer::clients() { return command({{"cmd", "clients"}}); }

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto& queue = engine::MainThreadQueue::instance();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Draining comes before the test, so even a zero timeout runs the queued work once and
        // lets done() see its effect.
        queue.drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void pumpFor(std::chrono::milliseconds duration) {
    // The condition never holds, so the queue is drained until the whole duration has passed.
    pumpUntil([] { return false; }, duration);
}

}  // namespace testsupport
