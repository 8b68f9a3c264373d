#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "slot/toolkit/multicast.h"

namespace Spinwell {

// The platform's balance text under "wallet", read the way the slot reads it: a number in the
// invariant culture, rounded to a whole number with halves to even, held in 64 bits (saturating).
// Nothing when the text is not a finite number.
std::optional<std::int64_t> ReadWalletText(std::string_view text);

// The slot game's player: balance, this spin's win, level and level progress.
// The balance is the device store's "wallet" itself, read at every use and written at every change.
// A scene component of the slot screens; the first one of a scene is the Instance, a later one
// destroys its own object. It is not kept across scene changes.
class SlotPlayer : public engine::Component {
public:
    // Settings (scene values; these are the defaults of a new component).
    std::int64_t defCoinsCount = 500;
    int defFBCoinsCount = 100;
    bool useLevelUpReward = true;
    int levelUpReward = 3000;
    bool useBigWinCongratulation = true;
    int minWin = 5000;
    bool saveData = false;
    std::string saveCoinsKey = "zq_slot_coins";
    std::string saveFbCoinsKey = "zq_slot_fbcoins";  // held, never read or written
    std::string saveLevelKey = "zq_slot_level";
    std::string saveLevelProgressKey = "zq_slot_level_progress";

    static constexpr const char* kWalletKey = "wallet";

    SlotPlayer() = default;
    SlotPlayer(const SlotPlayer&) = default;

    // The live player of the slot scene; nothing when there is none.
    static SlotPlayer* Instance();

    bool SaveData() const { return saveData; }
    std::int64_t MinWin() const { return minWin; }
    bool UseBigWinCongratulation() const { return useBigWinCongratulation; }
    bool UseLevelUpReward() const { return useLevelUpReward; }
    std::int64_t LevelUpReward() const { return levelUpReward; }

    Multicast<std::int64_t> ChangeCoinsEvent;
    Multicast<std::int64_t> LoadCoinsEvent;
    Multicast<std::int64_t> ChangeWinCoinsEvent;
    Multicast<int, std::int64_t, bool> ChangeLevelEvent;  // level, reward, useLevelUpReward
    Multicast<int> LoadLevelEvent;
    Multicast<float> ChangeLevelProgressEvent;
    Multicast<float> LoadLevelProgressEvent;

    // The rounded "wallet" value; 0 when absent or unreadable.
    std::int64_t Coins() const;
    // Writes `coins` as whole-number text under "wallet" and saves the store, even when unchanged.
    void SetCoins(std::int64_t coins);

    std::int64_t WinCoins() const { return winCoins_; }
    int Level() const { return level_; }
    float LevelProgress() const { return levelProgress_; }

    void SetCoinsCount(std::int64_t count, bool raiseEvent = true);
    void AddCoins(std::int64_t count);
    bool HasMoneyForBet(std::int64_t totalBet) const { return Coins() >= totalBet; }
    void SetDefaultData();

    void SetWinCoinsCount(std::int64_t count);
    void AddWinCoins(std::int64_t count);
    void TakeWin();

    void SetLevel(int count, bool raiseEvent = true);
    void AddLevel(int count);
    void SetLevelProgress(float progress, bool raiseEvent = true);
    void AddLevelProgress(float delta);

    void Validate();
    void LoadCoins();
    void LoadLevel();
    void LoadLevelProgress();

protected:
    void awake() override;
    // The first frame: Validate, then the coins, the level and the progress are loaded, in this order.
    void start() override;

private:
    struct WalletRead {
        std::int64_t coins = 0;
        bool readable = true;  // false: text under the key that is not a number
    };
    WalletRead ReadWallet() const;
    void WriteWallet(std::int64_t coins);

    std::int64_t winCoins_ = 0;
    int level_ = 0;
    float levelProgress_ = 0.0f;
    mutable std::optional<std::string> reportedBadWallet_;
};

}  // namespace Spinwell
