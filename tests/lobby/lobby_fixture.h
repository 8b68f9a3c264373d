/*
 * Two scene builders create canvases, attach the components under test and fill their widget
 * pointers by hand, then publish the result through gLogin and gHome. SetUp registers those
 * builders under scene names, spawns the services and seeds one user, so openLogin and openHome
 * need just a scene load and one clock step before they dereference the published pointer. From
 * there a test acts on the widgets and pumps frames with until or a helper built on it, since the
 * sandbox replies in real time while the frames run on virtual time. TearDown then searches the
 * captured log for the password and tokens.
 */
#pragma once

// The account and home screens against the local sandbox on the virtual clock: the keep-alive
// services, a login scene and a lobby scene holding the screens with their widgets, the toasts
// shown and the secrets that must never reach the log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/scene.h"
#include "engine/core/virtual_clock.h"
#include "engine/device/toast.h"
#include "engine/net/http/http_client.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "foundation/api_manager.h"
#include "foundation/image_util.h"
#include "foundation/loader_util.h"
#include "foundation/scene_loader.h"
#include "foundation/sprite_manager.h"
#include "lobby/auth_manager.h"
#include "lobby/otp_manager.h"
#include "lobby/profile.h"
#include "lobby/setting_manager.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/http_pump.h"
#include "tests/support/secrets.h"

namespace testsupport {

// The names every lobby test file uses (`using namespace testsupport::lobby_names;`).
namespace lobby_names {
using namespace Quillnet;
using nlohmann::json;
using testsupport::Sandbox;
using ::testing::ElementsAre;
// A form field as the sandbox recorded it.
using Field = std::pair<std::string, std::string>;
}  // namespace lobby_names

namespace w = engine::widgets;

// The widgets of the test login scene, looked up after it is built.
struct LoginScreen {
    Quillnet::AuthManager* auth = nullptr;
    Quillnet::OtpManager* otp = nullptr;
    engine::InputField* forgotMobile = nullptr;
    engine::InputField* resetOtp = nullptr;
};

// Null until buildTestLogin has run once. It then points at that function's static, so a later
// build refills the same object, and a reference kept from openLogin shows the newest widgets.
inline LoginScreen* gLogin = nullptr;

inline void buildTestLogin(engine::Scene&) {
    static LoginScreen screen;
    // The static outlives the scene, so pointers from an earlier build are dropped before new ones
    // are stored.
    screen = {};
    gLogin = &screen;
    auto* canvas = w::canvas();
    auto* auth = canvas->addComponent<Quillnet::AuthManager>();
    auto* otp = canvas->addComponent<Quillnet::OtpManager>();
    screen.auth = auth;
    screen.otp = otp;

    auto* login = w::panel("LoginPanel", canvas, true);
    auth->LogInDetail.MobileInputfield = w::input("Mobile", login, "");
    auth->LogInDetail.PasswordInputfield = w::input("Password", login, "");
    auth->LogInDetail.PasswordInputfield->setContentType(engine::InputField::ContentType::Password);
    auth->LogInDetail.LogInPnl = login;
    auth->loginpanel = login;
    auth->logintoggle = engine::GameObject::create("Terms", login)->addComponent<engine::Toggle>();

    auto* signUp = w::panel("SignUpPanel", canvas, false);
    auth->SignUpDetail.NameInputfield = w::input("Name", signUp, "");
    auth->SignUpDetail.MobileInputfield = w::input("Mobile", signUp, "");
    auth->SignUpDetail.PasswordInputfield = w::input("Password", signUp, "");
    auth->SignUpDetail.ReferralCodeInputfield = w::input("Referral", signUp, "");
    auth->SignUpDetail.SignUpPnl = signUp;
    auth->registertoggle = engine::GameObject::create("Terms", signUp)->addComponent<engine::Toggle>();

    // The OTP step is split between two components: OtpManager gets the input fields, while
    // AuthManager gets the panel that holds them. The forgotten-password step below is wired the
    // same way.
    auto* otpPanel = w::panel("OtpPanel", canvas, false);
    otp->OtpDetail.OTPCodeInputfield = w::input("Otp", otpPanel, "");
    otp->OtpDetail.MobileInputfield = w::input("Mobile", otpPanel, "");
    auth->SignUpDetail.OtpPanel = otpPanel;

    auto* forgot = w::panel("ForgotPanel", canvas, false);
    screen.forgotMobile = w::input("Mobile", forgot, "");
    otp->ForgotDetial.MobileInputfield = screen.forgotMobile;
    auth->password_panel = forgot;

    auto* reset = w::panel("ResetPanel", canvas, false);
    auth->number_otp = w::label("Number", reset);
    screen.resetOtp = w::input("Otp", reset, "");
    // This takes the text component inside the input, while password_text on the next line takes
    // the whole input field. The two are not interchangeable.
    auth->otp_text = screen.resetOtp->textComponent();
    auth->password_text = w::input("NewPassword", reset, "");
    auth->otp_panel = reset;
}

// The widgets of the test lobby scene.
struct HomeScreen {
    Quillnet::Profile* profile = nullptr;
    Quillnet::SettingManager* settings = nullptr;
};

// Works like gLogin: null before the first build, then the address of one static that each build
// overwrites.
inline HomeScreen* gHome = nullptr;

// The components are added before their widgets exist, so their pointers are filled in afterwards,
// all before the builder returns. A widget that a test starts to use has to be created and
// assigned here as well.
inline void buildTestHome(engine::Scene&) {
    static HomeScreen screen;
    screen = {};
    gHome = &screen;
    auto* canvas = w::canvas();
    auto* p = canvas->addComponent<Quillnet::Profile>();
    screen.profile = p;
    auto* settings = canvas->addComponent<Quillnet::SettingManager>();
    settings->soundToggle = engine::GameObject::create("Sound", canvas)->addComponent<engine::Toggle>();
    settings->musicToggle = engine::GameObject::create("Music", canvas)->addComponent<engine::Toggle>();
    screen.settings = settings;
    p->wallet = w::label("Wallet", canvas);
    p->name = w::label("Name", canvas);
    p->id = w::label("Id", canvas);
    p->profilewallet = w::label("ProfileWallet", canvas);
    p->profilename = w::label("ProfileName", canvas);
    p->profileid = w::label("ProfileId", canvas);
    p->entername = w::input("EnterName", canvas, "");
    p->EmailAddressInputField = w::input("Email", canvas, "");
    p->phonenumber = w::input("Phone", canvas, "");
    p->RefreshWallet = engine::GameObject::create("Refresh", canvas)->addComponent<engine::Animator>();
}

class LobbyTest : public ::testing::Test {
protected:
    ScopedDeviceStore scopedStore;
    Sandbox sandbox;
    // Built from sandbox, so it must stay declared after it. Members are destroyed in reverse
    // order, which also ends this object before the sandbox it was given.
    ScopedBackend backend{sandbox};
    engine::VirtualClock clock;
    engine::LogCapture log;
    // Random for each test, so a match in the log at TearDown means that this password was written
    // there and not some fixed text that looks like it.
    std::string password = randomHex(16);
    std::string mobile = "9000000001";
    // The answer of seedUser, taken once in SetUp. It is a snapshot: users() asks the sandbox
    // again and is the one to use for a token that may have changed since.
    nlohmann::json user;

    void SetUp() override {
        resetDeviceServices();
        // The start scene is empty, so no login or home component exists until a test opens its
        // screen. That leaves room to script replies first.
        engine::SceneManager::setBuildScene(0, "Start", [](engine::Scene&) {});
        engine::SceneManager::setBuildScene(1, "LoginRegister", &buildTestLogin);
        engine::SceneManager::setBuildScene(2, "HomePage", &buildTestHome);
        spawn<Quillnet::APIManager>("APIManager");
        spawn<Quillnet::LoaderUtil>("LoaderUtil");
        spawn<Quillnet::SceneLoader>("SceneLoader");
        spawn<Quillnet::ImageUtil>("ImageUtil");
        spawn<Quillnet::SpriteManager>("SpriteManager");
        user = sandbox.seedUser({{"mobile", mobile},
                                 {"password", password},
                                 {"name", "Asha"},
                                 {"email", "asha@example.test"},
                                 {"wallet", "300.00"}});
        // Runs one frame with the services in place before the test body starts.
        clock.step();
    }

    // Runs after each test of the derived fixtures too. The user list is fetched here and not in
    // SetUp, so tokens issued during the test are searched for as well; users without a token have
    // nothing to search for and are passed over.
    void TearDown() override {
        expectNoSecret(log, sandbox.token());
        expectNoSecret(log, password);
        for (const auto& u : users())
            if (u.contains("token") && u["token"].is_string() && !u["token"].get<std::string>().empty())
                expectNoSecret(log, u["token"].get<std::string>());
    }

    engine::DeviceStore& store() { return engine::DeviceStore::instance(); }
    // The sandbox's users, with their current tokens.
    nlohmann::json users() const { return sandbox.control("GET", "state")["users"]; }
    // The method is const, so this is the const lookup of the JSON library, which requires the key
    // to exist. It may be called only once SetUp has seeded the user; the same holds for
    // userToken.
    std::string userId() const { return user["id"].get<std::string>(); }
    std::string userToken() const { return user["token"].get<std::string>(); }

    // The returned reference stays valid after the scene is gone because the struct is static, but
    // the widget pointers inside it belong to the scene.
    LoginScreen& openLogin() {
        engine::SceneManager::loadScene("LoginRegister");
        clock.step();
        return *gLogin;
    }
    HomeScreen& openHome() {
        engine::SceneManager::loadScene("HomePage");
        clock.step();
        return *gHome;
    }

    // Frames until `done`, letting the sandbox answer in real time.
    bool until(const std::function<bool()>& done) { return clock.pumpUntil(done, std::chrono::seconds(20)); }
    bool inScene(const std::string& name) { return engine::SceneManager::activeSceneName() == name; }

    // Frames until the sandbox has recorded `count` requests to `path` and every reply is handled.
    bool requestsMade(const std::string& path, std::size_t count) {
        // The count is a total, not a number of new requests: after two earlier requests to a
        // path, a caller waiting for the next one passes 3. A larger total also passes. Tests that
        // check what a reply changed call settle() afterwards.
        return until([&] { return sandbox.requests(path).size() >= count; });
    }
    // Frames until no request is in flight and every reply is handled (also replies nothing waits for).
    bool landed() {
        // The three extra frames run even when the wait timed out, and the result of the wait is
        // still what the caller gets.
        const bool ok = until([] { return testsupport::repliesHandled(); });
        clock.step(3);
        return ok;
    }
    // A few more frames so the replies of requests already made are handled.
    void settle() {
        // The result of the wait is dropped, so a timeout here is not reported; the caller's own
        // expectations have to show it.
        until([] { return engine::detachedTaskCount() == 0; });
        clock.step(3);
    }

    // Texts are copied out oldest first. Tests compare the whole list or wait for its size, so
    // each toast shown earlier in the same test counts.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& t : engine::device::ToastView::instance().history()) out.push_back(t.text);
        return out;
    }
    // Calling back() on an empty history would be undefined, so no toast reads as an empty string
    // and a comparison with an expected message just fails.
    std::string lastToast() const {
        const auto& h = engine::device::ToastView::instance().history();
        return h.empty() ? std::string() : h.back().text;
    }
};

}  // namespace testsupport
