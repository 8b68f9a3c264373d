// The engine-request routine on its own, as the deposit and bonus flows will use it: what counts
// as an answer, the form on the wire, and which callbacks each outcome runs.
#include "tests/lobby/lobby_fixture.h"

#include "engine/core/routine.h"
#include "lobby/engine_request.h"

namespace {

using namespace testsupport::lobby_names;
using Outcome = EngineRequestState::Outcome;

// Any component can run the routine.
class Runner : public engine::Component {};

// Runs the routine against the sandbox and records what it reports. request() builds a request
// whose callbacks each append a line to calls, and run() starts it on runner, waits for the shared
// state to reach Finished and returns that state. A test then checks the state's outcome together
// with calls, since a right outcome with a wrong or extra callback is still a failure.
class EngineRequestTest : public testsupport::LobbyTest {
protected:
    static constexpr const char* kPath = "/api/User/wallet";
    Runner* runner = nullptr;
    std::vector<std::string> calls;  // the callbacks run, in order

    void SetUp() override {
        LobbyTest::SetUp();
        runner = engine::GameObject::create("Runner")->addComponent<Runner>();
    }

    // The callbacks capture this, so a request made here must not outlive the fixture. Each line
    // carries the value its callback was given, which lets one comparison of calls check order,
    // count and arguments.
    EngineRequest<Wallet> request(std::vector<engine::HttpField> form) {
        EngineRequest<Wallet> r;
        r.url = sandbox.url(kPath);
        r.form = std::move(form);
        r.onBody = [this](const std::string&, const engine::json::Value*) { calls.push_back("body"); };
        r.onSuccess = [this](Wallet& w) { calls.push_back("success " + w.wallet); };
        // The quotes keep an empty error visible: code 411 with no error text is recorded as
        // refusal 411 ''.
        r.onRefusal = [this](Wallet& w, const std::string& error) {
            calls.push_back("refusal " + std::to_string(w.code) + " '" + error + "'");
        };
        r.onTransportFailure = [this](const EngineRequestState& s) {
            calls.push_back("failure " + std::to_string(s.status));
        };
        return r;
    }

    // Starts the routine and waits until it has finished.
    std::shared_ptr<EngineRequestState> run(EngineRequest<Wallet> r) {
        // Shared with the routine, so it can still be read after the request has been moved away.
        auto state = std::make_shared<EngineRequestState>();
        r.state = state;
        EXPECT_EQ(state->step, EngineRequestState::Step::NotStarted);
        runner->startRoutine(RunEngineRequest(std::move(r)));
        EXPECT_EQ(state->step, EngineRequestState::Step::Waiting);  // sent inside the start
        EXPECT_TRUE(until([&] { return state->step == EngineRequestState::Step::Finished; }));
        // One more frame, so that anything the routine still does after Finished is in calls
        // before the caller looks.
        clock.step();
        return state;
    }
};

TEST_F(EngineRequestTest, TheFormGoesUrlEncodedInItsOrderWithTheTokenHeader) {
    // The note holds the characters that have a meaning in an encoded form, plus a two-byte UTF-8
    // letter. An unescaped & would split it into two fields and a bare + would come back as a
    // space. The empty token must still be sent as a field.
    const std::vector<engine::HttpField> form = {
        {"user_id", "7"}, {"note", "a b&c=d+e%f \xc3\xa9"}, {"token", ""}, {"amount", "10.50"}};
    sandbox.script(kPath, {{"json", {{"wallet", "1.00"}, {"code", 200}}}});
    run(request(form));
    const json sent = sandbox.lastRequest(kPath);
    EXPECT_EQ(sent["kind"], "urlencoded");
    EXPECT_EQ(Sandbox::header(sent, "Token"), sandbox.token());
    EXPECT_THAT(Sandbox::fields(sent), ElementsAre(Field{"user_id", "7"}, Field{"note", "a b&c=d+e%f \xc3\xa9"},
                                                   Field{"token", ""}, Field{"amount", "10.50"}));
}

TEST_F(EngineRequestTest, AnyStatusBelowFourHundredIsAnAnswerAndItsCodeDecides) {
    struct Case {
        json answer;
        Outcome outcome;
        std::vector<std::string> calls;
    };
    // The same good body is used with the error statuses, so only the status can turn those cases
    // into failures; 399 and 400 sit on either side of the limit.
    const json paid = {{"wallet", "9.00"}, {"code", 200}};
    const Case cases[] = {
        {{{"json", paid}}, Outcome::Success, {"body", "success 9.00"}},
        {{{"status", 201}, {"json", paid}}, Outcome::Success, {"body", "success 9.00"}},
        {{{"status", 399}, {"json", paid}}, Outcome::Success, {"body", "success 9.00"}},
        {{{"json", {{"message", "Signed in elsewhere"}, {"code", 411}}}}, Outcome::Refusal, {"body", "refusal 411 ''"}},
        {{{"json", {{"message", "no code"}}}}, Outcome::Refusal, {"body", "refusal 0 ''"}},
        // An error status is no answer, whatever its body says.
        {{{"status", 400}, {"json", paid}}, Outcome::TransportFailure, {"failure 400"}},
        {{{"status", 503}, {"json", paid}}, Outcome::TransportFailure, {"failure 503"}},
        {{{"drop", true}, {"times", -1}}, Outcome::TransportFailure, {"failure 0"}},
        // A body the reader cannot read: logged, and none of the three.
        {{{"malformed", true}, {"json", paid}}, Outcome::Unreadable, {"body"}},
    };
    for (const auto& c : cases) {
        // Drops the previous case's script, so that a leftover reply, such as the drop with times
        // -1, cannot answer this case.
        sandbox.control("DELETE", "script");
        sandbox.script(kPath, c.answer);
        calls.clear();
        auto state = run(request({{"user_id", userId()}}));
        EXPECT_EQ(state->outcome, c.outcome) << c.answer.dump();
        EXPECT_EQ(calls, c.calls) << c.answer.dump();
        // Status 0 means no HTTP status came back, so the error text is all that tells what
        // happened.
        if (c.outcome == Outcome::TransportFailure && state->status == 0) {
            EXPECT_FALSE(state->errorText.empty());
        }
    }
    // The log is not cleared between cases, so this also proves that no case but the malformed one
    // wrote the line.
    EXPECT_EQ(log.count("could not be read as Wallet"), 1u);
}

TEST_F(EngineRequestTest, ARoutineWhoseObjectGoesRunsNoCallback) {
    // Holding the reply guarantees that it arrives after the object has been destroyed. run()
    // cannot be used here, as it waits for a Finished that must not come.
    sandbox.hold("wallet", kPath, {{"json", {{"wallet", "1.00"}, {"code", 200}}}});
    auto state = std::make_shared<EngineRequestState>();
    auto r = request({{"user_id", userId()}});
    r.state = state;
    runner->startRoutine(RunEngineRequest(std::move(r)));
    engine::destroy(runner->gameObject());
    ASSERT_TRUE(requestsMade(kPath, 1));
    sandbox.waitUntilArrived("wallet", clock);
    sandbox.release("wallet");
    sandbox.waitUntilAnswered("wallet", clock);
    // The empty calls below prove something only once the reply has come all the way back.
    ASSERT_TRUE(landed());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(state->step, EngineRequestState::Step::Waiting);
}

}  // namespace
