/*
 * Turns each backend request into either a reply record or a RequestFailed. The Post templates go
 * through Request to Send, which builds the request, awaits the answer and checks its status;
 * Request then parses the body, and a failed parse ends in ReplyUnreadable. The two wallet
 * coroutines sit on top and copy the wallet into the device store. Instance must be set before
 * Backend or GetProfileWallet can reach the client.
 */
#include "foundation/api_manager.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/net/http/http_request.h"
#include "engine/store/device_store.h"
#include "engine/text/format.h"
#include "foundation/app_http.h"
#include "foundation/common_util.h"
#include "foundation/keep_alive.h"
#include "foundation/log_redaction.h"
#include "foundation/records/profile_records.h"

namespace Quillnet {

void APIManager::awake() { KeepFirstInstance(Instance, this); }

APIManager& Backend() {
    if (!APIManager::Instance) throw RequestFailed("no backend client");
    return *APIManager::Instance;
}

// The parameters are taken by value because the coroutine suspends at the send: copies live in its
// frame, while references could outlast the caller's strings.
engine::Task<std::string> APIManager::Send(BodyKind kind, std::string url, FormData formData, std::string token,
                                           std::string_view replyType) {
    CommonUtil::CheckLog("url " + url);
    // A reply may echo the form: what was sent as a secret is masked in any reply text logged.
    const std::vector<std::string> sentSecrets = SecretValues(formData);
    engine::HttpRequest request;
    if (kind == BodyKind::Form) {
        std::vector<engine::HttpField> fields;
        fields.reserve(formData.size());
        for (const auto& [name, value] : formData) fields.push_back({name, value});
        request = engine::HttpRequest::multipartPost(url, std::move(fields));
    } else {
        request = engine::HttpRequest::jsonPost(url, engine::json::writeStringObject(formData));
    }
    request.setHeader("Token", std::move(token));
    // Copied before the wait, since the view does not own its characters and the name is logged
    // after it.
    const std::string typeName(replyType);

    engine::HttpResponse response = co_await SendRequest(std::move(request));
    // Tested before the status, because a transport failure arrives as a response holding only an
    // error text.
    if (!response.answered()) {
        engine::Log::error("Request finished with error! Error: " + response.errorText);
        throw RequestFailed("request to " + url + " failed: " + response.errorText);
    }
    if (!response.isSuccess()) {
        CommonUtil::CheckLog(engine::formatInvariant("Server sent an error: {0}-{1}", response.status, response.statusText));
        // The reply text may carry tokens (the user's own, or a whole profile row): those are masked.
        CommonUtil::CheckLog("Server sent an error: " + RedactForLog(response.body, sentSecrets));
        // The exception carries the address and status alone; the reply text goes only to the log,
        // masked.
        throw RequestFailed(engine::formatInvariant("request to {0} answered {1}", url, response.status));
    }
    CommonUtil::CheckLog("Res_CheckResponse: " + typeName);
    co_return std::move(response.body);
}

// Never returns, which lets Request dereference its parse result straight after the check.
void APIManager::ReplyUnreadable(std::string_view replyType, const std::string& error) {
    CommonUtil::LogError("Reply could not be read as " + std::string(replyType) + ": " + error);
    throw RequestFailed("unreadable " + std::string(replyType) + " reply: " + error);
}

engine::Task<void> APIManager::GetWallet() {
    CommonUtil::CheckLog("+ API-Call + profile");
    FormData form{{"id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    Wallet reply = co_await Post<Wallet>(Configuration::wallet, std::move(form));
    // With another code nothing is written, so the wallet stored earlier stays.
    if (reply.code == 200) {
        auto& store = engine::DeviceStore::instance();
        store.setString("wallet", reply.wallet);
        store.save();
    }
}

engine::Task<void> Configuration::GetProfileWallet() {
    // A missing client is logged and ends the call quietly here, while Backend would throw. A
    // request that fails later still throws out of the await.
    if (!APIManager::Instance) {
        CommonUtil::LogError("GetProfileWallet: no backend client");
        co_return;
    }
    FormData form{{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    Wallet reply = co_await APIManager::Instance->Post<Wallet>(Configuration::wallet, std::move(form));
    if (reply.code == 200) {
        auto& store = engine::DeviceStore::instance();
        store.setString("wallet", reply.wallet);
        store.save();
    } else {
        engine::Log::info("Error_new:" + reply.message);
    }
    engine::Log::info("RES+Message" + reply.message);
    engine::Log::info(engine::formatInvariant("RES+Code{0}", reply.code));
}

}  // namespace Quillnet
