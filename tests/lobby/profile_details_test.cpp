// The bank, crypto and KYC forms against the sandbox: their checks, submits, photos and the
// prefill from the profile reply.
#include "lobby/form_checks.h"
#include "tests/lobby/forms_fixture.h"

namespace {

using namespace testsupport::lobby_names;
using testsupport::FormsTest;

// The checks return the message of the first field that fails, or nullopt when the form may go on.
// They take plain strings, so no scene or sandbox is needed.
TEST(DetailsChecks, EachFormChecksItsFieldsInOrderAndOnlyLengthZeroIsEmpty) {
    using O = std::optional<std::string_view>;
    // All five fields are empty, yet only the first message comes back. The next lines each empty
    // one later field, which pins the order: IFSC code, account number, holder, bank, photo.
    EXPECT_EQ(forms::CheckBankDetails("", "", "", "", ""), O("Please fill IFSC Code"));
    EXPECT_EQ(forms::CheckBankDetails("I", "", "H", "B", "p"), O("Please fill account number"));
    EXPECT_EQ(forms::CheckBankDetails("I", "1", "", "B", "p"), O("Please fill account holder name"));
    EXPECT_EQ(forms::CheckBankDetails("I", "1", "H", "", "p"), O("Please fill bank details"));
    EXPECT_EQ(forms::CheckBankDetails("I", "1", "H", "B", ""), O("Please upload passbook image"));
    EXPECT_EQ(forms::CheckBankDetails(" ", " ", " ", " ", "p"), std::nullopt);  // blanks pass
    // The length check comes with the request step, after the photo check.
    EXPECT_EQ(forms::CheckBankDetails("I", "1", "H", "B", "p"), std::nullopt);
    // Eight characters are refused and nine accepted, so the minimum is nine.
    EXPECT_EQ(forms::CheckAccountNumber("12345678"), O("Please Enter valid Account Number"));
    EXPECT_EQ(forms::CheckAccountNumber("123456789"), std::nullopt);
    // Three characters of three bytes each and five digits make 14 bytes but 8 characters, so a
    // check on size() would wrongly accept it. The literal is split because a hex escape takes in
    // all hex digits that follow, and "45678" would become part of the last one.
    EXPECT_EQ(forms::CheckAccountNumber("\xE0\xA5\xA7\xE0\xA5\xA8\xE0\xA5\xA9" "45678"),  // 8 characters
              O("Please Enter valid Account Number"));

    // All three are empty here, so the address comes first; the next two lines place the wallet
    // before the photo.
    EXPECT_EQ(forms::CheckCryptoDetails("", "", ""), O("Please fill crypto address"));
    EXPECT_EQ(forms::CheckCryptoDetails("A", "", "q"), O("Please fill crypto wallet"));
    EXPECT_EQ(forms::CheckCryptoDetails("A", "T", ""), O("Please upload crypto image"));
    EXPECT_EQ(forms::CheckCryptoDetails(" ", " ", "q"), std::nullopt);

    // The KYC order alternates between number and photo: Aadhaar number, its photo, PAN number,
    // its photo. Each line fills one more field and gets the next message.
    EXPECT_EQ(forms::CheckKycDetails("", "", "", ""), O("Please fill your aadhar number"));
    EXPECT_EQ(forms::CheckKycDetails("1", "", "", ""), O("Please upload your aadhar photo"));
    EXPECT_EQ(forms::CheckKycDetails("1", "a", "", ""), O("Please fill your pan number"));
    EXPECT_EQ(forms::CheckKycDetails("1", "a", "P", ""), O("Please upload your pan image"));
    EXPECT_EQ(forms::CheckKycDetails(" ", "a", " ", "p"), std::nullopt);
}

// The forms are opened before each test body, so tests use home directly. PrefillTest derives from
// FormsTest instead, because it must script the profile reply before the screen opens.
class DetailsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        openForms();
    }
    // Fills the four text fields and leaves the photo alone, so a submit right after it still
    // depends on whether a passbook was picked.
    void fillBank(const std::string& accountNumber) {
        home->IFSCCode->setText("SBIN0001234");
        home->account_number->setText(accountNumber);
        home->account_holder_name->setText("Asha Rao");
        home->bank_name->setText("State Bank");
    }
    std::string pickPassbook() {
        // The helper returns the file's base64 text, which tests compare with both the cached
        // upload text and the field sent.
        const std::string base64 = writePng("passbook.png", 6, 4);
        pick("passbook.png", [&] { home->OnUpdatePassbookImageButtonClick("ignored"); });
        return base64;
    }
};

// Walks one form through its refusals in order: no photo, then a number that is too short, then
// success. Each stage adds one toast, and the later waits count on that.
TEST_F(DetailsTest, TheBankSubmitRefusesShortAccountNumbersAndSendsTheFormOnce) {
    fillBank("12345678");
    home->OnUpdateBankDetails();
    // The photo is checked before the account number's length; no prefill fills the upload texts.
    EXPECT_THAT(toasts(), ElementsAre("Please upload passbook image"));

    const std::string passbook = pickPassbook();
    EXPECT_TRUE(home->passbook_img->gameObject()->parent()->activeSelf());
    EXPECT_FALSE(home->passbook_logo_img->activeSelf());
    // Picking stores the encoded file in the shared cache, and the submit takes the photo from
    // there and not from the image widget.
    EXPECT_EQ(cache().base64forimgpassbook, passbook);
    fillBank("12345678");
    home->OnUpdateBankDetails();
    EXPECT_EQ(lastToast(), "Please Enter valid Account Number");

    fillBank("123456789");
    home->OnUpdateBankDetails();
    // The third toast is the success message, after the photo and the account number refusals. The
    // request count below then shows that neither refusal reached the network.
    ASSERT_TRUE(until([&] { return toasts().size() == 3; }));
    EXPECT_EQ(lastToast(), "Details updated successfully");
    EXPECT_EQ(sandbox.requests("/api/user/update_bank_details").size(), 1u);
    // The photo is the last field, after user id and token. ElementsAre would also fail on an
    // extra field, so crypto values cannot slip into a bank submit.
    EXPECT_THAT(sent("/api/user/update_bank_details"),
                ElementsAre(Field{"ifsc_code", "SBIN0001234"}, Field{"acc_holder_name", "Asha Rao"},
                            Field{"bank_name", "State Bank"}, Field{"acc_no", "123456789"},
                            Field{"user_id", userId()}, Field{"token", userToken()}, Field{"passbook_img", passbook}));
    // Reads the user back from the sandbox, which shows that the form was stored and not just
    // received.
    const json bank = sandbox.user(userId())["bank"];
    EXPECT_EQ(bank["acc_no"], "123456789");
    EXPECT_NE(bank["passbook_img"], "");
    // The photo went up: another submit needs a new one.
    EXPECT_EQ(cache().base64forimgpassbook, "");
    home->OnUpdateBankDetails();
    EXPECT_EQ(lastToast(), "Please upload passbook image");
    // Success clears the photo but not the typed values, so the user sees what was submitted.
    EXPECT_EQ(home->account_number->text(), "123456789");
}

TEST_F(DetailsTest, RefusedAndFailedSubmitsShowNothingAndKeepTheInputsAndPhoto) {
    // A picked file that is not a picture: its text is sent, and the backend refuses it.
    const std::string junk = writeText("junk.jpg", "this is no picture");
    pick("junk.jpg", [&] { home->OnUpdatePassbookImageButtonClick(""); });
    EXPECT_EQ(cache().base64forimgpassbook, junk);
    // The answers are used in order, one for each submit in the loop below.
    sandbox.scriptAnswers("/api/user/update_bank_details",
                          json::array({json::object(), {{"status", 500}}, {{"malformed", true}}}));
    for (std::size_t i = 1; i <= 3; ++i) {
        fillBank("9876543210");
        home->OnUpdateBankDetails();
        // Since i is the total number of submits so far, each round waits for its own request.
        // settle() then lets the reply be handled before the next submit.
        ASSERT_TRUE(requestsMade("/api/user/update_bank_details", i));
        settle();
    }
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(sandbox.user(userId())["bank"].is_null());
    // The loop depends on this as well: the photo is picked once, so if a failure cleared it, the
    // second submit would stop at the photo check and never send a request.
    EXPECT_EQ(cache().base64forimgpassbook, junk);
    EXPECT_EQ(home->IFSCCode->text(), "SBIN0001234");
}

TEST_F(DetailsTest, TheCryptoSubmitSendsOnlyTheCryptoFieldsWithTheQrPhoto) {
    home->crypto_address->setText("TXYZ123");
    home->crypto_wallet_type->setText("USDT TRC20");
    // Both texts are filled, so the missing photo is the one thing left to refuse.
    home->OnUpdateCryptoDetails();
    EXPECT_EQ(lastToast(), "Please upload crypto image");
    const std::string qr = writePng("qr.png", 4, 4);
    const std::string pan = writePng("pan.png", 3, 3);
    // A PAN photo is picked as well, before the QR photo, so a pick that wrote to the wrong cache
    // field would be noticed.
    pick("pan.png", [&] { home->OnUpdatePanImageButtonClick("pan"); });
    pick("qr.png", [&] { home->OnUpdateCryptoImageButtonClick("qr"); });
    EXPECT_EQ(cache().base64forimgcrypto, qr);
    EXPECT_EQ(cache().base64forimgpan, pan);
    home->OnUpdateCryptoDetails();
    ASSERT_TRUE(until([&] { return toasts().size() == 2; }));
    EXPECT_EQ(lastToast(), "Details updated successfully");
    // The path is the same as for the bank form, but the bank fields are left out altogether and
    // not sent as empty strings.
    EXPECT_THAT(sent("/api/user/update_bank_details"),
                ElementsAre(Field{"crypto_address", "TXYZ123"}, Field{"crypto_wallet_type", "USDT TRC20"},
                            Field{"user_id", userId()}, Field{"token", userToken()}, Field{"crypto_qr", qr}));
    EXPECT_EQ(sandbox.user(userId())["bank"]["crypto_address"], "TXYZ123");
    EXPECT_EQ(cache().base64forimgcrypto, "");
    EXPECT_EQ(cache().base64forimgpan, pan);  // another form's photo stays
}

// Each early submit has one more field filled than the one before, so the three toasts spell out
// the check order on the live form.
TEST_F(DetailsTest, TheKycSubmitChecksInOrderAndSendsBothPhotos) {
    // The number is typed with spaces; it passes the check and is sent with the spaces in place.
    home->aadhar_no->setText("1234 5678 9012");
    home->OnUpdate_kyc();
    const std::string aadhaar = writePng("aadhaar.png", 5, 3);
    pick("aadhaar.png", [&] { home->OnUpdateAadharImageButtonClick("adhar"); });
    home->OnUpdate_kyc();
    home->pan_no->setText("ABCDE1234F");
    home->OnUpdate_kyc();
    EXPECT_THAT(toasts(), ElementsAre("Please upload your aadhar photo", "Please fill your pan number",
                                      "Please upload your pan image"));
    // This picture is 3 by 5 where the Aadhaar one is 5 by 3, so their encoded texts differ and
    // swapped upload fields would fail the comparison below.
    const std::string pan = writePng("pan.png", 3, 5);
    pick("pan.png", [&] { home->OnUpdatePanImageButtonClick("pan"); });
    EXPECT_TRUE(home->pan_img->gameObject()->parent()->activeSelf());
    EXPECT_FALSE(home->pan_logo_img->activeSelf());
    home->OnUpdate_kyc();
    // Three refusals and the success make four toasts.
    ASSERT_TRUE(until([&] { return toasts().size() == 4; }));
    EXPECT_EQ(lastToast(), "KYC submitted successfully");
    // Unlike the bank and crypto forms, the photos are sent ahead of the user id and token, and
    // the PAN image comes before the PAN number.
    EXPECT_THAT(sent("/api/user/update_kyc"),
                ElementsAre(Field{"aadhar_no", "1234 5678 9012"}, Field{"aadhar_img", aadhaar},
                            Field{"pan_img", pan}, Field{"pan_no", "ABCDE1234F"}, Field{"user_id", userId()},
                            Field{"token", userToken()}));
    EXPECT_EQ(sandbox.user(userId())["kyc"]["pan_no"], "ABCDE1234F");
    // A success clears both photos, which is why they are picked again before the next submit.
    EXPECT_EQ(cache().base64forimgaadhar, "");
    EXPECT_EQ(cache().base64forimgpan, "");

    // A refusal shows nothing.
    pick("aadhaar.png", [&] { home->OnUpdateAadharImageButtonClick("adhar"); });
    pick("pan.png", [&] { home->OnUpdatePanImageButtonClick("pan"); });
    // The refusal is in the body's code and carries a message, yet that message is not shown.
    sandbox.script("/api/user/update_kyc", {{"json", {{"message", "KYC under review"}, {"code", 400}}}});
    home->OnUpdate_kyc();
    ASSERT_TRUE(requestsMade("/api/user/update_kyc", 2));
    settle();
    // Still the four toasts from before. The photo is kept after the refusal, so the form can be
    // sent again without a new pick.
    EXPECT_EQ(toasts().size(), 4u);
    EXPECT_EQ(cache().base64forimgpan, pan);
}

TEST_F(DetailsTest, LogoutForgetsThePickedPhotos) {
    pickPassbook();
    writePng("qr.png", 2, 2);
    pick("qr.png", [&] { home->OnUpdateCryptoImageButtonClick("qr"); });
    // Without this guard the checks after logout would pass even if the pick had stored nothing.
    ASSERT_NE(cache().base64forimgcrypto, "");
    home->logout();
    // No frame has run since logout(), so the photos are forgotten within the call itself, while
    // the scene change below has to be waited for.
    EXPECT_EQ(cache().base64forimgpassbook, "");
    EXPECT_EQ(cache().base64forimgcrypto, "");
    ASSERT_TRUE(until([&] { return inScene("LoginRegister"); }));
}

TEST_F(DetailsTest, TheTabsShowOneFormAtATime) {
    home->SwitchBankAndCrypto(1);
    EXPECT_FALSE(home->bank_panel->activeSelf());
    EXPECT_FALSE(home->bank_selected->activeSelf());
    EXPECT_TRUE(home->crypto_panel->activeSelf());
    EXPECT_TRUE(home->crypto_selected->activeSelf());
    home->SwitchBankAndCrypto(0);
    EXPECT_TRUE(home->bank_panel->activeSelf());
    EXPECT_FALSE(home->crypto_selected->activeSelf());
    // 7 matches neither tab and gives the crypto form, just as 1 does; bank was showing just
    // before, so the change is visible.
    home->SwitchBankAndCrypto(7);
    EXPECT_TRUE(home->crypto_panel->activeSelf());
}

// ---- prefill ---------------------------------------------------------------------------------------

class PrefillTest : public FormsTest {
protected:
    // The KYC and bank rows are passed in as arrays because their number is what these tests vary.
    // The user entry repeats the seeded id and token, so requests made after the reply still
    // belong to the seeded user.
    json profileWith(json banks, json kyc) {
        return {{"message", "Success"},
                {"user_data", json::array({{{"id", userId()}, {"token", userToken()}, {"name", "Asha"},
                                            {"profile_pic", "default.png"}}})},
                {"user_kyc", std::move(kyc)},
                {"user_bank_details", std::move(banks)},
                {"setting", {{"share_text", "t"}, {"referral_link", "l"}, {"dollar", "83"}}},
                {"notification_image", "welcome.png"},
                {"code", 200}};
    }
    // One row carries both the bank and the crypto values, each with a picture name. The passbook
    // name leads to a stored picture and the QR name to a failed download, which covers both
    // outcomes in one reply.
    json bankRow() const {
        return {{"bank_name", "State Bank"}, {"ifsc_code", "SBIN0001234"}, {"acc_holder_name", "Asha Rao"},
                {"acc_no", "123456789012"}, {"passbook_img", "bot1.png"}, {"crypto_address", "TXYZ"},
                {"crypto_wallet_type", "TRC20"}, {"crypto_qr", "missing-qr.png"}};
    }
    // Opens the lobby with this profile answer and waits for its settings load and downloads.
    void openWith(const json& reply) {
        // The reply must be scripted first, because opening the screen is what asks for the
        // profile.
        sandbox.script("/api/User/profile", {{"json", reply}});
        // Requests from an earlier opening may still be on record, so the wait below is for one
        // more than this number.
        const std::size_t before = sandbox.requests("/api/user/setting").size();
        openHome();
        // The screen has just been built anew, so a pointer from an earlier opening would refer to
        // the old scene's component.
        home = testsupport::gHome->profile;
        forms = testsupport::gForms;
        ASSERT_TRUE(requestsMade("/api/user/setting", before + 1));
        settle();
    }
    // True once the picture was asked for, whether or not it arrived: it holds for missing-qr.png,
    // whose download fails.
    bool downloaded(const std::string& name) { return !sandbox.requests("/data/post/" + name).empty(); }
};

TEST_F(PrefillTest, OneBankRowAndOneKycRowFillTheFormsAndShowTheirStoredPictures) {
    openWith(profileWith(json::array({bankRow()}),
                         json::array({{{"aadhar_no", "111122223333"}, {"aadhar_img", "avatar2.png"},
                                       {"pan_no", "ABCDE1234F"}, {"pan_img", ""}}})));
    EXPECT_EQ(home->IFSCCode->text(), "SBIN0001234");
    EXPECT_EQ(home->account_holder_name->text(), "Asha Rao");
    EXPECT_EQ(home->account_number->text(), "123456789012");
    EXPECT_EQ(home->bank_name->text(), "State Bank");
    EXPECT_EQ(home->crypto_address->text(), "TXYZ");
    EXPECT_EQ(home->crypto_wallet_type->text(), "TRC20");
    EXPECT_EQ(home->aadhar_no->text(), "111122223333");
    EXPECT_EQ(home->pan_no->text(), "ABCDE1234F");

    // The passbook and Aadhaar pictures come down and replace their placeholders.
    ASSERT_TRUE(home->passbook_img->sprite());
    // The cache and the widget hold the same sprite, so the picture is shared and not loaded
    // twice.
    EXPECT_EQ(cache().passbook_image, home->passbook_img->sprite());
    EXPECT_TRUE(home->passbook_img->gameObject()->parent()->activeSelf());
    EXPECT_FALSE(home->passbook_logo_img->activeSelf());
    ASSERT_TRUE(home->aadhar_img->sprite());
    EXPECT_EQ(cache().aadhar_image, home->aadhar_img->sprite());
    // An empty PAN name starts no download and leaves the PAN picture as it was.
    EXPECT_FALSE(home->pan_img->gameObject()->parent()->activeSelf());
    EXPECT_TRUE(home->pan_logo_img->activeSelf());
    EXPECT_FALSE(cache().pan_image);
    // A failed download shows the frame with no picture and hides the placeholder.
    EXPECT_TRUE(downloaded("missing-qr.png"));
    EXPECT_FALSE(home->crypto_img->sprite());
    EXPECT_TRUE(home->crypto_img->gameObject()->parent()->activeSelf());
    EXPECT_FALSE(home->crypto_logo_img->activeSelf());
    EXPECT_TRUE(log.contains("Error downloading image from " + sandbox.url("/data/post/missing-qr.png")));

    // The upload texts stay empty: a prefilled form still needs a picked photo.
    home->OnUpdateBankDetails();
    // Prefilling fills the texts and shows the stored passbook, but none of that counts as a
    // picked file for the submit.
    EXPECT_EQ(lastToast(), "Please upload passbook image");
}

// A prefill needs exactly one row, so two rows count as no answer just like none. Each round loads
// such a profile, types into the form and loads again.
TEST_F(PrefillTest, TwoRowsOrNoneLeaveTheFormsAsTheyWere) {
    for (const json& banks : {json::array({bankRow(), bankRow()}), json::array()}) {
        SCOPED_TRACE(banks.dump());
        // Without this, downloaded() at the end of the second round would also see requests from
        // the first.
        sandbox.clearRequests();
        // Two bank rows go with two KYC rows and no bank rows with none, so both lists are tried
        // at both counts.
        openWith(profileWith(banks, banks.empty() ? json::array()
                                                  : json::array({{{"aadhar_no", "1"}}, {{"aadhar_no", "2"}}})));
        home->IFSCCode->setText("typed");
        home->aadhar_no->setText("typed too");
        // Disabling and enabling the component makes it fetch the profile again within the same
        // scene, which is the moment when typed text could be overwritten.
        home->setEnabled(false);
        sandbox.script("/api/User/profile", {{"json", profileWith(banks, json::array())}});
        // Taken after the first load has finished, so the wait below is for the reload and not for
        // the opening.
        const std::size_t before = sandbox.requests("/api/user/setting").size();
        home->setEnabled(true);
        ASSERT_TRUE(requestsMade("/api/user/setting", before + 1));
        settle();
        EXPECT_EQ(home->IFSCCode->text(), "typed");
        // This field was never typed into, so it shows that the rows did not fill it, where the
        // two typed fields show that nothing was overwritten.
        EXPECT_EQ(home->crypto_address->text(), "");
        EXPECT_EQ(home->aadhar_no->text(), "typed too");
        EXPECT_FALSE(downloaded("bot1.png"));
        log.clear();
    }
}

}  // namespace
