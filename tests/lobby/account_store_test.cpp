// What the account flows write into the device store, in write order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lobby/account_store.h"
#include "tests/support/store_fixture.h"

namespace {

using namespace Quillnet;
using namespace Quillnet::account;
using ::testing::ElementsAre;
using ::testing::Pair;

// Each field has a different value, so an entry filled from the wrong field makes the ordered
// comparisons below fail.
UserDatum SampleUser() {
    UserDatum u;
    u.id = "7";
    u.name = "Asha";
    u.mobile = "9000000001";
    u.email = "asha@example.test";
    u.token = "tok";
    u.wallet = "1300.00";
    u.profile_pic = "p.png";
    u.bonus_wallet = "50.00";
    u.winning_wallet = "250.00";
    u.unutilized_wallet = "1000.00";
    u.referral_code = "REF7";
    return u;
}

// ElementsAre checks order and number together, so a seventh key would fail as well. The profile
// load stores the same address under "email" instead.
TEST(AccountStore, LoginWritesSixKeysInOrderWithTheEmailAsMyEmail) {
    EXPECT_THAT(LogInEntries(SampleUser()),
                ElementsAre(Pair("id", "7"), Pair("token", "tok"), Pair("wallet", "1300.00"),
                            Pair("profile_pic", "p.png"), Pair("name", "Asha"),
                            Pair("MyEmail", "asha@example.test")));
}

// With both optional rows present the list has 17 entries. Several keys differ from the fields
// they come from: dollar becomes "getdollar", bonus_wallet becomes "bonus", and aadhar_img becomes
// "adhar_pic".
TEST(AccountStore, ProfileLoadWritesUserSettingsBankAndKycKeysInOrder) {
    settings s;
    s.share_text = "Join me";
    s.referral_link = "https://r.test/x";
    s.dollar = "83";
    UserBankDetail bank;
    bank.passbook_img = "passbook.png";
    UserKyc kyc;
    kyc.aadhar_img = "aadhar.png";
    kyc.pan_img = "pan.png";
    // The bank and KYC rows are passed by pointer because either may be absent; a null pointer
    // leaves its picture keys out.
    EXPECT_THAT(ProfileEntries(SampleUser(), s, &bank, &kyc),
                ElementsAre(Pair("id", "7"), Pair("mobile", "9000000001"), Pair("token", "tok"),
                            Pair("wallet", "1300.00"), Pair("profile_pic", "p.png"), Pair("name", "Asha"),
                            Pair("email", "asha@example.test"), Pair("bonus", "50.00"), Pair("winning", "250.00"),
                            Pair("unutilized", "1000.00"), Pair("share_text", "Join me"),
                            Pair("referral_code", "REF7"), Pair("referral_link", "https://r.test/x"),
                            Pair("getdollar", "83"), Pair("passbook_pic", "passbook.png"),
                            Pair("adhar_pic", "aadhar.png"), Pair("pan_pic", "pan.png")));
}

TEST(AccountStore, ProfileLoadWithoutBankOrKycRowsLeavesTheirPictureKeysOut) {
    const StoreEntries entries = ProfileEntries(SampleUser(), settings{}, nullptr, nullptr);
    // The 17 entries of a full load less the three pictures. Ending at "getdollar" shows that no
    // picture key follows, not even one with an empty value.
    ASSERT_EQ(entries.size(), 14u);
    EXPECT_EQ(entries.back().first, "getdollar");
    for (const auto& [key, value] : entries) {
        EXPECT_NE(key, "MyEmail");  // only login writes it
        EXPECT_NE(key, "passbook_pic");
    }
}

// The reply carries an unutilized amount of 7.00, yet no entry is made for it, so the stored
// amount stays as it was before the refresh.
TEST(AccountStore, WalletRefreshLeavesUnutilizedAlone) {
    Wallet w;
    w.wallet = "10.00";
    w.winning_wallet = "2.00";
    w.unutilized_wallet = "7.00";
    w.bonus_wallet = "1.00";
    EXPECT_THAT(WalletEntries(w), ElementsAre(Pair("wallet", "10.00"), Pair("winning", "2.00"), Pair("bonus", "1.00")));
}

// Two writes in a row: the first adds the session keys, the second replaces "wallet". "unutilized"
// is in neither list and must survive both, so a write may not clear the store first.
TEST(AccountStore, WriteReplacesValuesAndLeavesOtherKeys) {
    testsupport::ScopedDeviceStore scoped;
    auto& store = scoped.store();
    store.setString("unutilized", "5.00");
    store.setString("wallet", "1.00");
    Write(store, SessionEntries("9", "t9"));
    Write(store, {{"wallet", "2.00"}});
    EXPECT_EQ(store.getString("id"), "9");
    EXPECT_EQ(store.getString("token"), "t9");
    EXPECT_EQ(store.getString("wallet"), "2.00");
    EXPECT_EQ(store.getString("unutilized"), "5.00");
}

}  // namespace
