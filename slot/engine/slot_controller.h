#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "slot/engine/machine.h"
#include "slot/engine/rng.h"
#include "slot/engine/slot_controls.h"
#include "slot/engine/slot_events.h"
#include "slot/engine/slot_reel.h"
#include "slot/engine/win_effects.h"
#include "slot/engine/win_search.h"
#include "slot/toolkit/tween_seq.h"

namespace Spinwell {

class SlotPlayer;
class SlotController;
class LinesController;

enum class WinLineFlashing { All, Sequenced, None };

// Between the reels and the search: fills the window from the probes, searches the selected lines,
// maps each winning cell back to its tile, and runs the win show.
class WinController : public engine::Component {
public:
    std::string winTag = "spritescale";
    float lineWinShowTime = 5.0f;
    WinLineFlashing winLineFlashing = WinLineFlashing::Sequenced;
    engine::Handle<engine::GameObject> particlesTemplate;  // the slot's, copied at its start

    WinController() = default;
    WinController(const WinController&) = default;

    void Init(WinSearchSetup setup, std::vector<LinePath> lines);
    // The window as the probes show it; used before every search.
    const SymbolWindow& FillWindow(const std::vector<engine::Handle<SlotGroupBehavior>>& reels);
    const SymbolWindow& Window() const { return window_; }
    void SearchWinSymbols(const std::vector<engine::Handle<SlotGroupBehavior>>& reels, int selectedLines);
    WinSearch& Search() { return search_; }
    const WinSearch& Search() const { return search_; }
    const std::vector<LinePath>& Lines() const { return lines_; }
    SlotSymbol* TileAt(SymbolCell cell) const;

    // The pay-line display whose lines the show draws; without one the line steps play on the tiles.
    engine::Handle<LinesController> linesController;

    void WinEffectsShow(bool showSymbolParticles);
    // Every line stops flashing and burning.
    void HideAllLines();
    // Every selected line is shown, flashing or not.
    void ShowSelectedLines(bool flashing);
    // Shows every win once (reporting each line win), then `completeCallBack`, then loops silently.
    void WinSymbolShow(WinLineFlashing flashLine, std::function<void(const WinData&)> lineWinCallBack,
                       std::function<void()> completeCallBack);
    void WinShowCancel();
    void ResetLineWinning();
    bool ShowRunning() const { return showing_; }
    // Bumped by every new show and every cancel: a wait on a show ends when this moves.
    std::uint64_t ShowGeneration() const { return generation_; }

protected:
    void onDestroy() override { WinShowCancel(); }

private:
    // One pass of the show; `report` passes each line win to the callback. `done` once it has ended.
    void runPass(bool report, std::function<void()> done);
    void playLine(std::size_t index, bool report, std::function<void()> done);
    // The effect on each cell's tile for lineWinShowTime; `removeAfter` takes it off at the end.
    void playSymbols(const std::vector<SymbolCell>& cells, bool removeAfter, std::function<void()> done);
    // Every win play stops and every win object goes.
    void cancelPlays();
    void assignLineWins();

    WinSearch search_;
    std::vector<LinePath> lines_;
    SymbolWindow window_;
    std::vector<engine::Handle<SlotGroupBehavior>> reels_;
    TweenSeq onceTS_, contTS_;
    std::vector<std::int32_t> timers_;
    bool showing_ = false;
    std::uint64_t generation_ = 0;
    std::function<void(const WinData&)> lineWinCallBack_;
    std::function<void()> completeCallBack_;
};

// The slot machine's conductor: builds the reels, and runs one spin from the press to the win show.
class SlotController : public engine::Component {
public:
    SlotMachineData machine;
    int slotTilesCount = 30;
    engine::Handle<engine::GameObject> tileTemplate;  // one reel tile; plain tiles when unset
    SlotGroupBehavior::TurnSettings motion;  // mainRotateTimeRandomize here is a fraction
    WinLineFlashing winLineFlashing = WinLineFlashing::Sequenced;
    bool winSymbolParticles = true;
    bool useLineBetMultiplier = true;
    bool useLineBetFreeSpinMultiplier = true;
    float loseSpinLevelProgress = 0.5f;
    float winSpinLevelProgress = 2.0f;
    RNGType RandomGenerator = RNGType::EngineDefault;
    std::optional<std::uint32_t> mtSeed;  // fixed seed of the Mersenne Twister (tests, replays)
    bool debugPredictSymbols = false;
    std::vector<engine::Handle<SlotGroupBehavior>> slotGroupsBeh;
    std::vector<engine::Handle<engine::GameObject>> winSymbolBehaviors;  // effect templates
    // The symbols' pictures and own effect templates, by symbol id (names come from the machine).
    std::vector<SlotIcon> slotIcons;
    engine::Handle<engine::GameObject> particlesStars;  // particle template of the win symbols
    engine::Handle<engine::Transform> topJumpTarget, bottomJumpTarget;
    engine::Handle<SlotControls> controls;
    engine::Handle<WinController> winController;
    // The pay-line display; its lines replace the machine's when it has any.
    engine::Handle<LinesController> linesController;
    engine::Handle<SlotMenuController> menuController;
    // The big win's message box; without it no big win is shown.
    engine::Handle<WarningMessController> BigWinTemplate;
    SoundMaster::Clip spinSound, looseSound, winCoinsSound, winFreeSpinSound;

    SlotController() = default;
    SlotController(const SlotController&) = default;

    Multicast<> SpinPressEvent, StartSpinEvent, EndSpinEvent, BeginWinCalcEvent, EndWinCalcEvent, EndFreeGamesEvent;
    Multicast<> StartFreeGamesEvent;  // declared for the scene; the flow never raises it
    // A spin the balance could not cover; the player was told with this text.
    Multicast<const std::string&> SpinRefusedEvent;
    // After a spin is settled: its bet (0 on a free spin) and its whole win.
    Multicast<std::int64_t, std::int64_t> SpinSettledEvent;

    static SlotController* CurrentSlot();

    void SpinPress();
    void RunSlots();
    void AutoSpin_Click();
    void SetInputActivity(bool active);
    bool InputActive() const { return inputActive_; }
    bool Started() const { return started_; }
    bool SlotsRunned() const { return slotsRunned_; }
    bool PlayFreeSpins() const { return playFreeSpins_; }
    bool IsFreeSpin() const { return isFreeSpin_; }
    std::uint32_t SpinCount() const { return spinCount_; }
    JackPotType LastJackPotType() const { return jackPotType_; }
    std::int64_t LastWin() const { return lastWin_; }
    std::int64_t LastBet() const { return lastBet_; }
    const engine::GameObject* GetWinTemplate(const std::string& tag) const;
    void IncreaseJackPots();
    // The settings check of the machine's editor: motion, jackpot growth and counts, scatter counts.
    void Validate();
    RNG* Rng() { return rng_ ? &*rng_ : nullptr; }
    const std::vector<SlotIcon>& Icons() const {
        static const std::vector<SlotIcon> none;
        return icons_ ? *icons_ : none;
    }
    // The symbol window the probes show, as symbol names: one line per row, top row first.
    std::vector<std::string> WindowRows() const;

protected:
    void start() override;
    void update() override;
    // Leaving the screen mid-spin settles the spin whose stops are drawn, so the result is paid for.
    void onDisable() override;
    void onDestroy() override;

private:
    // One spin's charge: its stops once drawn, and whether it has been settled (once per spin).
    struct PendingSpin {
        std::uint32_t spin = 0;
        std::int64_t bet = 0;
        bool free = false;
        bool drawn = false;
        bool settled = false;
        std::vector<int> stops;  // every reel's stop; held reels at their kept positions
        std::int64_t wonSpins = 0;
        bool spinsCredited = false;  // the won free spins were added
    };
    struct Settlement {
        bool anyWin = false, lineWin = false, scatterWin = false;
        std::int64_t winCoins = 0;  // line and scatter coins
        std::int64_t total = 0;     // with the jackpot
    };
    // Searched outcome of the drawn spin: stake, free spin, jackpot and wins in one balance change.
    // False when it was settled already or there is no one to charge.
    bool settle(WinSearch& search, Settlement& out);
    void creditWonSpins();
    void settleOnLeave();
    engine::Routine SpinRoutine(std::int64_t bet);
    engine::Routine WaitPopups();
    void RotateSlots(std::function<void()> done);
    // No window of the scene's window layer is open (none is, without a layer).
    static bool NoPopUp();
    // A timed message box of the window layer (the layer's own template without `box`), and a log line.
    void tell(const std::string& message, float seconds, WarningMessController* box = nullptr);
    void resumeMusic();

    std::optional<RNG> rng_;
    SlotIconList icons_;
    bool started_ = false;
    bool slotsRunned_ = false;
    bool playFreeSpins_ = false;
    bool isFreeSpin_ = false;
    bool inputActive_ = false;
    bool turnDone_ = false;
    std::uint32_t spinCount_ = 0;
    JackPotType jackPotType_ = JackPotType::None;
    std::int64_t jackPotWinCoins_ = 0;
    std::int64_t lastWin_ = 0;
    std::int64_t lastBet_ = 0;
    int pendingTurns_ = 0;
    PendingSpin pending_;
    std::vector<LinePath> lines_;  // the lines the search reads
};

}  // namespace Spinwell
