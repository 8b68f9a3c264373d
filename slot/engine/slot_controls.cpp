/*
 * Holds the panel's line bet, selected lines, free spins, auto-play state and jackpots, and shows
 * them on its labels. The setters for these counts clamp the value, return early if nothing
 * changed, store it and raise an event; StartPanel connects the labels to those events. The total
 * bet is not stored but worked out from line bet, lines and hold multiplier. Jackpots and the
 * auto-spin count are also written to the device store when saveData is on. The slot sets the line
 * count and jackpot starts first and then calls LoadAll.
 */
#include "slot/engine/slot_controls.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/store/device_store.h"
#include "engine/text/format.h"
#include "slot/engine/coin_math.h"
#include "slot/engine/pay_lines.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_player.h"
#include "slot/engine/spin_button.h"
#include "slot/toolkit/kit_ext.h"

namespace Spinwell {

namespace {

// Narrows 64-bit sums without wrapping: 3,000,000,000 becomes 2,147,483,647.
int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A scene named Slot with build index 2 saves under Slot2 plus the suffix, so scenes keep separate
// jackpots. Renaming or reordering a scene makes it look under a new key.
std::string sceneKey(const char* suffix) {
    return engine::SceneManager::activeSceneName() + std::to_string(engine::SceneManager::activeSceneBuildIndex()) +
           suffix;
}

}  // namespace

// ---- hold ----

void HoldFeature::SetLength(int reels) {
    // Drops earlier holds without raising the multiplier event.
    holdReels_.assign(static_cast<std::size_t>(std::max(0, reels)), false);
    pressed_.clear();
    show();
}

void HoldFeature::show() const {
    for (std::size_t i = 0; i < holdButtons.size(); ++i) {
        auto* b = holdButtons[i].get();
        if (!b) continue;
        // Buttons beyond the number of reels are shown released.
        if (i < holdReels_.size() && holdReels_[i]) ButtonExtensions::SetPressed(b);
        else ButtonExtensions::Release(b);
    }
    const std::string text = std::to_string(GetMultiplier());
    for (const auto& h : multiplierText)
        if (auto* l = h.get(); l && l->text() != text) l->setText(text);
}

// pressed_ keeps the reels in the order they were pressed, so at the limit the oldest hold gives
// way. With maxHold 2 and reels 0 and 3 held, pressing 4 leaves 3 and 4; pressing a held reel lets
// it go.
void HoldFeature::Toggle(int reel) {
    if (reel < 0 || reel >= Length()) return;
    const auto it = std::find(pressed_.begin(), pressed_.end(), reel);
    if (it != pressed_.end()) {
        pressed_.erase(it);
    } else {
        if (static_cast<int>(pressed_.size()) >= std::max(1, maxHold)) pressed_.erase(pressed_.begin());
        pressed_.push_back(reel);
    }
    // Rebuilt from pressed_, so that the flags RotateSlots reads and the count behind the
    // multiplier agree.
    std::fill(holdReels_.begin(), holdReels_.end(), false);
    for (int r : pressed_) holdReels_[static_cast<std::size_t>(r)] = true;
    show();
    ChangeBetMultiplierEvent.Invoke(GetMultiplier());
}

void HoldFeature::Release() {
    // With nothing held there is no change to report, so no event is raised.
    if (pressed_.empty()) return;
    pressed_.clear();
    std::fill(holdReels_.begin(), holdReels_.end(), false);
    show();
    ChangeBetMultiplierEvent.Invoke(GetMultiplier());
}

// Depends on how many reels are held, not on which; four or more share the last value.
int HoldFeature::GetMultiplier() const {
    int m = 1;
    switch (pressed_.size()) {
        case 0: m = 1; break;
        case 1: m = betMultiplier_1; break;
        case 2: m = betMultiplier_2; break;
        case 3: m = betMultiplier_3; break;
        default: m = betMultiplier_4; break;
    }
    // A setting of 0 or below counts as 1, so a hold cannot make the bet free or negative.
    return m < 2 ? 1 : m;
}

// ---- controls ----

std::string SlotControls::SaveMiniJackPotKey() { return sceneKey("_zq_slot_minijackpot"); }
std::string SlotControls::SaveMaxiJackPotKey() { return sceneKey("_zq_slot_maxijackpot"); }
std::string SlotControls::SaveMegaJackPotKey() { return sceneKey("_zq_slot_megajackpot"); }
std::string SlotControls::SaveAutoSpinsKey() { return sceneKey("_zq_slot_autospins"); }

// Line bet 5 on 20 lines with hold multiplier 3 gives 300; a product too large stops at the limit
// instead of wrapping.
std::int64_t SlotControls::TotalBet() const {
    return SaturatingMul(SaturatingMul(lineBet_, selectedLines_), HoldMultipler());
}

// The maxima are corrected before the defaults are clamped to them, because std::clamp needs its
// upper bound to be no less than the lower one.
void SlotControls::Validate() {
    miniStart = std::max(0, miniStart);
    maxiStart = std::max(0, maxiStart);
    megaStart = std::max(0, megaStart);
    maxLineBet = std::max(1, maxLineBet);
    defLineBet = std::clamp(defLineBet, 1, maxLineBet);
    maxAutoSpins = std::max(1, maxAutoSpins);
    defAutoSpins = std::clamp(defAutoSpins, 1, maxAutoSpins);
    linesCount = std::max(1, linesCount);
}

// Validate comes first so the limits used by the setters are usable. The free spins and the auto
// counter start again at zero with each load.
void SlotControls::LoadAll() {
    Validate();
    LoadJackPots();
    SetLineBet(defLineBet);
    if (selectedLines_ == 0) SetSelectedLinesCount(linesCount, false);
    SetAutoSpinsCounter(0);
    SetFreeSpinsCount(0);
    SetAutoSpinsCount(defAutoSpins);
}

void SlotControls::SetLineBet(int count) {
    const int v = std::clamp(count, 1, maxLineBet);
    // Setting the same bet again raises nothing, so listeners hear of real changes only.
    if (v == lineBet_) return;
    lineBet_ = v;
    ChangeLineBetEvent.Invoke(v);
    ChangeTotalBetEvent.Invoke(TotalBet());
}

void SlotControls::SetSelectedLinesCount(int count, bool burn) {
    // At least one line stays selected even if linesCount is 0; `burn` is just passed on to the
    // listeners.
    const int v = std::min(std::max(1, count), std::max(1, linesCount));
    if (v == selectedLines_) return;
    selectedLines_ = v;
    ChangeSelectedLinesEvent.Invoke(v, burn);
    ChangeTotalBetEvent.Invoke(TotalBet());
}

void SlotControls::MaxBet_Click() {
    // With a line display the selection goes through it; otherwise the count is set directly.
    if (auto* display = linesController.get()) display->SelectAllLines(true);
    else SetSelectedLinesCount(linesCount, true);
    SetLineBet(maxLineBet);
}

void SlotControls::AddFreeSpins(std::int64_t count) { SetFreeSpinsCount(SaturatingAdd(freeSpins_, count)); }

void SlotControls::SetFreeSpinsCount(std::int64_t count) {
    // A negative sum ends at 0 and one too large at the int limit.
    const int v = clampToInt(std::max<std::int64_t>(0, count));
    if (v == freeSpins_) return;
    freeSpins_ = v;
    ChangeFreeSpinsEvent.Invoke(v);
}

// settle calls this for a spin that began as free; with none left it changes nothing and returns
// false.
bool SlotControls::ApllyFreeSpin() {
    if (freeSpins_ < 1) return false;
    --freeSpins_;
    ChangeFreeSpinsEvent.Invoke(freeSpins_);
    return true;
}

void SlotControls::SetAutoSpinsCount(int count) {
    const int v = std::min(std::max(1, count), maxAutoSpins);
    if (v == autoCount_) return;
    autoCount_ = v;
    // Reached only when the count really changed, which spares the store needless writes.
    if (saveData) {
        auto& store = engine::DeviceStore::instance();
        store.setInt(SaveAutoSpinsKey(), v);
        store.save();
    }
    ChangeAutoSpinsEvent.Invoke(v);
}

void SlotControls::SetAutoSpinsCounter(int count) {
    const int v = std::max(0, count);
    if (v == autoCounter_) return;
    autoCounter_ = v;
    // Sends the planned count along with the counter, since the panel's label shows the former.
    ChangeAutoSpinsCounterEvent.Invoke(v, autoCount_);
}

// Switches the state on without pressing spin, unlike startAutoRun.
void SlotControls::StartAuto() {
    SetAutoSpinsCounter(0);
    auto_ = true;
    ChangeAutoStateEvent.Invoke(true);
}

void SlotControls::ResetAutoSpinsMode() {
    // Lets callers such as a refused spin call this at any time without raising a second event.
    if (!auto_) return;
    auto_ = false;
    showAutoPressed(false);
    ChangeAutoStateEvent.Invoke(false);
}

void SlotControls::showAutoPressed(bool pressed) const {
    auto* b = autoSpinButton.get();
    if (!b) return;
    if (pressed) ButtonExtensions::SetPressed(b);
    else ButtonExtensions::Release(b);
}

// While a run is on, either value of `on` ends it; while it is off, only true starts one.
void SlotControls::TrySetAuto(bool on) {
    if (auto_) {
        ResetAutoSpinsMode();
        return;
    }
    if (on) startAutoRun(false);
}

void SlotControls::AutoSpin_Click() {
    if (auto_) {
        ResetAutoSpinsMode();
        return;
    }
    // Same toggle as TrySetAuto, but the auto button is also shown pressed.
    startAutoRun(true);
}

void SlotControls::startAutoRun(bool showPressed) {
    SetAutoSpinsCounter(0);
    // Must be set before the press: SpinRoutine counts a spin towards the run only if Auto() is
    // true. With the counter cleared first, the opening spin is number 1.
    auto_ = true;
    if (auto* s = slot.get()) s->SpinPress();
    // A refused first spin has ended the run already: nothing to show on.
    if (!auto_) return;
    if (showPressed) showAutoPressed(true);
    ChangeAutoStateEvent.Invoke(true);
}

void SlotControls::Spin_Click() {
    if (auto* s = slot.get()) s->SpinPress();
}

// Added in the wider type and then narrowed. A negative count lowers the number, but not below 1.
void SlotControls::AddAutoSpins(int count) { SetAutoSpinsCount(clampToInt(SaturatingAdd(autoCount_, count))); }

void SlotControls::SetDefaultData() {
    SetMiniJackPotCount(miniStart);
    SetMaxiJackPotCount(maxiStart);
    SetMegaJackPotCount(megaStart);
    SetLineBet(defLineBet);
    SetAutoSpinsCount(defAutoSpins);
}

// ---- panel: buttons and labels ----

void SlotControls::SetControlActivity(bool activity, bool spinActivity) {
    for (const auto& h : buttons)
        if (auto* b = h.get()) b->setInteractable(activity);
    // Comes after the loop because the list may contain the spin button too, and its own flag has
    // to win.
    if (auto* b = spinButton.get()) b->setInteractable(spinActivity);
    if (auto* display = linesController.get()) display->SetControlActivity(activity);
}

std::string SlotControls::GetMoneyName(std::int64_t count) { return Spinwell::GetMoneyName(count); }

void SlotControls::SetTextString(engine::Text* label, const std::string& text) {
    // Leaves a label alone when its text is already right.
    if (label && label->text() != text) label->setText(text);
}

std::string SlotControls::CoinsText(std::int64_t coins) const {
    return engine::toString(coins, coinsFormat, engine::Culture::invariant());
}

std::string SlotControls::BetText(std::int64_t coins) const {
    // Amounts up to 9 are printed as they are; from 10 on the coin format applies.
    return coins > 9 ? CoinsText(coins) : std::to_string(coins);
}

void SlotControls::RefreshBetLines() {
    SetTextString(LineBetSumText.get(), std::to_string(lineBet_));
    SetTextString(TotalBetSumText.get(), BetText(TotalBet()));
    SetTextString(LinesCountText.get(), std::to_string(selectedLines_));
}

void SlotControls::RefreshSpins() {
    SetTextString(AutoSpinsCountText.get(), std::to_string(autoCount_));
    // With no free spins both labels are emptied instead of showing a zero.
    SetTextString(FreeSpinText.get(), freeSpins_ > 0 ? "Free" : "");
    SetTextString(FreeSpinCountText.get(), freeSpins_ > 0 ? std::to_string(freeSpins_) : "");
}

void SlotControls::showJackpot(JackPotType type, int amount) const {
    const std::string text = CoinsText(amount);
    const auto put = [&](const engine::Handle<engine::Text>& label, const engine::Handle<engine::TextMesh>& mesh) {
        SetTextString(label.get(), text);
        // A jackpot may have a panel label, a mesh label, both or neither; a missing one is
        // skipped.
        if (auto* m = mesh.get(); m && m->text() != text) m->setText(text);
    };
    switch (type) {
        case JackPotType::Mini: put(MiniJackpotAmountText, MiniJackpotAmountTextMesh); break;
        case JackPotType::Maxi: put(MaxiJackpotAmountText, MaxiJackpotAmountTextMesh); break;
        case JackPotType::Mega: put(MegaJackpotAmountText, MegaJackpotAmountTextMesh); break;
        case JackPotType::None: break;
    }
}

void SlotControls::RefreshJackPots() {
    showJackpot(JackPotType::Mini, mini_);
    showJackpot(JackPotType::Maxi, maxi_);
    showJackpot(JackPotType::Mega, mega_);
}

void SlotControls::Refresh() {
    RefreshJackPots();
    RefreshBetLines();
    RefreshSpins();
    SetTextString(WinAmountText.get(), "0");
}

void SlotControls::showWin(const engine::Handle<engine::Text>& label, std::int64_t coins) const {
    // Zero and negative amounts show a plain 0, whatever the coin format would make of them.
    SetTextString(label.get(), coins > 0 ? CoinsText(coins) : "0");
}

// Waits frame by frame for the player, whose win event is needed below. The callbacks hold a
// handle instead of `this`, so they do nothing once the panel is gone.
engine::Routine SlotControls::StartPanel() {
    while (!SlotPlayer::Instance()) co_await engine::nextFrame();
    engine::Handle<SlotControls> self(this);
    if (auto* b = spinButton.get())
        if (auto* spin = b->getComponent<SpinButtonBehavior>())
            spin->TrySetAutoEvent.Add([self](bool on) {
                if (auto* me = self.get()) me->TrySetAuto(on);
            });
    if (buttons.empty())
        for (auto* b : getComponentsInChildren<engine::Button>(true)) buttons.emplace_back(b);

    ChangeTotalBetEvent.Add([self](std::int64_t) {
        if (auto* me = self.get()) SetTextString(me->TotalBetSumText.get(), me->BetText(me->TotalBet()));
    });
    ChangeLineBetEvent.Add([self](int v) {
        if (auto* me = self.get()) SetTextString(me->LineBetSumText.get(), std::to_string(v));
    });
    ChangeSelectedLinesEvent.Add([self](int v, bool) {
        if (auto* me = self.get()) SetTextString(me->LinesCountText.get(), std::to_string(v));
    });
    ChangeFreeSpinsEvent.Add([self](int) {
        if (auto* me = self.get()) me->RefreshSpins();
    });
    // The first value, the spins already played, is ignored: the label shows the planned count.
    ChangeAutoSpinsCounterEvent.Add([self](int, int count) {
        if (auto* me = self.get()) SetTextString(me->AutoSpinsCountText.get(), std::to_string(count));
    });
    // The count's own changes too, so the plus and minus buttons show at once.
    ChangeAutoSpinsEvent.Add([self](int count) {
        if (auto* me = self.get()) SetTextString(me->AutoSpinsCountText.get(), std::to_string(count));
    });
    // A changed hold alters the total bet while line bet and line count stay the same, so their
    // own events would not update the label.
    hold.ChangeBetMultiplierEvent.Add([self](int) {
        if (auto* me = self.get()) me->RefreshBetLines();
    });
    ChangeMiniJackPotEvent.Add([self](int v) {
        if (auto* me = self.get()) me->showJackpot(JackPotType::Mini, v);
    });
    ChangeMaxiJackPotEvent.Add([self](int v) {
        if (auto* me = self.get()) me->showJackpot(JackPotType::Maxi, v);
    });
    ChangeMegaJackPotEvent.Add([self](int v) {
        if (auto* me = self.get()) me->showJackpot(JackPotType::Mega, v);
    });

    const auto counter = [&](const engine::Handle<engine::Text>& label) -> std::shared_ptr<TweenLongValue> {
        // Without a label there is no counter, and the win callback below tests for that.
        if (!label) return nullptr;
        return std::make_shared<TweenLongValue>(engine::Handle<engine::GameObject>(gameObject()), 0, 0.5f, 2.0f, true,
                                                [self, label](std::int64_t v) {
                                                    if (auto* me = self.get()) me->showWin(label, v);
                                                });
    };
    winCounter_ = counter(WinAmountText);
    infoCounter_ = counter(InfoText);
    auto* player = SlotPlayer::Instance();
    player_ = player;
    // The token is kept because the player is a separate object that may outlive the panel;
    // onDestroy uses it to unsubscribe.
    winCoinsToken_ = player->ChangeWinCoinsEvent.Add([self](std::int64_t coins) {
        auto* me = self.get();
        if (!me) return;
        if (me->winCounter_) me->winCounter_->Tween(coins, 100);
        if (me->infoCounter_) me->infoCounter_->Tween(coins, 100);
    });
    // Changes made before the subscriptions went unheard, so the labels are filled from the
    // current values once.
    Refresh();
}

void SlotControls::onDestroy() {
    // The handle gives null if the player went first, and then there is nothing to unsubscribe
    // from.
    if (auto* p = player_.get()) p->ChangeWinCoinsEvent.Remove(winCoinsToken_);
    winCounter_.reset();
    infoCounter_.reset();
}

void SlotControls::HoldClick(int reel) {
    // Compared before and after because a press need not change the total: at the hold limit one
    // reel replaces another and the multiplier stays the same.
    const std::int64_t before = TotalBet();
    hold.Toggle(reel);
    if (TotalBet() != before) ChangeTotalBetEvent.Invoke(TotalBet());
}

void SlotControls::setJackpot(int& amount, int start, std::int64_t count, const std::string& key,
                              Multicast<int>& event) {
    // The start value is the floor, which is how a paid jackpot resets: with start 500, a count of
    // 0 gives 500 and 512 stays 512.
    const int v = clampToInt(std::max<std::int64_t>(start, count));
    if (v == amount) return;
    amount = v;
    if (saveData) {
        auto& store = engine::DeviceStore::instance();
        store.setInt(key, v);
        store.save();
    }
    // Raised after the value is stored and saved, so listeners that read it back see the new
    // amount.
    event.Invoke(v);
}

void SlotControls::SetMiniJackPotCount(std::int64_t c) { setJackpot(mini_, miniStart, c, SaveMiniJackPotKey(), ChangeMiniJackPotEvent); }
void SlotControls::SetMaxiJackPotCount(std::int64_t c) { setJackpot(maxi_, maxiStart, c, SaveMaxiJackPotKey(), ChangeMaxiJackPotEvent); }
void SlotControls::SetMegaJackPotCount(std::int64_t c) { setJackpot(mega_, megaStart, c, SaveMegaJackPotKey(), ChangeMegaJackPotEvent); }

void SlotControls::SetJackPotCount(std::int64_t count, JackPotType type) {
    switch (type) {
        case JackPotType::Mini: SetMiniJackPotCount(count); break;
        case JackPotType::Maxi: SetMaxiJackPotCount(count); break;
        case JackPotType::Mega: SetMegaJackPotCount(count); break;
        // With no jackpot won there is nothing to set.
        case JackPotType::None: break;
    }
}

int SlotControls::GetJackPotCoins(JackPotType type) const {
    switch (type) {
        case JackPotType::Mini: return mini_;
        case JackPotType::Maxi: return maxi_;
        case JackPotType::Mega: return mega_;
        case JackPotType::None: break;
    }
    // For None the result is 0, which settle takes as no jackpot to pay.
    return 0;
}

// Loaded values go through the setters, so the floor applies to them as well: a saved 300 with a
// start of 500 loads as 500. With saveData off, or no saved key, the start value is used.
void SlotControls::LoadJackPots() {
    auto& store = engine::DeviceStore::instance();
    const auto load = [&](const std::string& key, int start) -> std::int64_t {
        if (saveData && store.hasKey(key)) return store.getInt(key, 0);
        return start;
    };
    SetMiniJackPotCount(load(SaveMiniJackPotKey(), miniStart));
    SetMaxiJackPotCount(load(SaveMaxiJackPotKey(), maxiStart));
    SetMegaJackPotCount(load(SaveMegaJackPotKey(), megaStart));
}

}  // namespace Spinwell
