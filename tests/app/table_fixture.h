#pragma once

// The Andar Bahar table scene against the sandbox's real Socket.IO server, on the virtual clock.
// The sandbox's table runs by hand (pace 0): each test sends the timer and status events it needs
// through the control API and waits for the table to have handled them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "andarbahar/andar_bahar_manager.h"
#include "app/scenes/table_scene.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/scene.h"
#include "engine/device/toast.h"
#include "engine/net/http/http_client.h"
#include "engine/store/device_store.h"
#include "foundation/api_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/image_util.h"
#include "foundation/loader_util.h"
#include "foundation/scene_loader.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/secrets.h"

namespace testsupport {

inline SandboxOptions handDrivenTable() {
    SandboxOptions o;
    o.extraArgs = {"--table-pace", "0"};
    return o;
}

class TableTest : public ::testing::Test {
protected:
    ScopedDeviceStore scopedStore;
    Sandbox sandbox{handDrivenTable()};
    ScopedBackend backend{sandbox};
    engine::VirtualClock clock;
    engine::LogCapture log;
    nlohmann::json user;
    engine::Handle<Quillnet::AndarBaharManager> table;

    void SetUp() override {
        resetDeviceServices();
        engine::AudioLog::instance().clear();
        engine::SceneManager::setBuildScene(0, "Start", [](engine::Scene&) {});
        engine::SceneManager::setBuildScene(1, "LoginRegister", [](engine::Scene&) {});
        engine::SceneManager::setBuildScene(2, "HomePage", [](engine::Scene&) {});
        engine::SceneManager::setBuildScene(3, "AndarBahar", &app::buildAndarBahar);
        spawn<Quillnet::APIManager>("APIManager");
        spawn<Quillnet::LoaderUtil>("LoaderUtil");
        spawn<Quillnet::SceneLoader>("SceneLoader");
        spawn<Quillnet::ImageUtil>("ImageUtil");
        spawn<Quillnet::AudioManager>("AudioManager");
        user = sandbox.seedUser({{"mobile", "9000000016"}, {"password", randomHex(12)}, {"name", "Asha"},
                                 {"wallet", "300.00"}});
        auto& s = store();
        s.setString("id", user["id"].get<std::string>());
        s.setString("token", user["token"].get<std::string>());
        s.setString("name", "Asha");
        s.setString("wallet", "300.00");
        s.setString("sound", "on");
        s.setString("music", "on");
        clock.step();
    }

    void TearDown() override {
        expectNoSecret(log, sandbox.token());
        expectNoSecret(log, user["token"].get<std::string>());
    }

    engine::DeviceStore& store() { return engine::DeviceStore::instance(); }
    bool until(const std::function<bool()>& done) { return clock.pumpUntil(done, std::chrono::seconds(20)); }
    // Frames until `done`, for waits that cross game-time animations (a deal) as well as replies:
    // fixed frames while nothing is awaited, frames that follow real time while a request or its
    // reply is on its way. The table's socket events come only from the test's control calls here.
    bool untilPlayed(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const auto busy = [] {
            return engine::HttpClient::shared().inFlight() > 0 || engine::MainThreadQueue::instance().pending() > 0;
        };
        while (!done()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) return false;
            if (!busy()) {
                clock.step();
                continue;
            }
            clock.pumpUntil([&] { return done() || !busy(); },
                            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
        }
        return true;
    }
    // Frames until every request already made has been answered and handled.
    void settle() {
        until([] { return engine::detachedTaskCount() == 0; });
        clock.step(3);
    }

    // The table's control call.
    nlohmann::json tableDo(const nlohmann::json& body) { return sandbox.control("POST", "table", body); }
    nlohmann::json players() { return tableDo({{"action", "players"}}); }
    std::size_t statusesSeen() const { return log.count("RES_CHECK Onander_bahar_statusResponse"); }
    std::size_t timersSeen() const { return log.count("RES_CHECK Timmer:"); }

    // Opens the table scene and waits for its connection, the first status and the timer answer.
    Quillnet::AndarBaharManager& openTable() {
        engine::SceneManager::loadScene("AndarBahar");
        clock.step();
        table = engine::findObjectOfType<Quillnet::AndarBaharManager>();
        EXPECT_TRUE(table.exists());
        EXPECT_TRUE(until([&] { return statusesSeen() >= 1 && timersSeen() >= 1; }));
        return *table;
    }

    // Sends a timer event and waits until the table shows it.
    void timer(const std::string& value, bool asNumber = false) {
        const std::size_t seen = timersSeen();
        tableDo({{"action", "timer"}, {"value", value}, {"number", asNumber}});
        EXPECT_TRUE(until([&] { return timersSeen() > seen; }));
    }
    // Runs a control action that sends one status, and waits until the table has handled it.
    void statusAfter(const nlohmann::json& body) {
        const std::size_t seen = statusesSeen();
        tableDo(body);
        EXPECT_TRUE(until([&] { return statusesSeen() > seen; }));
    }
    void status() { statusAfter({{"action", "status"}}); }
    void rawStatus(const std::string& text) { statusAfter({{"action", "status"}, {"raw", text}}); }

    engine::Button* chip(const std::string& value) {
        for (const auto& b : table->buttons)
            if (b && b->gameObject()->name() == value) return b.get();
        return nullptr;
    }
    void tapChip(const std::string& value) { ASSERT_NE(chip(value), nullptr) << value; chip(value)->click(); }
    void tapSide(std::size_t area) {
        table->m_ColliderList.at(area)->getComponent<engine::Button>()->click();
    }
    std::string label(const engine::Handle<engine::Text>& t) const { return t ? t->text() : "<none>"; }

    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& t : engine::device::ToastView::instance().history()) out.push_back(t.text);
        return out;
    }
    bool toastShown(const std::string& text) const {
        for (const auto& t : toasts())
            if (t == text) return true;
        return false;
    }
    std::size_t plays(const std::string& clip) const { return engine::AudioLog::instance().plays(clip); }
    std::string ledgerWallet() const { return sandbox.user(user["id"].get<std::string>())["wallet"].get<std::string>(); }
    std::size_t betRequests() const { return sandbox.requests("/api/AnderBahar/place_bet").size(); }
};

}  // namespace testsupport

namespace testsupport {

// A round status as the server sends it, for statuses the round loop would not send by itself.
inline std::string statusText(const std::string& id, const std::string& status, const std::string& winning,
                              const std::vector<std::string>& cards, int anderBet = 0, int baharBet = 0) {
    nlohmann::json gameCards = nlohmann::json::array();
    for (std::size_t i = 0; i < cards.size(); ++i)
        gameCards.push_back({{"id", std::to_string(i + 1)}, {"ander_bahar_id", id}, {"card", cards[i]}});
    return nlohmann::json{{"bot_user", nlohmann::json::array()},
                          {"game_data", {{{"id", id}, {"main_card", "hk"}, {"winning", winning}, {"status", status}}}},
                          {"game_cards", gameCards},
                          {"ander_bet", anderBet},
                          {"bahar_bet", baharBet},
                          {"last_winning", nlohmann::json::array()},
                          {"code", 200}}
        .dump();
}

}  // namespace testsupport
