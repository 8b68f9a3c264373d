/*
 * Holds the parts of the engine-request flow that do not depend on the reply's record type:
 * sending the form with its token header, sorting the finished call, and logging an unreadable
 * body.
 */
#include "lobby/engine_request.h"

#include "engine/core/log.h"
#include "engine/net/http/http_client.h"
#include "foundation/app_http.h"
#include "foundation/configuration.h"

namespace Quillnet::detail {

engine::HttpCall StartEngineRequest(const std::string& url, std::vector<engine::HttpField> form) {
    engine::HttpRequest request = engine::HttpRequest::formPost(url, std::move(form));
    request.setHeader("Token", Configuration::ApiToken());
    return AppHttpClient().start(std::move(request));
}

// A 302 passes, while a 404 or a status of 0 fails. On success the outcome is left untouched,
// because the caller settles it from the code inside the body.
bool SettleEngineAnswer(const engine::HttpResponse& response, EngineRequestState& state) {
    state.status = response.status;
    state.errorText = response.errorText;
    // Only an answer below 400 is one; an error status counts with the broken transfers.
    if (response.answered() && response.status > 0 && response.status < 400) return true;
    state.outcome = EngineRequestState::Outcome::TransportFailure;
    return false;
}

void LogUnreadableEngineReply(std::string_view url, std::string_view recordName, const std::string& error) {
    engine::Log::error("Reply of " + std::string(url) + " could not be read as " + std::string(recordName) + ": " +
                       error);
}

}  // namespace Quillnet::detail
