#pragma once

// What the account flows write into the device store, in the order they write it. Each batch is
// written without a wait in between and saved once.

#include <string>
#include <utility>
#include <vector>

#include "lobby/records/account_records.h"

namespace engine {
class DeviceStore;
}

namespace Quillnet::account {

// Key and value, in write order.
using StoreEntries = std::vector<std::pair<std::string, std::string>>;

// Login: from the first user row.
StoreEntries LogInEntries(const UserDatum& user);

// The home screen's profile load: the user row, the settings object, then the first bank and
// KYC rows when there are any.
StoreEntries ProfileEntries(const UserDatum& user, const settings& setting, const UserBankDetail* bank,
                            const UserKyc* kyc);

// Wallet refresh: "unutilized" keeps the value of the last profile load.
StoreEntries WalletEntries(const Wallet& reply);

// Registration and guest entry.
StoreEntries SessionEntries(const std::string& id, const std::string& token);

// Writes the entries in order.
void Write(engine::DeviceStore& store, const StoreEntries& entries);

}  // namespace Quillnet::account
