#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/http/http_request.h"
#include "engine/net/http/http_response.h"

namespace engine {

struct HttpClientOptions {
    // PEM file of CA certificates to trust for TLS (the local sandbox's test CA). Empty: the
    // system's CA store. Certificate and host-name checks are always on; nothing turns them off.
    std::string caFile;
    // Time allowed to open the connection (TCP and TLS). There is no other time limit.
    long connectTimeoutMs = 15000;
    std::string userAgent = "quillnet";
};

// HTTPS requests over libcurl's multi interface, driven by pump() from the frame loop.
//
// Threading: a client belongs to the main thread. send() and pump() run there; pump() never
// blocks unless asked to wait. A finished request's completion is posted to the MainThreadQueue
// and runs at its next drain (the frame loop pumps, then drains, so that is the same frame).
// A completion therefore never runs inside send() or inside curl's own processing.
//
// Lifetime: a request outlives whoever started it; there is no cancel. Completions must not hold
// raw pointers to scene objects: bind them to a handle that can tell whether its target still
// exists, or to shared state. Destroying the client drops the requests still in flight without
// running their completions; completions already posted still run.
//
// Secrets: the client logs nothing of a request (no body, no field, no header) and curl's
// verbose mode stays off. Only https:// addresses are sent; POSTs never follow a redirect (it
// would carry the Token header elsewhere), GETs without custom headers follow up to five https
// redirects. Response bodies are held up to the request's byte bound and no further.
class HttpClient {
public:
    using Completion = std::function<void(HttpResponse)>;
    using RequestId = std::uint64_t;

    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The app's client, created on first use with default options.
    static HttpClient& shared();

    // Options for requests started from now on.
    void setOptions(HttpClientOptions options);
    const HttpClientOptions& options() const;

    // Starts a request and returns at once; done(response) runs later on the main thread.
    // A request that cannot be sent completes with HttpError::InvalidRequest the same way.
    RequestId send(HttpRequest request, Completion done);

    // Moves every transfer along and posts the completions of the finished ones. Waits up to
    // waitMs for network activity first when given (tests); the frame loop passes 0.
    // Returns how many requests finished.
    std::size_t pump(int waitMs = 0);

    // Requests started and not yet finished.
    std::size_t inFlight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
