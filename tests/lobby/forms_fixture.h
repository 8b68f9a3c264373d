#pragma once

// The home screen's forms and the support and refer panels against the sandbox: a lobby scene
// holding every form widget, a signed-in user, gallery picks of files written by the test.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/crypto/base64.h"
#include "engine/device/android_bridge.h"
#include "engine/device/gallery.h"
#include "engine/media/texture.h"
#include "engine/ui/button.h"
#include "foundation/main_thread_dispatcher.h"
#include "lobby/share_manager.h"
#include "lobby/ticket_manager.h"
#include "tests/lobby/lobby_fixture.h"
#include "tests/support/store_fixture.h"

namespace testsupport {

// The form widgets of the test lobby, beside the header's (HomeScreen).
struct FormsScreen {
    engine::GameObject* popup = nullptr;
    engine::Image* header = nullptr;  // profilepic
    engine::GameObject* avatarTemplate = nullptr;
    engine::Transform* avatarContent = nullptr;
    Quillnet::TicketManager* tickets = nullptr;
    engine::GameObject* ticketPanel = nullptr;
    Quillnet::ShareManager* share = nullptr;
};

inline FormsScreen* gForms = nullptr;

// A picture inside its own frame object, as the forms' pictures sit.
inline engine::Image* makeFramedImage(const std::string& name, engine::GameObject* parent) {
    return w::image(name, w::panel(name + "Frame", parent, false));
}

inline void buildFormsHome(engine::Scene& scene) {
    buildTestHome(scene);
    static FormsScreen screen;
    screen = {};
    gForms = &screen;
    Quillnet::Profile* p = gHome->profile;
    engine::GameObject* canvas = p->gameObject();
    p->profilepic = screen.header = w::image("ProfilePic", canvas);
    screen.popup = w::panel("ProfilePopup", canvas, true);
    p->ProfilePopup = screen.popup;
    p->profilesettingpic = w::image("SettingPic", screen.popup);
    p->profilesettingpic2 = w::image("EditorPic", screen.popup);
    p->oldpassword = w::input("OldPassword", screen.popup, "");
    p->newpassword = w::input("NewPassword", screen.popup, "");
    screen.avatarTemplate = w::panel("AvatarTile", canvas, false);
    screen.avatarTemplate->addComponent<engine::Button>();
    w::image("Picture", screen.avatarTemplate);
    p->avatar = screen.avatarTemplate;
    screen.avatarContent = w::panel("Content", canvas, true)->transform();
    p->content = screen.avatarContent;

    p->IFSCCode = w::input("IFSC", canvas, "");
    p->account_number = w::input("AccountNumber", canvas, "");
    p->account_holder_name = w::input("Holder", canvas, "");
    p->bank_name = w::input("BankName", canvas, "");
    p->passbook_img = makeFramedImage("Passbook", canvas);
    p->passbook_logo_img = w::panel("PassbookLogo", canvas, true);
    p->bank_panel = w::panel("BankPanel", canvas, true);
    p->bank_selected = w::panel("BankSelected", canvas, true);
    p->crypto_address = w::input("CryptoAddress", canvas, "");
    p->crypto_wallet_type = w::input("WalletType", canvas, "");
    p->crypto_img = makeFramedImage("Crypto", canvas);
    p->crypto_logo_img = w::panel("CryptoLogo", canvas, true);
    p->crypto_panel = w::panel("CryptoPanel", canvas, false);
    p->crypto_selected = w::panel("CryptoSelected", canvas, false);
    p->aadhar_no = w::input("Aadhaar", canvas, "");
    p->pan_no = w::input("Pan", canvas, "");
    p->aadhar_img = makeFramedImage("AadhaarPic", canvas);
    p->aadhar_logo_img = w::panel("AadhaarLogo", canvas, true);
    p->pan_img = makeFramedImage("PanPic", canvas);
    p->pan_logo_img = w::panel("PanLogo", canvas, true);

    // The support panel starts hidden: enabling it is what the tests look at.
    screen.ticketPanel = w::panel("SupportPanel", canvas, false);
    auto* t = screen.ticketPanel->addComponent<Quillnet::TicketManager>();
    screen.tickets = t;
    t->descriptionField = w::input("Description", screen.ticketPanel, "");
    t->categoryLabel = w::label("Category", screen.ticketPanel);
    t->ticketImage = makeFramedImage("Preview", screen.ticketPanel);
    t->ticketlogoImage = w::panel("ScreenshotLogo", screen.ticketPanel, true);
    t->defaultImage = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(1, 1));
    auto* row = w::panel("TicketRow", screen.ticketPanel, false);
    for (const char* part : {"No", "Description", "Status", "Category", "Date"}) w::label(part, row);
    t->ticketrow = row;
    t->content = w::panel("Rows", screen.ticketPanel, true)->transform();

    screen.share = w::panel("ReferPanel", canvas, true)->addComponent<Quillnet::ShareManager>();
}

// A signed-in user on the forms' lobby, with the gallery answered by the test.
class FormsTest : public LobbyTest {
protected:
    TempFolder files;
    Quillnet::Profile* home = nullptr;
    FormsScreen* forms = nullptr;

    void SetUp() override {
        LobbyTest::SetUp();
        engine::device::GalleryPicker::instance().reset();
        engine::device::AndroidBridge::instance().reset();
        Quillnet::MainThreadDispatcher::Clear();
        spawn<Quillnet::MainThreadDispatcher>("MainThreadDispatcher");
        engine::SceneManager::setBuildScene(2, "HomePage", &buildFormsHome);
        store().setString("id", userId());
        store().setString("token", userToken());
        store().save();
        settle();  // the image cache's own refresh
    }
    void TearDown() override {
        LobbyTest::TearDown();
        engine::device::GalleryPicker::instance().reset();
        Quillnet::MainThreadDispatcher::Clear();
    }

    // Opens the lobby and lets its profile load and settings load finish.
    void openForms() {
        openHome();
        home = gHome->profile;
        forms = gForms;
        settle();
        sandbox.clearRequests();
        log.clear();
        engine::device::ToastView::instance().reset();
    }

    // A w x h PNG file of one colour; returns its base64 text.
    std::string writePng(const std::string& name, int w, int h, engine::Color32 colour = {200, 30, 60, 255}) {
        engine::Texture2D texture(w, h);
        texture.fill(colour);
        const auto bytes = texture.encodeToPng();
        std::ofstream(files.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return engine::crypto::base64Encode(std::span<const std::uint8_t>(bytes));
    }
    std::string writeText(const std::string& name, const std::string& text) {
        std::ofstream(files.path() / name, std::ios::binary) << text;
        return engine::crypto::base64Encode(std::string_view(text));
    }
    std::string path(const std::string& name) const { return (files.path() / name).string(); }

    // Answers the next gallery request with the file, runs `open` (a pick handler), lets it land.
    void pick(const std::string& name, const std::function<void()>& open) {
        engine::device::GalleryPicker::instance().queueAnswer(engine::device::GalleryAnswer::picked(path(name)));
        open();
        clock.step(3);
    }
    Quillnet::SpriteManager& cache() { return *Quillnet::SpriteManager::Instance; }

    // Frames until a toast shows (or every request has been handled).
    void awaitToastOrSettle() {
        until([&] { return !toasts().empty(); });
        settle();
    }
    // The fields of the newest request to `path`.
    std::vector<lobby_names::Field> sent(const std::string& requestPath) {
        return Sandbox::fields(sandbox.lastRequest(requestPath));
    }
};

}  // namespace testsupport
