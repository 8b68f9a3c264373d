#pragma once

// The console front-end run against a sandbox backend on the virtual clock, for the scene tests:
// one session per script, the printed output kept and checked for secrets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "app/console.h"
#include "engine/core/log.h"
#include "engine/device/android_bridge.h"
#include "engine/store/device_store.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/secrets.h"

namespace testsupport {

struct Session {
    int code = -1;
    std::string out, err;
};

// The console's output kept whole, handing each printed line to `onLine` as it is printed (on the
// main thread, between frames), so a test can act at a chosen point of a script.
class LineWatch : public std::streambuf {
public:
    explicit LineWatch(std::function<void(const std::string&)> onLine) : onLine_(std::move(onLine)) {}
    const std::string& text() const { return text_; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        text_ += ch;
        if (ch != '\n') {
            line_ += ch;
        } else {
            const std::string line = std::move(line_);
            line_.clear();
            onLine_(line);
        }
        return c;
    }

private:
    std::function<void(const std::string&)> onLine_;
    std::string text_, line_;
};

class ConsoleSessionTest : public ::testing::Test {
protected:
    Sandbox sandbox;
    ScopedBackend backend{sandbox};
    TempFolder data;
    engine::LogCapture log;
    // Further secrets a test types (passwords): they must reach neither the log nor the console.
    std::vector<std::string> secrets;
    // Each line the console prints, as it prints it.
    std::function<void(const std::string&)> onLine;

    void SetUp() override {
        resetDeviceServices();
        engine::device::AndroidBridge::instance().reset();
    }
    nlohmann::json users() const { return sandbox.control("GET", "state")["users"]; }
    void TearDown() override {
        expectClean(all_);
        expectNoSecret(log, sandbox.token());
        for (const auto& s : secrets) expectNoSecret(log, s);
        for (const auto& u : users())
            if (u["token"].is_string() && !u["token"].get<std::string>().empty())
                expectNoSecret(log, u["token"].get<std::string>());
    }

    Session run(const std::string& script, std::optional<std::filesystem::path> file = std::nullopt,
                bool desktop = false) {
        app::ConsoleOptions options;
        options.desktop = desktop;
        options.virtualClock = true;
        options.dataDir = data.path();
        options.defaultWaitSeconds = 20;
        options.script = std::move(file);
        std::istringstream in(script);
        std::ostringstream err;
        LineWatch watch([this](const std::string& line) {
            if (onLine) onLine(line);
        });
        std::ostream out(&watch);
        Session r;
        r.code = app::runConsole(options, in, out, err);
        r.out = watch.text();
        r.err = err.str();
        all_ += r.out + r.err;
        return r;
    }
    // A script shipped in app/scripts/.
    Session runShipped(const std::string& name) {
        return run("", std::filesystem::path(QUILLNET_SOURCE_DIR) / "app/scripts" / name);
    }
    // What the console printed must not hold a secret either.
    void expectClean(const std::string& printed) {
        using ::testing::HasSubstr;
        using ::testing::Not;
        EXPECT_THAT(printed, Not(HasSubstr(sandbox.token())));
        for (const auto& s : secrets) EXPECT_THAT(printed, Not(HasSubstr(s)));
        for (const auto& u : users()) {
            if (u["token"].is_string() && !u["token"].get<std::string>().empty()) {
                EXPECT_THAT(printed, Not(HasSubstr(u["token"].get<std::string>())));
            }
        }
    }
    std::string stored(const std::string& key) {
        engine::DeviceStore store(data.path() / engine::DeviceStore::kFileName);
        return store.getString(key);
    }

private:
    std::string all_;
};

}  // namespace testsupport
