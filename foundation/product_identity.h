#pragma once

#include "engine/core/app_identity.h"

namespace Quillnet {

// The product's names the engine must know: its data folder and the variable overriding it, the sealed
// session key, the HTTP user agent.
engine::AppIdentity ProductIdentity();

// Hands ProductIdentity() to the engine; the app's start calls it before the store or a request.
void InstallProductIdentity();

}  // namespace Quillnet
