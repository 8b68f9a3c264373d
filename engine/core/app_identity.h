#pragma once

#include <string>
#include <vector>

namespace engine {

// What the engine needs to know of the app that runs it. The engine itself names no product: the app
// hands its identity over once at start, before it opens the store or sends a request.
struct AppIdentity {
    // Folder name of the app's data under $XDG_DATA_HOME or ~/.local/share.
    std::string dataFolderName = "app";
    // Environment variable that, when set, names the data folder outright; empty: none.
    std::string dataDirVariable;
    // Store keys whose text values are sealed in the store file (session tokens).
    std::vector<std::string> sealedKeys;
    // User-Agent of the HTTP client.
    std::string userAgent = "engine";
};

// Installs the app's identity; later stores and HTTP clients use it.
void setAppIdentity(AppIdentity identity);
// The installed identity (the neutral defaults above until the app sets one).
const AppIdentity& appIdentity();

}  // namespace engine
