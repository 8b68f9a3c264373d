// The task and routine forms of waiting for a request, driven by the frame loop alone.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/virtual_clock.h"
#include "engine/net/http/http_client.h"
#include "engine/tween/tween.h"
#include "tests/support/http_pump.h"
#include "tests/support/sandbox.h"

namespace {

using engine::HttpCall;
using engine::HttpClient;
using engine::HttpError;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::Routine;
using engine::Task;
using testsupport::Sandbox;

// Members are destroyed in reverse order, so client goes first while the clock and the sandbox it
// talks to still exist. Keep client declared last.
class HttpWaitTest : public ::testing::Test {
protected:
    Sandbox sandbox;
    engine::VirtualClock clock;
    HttpClient client{{.caFile = Sandbox::testCaFile()}};

    // Builds a new request on each call, so a test that sends two, such as the one that drops its
    // client, gets two independent ones.
    HttpRequest plans() {
        return HttpRequest::multipartPost(sandbox.url("/api/plan")).setHeader("Token", sandbox.token());
    }
};

// The request is taken by value because a coroutine keeps its by-value parameters in its own
// frame; a reference to the caller's temporary would dangle after the first suspension.
Task<std::string> codeOf(HttpClient* client, HttpRequest request) {  // the test's client outlives the task
    HttpResponse r = co_await client->fetch(std::move(request));
    // Fetch reports a missing answer as data in the response. Throwing here turns it into an
    // exception, which leaves through whoever runs the task.
    if (!r.answered()) throw std::runtime_error(r.errorText);
    // The status and the first body character are enough to recognise a JSON object: 200 with a
    // body starting with a brace gives "200 {". An empty body is fine too, as substr(0, 1) then
    // yields an empty string.
    co_return std::to_string(r.status) + " " + r.body.substr(0, 1);
}

TEST_F(HttpWaitTest, TaskYieldsTheResponseOnTheFramesAlone) {
    std::string seen = clock.run(codeOf(&client, plans()));
    EXPECT_EQ(seen, "200 {");
    EXPECT_EQ(sandbox.requests("/api/plan").size(), 1u);
}

TEST_F(HttpWaitTest, TaskCarriesTransportFailuresInTheResponse) {
    // The bare fetch returns normally with the error inside the response, while codeOf below
    // converts the same kind of outcome into a throw that passes out of clock.run.
    HttpResponse r = clock.run(client.fetch(HttpRequest::get("https://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()) + "/x")));
    EXPECT_EQ(r.error, HttpError::Connect);
    EXPECT_THROW(clock.run(codeOf(&client, HttpRequest::get("http://127.0.0.1/plain"))), std::runtime_error);
}

TEST_F(HttpWaitTest, CallbacksArriveWithoutPumpingByHand) {
    std::optional<HttpResponse> got;
    client.send(plans(), [&](HttpResponse r) { got = std::move(r); });
    // An ASSERT rather than an EXPECT, since the next line dereferences the optional.
    ASSERT_TRUE(clock.pumpUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->isSuccess());
}

// The routine style: start the request, wait on its operation, then look at the response.
class Refresher : public engine::Component {
public:
    // Must be set, along with request, before Refresh starts, because the routine dereferences it
    // in its first statement.
    HttpClient* client = nullptr;
    HttpRequest request;
    std::optional<HttpCall> call;
    std::optional<HttpResponse> seen;
    bool failedOp = false;
    // Stays -1 until the routine gets past its wait, so a frame number here proves that it
    // resumed.
    int resumedFrame = -1;

    int completedFrame = -1;

    // Runs up to the co_await as soon as it is started, then stores its findings after the
    // operation completes. The tests read those fields from outside, so the order of the writes
    // matters.
    Routine Refresh() {
        call = client->start(request);
        // Registered before the wait, so the completion frame is recorded apart from the frame in
        // which the routine resumes.
        call->operation().onCompleted([this] { completedFrame = engine::Time::frameCount(); });
        co_await call->operation();
        resumedFrame = engine::Time::frameCount();
        failedOp = call->operation().failed();
        // Written last: tests pump until seen has a value, and by then resumedFrame and failedOp
        // are already filled in.
        seen = call->response();
    }
};

TEST_F(HttpWaitTest, RoutineResumesAfterTheRequestCompleted) {
    auto* host = engine::GameObject::create("Home")->addComponent<Refresher>();
    host->client = &client;
    host->request = plans();
    host->startRoutine(host->Refresh());
    // Checked without pumping a frame in between, which pins down that startRoutine runs the body
    // at once up to its first wait.
    ASSERT_TRUE(host->call.has_value());
    ASSERT_TRUE(clock.pumpUntil([&] { return host->seen.has_value(); }));
    EXPECT_FALSE(host->failedOp);
    EXPECT_EQ(host->seen->status, 200);
    EXPECT_TRUE(host->call->isDone());
    // Stepped like the engine's own request: resumed in the first frame after completion.
    EXPECT_GT(host->completedFrame, 0);
    // If the request completes in frame 7, the routine must resume in frame 8, neither in the same
    // frame nor later.
    EXPECT_EQ(host->resumedFrame, host->completedFrame + 1);
}

TEST_F(HttpWaitTest, RoutineSeesAnErrorStatusAsAnAnswerAndNoConnectionAsAFailure) {
    // A 500 is still an answer, so a's operation must not count as failed; only b, which reaches
    // no server, does.
    sandbox.script("/api/plan", {{"status", 500}, {"body", "down"}});
    auto* a = engine::GameObject::create("A")->addComponent<Refresher>();
    a->client = &client;
    a->request = plans();
    a->startRoutine(a->Refresh());
    auto* b = engine::GameObject::create("B")->addComponent<Refresher>();
    b->client = &client;
    b->request = HttpRequest::formPost("https://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()) + "/api/User/wallet");
    b->startRoutine(b->Refresh());
    ASSERT_TRUE(clock.pumpUntil([&] { return a->seen && b->seen; }));
    EXPECT_FALSE(a->failedOp);
    EXPECT_EQ(a->seen->status, 500);
    EXPECT_EQ(a->seen->body, "down");
    EXPECT_TRUE(b->failedOp);
    EXPECT_EQ(b->seen->error, HttpError::Connect);
    // The operation and the response must tell the same story, so code that looks at either one
    // gets the same text.
    EXPECT_EQ(b->call->operation().error(), b->seen->errorText);
}

TEST_F(HttpWaitTest, RequestOutlivesTheRoutineWhoseObjectWentAway) {
    // Holding the reply keeps the request in flight while the object is switched off; otherwise it
    // could finish first and the test would prove nothing.
    sandbox.hold("plan", "/api/plan");
    auto* host = engine::GameObject::create("Panel")->addComponent<Refresher>();
    host->client = &client;
    host->request = plans();
    host->startRoutine(host->Refresh());
    // Copied before the routine is stopped. The copy shows the later completion, so the handle
    // follows the request and does not depend on the component.
    HttpCall call = *host->call;
    host->gameObject()->setActive(false);  // stops the routine; the request goes on
    sandbox.waitUntilArrived("plan", clock);
    EXPECT_FALSE(call.isDone());
    sandbox.release("plan");
    ASSERT_TRUE(clock.pumpUntil([&] { return call.isDone(); }));
    EXPECT_EQ(call.response().status, 200);
    // A live routine would resume one frame after completion, so three more frames leave ample
    // room for it to fill seen if it had not been stopped.
    clock.step(3);
    EXPECT_FALSE(host->seen.has_value());
    EXPECT_EQ(sandbox.requests("/api/plan").size(), 1u);
}

TEST_F(HttpWaitTest, DroppedRequestsEndTheirWaits) {
    // Two holds, one for the started call and one for the task, so neither is answered before the
    // client is destroyed.
    sandbox.hold("plans", "/api/plan", {{"times", 2}});
    auto doomed = std::make_unique<HttpClient>(engine::HttpClientOptions{.caFile = Sandbox::testCaFile()});
    HttpCall call = doomed->start(plans());
    Task<HttpResponse> task = doomed->fetch(plans());
    clock.step(2);
    doomed.reset();
    clock.step(2);
    EXPECT_TRUE(call.isDone());
    EXPECT_TRUE(call.operation().failed());
    // Dropping the client ends the task with an exception, unlike a refused connection, which
    // arrives inside the response.
    EXPECT_THROW(clock.run(std::move(task)), std::runtime_error);
}

// While the clock pumps for a reply, game time follows the real time that passed: a held answer
// released after a measured pause moves game time by at least that pause and never ahead of the
// real time (fixed 1/60 s frames would run it about 33 times faster), and a 0.25 s game-time tween
// started meanwhile spans at least 0.25 s of real time.
TEST_F(HttpWaitTest, WhilePumpingForAReplyGameTimeFollowsTheRealTimeThatPassed) {
    using Clock = std::chrono::steady_clock;
    // Measured on the steady clock, so an adjustment of the system time cannot distort the
    // comparison.
    const auto secondsSince = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    sandbox.hold("plan", "/api/plan");
    std::optional<HttpResponse> got;
    client.send(plans(), [&](HttpResponse r) { got = std::move(r); });
    // Waiting for arrival before taking the baselines keeps connection set-up out of the measured
    // span.
    sandbox.waitUntilArrived("plan", clock);
    bool tweenDone = false;
    engine::Tweens::delayedCall(0.25f, [&] { tweenDone = true; });
    // Both baselines are taken together, with no frame between them, so the game and real spans
    // start at the same point. The tween check at the end uses them too.
    const double game0 = engine::Time::timeAsDouble();
    const auto real0 = Clock::now();
    constexpr double kPause = 0.1;
    bool released = false;
    ASSERT_TRUE(clock.pumpUntil([&] {
        // The predicate is evaluated repeatedly, so the flag makes sure the reply is released just
        // once, at the first check after 0.1 s.
        if (!released && secondsSince(real0) >= kPause) {
            sandbox.release("plan");
            released = true;
        }
        return got.has_value();
    }));
    const double real = secondsSince(real0);
    const double game = engine::Time::timeAsDouble() - game0;
    EXPECT_EQ(got->status, 200);
    // With a pause of 0.1 s, game time must have moved by at least 0.098 s; the upper limit allows
    // it to lead real time by 1 ms at most.
    EXPECT_GE(game, kPause - 0.002);
    EXPECT_LE(game, real + 0.001);

    ASSERT_TRUE(clock.pumpUntil([&] { return tweenDone; }));
    EXPECT_GE(secondsSince(real0), 0.25);
    EXPECT_GE(engine::Time::timeAsDouble() - game0, 0.25 - 0.001);  // frames are summed in single precision
}

}  // namespace
