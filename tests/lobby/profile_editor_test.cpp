// The profile editor against the sandbox: name and e-mail, the gallery picture, the avatar
// picker and the password change.
#include "engine/media/image_codec.h"
#include "lobby/form_checks.h"
#include "tests/lobby/forms_fixture.h"

namespace {

using namespace testsupport::lobby_names;
using testsupport::FormsTest;

// The name is judged before the e-mail, so the row with both empty gets the name toast. Blank
// means Unicode white space and not just ASCII, so a name of a tab, a no-break space and an
// ideographic space fails like "".
TEST(ProfileChecks, TheFirstFailingRuleWinsAndBlankCountsAsEmpty) {
    struct Case {
        const char* name;
        const char* email;
        std::optional<std::string_view> toast;
    };
    // The accepted rows pin how loose the e-mail rule is: one '@' and one '.' anywhere, in either
    // order, with nothing needed around them. "asha@example" lacks the dot and "asha.example" the
    // '@', while "@." and ".@" pass. The last row's bytes C0 A0 would give 0x20, a space, in a
    // decoder that accepts overlong forms; here they must count as text.
    const Case cases[] = {
        {"", "a@b.c", "Please Enter Name"},
        {"   ", "a@b.c", "Please Enter Name"},
        {"\t\xC2\xA0\xE3\x80\x80", "a@b.c", "Please Enter Name"},  // tab, no-break and ideographic spaces
        {"Asha", "", "Please Enter Email"},
        {"Asha", "  \n", "Please Enter Email"},
        {"", "", "Please Enter Name"},
        {"Asha", "asha@example", "Please Enter Valid Email"},
        {"Asha", "asha.example", "Please Enter Valid Email"},
        {"Asha", "@.", std::nullopt},
        {"Asha", ".@", std::nullopt},
        {"Asha", "a.b@c", std::nullopt},
        {" Asha ", "asha@example.test", std::nullopt},
        {"\xC0\xA0", "a@b.c", std::nullopt},  // an overlong blank is not a blank
    };
    // EXPECT keeps the loop going after a mismatch, and the quoted name and e-mail in the message
    // tell which row failed, since several differ only in blanks.
    for (const Case& c : cases)
        EXPECT_EQ(forms::CheckProfile(c.name, c.email), c.toast) << '"' << c.name << "\" \"" << c.email << '"';
}

// Unlike the profile check, blanks are not trimmed here: " " is a legal password and must reach
// the server. The old password is tested first, so two empty fields give the old-password message.
TEST(PasswordChecks, OnlyLengthZeroCountsAsEmpty) {
    EXPECT_EQ(forms::CheckPasswordChange("", "new"), "Please fill old password details");
    EXPECT_EQ(forms::CheckPasswordChange("", ""), "Please fill old password details");
    EXPECT_EQ(forms::CheckPasswordChange("old", ""), "Please fill new password details");
    EXPECT_EQ(forms::CheckPasswordChange(" ", " "), std::nullopt);
}

class ProfileEditorTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        openForms();
        // After the profile load, which writes "name" from the server.
        store().setString("name", "Stored Name");
        store().setString("MyEmail", "kept@example.test");
        // Saving here clears the unsaved mark, so a later hasUnsavedChanges() check speaks only of
        // what the code under test wrote.
        store().save();
    }
    // Only types into the two input fields that UpdateProfileDetails reads; nothing is checked or
    // sent until that call.
    void fill(const std::string& userName, const std::string& email) {
        home->entername->setText(userName);
        home->EmailAddressInputField->setText(email);
    }
};

// Each call breaks one rule: first a blank name with a good e-mail, then a good name with an
// e-mail that has no dot. Both toasts must appear in that order.
TEST_F(ProfileEditorTest, ARefusedCheckShowsItsToastAndSendsNothing) {
    fill("   ", "x@y.z");
    home->UpdateProfileDetails();
    fill("Asha", "nodot@here");
    home->UpdateProfileDetails();
    // Lets a wrongly sent request reach the sandbox first; without the wait the empty request list
    // would prove nothing.
    settle();
    EXPECT_THAT(toasts(), ElementsAre("Please Enter Name", "Please Enter Valid Email"));
    EXPECT_TRUE(sandbox.requests("/api/user/update_profile").empty());
}

TEST_F(ProfileEditorTest, AnAcceptedUpdateStoresNameAndEmailRedrawsAndClosesThePopup) {
    // Typed only to show later that closing the popup after a success also empties the password
    // field, although this update has nothing to do with passwords.
    home->oldpassword->setText("typed");
    fill("Asha Rao", "asha.rao@example.test");
    home->UpdateProfileDetails();
    EXPECT_EQ(store().getString("name"), "Stored Name");  // nothing is stored before the answer
    // The toast is the sign that the answer has been handled, so the store, label and popup checks
    // below must come after this wait.
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    EXPECT_THAT(toasts(), ElementsAre("Profile Updated Successfully"));
    // ElementsAre pins the order of the form fields as well as their values. No picture was
    // picked, so profile_pic goes out empty instead of being left out.
    EXPECT_THAT(sent("/api/user/update_profile"),
                ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()},
                            Field{"email", "asha.rao@example.test"}, Field{"name", "Asha Rao"},
                            Field{"profile_pic", ""}));
    EXPECT_EQ(store().getString("name"), "Asha Rao");
    // Two keys hold an e-mail: the update writes the typed one to "MyEmail", while "email" keeps
    // what the profile load stored.
    EXPECT_EQ(store().getString("MyEmail"), "asha.rao@example.test");
    EXPECT_EQ(store().getString("email"), "asha@example.test");  // only the next profile load writes it
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_EQ(home->name->text(), "Asha Rao");
    EXPECT_EQ(home->profilename->text(), "Asha Rao");
    EXPECT_FALSE(forms->popup->activeSelf());
    EXPECT_EQ(home->oldpassword->text(), "");
    EXPECT_EQ(sandbox.user(userId())["name"], "Asha Rao");  // what the server kept
    EXPECT_TRUE(log.contains("RES_Check + API-Call + profile"));
    EXPECT_TRUE(log.contains("RES+Message: Profile updated successfully\nRES+Code: 200"));
}

TEST_F(ProfileEditorTest, ARefusalOrAFailedRequestKeepsTheStoredNameAndShowsNothing) {
    // One answer for each way to fail: a refusal in a readable reply, an HTTP error, a body that
    // does not parse and a lost connection. The drop is repeated so that a retry by the transport
    // meets it too.
    sandbox.scriptAnswers("/api/user/update_profile",
                          json::array({{{"json", {{"message", "Name taken"}, {"code", 400}}}},
                                       {{"status", 500}},
                                       {{"malformed", true}},
                                       {{"drop", true}, {"times", 3}}}));
    for (int i = 0; i < 4; ++i) {
        fill("New Name", "n@e.w");
        home->UpdateProfileDetails();
        // Waiting for request i + 1 and then settling keeps the rounds apart, so each scripted
        // answer meets its own update; the last round, i = 3, waits for the fourth request.
        ASSERT_TRUE(requestsMade("/api/user/update_profile", static_cast<std::size_t>(i + 1)));
        settle();
    }
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(store().getString("name"), "Stored Name");
    EXPECT_EQ(store().getString("MyEmail"), "kept@example.test");
    // The popup stays open with the typed name in it, so the user can try again without retyping.
    EXPECT_TRUE(forms->popup->activeSelf());
    EXPECT_EQ(home->entername->text(), "New Name");
}

TEST_F(ProfileEditorTest, AGalleryPictureGoesUpWithTheNextUpdateOnce) {
    // writePng returns the file's base64 text, which is then followed through the cache, the
    // request and the reset after the update.
    const std::string base64 = writePng("me.png", 5, 4);
    pick("me.png", [&] { home->OnUpdateProfileImageButtonClick("profile"); });
    EXPECT_TRUE(log.contains("RES_Check Clicked profile image"));
    ASSERT_TRUE(home->profilesettingpic2->sprite());
    EXPECT_EQ(home->profilesettingpic2->sprite()->texture()->width(), 5);
    // Picking sends nothing by itself: the text waits in the cache until the next accepted profile
    // update takes it along.
    EXPECT_EQ(cache().base64forimgrofile, base64);

    fill("Asha", "asha@example.test");
    home->UpdateProfileDetails();
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    EXPECT_EQ(sent("/api/user/update_profile").back(), (Field{"profile_pic", base64}));
    // The server chooses the file name, so the test reads it back and only requires that it is no
    // longer the default; the second update is compared with it.
    const std::string stored = sandbox.user(userId())["profile_pic"].get<std::string>();
    EXPECT_NE(stored, "default.png");
    // Sent once: the upload text is cleared after the accepted update.
    EXPECT_EQ(cache().base64forimgrofile, "");
    EXPECT_EQ(home->profilepic->sprite(), cache().profile_image);
    home->UpdateProfileDetails();
    // The toast of the first update is still in the list, so waiting for a toast would end at
    // once; the request count tells the second update apart.
    ASSERT_TRUE(requestsMade("/api/user/update_profile", 2));
    settle();
    EXPECT_EQ(sent("/api/user/update_profile").back(), (Field{"profile_pic", ""}));
    // An empty profile_pic means "keep the picture": the server's file name is the same after the
    // second update.
    EXPECT_EQ(sandbox.user(userId())["profile_pic"], stored);
}

// The client does not look at the content of the picked file: plain text under a .png name is
// encoded and sent like a picture. Only the backend's refusal stops it, and then neither the name
// nor the upload text changes.
TEST_F(ProfileEditorTest, APickedFileThatIsNoPictureIsRefusedByTheBackendAndNothingIsStored) {
    const std::string base64 = writeText("notes.png", "not a picture at all");
    pick("notes.png", [&] { home->OnUpdateProfileImageButtonClick("profile"); });
    EXPECT_EQ(cache().base64forimgrofile, base64);
    fill("Asha", "asha@example.test");
    home->UpdateProfileDetails();
    ASSERT_TRUE(requestsMade("/api/user/update_profile", 1));
    settle();
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(store().getString("name"), "Stored Name");
    EXPECT_EQ(cache().base64forimgrofile, base64);  // kept for another try
}

// ---- avatar picker -------------------------------------------------------------------------------

class AvatarPickerTest : public ProfileEditorTest {
protected:
    // Kept by the fixture so that tests can compare sprites by identity, not by look.
    std::vector<engine::SpriteRef> pictures;
    void SetUp() override {
        ProfileEditorTest::SetUp();
        // What the settings load leaves in the cache: three pictures, and only two names.
        for (std::uint8_t i = 0; i < 3; ++i) {
            // Widths are 3, 4 and 5 and the red values 0, 40 and 80, so a picture can be
            // recognised from its pixels alone. The confirm test relies on this for the second
            // one: 4 wide, red 40.
            auto texture = std::make_shared<engine::Texture2D>(3 + i, 2);
            texture->fill({static_cast<std::uint8_t>(40 * i), 100, 200, 255});
            pictures.push_back(engine::Sprite::wholeTexture(texture));
        }
        cache().avatar = pictures;
        cache().avatar_name = {"Fox", "Owl"};
    }
    std::vector<engine::GameObject*> tiles() {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* t : forms->avatarContent->children()) out.push_back(t->gameObject());
        return out;
    }
    // Takes the picture from the tile's first child, so the tile must have one; front() on an
    // empty list is undefined.
    engine::Image* picture(engine::GameObject* tile) {
        return tile->childObjects().front()->getComponent<engine::Image>();
    }
};

// Opening the picker twice must not double the tiles: three remain, and AvatarReset holds three
// entries. The log lines do repeat, three pictures over two calls giving six.
TEST_F(AvatarPickerTest, OneTilePerPictureNamedFromTheListAndBuiltOnce) {
    home->OnClickAvatar();
    home->ShowAvatars();
    clock.step();
    auto made = tiles();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->name(), "Fox");
    EXPECT_EQ(made[1]->name(), "Owl");
    EXPECT_EQ(made[2]->name(), "Avatar3");  // no name for it: never read past the names
    EXPECT_TRUE(log.contains("No name for avatar 3"));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(made[i]->activeSelf());
        EXPECT_EQ(picture(made[i])->sprite(), pictures[i]);
    }
    EXPECT_EQ(home->AvatarReset.size(), 3u);
    EXPECT_EQ(log.count("RES_Check + name "), 6u);
    EXPECT_EQ(log.count("RES_Check + fetch images"), 6u);
}

TEST_F(AvatarPickerTest, TappingMarksOneTileAndConfirmStoresAndSendsItsPng) {
    home->ShowAvatars();
    clock.step();
    auto made = tiles();
    made[0]->getComponent<engine::Button>()->click();
    // The second tap has to undo the first: the first tile returns to alpha 1.0 and the new one
    // drops to 0.5, with only the alpha changed.
    made[1]->getComponent<engine::Button>()->click();
    EXPECT_FLOAT_EQ(picture(made[0])->color().a, 1.0f);
    EXPECT_FLOAT_EQ(picture(made[1])->color().a, 0.5f);
    EXPECT_FLOAT_EQ(picture(made[1])->color().b, 1.0f);  // colour kept
    EXPECT_EQ(home->selectedavatar, pictures[1]);
    EXPECT_EQ(home->texture2d, pictures[1]->texture());

    home->confirm();
    // The stored text is decoded again to prove that it holds the tapped picture: width 3 + 1 = 4
    // and red 40 * 1 = 40. PNG is lossless, so the pixel can be compared exactly.
    const std::string text = store().getString("profile_pic");
    auto bytes = engine::crypto::base64Decode(text);
    ASSERT_TRUE(bytes);
    auto decoded = engine::decodeImage(*bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 4);
    EXPECT_EQ(decoded->height(), 2);
    EXPECT_EQ(decoded->pixel(1, 1).r, 40);
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_EQ(cache().profile_image, pictures[1]);
    EXPECT_EQ(home->profilepic->sprite(), pictures[1]);
    EXPECT_EQ(home->profilesettingpic2->sprite(), pictures[1]);
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    // The avatar travels through the ordinary profile update, so name and e-mail go along although
    // nothing was typed. The e-mail sent is not the one under "MyEmail".
    EXPECT_THAT(sent("/api/user/update_profile"),
                ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()},
                            Field{"email", "asha@example.test"}, Field{"name", "Stored Name"},
                            Field{"profile_pic", text}));

    // The stored text is no file name: the image cache leaves the picture shown as it is.
    engine::SpriteRef before = cache().profile_image;
    clock.run(cache().DownloadProfileImage());
    EXPECT_EQ(cache().profile_image, before);
    EXPECT_TRUE(log.contains("not a plain file name"));

    // The next profile load writes the server's file name back.
    home->setEnabled(false);
    home->setEnabled(true);
    ASSERT_TRUE(until([&] { return store().getString("profile_pic") != text; }));
    EXPECT_EQ(store().getString("profile_pic"), sandbox.user(userId())["profile_pic"].get<std::string>());
    settle();
}

// Without a tap there is no texture to encode. confirm() logs that and stops before it touches the
// store, the upload text or the network, so the file name from the profile load survives.
TEST_F(AvatarPickerTest, ConfirmWithNoTileTappedStoresAndSendsNothing) {
    home->ShowAvatars();
    clock.step();
    home->confirm();
    settle();
    EXPECT_TRUE(log.contains("Original texture is null."));
    EXPECT_EQ(store().getString("profile_pic"), "default.png");
    EXPECT_EQ(cache().base64forimgrofile, "");
    EXPECT_TRUE(sandbox.requests("/api/user/update_profile").empty());
}

// ---- password change -----------------------------------------------------------------------------

TEST_F(ProfileEditorTest, APasswordChangeNeedsBothFieldsAndClosesThePopupOnSuccess) {
    // A random value cannot occur in the log by chance, so finding it there would mean that the
    // password was written out.
    const std::string fresh = testsupport::randomHex(14);
    home->newpassword->setText(fresh);
    home->OnUpdatePassword();
    home->oldpassword->setText(password);
    home->newpassword->setText("");
    home->OnUpdatePassword();
    EXPECT_THAT(toasts(), ElementsAre("Please fill old password details", "Please fill new password details"));
    EXPECT_TRUE(sandbox.requests("/api/user/change_password").empty());

    home->newpassword->setText(fresh);
    home->OnUpdatePassword();
    // The two refusals above left two toasts, so the third marks the server's answer.
    ASSERT_TRUE(until([&] { return toasts().size() == 3; }));
    EXPECT_EQ(lastToast(), "Password changed successfully");  // the reply's message
    EXPECT_THAT(sent("/api/user/change_password"),
                ElementsAre(Field{"old_password", password}, Field{"new_password", fresh}, Field{"user_id", userId()},
                            Field{"token", userToken()}));
    EXPECT_FALSE(forms->popup->activeSelf());
    EXPECT_EQ(home->oldpassword->text(), "");
    EXPECT_EQ(home->newpassword->text(), "");
    EXPECT_TRUE(log.contains("RES_Check + API-Call + PostUpdatePassword"));
    settle();
    testsupport::expectNoSecret(log, fresh);
}

TEST_F(ProfileEditorTest, ARefusedPasswordChangeShowsNothingAndKeepsTheFields) {
    // Shows that the local check passes a blank old password on to the server, which refuses it;
    // the typed text then stays for another try.
    home->oldpassword->setText(" ");  // one blank passes the check
    home->newpassword->setText("another-secret");
    home->OnUpdatePassword();
    ASSERT_TRUE(requestsMade("/api/user/change_password", 1));
    settle();
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(home->newpassword->text(), "another-secret");
    EXPECT_TRUE(forms->popup->activeSelf());

    // A failed change whose error page echoes the form: the log never shows the passwords.
    const std::string fresh = testsupport::randomHex(14);
    home->oldpassword->setText(password);
    home->newpassword->setText(fresh);
    sandbox.script("/api/user/change_password",
                   {{"status", 500}, {"body", "bad request: old_password=" + password + "&new_password=" + fresh}});
    home->OnUpdatePassword();
    // This line has to be in the log before the search for secrets: only then has the echoed error
    // body been handled, and a missing password means something.
    ASSERT_TRUE(until([&] { return log.contains("Server sent an error: bad request"); }));
    settle();
    EXPECT_TRUE(toasts().empty());
    testsupport::expectNoSecret(log, "another-secret");
    testsupport::expectNoSecret(log, fresh);
}

}  // namespace
