#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "slot/engine/jackpot_win.h"
#include "slot/engine/pay_table.h"
#include "slot/toolkit/gui_controller.h"
#include "slot/toolkit/multicast.h"
#include "slot/toolkit/tween_int_value.h"

namespace Spinwell {

class SlotPlayer;
class LinesController;
class SlotController;

// Reels the player holds and the bet multiplier that holding costs.
class HoldFeature {
public:
    int maxHold = 2;
    int betMultiplier_1 = 2;
    int betMultiplier_2 = 4;
    int betMultiplier_3 = 6;
    int betMultiplier_4 = 8;
    bool enabled = true;
    // One per reel, left to right: each shows whether its reel is held (optional).
    std::vector<engine::Handle<engine::Button>> holdButtons;
    // Labels that show the multiplier.
    std::vector<engine::Handle<engine::Text>> multiplierText;

    Multicast<int> ChangeBetMultiplierEvent;

    void SetLength(int reels);
    int Length() const { return static_cast<int>(holdReels_.size()); }
    // The hold button of `reel` was toggled; holding beyond maxHold releases the oldest hold.
    void Toggle(int reel);
    void Release();
    int GetMultiplier() const;
    const std::vector<bool>& GetHoldReels() const { return holdReels_; }
    int HeldCount() const { return static_cast<int>(pressed_.size()); }

private:
    void show() const;

    std::vector<int> pressed_;  // held reels, in the order they were held
    std::vector<bool> holdReels_;
};

// The slot screen's control panel: line bet, selected lines, free spins, auto mode and the jackpots.
class SlotControls : public engine::Component {
public:
    int maxLineBet = 20;
    int defLineBet = 20;
    bool autoPlayFreeSpins = true;
    int defAutoSpins = 1;
    int maxAutoSpins = 2147483647;
    bool saveData = false;
    int miniStart = 10;
    int maxiStart = 20;
    int megaStart = 1000;
    int linesCount = 1;  // lines of the pay-line display
    bool useHold = false;
    HoldFeature hold;
    std::string coinsFormat = "0,0";  // coin amounts, with thousands grouping

    // Labels (each may be missing).
    engine::Handle<engine::Text> LineBetSumText, TotalBetSumText, LinesCountText, FreeSpinText, FreeSpinCountText,
        AutoSpinsCountText, InfoText, WinAmountText;
    engine::Handle<engine::Text> MiniJackpotAmountText, MaxiJackpotAmountText, MegaJackpotAmountText;
    engine::Handle<engine::TextMesh> MiniJackpotAmountTextMesh, MaxiJackpotAmountTextMesh, MegaJackpotAmountTextMesh;
    engine::Handle<engine::Button> spinButton, autoSpinButton;
    engine::Handle<LinesController> linesController;  // the pay-line display
    // The panel's buttons; the buttons under this object when left empty.
    std::vector<engine::Handle<engine::Button>> buttons;
    engine::Handle<SlotController> slot;

    SlotControls() = default;
    SlotControls(const SlotControls&) = default;

    Multicast<int> ChangeLineBetEvent;
    Multicast<std::int64_t> ChangeTotalBetEvent;
    Multicast<int, bool> ChangeSelectedLinesEvent;
    Multicast<int> ChangeFreeSpinsEvent;
    Multicast<int> ChangeAutoSpinsEvent;
    Multicast<int, int> ChangeAutoSpinsCounterEvent;
    Multicast<bool> ChangeAutoStateEvent;
    Multicast<int> ChangeMiniJackPotEvent;
    Multicast<int> ChangeMaxiJackPotEvent;
    Multicast<int> ChangeMegaJackPotEvent;

    int LineBet() const { return lineBet_; }
    int SelectedLinesCount() const { return selectedLines_; }
    int FreeSpins() const { return freeSpins_; }
    bool HasFreeSpin() const { return freeSpins_ > 0; }
    bool Auto() const { return auto_; }
    int AutoSpinsCounter() const { return autoCounter_; }
    int AutoSpinCount() const { return autoCount_; }
    bool UseHold() const { return useHold && hold.enabled && hold.Length() > 0; }
    int HoldMultipler() const { return UseHold() ? hold.GetMultiplier() : 1; }
    // Line bet x selected lines x hold multiplier, in 64 bits.
    std::int64_t TotalBet() const;

    void SetLineBet(int count);
    void LineBetPlus_Click() { SetLineBet(lineBet_ + 5); }
    void LineBetMinus_Click() { SetLineBet(lineBet_ - 5); }
    void SetSelectedLinesCount(int count, bool burn);
    void LinesPlus_Click() { SetSelectedLinesCount(selectedLines_ + 1, true); }
    void LinesMinus_Click() { SetSelectedLinesCount(selectedLines_ - 1, false); }
    void MaxBet_Click();
    void AddFreeSpins(std::int64_t count);
    void SetFreeSpinsCount(std::int64_t count);
    void SetAutoSpinsCount(int count);
    void SetAutoSpinsCounter(int count);
    void IncAutoSpinsCounter() { SetAutoSpinsCounter(autoCounter_ + 1); }
    void StartAuto();  // auto mode on, counter back to 0
    void ResetAutoSpinsMode();
    // Auto mode off when on; else on, and the slot spins (the auto button shown pressed).
    void AutoSpin_Click();
    // The spin button's long press (true) or a press in auto mode: ends auto mode, or starts it on true.
    void TrySetAuto(bool on);
    void Spin_Click();
    void AddLineBet(int count) { SetLineBet(lineBet_ + count); }
    void SetMaxLineBet() { SetLineBet(maxLineBet); }
    void LoadLineBet() { SetLineBet(defLineBet); }
    void AddSelectedLinesCount(int count, bool burn) { SetSelectedLinesCount(selectedLines_ + count, burn); }
    void LoadFreeSpins() { SetFreeSpinsCount(0); }
    void AddAutoSpins(int count);
    void LoadAutoSpins() { SetAutoSpinsCount(defAutoSpins); }
    // Jackpots to their starts, line bet and auto count to their defaults.
    void SetDefaultData();

    // Every panel button's interactable state; the spin button's apart.
    void SetControlActivity(bool activity, bool spinActivity);
    void Refresh();
    void RefreshBetLines();
    void RefreshSpins();
    void RefreshJackPots();
    // An amount in coinsFormat.
    std::string CoinsText(std::int64_t coins) const;
    // An amount as the total bet shows it: coinsFormat above 9, else plain.
    std::string BetText(std::int64_t coins) const;
    static std::string GetMoneyName(std::int64_t count);
    static void SetTextString(engine::Text* label, const std::string& text);
    void HoldClick(int reel);

    // Uses one free spin; false when none is left. The bet itself is taken with the spin's win, in one
    // balance change, by the slot controller.
    bool ApllyFreeSpin();

    // Jackpots: never below their starts; stored per scene with saveData.
    int MiniJackPot() const { return mini_; }
    int MaxiJackPot() const { return maxi_; }
    int MegaJackPot() const { return mega_; }
    void SetMiniJackPotCount(std::int64_t count);
    void SetMaxiJackPotCount(std::int64_t count);
    void SetMegaJackPotCount(std::int64_t count);
    void SetJackPotCount(std::int64_t count, JackPotType type);
    int GetJackPotCoins(JackPotType type) const;
    void LoadJackPots();
    static std::string SaveMiniJackPotKey();
    static std::string SaveMaxiJackPotKey();
    static std::string SaveMegaJackPotKey();
    static std::string SaveAutoSpinsKey();

    // Jackpot win presentation (jackpot_win.cpp): per type a message-box template and a celebration
    // template placed on the jackpot display, and the ones open now.
    engine::Handle<WarningMessController> miniJackPotWinPuTemplate, maxiJackPotWinPuTemplate, megaJackPotWinPuTemplate;
    engine::Handle<engine::GameObject> miniJackPotWinTemplate, maxiJackPotWinTemplate, megaJackPotWinTemplate;
    engine::Handle<JackPotController> jackPotController;
    engine::Handle<WarningMessController> miniJackPotWinPu, maxiJackPotWinPu, megaJackPotWinPu;
    engine::Handle<engine::GameObject> miniJackPotWinGO, maxiJackPotWinGO, megaJackPotWinGO;
    // The type's celebration on the display and its message box (the won coins, 5 s).
    void JPWinShow(std::int64_t coins, JackPotType type);
    // Closes the open jackpot messages and removes the celebrations.
    void JPWinCancel();

    void Validate();
    // Line bet, lines, free spins and auto count back to the start values; jackpots loaded.
    void LoadAll();

protected:
    void awake() override { LoadAll(); }
    void start() override { startRoutine(StartPanel()); }
    void onDestroy() override;

private:
    engine::Routine StartPanel();
    void showWin(const engine::Handle<engine::Text>& label, std::int64_t coins) const;
    void showJackpot(JackPotType type, int amount) const;
    void showAutoPressed(bool pressed) const;
    void startAutoRun(bool showPressed);

    // The win and info counters, made at start when their labels exist.
    std::shared_ptr<TweenLongValue> winCounter_, infoCounter_;
    engine::Handle<SlotPlayer> player_;
    Multicast<std::int64_t>::Token winCoinsToken_ = 0;
    void setJackpot(int& amount, int start, std::int64_t count, const std::string& key, Multicast<int>& event);

    int lineBet_ = 0;
    int selectedLines_ = 0;
    int freeSpins_ = 0;
    bool auto_ = false;
    int autoCounter_ = 0;
    int autoCount_ = 0;
    int mini_ = 0;
    int maxi_ = 0;
    int mega_ = 0;
};

}  // namespace Spinwell
