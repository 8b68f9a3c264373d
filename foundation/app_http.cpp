#include "foundation/app_http.h"

#include <utility>

#include "engine/core/app_identity.h"
#include "engine/core/main_thread_queue.h"
#include "foundation/configuration.h"

namespace Quillnet {

engine::HttpClient& AppHttpClient() {
    // The queue must outlive the client: requests still in flight when the process ends report
    // their abandonment through it while the client is torn down.
    (void)engine::MainThreadQueue::instance();
    engine::HttpClient& client = engine::HttpClient::shared();
    // The shared client may predate the app's identity: its user agent follows the identity here.
    const std::string& agent = engine::appIdentity().userAgent;
    if (client.options().caFile != Configuration::CaFile() || client.options().userAgent != agent) {
        engine::HttpClientOptions options = client.options();
        options.caFile = Configuration::CaFile();
        options.userAgent = agent;
        client.setOptions(std::move(options));
    }
    return client;
}

engine::Task<engine::HttpResponse> SendRequest(engine::HttpRequest request) {
    return AppHttpClient().fetch(std::move(request));
}

}  // namespace Quillnet
