#pragma once

#include <filesystem>

namespace engine {

// The app's persistent data folder: the folder of the device store in use (else the default
// data folder), the per-user place that survives restarts. Created owner-only (0700) when
// missing; an empty path, with a log line, when it cannot be made.
std::filesystem::path persistentDataPath();

}  // namespace engine
