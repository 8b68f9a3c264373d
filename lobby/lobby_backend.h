#pragma once

#include "foundation/api_manager.h"

namespace Quillnet {

// The backend client, for a screen's request: a missing client fails the flow like a failed request.
inline APIManager& Backend() {
    if (!APIManager::Instance) throw RequestFailed("no backend client");
    return *APIManager::Instance;
}

}  // namespace Quillnet
