/*
 * Starts a Node backend as a child process and steers it over an HTTPS control channel. The
 * constructor waits for the line that names the port, and only then builds the control client for
 * it. Scripting, request log, user and gate calls all go through control(), which turns any
 * failure into an exception. The gate waits combine such calls with a pump supplied by the caller,
 * so the engine keeps running on the test's thread while the test waits for a request.
 */
#include "tests/support/sandbox.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#error "the sandbox fixture needs cpp-httplib with OpenSSL (link PkgConfig::HTTPLIB)"
#endif
#include <httplib.h>

#include <chrono>
#include <random>
#include <stdexcept>

#include "engine/core/virtual_clock.h"
#include "engine/net/http/http_client.h"
#include "tests/support/http_pump.h"

namespace testsupport {
namespace {

constexpr std::string_view kSourceDir = QUILLNET_SOURCE_DIR;

// Only a stuck test reaches it: every wait ends on an event.
constexpr std::chrono::milliseconds kGateBound = std::chrono::seconds(30);

std::string certsDir() { return std::string(kSourceDir) + "/testing/certs"; }

}  // namespace

std::string randomHex(std::size_t length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string out;
    out.reserve(length);
    // Each digit uses the low four bits of one draw, so 32 digits carry 128 bits.
    for (std::size_t i = 0; i < length; ++i) out += kHex[device() % 16];
    return out;
}

struct Sandbox::Control {
    httplib::SSLClient client;
    std::string secret;
    Control(const std::string& host, int port, const std::string& ca, std::string s)
        : client(host, port), secret(std::move(s)) {
        client.set_ca_cert_path(ca.c_str());
        // The control client checks the server against caFile(), so it accepts a "rogue" sandbox
        // too, while a client that trusts only testCaFile() does not.
        client.enable_server_certificate_verification(true);
        client.set_connection_timeout(10, 0);
        client.set_read_timeout(30, 0);
    }
};

Sandbox::Sandbox(SandboxOptions options) : options_(std::move(options)), controlSecret_(randomHex(32)) {
    // The generated token is stored back in options_, so token() returns the same value the
    // process gets on its command line.
    if (options_.token.empty()) options_.token = randomHex(128);

    // Absolute paths: the sandbox finds its certificates and packages relative to itself.
    const std::string script = std::string(kSourceDir) + "/testing/sandbox/server.js";
    // Port 0 leaves the choice of a free port to the system, so sandboxes can run side by side;
    // the real number comes back in the first output line.
    std::vector<std::string> args = {"node", script, "--port", "0", "--host", options_.host, "--token",
                                     options_.token, "--cert", options_.cert, "--control-secret", controlSecret_,
                                     "--exit-with-stdin"};
    if (!options_.dataFile.empty()) {
        args.push_back("--data");
        args.push_back(options_.dataFile);
    }
    if (options_.http2) args.push_back("--http2");
    for (const auto& a : options_.extraArgs) args.push_back(a);

    process_ = std::make_unique<ChildProcess>(std::move(args));
    const auto line = process_->readLine(std::chrono::seconds(30));
    // rfind with position 0 tests only the start of the line. An empty result covers both the
    // 30-second timeout and a process that ended early, such as one whose script failed.
    if (!line || line->rfind("listening ", 0) != 0) {
        process_.reset();
        throw std::runtime_error("sandbox: did not start (no \"listening <port>\" line)");
    }
    // The prefix "listening " is 10 characters long, so "listening 40123" leaves "40123".
    port_ = std::stoi(line->substr(10));
    control_ = std::make_unique<Control>(options_.host, port_, caFile(), controlSecret_);
}

Sandbox::~Sandbox() {
    // The control client goes first, so its connection is closed before the process is told to
    // end.
    control_.reset();
    process_.reset();  // closes its input: the sandbox exits, or is killed after a grace time
}

std::string Sandbox::origin() const { return "https://" + options_.host + ":" + std::to_string(port_); }

std::string Sandbox::baseUrl() const { return origin() + "/"; }

std::string Sandbox::url(std::string_view path) const { return origin() + std::string(path); }

std::string Sandbox::caFile() const {
    // Must name the CA that matches options_.cert, since the constructor hands this file to the
    // control client.
    return certsDir() + (options_.cert == "rogue" ? "/rogue-ca.pem" : "/ca.pem");
}

std::string Sandbox::testCaFile() { return certsDir() + "/ca.pem"; }

nlohmann::json Sandbox::control(std::string_view method, std::string_view path, const nlohmann::json& body) const {
    if (!control_) throw std::runtime_error("sandbox: not running");
    const std::string target = "/__sandbox/" + std::string(path);
    const httplib::Headers headers = {{"X-Sandbox-Secret", control_->secret}};
    // A null body, the default, is sent as empty text and not as the JSON word null.
    const std::string text = body.is_null() ? std::string() : body.dump();
    auto call = [&]() -> httplib::Result {
        if (method == "GET") return control_->client.Get(target.c_str(), headers);
        if (method == "POST") return control_->client.Post(target.c_str(), headers, text, "application/json");
        if (method == "DELETE") return control_->client.Delete(target.c_str(), headers, text, "application/json");
        throw std::runtime_error("sandbox: unknown control method");
    };
    httplib::Result res = call();
    // No result means the exchange itself failed, as on a refused connection or a timeout; a
    // status other than 200 means the sandbox answered but refused, and its body then goes into
    // the message.
    if (!res) throw std::runtime_error("sandbox: control call " + target + " failed: " + httplib::to_string(res.error()));
    if (res->status != 200) {
        throw std::runtime_error("sandbox: control call " + target + " answered " + std::to_string(res->status) +
                                 ": " + res->body);
    }
    return nlohmann::json::parse(res->body);
}

void Sandbox::script(std::string_view path, const nlohmann::json& answer, std::string_view method) const {
    // The explicit array() wraps the single answer as a one-element list, whatever its own JSON
    // type is.
    scriptAnswers(path, nlohmann::json::array({answer}), method);
}

void Sandbox::scriptAnswers(std::string_view path, const nlohmann::json& answers, std::string_view method) const {
    nlohmann::json body = {{"path", std::string(path)}, {"answers", answers}};
    // The key is left out when no method is given, which makes the answer fit a request of any
    // method.
    if (!method.empty()) body["method"] = std::string(method);
    control("POST", "script", body);
}

nlohmann::json Sandbox::requests(std::string_view path) const {
    if (path.empty()) return control("GET", "requests");
    // The path is encoded because characters such as "&" or "?" in it would otherwise change the
    // query of the control call.
    return control("GET", "requests?path=" + httplib::detail::encode_query_param(std::string(path)));
}

nlohmann::json Sandbox::lastRequest(std::string_view path) const {
    nlohmann::json all = requests(path);
    if (all.empty()) throw std::runtime_error("sandbox: no request to " + std::string(path));
    return all.back();
}

void Sandbox::clearRequests() const { control("DELETE", "requests"); }

void Sandbox::reset() const { control("POST", "reset"); }

nlohmann::json Sandbox::seedUser(const nlohmann::json& fields) const { return control("POST", "users", fields); }

nlohmann::json Sandbox::user(std::string_view id) const {
    return control("GET", "user?id=" + httplib::detail::encode_query_param(std::string(id)));
}

void Sandbox::hold(std::string_view gate, std::string_view path, nlohmann::json answer, std::string_view method) const {
    // An explicit null is treated like the default empty object, so the "hold" key can be added.
    // The answer is a by-value copy, so the caller's JSON stays unchanged.
    if (answer.is_null()) answer = nlohmann::json::object();
    answer["hold"] = std::string(gate);
    script(path, answer, method);
}

void Sandbox::release(std::string_view gate) const { control("POST", "release", {{"gate", std::string(gate)}}); }

nlohmann::json Sandbox::gate(std::string_view gate) const {
    return control("GET", "gates?name=" + httplib::detail::encode_query_param(std::string(gate)));
}

// Shared by the four public waits, which differ in the pump they pass and in whether arrival is
// enough. The pump calls the condition again and again, and each call asks the sandbox for the
// gate's current state.
nlohmann::json Sandbox::waitAtGate(std::string_view name, bool answered, const Pump& pumpUntil) const {
    nlohmann::json state;
    const auto reached = [&] {
        state = gate(name);
        const auto& requests = state.at("requests");
        // Without this test an empty list would pass the loop below, and a gate nobody reached
        // would count as answered.
        if (requests.empty()) return false;
        if (!answered) return true;
        for (const auto& r : requests)
            if (r.at("answered").is_null()) return false;
        return true;
    };
    if (!pumpUntil(reached, kGateBound)) {
        throw std::runtime_error("sandbox: gate " + std::string(name) + ": no request " +
                                 (answered ? "answered" : "arrived") + " within the test's bound: " + state.dump());
    }
    // state still holds what the last successful check saw. The gate lists only a short entry per
    // request, so the full record is taken from the log: for seq 7 the query asks for since=6, and
    // the loop picks the entry whose seq is exactly 7.
    const auto seq = state.at("requests").back().at("seq").get<long long>();
    for (const auto& r : control("GET", "requests?since=" + std::to_string(seq - 1)))
        if (r.at("seq").get<long long>() == seq) return r;
    throw std::runtime_error("sandbox: gate " + std::string(name) + ": its request left the log");
}

nlohmann::json Sandbox::waitUntilArrived(std::string_view gate, engine::VirtualClock& clock) const {
    return waitAtGate(gate, false, [&](const auto& c, auto bound) { return clock.pumpUntil(c, bound); });
}
nlohmann::json Sandbox::waitUntilArrived(std::string_view gate, engine::HttpClient& client) const {
    return waitAtGate(gate, false, [&](const auto& c, auto bound) { return pumpUntil(client, c, bound); });
}
nlohmann::json Sandbox::waitUntilAnswered(std::string_view gate, engine::VirtualClock& clock) const {
    return waitAtGate(gate, true, [&](const auto& c, auto bound) { return clock.pumpUntil(c, bound); });
}
nlohmann::json Sandbox::waitUntilAnswered(std::string_view gate, engine::HttpClient& client) const {
    return waitAtGate(gate, true, [&](const auto& c, auto bound) { return pumpUntil(client, c, bound); });
}

std::vector<std::pair<std::string, std::string>> Sandbox::fields(const nlohmann::json& record) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& pair : record.at("fields")) {
        const auto& value = pair.at(1);
        // Strings come out without JSON quotes, other values as their JSON text: "a" gives a, 5
        // gives 5 and true gives true.
        out.emplace_back(pair.at(0).get<std::string>(), value.is_string() ? value.get<std::string>() : value.dump());
    }
    return out;
}

std::string Sandbox::header(const nlohmann::json& record, std::string_view name) {
    std::string lower(name);
    // Recorded header names are looked up in lower case, so "X-Trace" becomes "x-trace"; only
    // ASCII letters change, whatever the locale.
    for (auto& c : lower) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    const auto& headers = record.at("headers");
    auto it = headers.find(lower);
    return it == headers.end() ? std::string() : it->get<std::string>();
}

}  // namespace testsupport
