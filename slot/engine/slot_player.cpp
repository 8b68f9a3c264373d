/*
 * Keeps the player's coins, pending win, level and level progress, and announces changes through
 * events. The wallet entry in the device store is the balance itself: no total is cached here, so
 * Coins reads the store on every call, and SetCoinsCount writes back through WriteWallet. The
 * pending win, level and progress live in members, and the last two are stored only with saveData.
 * Wins gather in the pending win until TakeWin moves them to the wallet.
 */
#include "slot/engine/slot_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/device_store.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"
#include "slot/engine/coin_math.h"

namespace Spinwell {

namespace {

engine::Handle<SlotPlayer> g_instance;

std::int32_t clampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

int clampToInt(std::int64_t value) { return clampToInt32(value); }

engine::DeviceStore& store() { return engine::DeviceStore::instance(); }

// Gives no value for NaN or infinity and otherwise the nearest whole number, held within 64 bits:
// 2.5 gives 2, 3.5 gives 4.
std::optional<std::int64_t> RoundCoins(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = std::nearbyint(value);  // halves to the even neighbour
    // Two to the 63rd is exact as a double while the largest 64-bit integer is not, so the upper
    // test uses >=. The lower bound itself fits, hence the strict < there.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (rounded >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    if (rounded < -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

std::optional<std::int64_t> ReadWalletText(std::string_view text) {
    const auto value = engine::parseDouble(text, engine::Culture::invariant());
    if (!value) return std::nullopt;
    return RoundCoins(*value);
}

SlotPlayer* SlotPlayer::Instance() { return g_instance.get(); }

void SlotPlayer::awake() {
    // The first player to wake keeps the slot; a later one destroys its whole game object and
    // leaves the handle untouched.
    if (g_instance.exists() && g_instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    g_instance = this;
}

// Validate goes first because it sets defCoinsCount, which LoadCoins starts from. Progress goes
// after the level because stored progress of 100 or more adds to it.
void SlotPlayer::start() {
    Validate();
    LoadCoins();
    LoadLevel();
    LoadLevelProgress();
}

SlotPlayer::WalletRead SlotPlayer::ReadWallet() const {
    engine::DeviceStore& s = store();
    const auto type = s.typeOf(kWalletKey);
    // A missing entry counts as a readable 0, so SetCoinsCount may create it.
    if (!type) return {0, true};
    std::optional<std::int64_t> coins;
    std::string shown;
    switch (*type) {
        case engine::StoreType::Int:
            return {s.getInt(kWalletKey), true};
        case engine::StoreType::Float:
            coins = RoundCoins(static_cast<double>(s.getFloat(kWalletKey)));
            shown = "a float that is not finite";
            break;
        case engine::StoreType::Text:
            shown = s.getString(kWalletKey);
            coins = ReadWalletText(shown);
            shown = "\"" + shown.substr(0, 40) + "\"";
            break;
    }
    if (coins) {
        // Forgetting the last bad value lets the same text be reported again if it returns later.
        reportedBadWallet_.reset();
        return {*coins, true};
    }
    // The value belongs to the platform: say once that it is not a number, count 0, leave it alone.
    if (reportedBadWallet_ != shown) {
        engine::Log::warning("wallet is not a number (" + shown + "); the slot counts 0 coins and leaves it as it is");
        reportedBadWallet_ = shown;
    }
    return {0, false};
}

std::int64_t SlotPlayer::Coins() const { return ReadWallet().coins; }

// Stored as text, so a balance beyond 32 bits fits; later reads take the text branch.
void SlotPlayer::WriteWallet(std::int64_t coins) {
    engine::DeviceStore& s = store();
    s.setString(kWalletKey, std::to_string(coins));
    s.save();
}

// Bypasses SetCoinsCount: no floor at zero, no saved copy and no event.
void SlotPlayer::SetCoins(std::int64_t coins) { WriteWallet(coins); }

void SlotPlayer::SetCoinsCount(std::int64_t count, bool raiseEvent) {
    const std::int64_t n = std::max<std::int64_t>(0, count);
    const WalletRead old = ReadWallet();
    // An unreadable balance stays as it is until the player's balance really changes.
    if (old.readable || n != old.coins) WriteWallet(n);
    if (n == old.coins) return;
    if (saveData) store().setInt(saveCoinsKey, clampToInt32(n));
    if (raiseEvent) ChangeCoinsEvent.Invoke(n);
}

void SlotPlayer::AddCoins(std::int64_t count) { SetCoinsCount(SaturatingAdd(Coins(), count), true); }

void SlotPlayer::SetDefaultData() { SetCoinsCount(defCoinsCount, true); }

void SlotPlayer::SetWinCoinsCount(std::int64_t count) {
    const std::int64_t n = std::max<std::int64_t>(0, count);
    if (n == winCoins_) return;
    winCoins_ = n;
    ChangeWinCoinsEvent.Invoke(winCoins_);
}

void SlotPlayer::AddWinCoins(std::int64_t count) { SetWinCoinsCount(SaturatingAdd(winCoins_, count)); }

void SlotPlayer::TakeWin() {
    // The wallet is credited before the win is cleared, so ChangeCoinsEvent listeners still see
    // the pending win.
    SetCoinsCount(SaturatingAdd(Coins(), winCoins_), true);
    SetWinCoinsCount(0);
}

void SlotPlayer::SetLevel(int count, bool raiseEvent) {
    const int n = std::max(0, count);
    const std::int64_t gained = static_cast<std::int64_t>(n) - level_;
    level_ = n;
    if (gained == 0) return;
    if (saveData) store().setInt(saveLevelKey, n);
    if (raiseEvent) {
        // The reward covers all levels gained at once: from 3 to 5 with levelUpReward 50 it is
        // 100. A drop in level gives 0. The coins are only passed to the listeners, not added
        // here.
        const std::int64_t reward = std::max<std::int64_t>(0, SaturatingMul(levelUpReward, gained));
        ChangeLevelEvent.Invoke(level_, reward, useLevelUpReward);
    }
}

// The sum is made in 64 bits and then clamped, so it cannot overflow an int.
void SlotPlayer::AddLevel(int count) { SetLevel(clampToInt(static_cast<std::int64_t>(level_) + count), true); }

// NaN and negative values count as 0. At 250 the level rises by 2 and progress returns to 0. That
// level change raises its event even when raiseEvent is false, and if progress was already 0 no
// progress event follows.
void SlotPlayer::SetLevelProgress(float progress, bool raiseEvent) {
    float p = std::isnan(progress) ? 0.0f : std::max(progress, 0.0f);
    if (p >= 100.0f) {
        // Whole hundreds become levels; what lies above them is dropped.
        const double whole = std::trunc(static_cast<double>(p));
        // Values near the 64-bit limit are replaced before the cast, which would be undefined for
        // a double out of range.
        const std::int64_t levels = whole >= 9.2e18 ? std::numeric_limits<std::int64_t>::max() / 100
                                                    : static_cast<std::int64_t>(whole) / 100;
        SetLevel(clampToInt(SaturatingAdd(level_, levels)), true);
        p = 0.0f;
    }
    const float old = levelProgress_;
    levelProgress_ = p;
    if (p == old) return;
    if (saveData) store().setFloat(saveLevelProgressKey, p);
    if (raiseEvent) ChangeLevelProgressEvent.Invoke(p);
}

void SlotPlayer::AddLevelProgress(float delta) { SetLevelProgress(levelProgress_ + delta, true); }

void SlotPlayer::Validate() {
    // Replaces any configured default with the current balance, which is also what SetDefaultData
    // goes back to.
    defCoinsCount = Coins();
    engine::Log::info("Defalut coins::" + std::to_string(defCoinsCount));
    defFBCoinsCount = std::max(0, defFBCoinsCount);
    levelUpReward = std::max(0, levelUpReward);
}

void SlotPlayer::LoadCoins() {
    std::int64_t count = defCoinsCount;
    if (saveData && store().typeOf(saveCoinsKey) == engine::StoreType::Int) {
        // The copy is a 32-bit integer: a balance larger than it holds is not shrunk to it.
        count = std::max<std::int64_t>(count, store().getInt(saveCoinsKey));
    }
    // Set without the change event; listeners get LoadCoinsEvent instead, even when the balance is
    // the same.
    SetCoinsCount(count, false);
    LoadCoinsEvent.Invoke(Coins());
}

void SlotPlayer::LoadLevel() {
    if (saveData) {
        SetLevel(store().getInt(saveLevelKey, 0), false);
    } else {
        level_ = 0;
    }
    LoadLevelEvent.Invoke(level_);
}

void SlotPlayer::LoadLevelProgress() {
    const float p = saveData ? store().getFloat(saveLevelProgressKey, 0.0f) : 0.0f;
    SetLevelProgress(p, false);
    LoadLevelProgressEvent.Invoke(levelProgress_);
}

}  // namespace Spinwell
