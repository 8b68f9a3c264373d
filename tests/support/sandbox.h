#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"

namespace engine {
class HttpClient;
class VirtualClock;
}  // namespace engine

namespace testsupport {

struct SandboxOptions {
    std::string cert = "server";    // "rogue": a certificate signed by a CA the app does not trust
    std::string host = "127.0.0.1"; // address it listens on (and the host of its addresses)
    std::string token;              // static API token it expects; empty: a fresh random one
    std::string dataFile;           // JSON seed (testing/sandbox/README.md)
    bool http2 = false;             // offer HTTP/2 as well
    std::vector<std::string> extraArgs;
};

// The local sandbox backend (testing/sandbox/server.js) on a free loopback port, for one test.
// The process is stopped when the object goes, also when the test fails; it also exits by itself
// when the test process dies (it watches its standard input).
// Control calls throw std::runtime_error when the sandbox refuses them.
class Sandbox {
public:
    explicit Sandbox(SandboxOptions options = {});
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    int port() const { return port_; }
    // "https://127.0.0.1:PORT", no trailing slash (the socket base address has this form).
    std::string origin() const;
    // origin() + "/": the backend base address that request paths are joined to.
    std::string baseUrl() const;
    // origin() + path, e.g. url("/api/User/login").
    std::string url(std::string_view path) const;
    // The static API token the sandbox expects in the Token header.
    const std::string& token() const { return options_.token; }
    // The CA certificate that signed this sandbox's server certificate.
    std::string caFile() const;
    // The test CA (testing/certs/ca.pem): what the app's CA file setting names in tests.
    static std::string testCaFile();

    // Any control call: method, path under /__sandbox/ ("requests"), JSON body; returns the JSON answer.
    nlohmann::json control(std::string_view method, std::string_view path, const nlohmann::json& body = nullptr) const;
    // The next request to path (any method, or the one given) gets this answer (see the README for its keys).
    void script(std::string_view path, const nlohmann::json& answer, std::string_view method = {}) const;
    // Queues several answers for path, served in order.
    void scriptAnswers(std::string_view path, const nlohmann::json& answers, std::string_view method = {}) const;
    // The recorded requests, oldest first; only those to path when one is given.
    nlohmann::json requests(std::string_view path = {}) const;
    // The newest request to path; throws when there is none.
    nlohmann::json lastRequest(std::string_view path) const;
    void clearRequests() const;
    // Back to the seed: users, balances, rounds, scripts and the request log.
    void reset() const;
    // Adds a user (keys as in the sandbox's user record) and signs it in; returns the user with its token.
    nlohmann::json seedUser(const nlohmann::json& fields) const;
    // The sandbox's view of one user (balances, token, rows).
    nlohmann::json user(std::string_view id) const;

    // Held answers. The next request to path gets `answer` (as script() would) but waits in the
    // sandbox at `gate` until release(gate): "nothing yet" is certain while it is held, and the test
    // picks the order answers go out in. Scripting a held answer closes its gate anew.
    void hold(std::string_view gate, std::string_view path, nlohmann::json answer = nlohmann::json::object(),
              std::string_view method = {}) const;
    // Lets the requests held at `gate` be answered (and later ones through at once).
    void release(std::string_view gate) const;
    // The gate's state: {name, released, held, requests: [{seq, path, held, answered, answerSeq}]}.
    nlohmann::json gate(std::string_view gate) const;
    // Runs the engine (frames of the virtual clock, or pumps of the client) until a request has
    // arrived at `gate`, or until every request that arrived there has been answered; returns the
    // gate's newest request record. The real-time bound only stops a stuck test: it throws.
    nlohmann::json waitUntilArrived(std::string_view gate, engine::VirtualClock& clock) const;
    nlohmann::json waitUntilArrived(std::string_view gate, engine::HttpClient& client) const;
    nlohmann::json waitUntilAnswered(std::string_view gate, engine::VirtualClock& clock) const;
    nlohmann::json waitUntilAnswered(std::string_view gate, engine::HttpClient& client) const;

    // The fields of a recorded request, in wire order.
    static std::vector<std::pair<std::string, std::string>> fields(const nlohmann::json& record);
    // A header of a recorded request (any case), or "" when it is absent.
    static std::string header(const nlohmann::json& record, std::string_view name);

private:
    struct Control;
    // pumpUntil(condition, bound): runs the engine until condition holds; false when the bound passed.
    using Pump = std::function<bool(const std::function<bool()>&, std::chrono::milliseconds)>;
    nlohmann::json waitAtGate(std::string_view gate, bool answered, const Pump& pumpUntil) const;
    SandboxOptions options_;
    std::string controlSecret_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
    std::unique_ptr<Control> control_;
};

// A random text of lowercase hexadecimal digits (tokens and secrets for tests).
std::string randomHex(std::size_t length);

}  // namespace testsupport
