#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/json/record.h"
#include "foundation/configuration.h"
#include "foundation/form_data.h"

namespace Quillnet {

// How an awaited backend request fails: no answer, a non-success status, or a reply the JSON
// reader cannot read. The log already holds the details when it is thrown.
class RequestFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The backend client: every request of the screens goes through it with the static API token in
// the Token header, and comes back as the caller's reply record.
//
//     Wallet w = co_await APIManager::Instance->Post<Wallet>(Configuration::wallet,
//                                                            {{"id", Configuration::GetId()},
//                                                             {"token", Configuration::GetToken()}});
//
// The awaited call throws RequestFailed when the request fails; a request is never retried or
// cancelled and outlives the screen that started it (start flows with Component::startTask).
class APIManager : public engine::Component {
public:
    static inline engine::Handle<APIManager> Instance;

    // Multipart form POST; the reply parsed into a new T.
    template <class T>
    engine::Task<T> Post(std::string url, FormData formData) {
        return Request<T>(BodyKind::Form, std::move(url), std::move(formData), Configuration::ApiToken());
    }
    // The fields as one JSON object of strings, Content-Type application/json.
    template <class T>
    engine::Task<T> PostRaw(std::string url, FormData formData) {
        return Request<T>(BodyKind::Json, std::move(url), std::move(formData), Configuration::ApiToken());
    }
    // Post with the caller's text in the Token header.
    template <class T>
    engine::Task<T> PostWithCustomToken(std::string url, FormData formData, std::string token) {
        return Request<T>(BodyKind::Form, std::move(url), std::move(formData), std::move(token));
    }

    // Re-reads the wallet and stores "wallet" on code 200.
    engine::Task<void> GetWallet();

protected:
    void awake() override;

private:
    enum class BodyKind { Form, Json };

    // Sends and checks the status; the body of a successful reply (after its log lines).
    static engine::Task<std::string> Send(BodyKind kind, std::string url, FormData formData, std::string token,
                                          std::string_view replyType);
    [[noreturn]] static void ReplyUnreadable(std::string_view replyType, const std::string& error);

    template <class T>
    static engine::Task<T> Request(BodyKind kind, std::string url, FormData formData, std::string token) {
        std::string body =
            co_await Send(kind, std::move(url), std::move(formData), std::move(token), engine::json::recordName<T>());
        auto read = engine::json::readRecord<T>(body);
        if (!read) ReplyUnreadable(engine::json::recordName<T>(), read.error);
        co_return std::move(*read);
    }
};

// The backend client; throws RequestFailed("no backend client") when none exists.
APIManager& Backend();

}  // namespace Quillnet
