#include "foundation/app_http.h"

#include <utility>

#include "foundation/configuration.h"

namespace Quillnet {

engine::HttpClient& AppHttpClient() {
    engine::HttpClient& client = engine::HttpClient::shared();
    if (client.options().caFile != Configuration::CaFile()) {
        engine::HttpClientOptions options = client.options();
        options.caFile = Configuration::CaFile();
        client.setOptions(std::move(options));
    }
    return client;
}

engine::Task<engine::HttpResponse> SendRequest(engine::HttpRequest request) {
    return AppHttpClient().fetch(std::move(request));
}

}  // namespace Quillnet
