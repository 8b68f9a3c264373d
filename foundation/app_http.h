#pragma once

#include "engine/core/task.h"
#include "engine/net/http/http_client.h"

namespace Quillnet {

// The app's one HTTPS client: it trusts Configuration::CaFile() besides the system store and is
// moved along once per frame.
engine::HttpClient& AppHttpClient();

// Sends one request on the app's client; completes on the main thread with whatever came back
// (a transport failure is a response with an error, not an exception).
engine::Task<engine::HttpResponse> SendRequest(engine::HttpRequest request);

}  // namespace Quillnet
