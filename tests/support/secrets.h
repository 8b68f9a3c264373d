#pragma once

#include <string_view>

#include "engine/core/log.h"

namespace testsupport {

// Fails the current test when any captured line holds the secret (or a long enough piece of it).
void expectNoSecret(const engine::LogCapture& capture, std::string_view secret);

}  // namespace testsupport
