// The home screen's deposit and withdrawal panels driven from the console front-end against the
// sandbox backend, and the shipped wallet script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "app/console.h"
#include "engine/core/log.h"
#include "engine/store/device_store.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/secrets.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using nlohmann::json;

struct Session {
    int code = -1;
    std::string out, err;
};

// Every console run of a test shares one sandbox and one data folder, so a later run would see
// what an earlier one stored. The sandbox is declared before the backend because the backend is
// built from it.
class WalletScenes : public ::testing::Test {
protected:
    testsupport::Sandbox sandbox;
    testsupport::ScopedBackend backend{sandbox};
    testsupport::TempFolder data;
    engine::LogCapture log;

    void SetUp() override { testsupport::resetDeviceServices(); }
    // The tokens are read from the sandbox at the end, so those handed out during the test are
    // covered too. Null and empty tokens are skipped: every text contains the empty string, so
    // that check would fail each time.
    void TearDown() override {
        testsupport::expectNoSecret(log, sandbox.token());
        const json state = sandbox.control("GET", "state");
        for (const auto& u : state["users"])
            if (u["token"].is_string() && !u["token"].get<std::string>().empty()) {
                testsupport::expectNoSecret(log, u["token"].get<std::string>());
                EXPECT_THAT(all_, Not(HasSubstr(u["token"].get<std::string>())));
            }
        EXPECT_THAT(all_, Not(HasSubstr(sandbox.token())));
    }

    // With a file the commands come from it and the text argument can stay empty. The output of
    // each run is also added to all_, which TearDown searches for tokens.
    Session run(const std::string& script, std::optional<std::filesystem::path> file = std::nullopt) {
        app::ConsoleOptions options;
        options.virtualClock = true;
        options.dataDir = data.path();
        options.defaultWaitSeconds = 20;
        options.script = std::move(file);
        std::istringstream in(script);
        std::ostringstream out, err;
        Session r;
        r.code = app::runConsole(options, in, out, err);
        r.out = out.str();
        r.err = err.str();
        all_ += r.out + r.err;
        return r;
    }
    // Opens the store file afresh from the data folder, so it sees what the console saved to disk
    // and not a value held in memory.
    std::string stored(const std::string& key) {
        engine::DeviceStore store(data.path() / engine::DeviceStore::kFileName);
        return store.getString(key);
    }
    // Gives a null value when no user has this mobile number, which is why the caller checks
    // is_object() before reading fields.
    json seeded() {
        const json state = sandbox.control("GET", "state");
        for (const auto& u : state["users"])
            if (u["mobile"] == "9999999999") return u;
        return {};
    }

private:
    std::string all_;
};

TEST_F(WalletScenes, TheWalletScriptDepositsByEachRouteWithdrawsAndEndsOnTheLedgersBalance) {
    Session s = run("", std::filesystem::path(QUILLNET_SOURCE_DIR) / "app/scripts/wallet.txt");
    ASSERT_EQ(s.code, 0) << s.err << s.out;
    const json user = seeded();
    ASSERT_TRUE(user.is_object());
    // The same balance has to show in three places: the backend's ledger, the label on the screen
    // and the device store.
    EXPECT_EQ(user["wallet"], "3730.00");
    EXPECT_THAT(s.out, HasSubstr("label Canvas/Header/Wallet: \"3730.00\""));
    EXPECT_EQ(stored("wallet"), "3730.00");
    // One request per route, each with its own fields.
    EXPECT_EQ(sandbox.requests("/api/Plan/Place_Order_Upi_Gateway").size(), 1u);
    // This endpoint is expected twice and the others once, so adding or dropping a deposit in the
    // script means changing these counts.
    EXPECT_EQ(sandbox.requests("/api/Plan/addcash").size(), 2u);
    EXPECT_EQ(sandbox.requests("/api/Plan/Place_Order_NowPayment").size(), 1u);
    EXPECT_EQ(sandbox.requests("/api/Redeem/Withdraw").size(), 1u);
    EXPECT_THAT(s.out, HasSubstr("url: upi://pay?"));
    EXPECT_THAT(s.out, HasSubstr("toast: \"Withdrawal request submitted successfully\""));
}

}  // namespace
