#pragma once

// The engine-request style: a URL-encoded form POST with the static API token in the Token
// header, sent on the engine's own web request and stepped across frames by a routine.
//
//     engine::Routine Profile::UpdateWallet() {
//         EngineRequest<Wallet> request;
//         request.url = Configuration::wallet;
//         request.form = {{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
//         request.onBody = [](const std::string& body, const engine::json::Value* parsed) { ... };
//         request.onSuccess = [this](Wallet& reply) { ... };
//         request.onRefusal = [](Wallet&, const std::string& error) { ... };
//         co_await RunEngineRequest(std::move(request));
//     }
//     home->startRoutine(home->UpdateWallet());
//
// The routine's first step (building and sending the request) runs inside startRoutine(); it
// resumes in the first frame after the request has completed. Run it on the component its
// callbacks write to: it stops, with no further effect, when that object is deactivated or
// destroyed (disabling only the component does not stop it). No time-out, retry or cancel.
//
// Three outcomes stay apart: no answer or an HTTP status of 400 or more (onTransportFailure),
// an answer whose code is 200 (onSuccess), an answer with any other code (onRefusal). A body the
// JSON reader cannot read ends the flow with one error line and none of the three.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/routine.h"
#include "engine/json/record.h"
#include "engine/net/http/http_client.h"
#include "engine/net/http/http_request.h"
#include "engine/net/http/http_response.h"

namespace Quillnet {

// Where one engine request stands, for callers that watch it.
struct EngineRequestState {
    enum class Step { NotStarted, Waiting, Finished };
    enum class Outcome { None, TransportFailure, Unreadable, Success, Refusal };

    Step step = Step::NotStarted;
    Outcome outcome = Outcome::None;
    int status = 0;         // HTTP status of the answer; 0 without one
    std::string errorText;  // the transport's error text; empty after an answer
};

template <class Reply>
struct EngineRequest {
    std::string url;                      // whole address
    std::vector<engine::HttpField> form;  // in the order given
    // The answer's body, before it is read into the record (the flow's own log line); `parsed` is
    // the body as parsed once for both, null when it is not JSON or too large to parse whole.
    std::function<void(const std::string& body, const engine::json::Value* parsed)> onBody;
    std::function<void(Reply& reply)> onSuccess;
    // Any code but 200; the error text is the transport's (empty after an answer).
    std::function<void(Reply& reply, const std::string& errorText)> onRefusal;
    std::function<void(const EngineRequestState& state)> onTransportFailure;
    // Filled as the request goes; made when not given.
    std::shared_ptr<EngineRequestState> state;
};

namespace detail {

// Bodies up to this size are parsed whole, once, for the log line and the record.
inline constexpr std::size_t kWholeParseLimit = 256 * 1024;

// Sends the request (Token header, URL-encoded form) on the app's client.
engine::HttpCall StartEngineRequest(const std::string& url, std::vector<engine::HttpField> form);
// Sorts a finished call into its outcome; false when it got no usable answer.
bool SettleEngineAnswer(const engine::HttpResponse& response, EngineRequestState& state);
void LogUnreadableEngineReply(std::string_view url, std::string_view recordName, const std::string& error);

}  // namespace detail

template <class Reply>
engine::Routine RunEngineRequest(EngineRequest<Reply> request) {
    auto state = request.state ? request.state : std::make_shared<EngineRequestState>();
    state->step = EngineRequestState::Step::Waiting;
    engine::HttpCall call = detail::StartEngineRequest(request.url, std::move(request.form));
    co_await call.operation();
    state->step = EngineRequestState::Step::Finished;
    const engine::HttpResponse& response = call.response();
    if (!detail::SettleEngineAnswer(response, *state)) {
        if (request.onTransportFailure) request.onTransportFailure(*state);
        co_return;
    }
    // A usual reply is parsed once, whole, for the log line and the record; a large one only as far
    // as the record reads it (its log line then gives its length).
    std::string parseError;
    const bool whole = response.body.size() <= detail::kWholeParseLimit;
    std::optional<engine::json::Value> parsed;
    if (whole) parsed = engine::json::parse(response.body, &parseError);
    if (request.onBody) request.onBody(response.body, parsed ? &*parsed : nullptr);
    auto read = parsed   ? engine::json::readRecord<Reply>(*parsed)
                : whole ? engine::json::ReadResult<Reply>{std::nullopt, std::move(parseError)}
                         : engine::json::readRecord<Reply>(response.body);
    if (!read) {
        state->outcome = EngineRequestState::Outcome::Unreadable;
        detail::LogUnreadableEngineReply(request.url, engine::json::recordName<Reply>(), read.error);
        co_return;
    }
    if (read->code == 200) {
        state->outcome = EngineRequestState::Outcome::Success;
        if (request.onSuccess) request.onSuccess(*read);
    } else {
        state->outcome = EngineRequestState::Outcome::Refusal;
        if (request.onRefusal) request.onRefusal(*read, state->errorText);
    }
}

}  // namespace Quillnet
