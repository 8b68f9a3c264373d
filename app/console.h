#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scene_list.h"

namespace app {

// How the console front-end runs.
struct ConsoleOptions {
    // Commands from this file instead of the input stream.
    std::optional<std::filesystem::path> script;
    // Frames on the virtual clock: waits cost no real time (replies from other threads still do).
    bool virtualClock = false;
    // Folder of the device store; the default data folder when not set.
    std::optional<std::filesystem::path> dataDir;
    // The scenes to run (build index = position); the app's build list when empty.
    std::vector<SceneEntry> scenes;
    // Real-time bound of wait-until-scene and wait-until-text without their own timeout.
    double defaultWaitSeconds = 10.0;
    // The platform answers desktop; otherwise it answers Android, the phone the app is built for.
    bool desktop = false;
};

// Runs the front-end: registers the scenes, opens build index 0 (whose builder makes the services) and runs
// frames, printing the visible widgets to `out` as they change and running the commands read
// from `in` (or the script). Returns the exit code: 0 at end of input or `quit`, 1 when a command
// fails (its message goes to `err`).
int runConsole(const ConsoleOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

// The executable's command line: [--script FILE] [--virtual-clock] [--data-dir DIR] [--desktop].
int runMain(int argc, char** argv);

}  // namespace app
