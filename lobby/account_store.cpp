/*
 * Turns backend replies into batches of keys and values and writes them to the device store. The
 * builders only copy texts and touch no store. Write then sets the keys one by one and does not
 * save, so the caller has to, as the login, guest and registration flows do.
 */
#include "lobby/account_store.h"

#include "engine/store/device_store.h"

namespace Quillnet::account {

StoreEntries LogInEntries(const UserDatum& user) {
    // The address goes under MyEmail here, while the profile load writes it under email.
    return {{"id", user.id},     {"token", user.token}, {"wallet", user.wallet},
            {"profile_pic", user.profile_pic}, {"name", user.name}, {"MyEmail", user.email}};
}

StoreEntries ProfileEntries(const UserDatum& user, const settings& setting, const UserBankDetail* bank,
                            const UserKyc* kyc) {
    StoreEntries entries = {
        {"id", user.id},
        {"mobile", user.mobile},
        {"token", user.token},
        {"wallet", user.wallet},
        {"profile_pic", user.profile_pic},
        {"name", user.name},
        {"email", user.email},
        {"bonus", user.bonus_wallet},
        {"winning", user.winning_wallet},
        {"unutilized", user.unutilized_wallet},
        {"share_text", setting.share_text},
        {"referral_code", user.referral_code},
        {"referral_link", setting.referral_link},
        {"getdollar", setting.dollar},
    };
    // Without a bank row the key is left out rather than written empty, so Write does not touch a
    // value stored earlier; the KYC keys work the same way.
    if (bank) entries.emplace_back("passbook_pic", bank->passbook_img);
    if (kyc) {
        entries.emplace_back("adhar_pic", kyc->aadhar_img);
        entries.emplace_back("pan_pic", kyc->pan_img);
    }
    return entries;
}

StoreEntries WalletEntries(const Wallet& reply) {
    return {{"wallet", reply.wallet}, {"winning", reply.winning_wallet}, {"bonus", reply.bonus_wallet}};
}

StoreEntries SessionEntries(const std::string& id, const std::string& token) {
    return {{"id", id}, {"token", token}};
}

void Write(engine::DeviceStore& store, const StoreEntries& entries) {
    for (const auto& [key, value] : entries) store.setString(key, value);
}

}  // namespace Quillnet::account
