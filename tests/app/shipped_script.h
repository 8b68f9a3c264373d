#pragma once

// Runs one of the app's shipped scripts (app/scripts/) through the console front-end on the virtual
// clock against a fresh sandbox backend, keeping the sandbox and the log for the checks after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/console.h"
#include "tests/foundation/app_fixture.h"

namespace testsupport {

struct ShippedScript {
    Sandbox sandbox;
    ScopedBackend backend{sandbox};
    TempFolder data;
    engine::LogCapture log;
    int code = -1;
    std::string out, err;

    explicit ShippedScript(const char* script) {
        resetDeviceServices();
        app::ConsoleOptions options;
        options.virtualClock = true;
        options.dataDir = data.path();
        options.defaultWaitSeconds = 20;
        options.script = std::filesystem::path(QUILLNET_SOURCE_DIR) / "app/scripts" / script;
        std::istringstream in;
        std::ostringstream o, e;
        code = app::runConsole(options, in, o, e);
        out = o.str();
        err = e.str();
    }
};

}  // namespace testsupport
