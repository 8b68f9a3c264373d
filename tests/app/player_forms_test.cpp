// The player's forms driven from the console against the sandbox: the shipped script edits the
// profile, picks an avatar, submits bank details with a picked photo, raises a ticket and shares.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/console.h"
#include "engine/device/gallery.h"
#include "engine/store/device_store.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/secrets.h"

namespace {

using ::testing::HasSubstr;

// Runs with the source folder as the working folder, as scripts/run does.
class SourceFolder {
public:
    // The old folder is saved in the initialiser list, before the body changes it, so the
    // destructor has the right place to return to.
    SourceFolder() : saved_(std::filesystem::current_path()) { std::filesystem::current_path(QUILLNET_SOURCE_DIR); }
    ~SourceFolder() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

// The members are built in declaration order and destroyed in reverse, so the sandbox exists
// before the backend that is bound to it and outlives it.
class PlayerFormsScript : public ::testing::Test {
protected:
    testsupport::Sandbox sandbox;
    testsupport::ScopedBackend backend{sandbox};
    testsupport::TempFolder data;
    engine::LogCapture log;

    void SetUp() override {
        testsupport::resetDeviceServices();
        // The picker is a process-wide singleton. It is reset before and after each test so that
        // no queued answer or earlier pick crosses over.
        engine::device::GalleryPicker::instance().reset();
    }
    void TearDown() override {
        engine::device::GalleryPicker::instance().reset();
        testsupport::expectNoSecret(log, sandbox.token());
    }
    // Opens a separate store on the file in the test's data folder, the same folder the console
    // gets as dataDir, so it reads what the run left on disk.
    std::string stored(const std::string& key) {
        engine::DeviceStore store(data.path() / engine::DeviceStore::kFileName);
        return store.getString(key);
    }
};

TEST_F(PlayerFormsScript, EditsTheProfilePicksAnAvatarSubmitsBankDetailsRaisesATicketAndShares) {
    // Must stay alive across runConsole, because the script path below is relative to the source
    // folder.
    SourceFolder here;
    app::ConsoleOptions options;
    options.virtualClock = true;
    options.dataDir = data.path();
    options.defaultWaitSeconds = 20;
    options.script = std::filesystem::path("app/scripts/player_forms.txt");
    // Left empty, since the commands come from options.script.
    std::istringstream in;
    std::ostringstream out, err;
    const int code = app::runConsole(options, in, out, err);
    const std::string printed = out.str();
    ASSERT_EQ(code, 0) << err.str() << printed;
    EXPECT_THAT(printed, HasSubstr("toast: \"Profile Updated Successfully\""));
    EXPECT_THAT(printed, HasSubstr("toast: \"Details updated successfully\""));
    EXPECT_THAT(printed, HasSubstr("toast: \"Ticket created successfully\""));
    EXPECT_THAT(printed, HasSubstr("url: https://t.me/share/url?url="));
    EXPECT_THAT(printed, ::testing::Not(HasSubstr(sandbox.token())));

    // The id kept on the device selects the user in the sandbox, so the checks below compare both
    // sides of the same account.
    const std::string id = stored("id");
    const nlohmann::json user = sandbox.user(id);
    EXPECT_EQ(user["name"], "Sandbox Star");
    EXPECT_EQ(user["email"], "star@sandbox.test");
    EXPECT_NE(user["profile_pic"], "default.png");  // the avatar went up
    EXPECT_EQ(user["bank"]["acc_no"], "123456789012");
    EXPECT_NE(user["bank"]["passbook_img"], "");
    EXPECT_EQ(stored("name"), "Sandbox Star");
    EXPECT_EQ(stored("MyEmail"), "star@sandbox.test");
    // Contains looks for the one pair and lets the ticket request carry other fields too.
    const nlohmann::json ticket = sandbox.lastRequest("/api/User/createTicket");
    EXPECT_THAT(testsupport::Sandbox::fields(ticket),
                ::testing::Contains(std::pair<std::string, std::string>{"category", "2"}));
}

}  // namespace
