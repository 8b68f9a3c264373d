#pragma once

// The home screen's wallet panels as the app builds them, on a test lobby scene against the
// sandbox: signed in as a seeded user with bank and crypto details, the dollar rate 83.

#include <string>
#include <vector>

#include "app/scenes/wallet_panels.h"
#include "engine/core/game_object.h"
#include "engine/device/android_bridge.h"
#include "engine/device/gallery.h"
#include "engine/device/system.h"
#include "foundation/main_thread_dispatcher.h"
#include "tests/lobby/lobby_fixture.h"
#include "wallet/crypto.h"
#include "wallet/payment_manager.h"
#include "wallet/statement_manager.h"
#include "wallet/usdt_manual.h"
#include "wallet/withdraw_manager.h"

namespace testsupport {

inline Quillnet::Profile* gWalletHome = nullptr;

inline void buildWalletHome(engine::Scene& scene) {
    buildTestHome(scene);
    gWalletHome = gHome->profile;
    app::buildWalletPanels(gHome->profile->gameObject(), gHome->profile);
}

class WalletTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        spawn<Quillnet::MainThreadDispatcher>("MainThreadDispatcher");  // gallery picks land through it
        user = sandbox.seedUser({{"mobile", "9000000002"},
                                 {"password", password},
                                 {"name", "Ravi"},
                                 {"wallet", "1000.00"},
                                 {"winning_wallet", "400.00"},
                                 {"bonus_wallet", "100.00"},
                                 {"bank", {{"acc_no", "123456789"}, {"crypto_address", "TRaviWallet"}}}});
        store().setString("id", userId());
        store().setString("token", userToken());
        store().save();
        engine::SceneManager::setBuildScene(2, "HomePage", &buildWalletHome);
        engine::device::AndroidBridge::instance().reset();
        openHome();
        // The home screen's own profile load stores the balances and the dollar rate (83).
        EXPECT_TRUE(until([&] { return store().getString("getdollar") == "83"; }));
        settle();
        sandbox.clearRequests();
        log.clear();
    }

    engine::GameObject* at(const std::string& path) {
        engine::Transform* t = gWalletHome->transform()->find(path);
        return t ? t->gameObject() : nullptr;
    }
    template <class T>
    T* widget(const std::string& path) {
        engine::GameObject* g = at(path);
        return g ? g->getComponent<T>() : nullptr;
    }
    void tap(const std::string& path) {
        auto* button = widget<engine::Button>(path);
        ASSERT_NE(button, nullptr) << path;
        button->click();
    }
    void tap(engine::GameObject* g) { ASSERT_TRUE(g && g->getComponent<engine::Button>()->click()); }
    void type(const std::string& path, const std::string& text) {
        auto* field = widget<engine::InputField>(path);
        ASSERT_NE(field, nullptr) << path;
        field->setText(text);
    }
    std::string text(const std::string& path) {
        engine::GameObject* g = at(path);
        if (!g) return "<none>";
        if (auto* f = g->getComponent<engine::InputField>()) return f->text();
        if (auto* t = g->getComponent<engine::Text>()) return t->text();
        if (auto* t = g->getComponentInChildren<engine::Text>(true)) return t->text();
        return "<no text>";
    }
    bool shown(const std::string& path) {
        engine::GameObject* g = at(path);
        return g && g->activeInHierarchy();
    }
    // The live children of a list's parent (rows destroyed at the end of a frame are left out).
    std::vector<engine::GameObject*> rows(const std::string& path) {
        std::vector<engine::GameObject*> out;
        if (engine::GameObject* g = at(path))
            for (const auto& child : g->childObjects())
                if (!child->isPendingDestroy()) out.push_back(child.get());
        return out;
    }
    static std::vector<std::string> labels(engine::GameObject* row) {
        std::vector<std::string> out;
        for (auto* t : row->getComponentsInChildren<engine::Text>(true)) out.push_back(t->text());
        return out;
    }
    // The first label of each row of a list (a chip's or a package's amount).
    std::vector<std::string> firstLabels(const std::string& path) {
        std::vector<std::string> out;
        for (auto* row : rows(path)) out.push_back(labels(row).at(0));
        return out;
    }
    // Frames until the sandbox has answered `count` requests to `path` and the replies are handled.
    bool answered(const std::string& path, std::size_t count = 1) {
        bool made = requestsMade(path, count);
        settle();
        clock.step(3);
        return made;
    }
    std::vector<lobby_names::Field> sent(const std::string& path) { return Sandbox::fields(sandbox.lastRequest(path)); }

    Quillnet::PaymentManager& pay() { return *at("AddCashPanel")->getComponent<Quillnet::PaymentManager>(); }
    Quillnet::USDTManual& usdt() { return *at("UsdtPanel")->getComponent<Quillnet::USDTManual>(); }
    Quillnet::Crypto& crypto() { return *at("CryptoPanel")->getComponent<Quillnet::Crypto>(); }
    Quillnet::WithdrawManager& withdrawals() { return *at("WithdrawPanel")->getComponent<Quillnet::WithdrawManager>(); }
};

}  // namespace testsupport
