#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/app_identity.h"
#include "engine/core/async_operation.h"
#include "engine/core/frame_loop.h"
#include "engine/core/task.h"
#include "engine/net/http/http_request.h"
#include "engine/net/http/http_response.h"

namespace engine {

struct HttpClientOptions {
    // PEM file of CA certificates to trust for TLS (the local sandbox's test CA). Empty: the
    // system's CA store. Certificate and host-name checks are always on; nothing turns them off.
    std::string caFile;
    // Time allowed to open the connection (TCP and TLS). There is no other time limit.
    long connectTimeoutMs = 15000;
    std::string userAgent = appIdentity().userAgent;  // the app names it
};

// A request in flight, for routines: co_await call.operation(), then read call.response().
// A shared handle: copies see the same request. The request goes on when every copy is gone.
class HttpCall {
public:
    HttpCall();
    // Completes on the main thread when the request has finished; failed() when no answer came
    // (response().error tells why), done otherwise, whatever the status.
    const AsyncOperation& operation() const;
    bool isDone() const;
    // The response once done; an empty one (status 0) before.
    const HttpResponse& response() const;

private:
    friend class HttpClient;
    struct State;
    std::shared_ptr<State> state_;
};

// HTTPS requests over libcurl's multi interface, driven by pump() from the frame loop.
//
// Three ways to wait for a request, all resuming on the main thread:
//   send(request, done)       a callback
//   co_await fetch(request)   a Task<HttpResponse>, from tasks (and routines)
//   start(request)            an HttpCall whose operation() a routine co_awaits
// Transport failures are not exceptions: they come back in the response (HttpError).
//
// Threading: a client belongs to the main thread. send() and pump() run there; pump() never
// blocks unless asked to wait. Every client registers pump() as a frame hook, so the frame loop
// drives it; tests without frames call pump() themselves. A finished request's callback is posted
// to the MainThreadQueue and runs at its next drain (the Hooks phase comes before the MainThread
// phase, so that is the same frame); it never runs inside send() or inside curl's processing.
// A routine waiting on start() resumes in the frame after that; a fetch() continuation in the
// MainThread phase of the frame that finished the transfer.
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

    // Starts a request at once; the task yields its response (it never throws for transport
    // failures; see HttpResponse::error).
    Task<HttpResponse> fetch(HttpRequest request);

    // Starts a request at once; a routine waits with co_await call.operation().
    HttpCall start(HttpRequest request);

    // Moves every transfer along and posts the completions of the finished ones. Waits up to
    // waitMs for network activity first when given (tests); the frame loop passes 0.
    // Returns how many requests finished.
    std::size_t pump(int waitMs = 0);

    // Requests started and not yet finished.
    std::size_t inFlight() const;

private:
    struct Impl;
    RequestId sendWith(HttpRequest request, Completion done, bool direct);
    std::unique_ptr<Impl> impl_;
    FrameHook hook_;  // declared last: unregistered before the transfers go
};

}  // namespace engine
