#include "foundation/app_http.h"

#include <utility>

#include "engine/core/frame_loop.h"
#include "foundation/configuration.h"

namespace Quillnet {

engine::HttpClient& AppHttpClient() {
    engine::HttpClient& client = engine::HttpClient::shared();
    static engine::FrameHook pump("app http", [] { engine::HttpClient::shared().pump(0); });
    if (client.options().caFile != Configuration::CaFile()) {
        engine::HttpClientOptions options = client.options();
        options.caFile = Configuration::CaFile();
        client.setOptions(std::move(options));
    }
    return client;
}

engine::Task<engine::HttpResponse> SendRequest(engine::HttpRequest request) {
    engine::HttpClient& client = AppHttpClient();
    return engine::fromCallback<engine::HttpResponse>([&](engine::TaskSource<engine::HttpResponse> done) {
        client.send(std::move(request), [done](engine::HttpResponse response) { done.resolve(std::move(response)); });
    });
}

}  // namespace Quillnet
