/*
 * Runs a slot machine from building its reels to paying and showing a spin. The start step hands
 * icons, strips and pay lines to the reels, the win search, the panel and the random generator. A
 * press goes through RunSlots, which checks the balance, into SpinRoutine, which draws stops,
 * turns the reels, searches the window, settles and plays the show. The pending-spin record is
 * shared by the routine and the leave path, and its flags let the payment and the won free spins
 * go through once. slotsRunned_ bars a second spin, and spinCount_ tells a waiting routine that a
 * newer spin has replaced it.
 */
#include "slot/engine/slot_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "slot/engine/coin_math.h"
#include "slot/engine/pay_lines.h"
#include "slot/engine/slot_player.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

// ---- win controller ----

void WinController::Init(WinSearchSetup setup, std::vector<LinePath> lines) {
    search_.InitCalc(std::move(setup));
    lines_ = std::move(lines);
}

// Keeps the reel handles as well, because TileAt later maps winning cells back through them. A
// missing reel counts as zero rows, so reel indexes stay aligned with the input.
const SymbolWindow& WinController::FillWindow(const std::vector<engine::Handle<SlotGroupBehavior>>& reels) {
    reels_ = reels;
    std::vector<int> rows;
    for (const auto& r : reels) rows.push_back(r ? r->WindowSize() : 0);
    // The window is rebuilt only when its shape differs: five reels of 3 rows keep the old one,
    // while one reel going from 3 to 4 rows makes a new one.
    bool same = window_.ReelsCount() == static_cast<int>(rows.size());
    for (std::size_t i = 0; same && i < rows.size(); ++i) same = window_.RowsCount(static_cast<int>(i)) == rows[i];
    if (!same) window_ = SymbolWindow(rows);
    for (std::size_t i = 0; i < reels.size(); ++i)
        for (int row = 0; row < rows[i]; ++row)
            window_.Set(static_cast<int>(i), row, reels[i] ? reels[i]->ProbeSymbolId(row) : kNoSymbol);
    return window_;
}

// The selected lines are the first ones of the list. With 20 lines, a selection of 25 searches 20
// and one of -1 searches none, so the span stays inside lines_.
void WinController::SearchWinSymbols(const std::vector<engine::Handle<SlotGroupBehavior>>& reels, int selectedLines) {
    FillWindow(reels);
    const auto n = static_cast<std::size_t>(std::clamp(selectedLines, 0, static_cast<int>(lines_.size())));
    search_.SearchWinSymbols(window_, std::span<const LinePath>(lines_.data(), n));
    assignLineWins();
}

// Works on the reels of the last FillWindow: before one, or for a reel that has gone since, the
// result is null and callers skip the cell.
SlotSymbol* WinController::TileAt(SymbolCell cell) const {
    if (cell.reel < 0 || cell.reel >= static_cast<int>(reels_.size())) return nullptr;
    auto* reel = reels_[static_cast<std::size_t>(cell.reel)].get();
    return reel ? reel->GetSymbol(cell.row) : nullptr;
}

// Walks the wins the search holds now, for switching particles off as well as on. Turning them off
// must therefore come before ResetLineWinning, or the cells to clear are no longer known.
void WinController::WinEffectsShow(bool showSymbolParticles) {
    HideAllLines();
    const auto each = [&](const std::vector<SymbolCell>& cells) {
        for (const auto& c : cells)
            if (auto* t = TileAt(c)) t->ShowParticles(showSymbolParticles, particlesTemplate.get());
    };
    for (const auto& w : search_.LineWins())
        if (w) each(w->Symbols());
    if (search_.Setup().scatter.useScatter) each(search_.ScatterWinSymbols());
    each(search_.JackPotWinSymbols());
}

void WinController::ResetLineWinning() {
    search_.ResetLineWinning();
    assignLineWins();
}

// ---- slot controller ----

namespace {
// Set as the last step of start, so CurrentSlot gives null until a controller has started; with
// several, the last one started is returned.
engine::Handle<SlotController> g_current;
}

SlotController* SlotController::CurrentSlot() { return g_current.get(); }

const engine::GameObject* SlotController::GetWinTemplate(const std::string& tag) const {
    return FindWinTemplate(winSymbolBehaviors, tag);
}

// The order matters: the icon list must exist before the reels build their tiles from it, the
// strips are gathered before the generator is made from them, and started_ comes late so that
// RunSlots ignores presses until everything is built.
void SlotController::start() {
    std::vector<ReelData> data;
    // A new list each time: tiles of an earlier build keep theirs.
    std::vector<SlotIcon> icons;
    for (std::size_t i = 0; i < machine.symbols.size(); ++i) {
        const auto& s = machine.symbols[i];
        // The machine decides how many symbols there are and what they are called; slotIcons only
        // adds to them by index. With 10 symbols and 8 icons the last two get an empty icon, and
        // icons past the tenth are not used.
        SlotIcon icon = i < slotIcons.size() ? slotIcons[i] : SlotIcon{};
        icon.name = s.name;
        icon.useWildSubstitute = s.wildSubstitute;
        icons.push_back(std::move(icon));
    }
    icons_ = std::make_shared<const std::vector<SlotIcon>>(std::move(icons));
    for (std::size_t i = 0; i < slotGroupsBeh.size(); ++i) {
        auto* reel = slotGroupsBeh[i].get();
        if (!reel) continue;
        // A reel beyond the machine's list keeps the strip it already has.
        if (i < machine.reels.size()) reel->symbOrder = machine.reels[i];
        if (reel->rayCasters.empty()) reel->SetDefaultChildRaycasters();
        // Checked a second time because the child lookup above may find none; probes are made only
        // as the last resort.
        if (reel->rayCasters.empty()) reel->MakeDefaultRaycasters(machine.rows, slotTilesCount);
        data.emplace_back(reel->symbOrder);
        reel->CreateSlotCylinder(icons_, slotTilesCount, tileTemplate.get());
    }
    auto* display = linesController.get();
    if (display) display->Build();
    const std::vector<LinePath> lines = display && display->LinesCount() > 0 ? display->LinePaths() : machine.lines;
    // Kept here too, so that settleOnLeave can search the same lines without the win controller.
    lines_ = lines;
    if (auto* wc = winController.get()) {
        wc->Init(machine.SearchSetup(), lines);
        wc->particlesTemplate = particlesStars;
        wc->linesController = display;
    }
    if (auto* c = controls.get()) {
        c->linesCount = std::max(1, static_cast<int>(lines.size()));
        // The start values must be in place before LoadAll below, which uses them as the lowest
        // jackpot amounts and as the defaults when nothing is saved.
        c->miniStart = machine.miniStart;
        c->maxiStart = machine.maxiStart;
        c->megaStart = machine.megaStart;
        if (!c->slot) c->slot = this;
        // RotateSlots honours holds only while this length equals the number of reels.
        c->hold.SetLength(static_cast<int>(slotGroupsBeh.size()));
        c->LoadAll();
        // LoadAll picks a line count only when none is selected yet; this call selects the full
        // count in either case.
        c->SetSelectedLinesCount(c->linesCount, false);
    }
    rng_.emplace(mtSeed ? RNG(RandomGenerator, data, *mtSeed) : RNG(RandomGenerator, data));
    rng_->Update();
    started_ = true;
    SetInputActivity(true);
    g_current = this;
}

void SlotController::update() {
    if (rng_) rng_->Update();
}

// slotsRunned_ is cleared only after a spin has been paid and its won free spins added, so with
// the flag down nothing is owed here.
void SlotController::onDisable() {
    if (slotsRunned_) settleOnLeave();
}

// Three states are possible. With no stops drawn the spin is dropped without a charge; with stops
// drawn but unpaid it is searched and settled here; once settled, only the won free spins may
// still be due.
void SlotController::settleOnLeave() {
    if (pending_.drawn && !pending_.settled) {
        auto* c = controls.get();
        if (!c || !SlotPlayer::Instance()) {
            engine::Log::warning("Slot: left mid-spin without controls or player; the spin is not settled");
        } else {
            // The reels may still be turning: the window comes from the strips at the drawn stops.
            std::vector<int> rows;
            for (const auto& r : slotGroupsBeh) rows.push_back(r ? r->WindowSize() : 0);
            SymbolWindow window(rows);
            for (std::size_t i = 0; i < slotGroupsBeh.size() && i < pending_.stops.size(); ++i)
                if (const auto* reel = slotGroupsBeh[i].get(); reel && !reel->symbOrder.empty())
                    window.SetReelFromStrip(static_cast<int>(i), reel->symbOrder, pending_.stops[i]);
            // A search of its own leaves the win controller's result untouched and works when that
            // controller is gone.
            WinSearch search(machine.SearchSetup());
            const auto n = static_cast<std::size_t>(std::clamp(c->SelectedLinesCount(), 0, static_cast<int>(lines_.size())));
            search.SearchWinSymbols(window, std::span<const LinePath>(lines_.data(), n));
            Settlement s;
            if (settle(search, s))
                engine::Log::info("Slot: left mid-spin; the spin is settled: bet " + std::to_string(pending_.bet) +
                                  ", win " + std::to_string(s.total));
        }
    }
    // Covers the settlement made just above and also a leave during the win effects, when the
    // coins are paid but the free spins are not yet added.
    if (pending_.settled) creditWonSpins();
    // The spin ends here: a routine left running would settle or chain it again.
    stopAllRoutines();
    // The stopped routine can no longer clear these flags, and with slotsRunned_ left up RunSlots
    // would refuse later presses.
    slotsRunned_ = false;
    playFreeSpins_ = false;
    SetInputActivity(true);
}

void SlotController::onDestroy() {
    for (const auto& r : slotGroupsBeh)
        if (auto* reel = r.get()) reel->CancelRotation();
}

std::vector<std::string> SlotController::WindowRows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < machine.rows; ++row) {
        std::string line;
        for (const auto& h : slotGroupsBeh) {
            const auto* reel = h.get();
            // A missing reel gives -1, which prints as a dash like any id outside the symbol list,
            // so the columns still line up with the reels.
            const int id = reel ? reel->ProbeSymbolId(row) : -1;
            if (!line.empty()) line += ' ';
            line += (id >= 0 && id < machine.SymbolsCount()) ? machine.symbols[static_cast<std::size_t>(id)].name : "-";
        }
        rows.push_back(std::move(line));
    }
    return rows;
}

// Three cases: with free spins waiting, the menu and bet buttons stay locked but the spin button
// works; otherwise active input opens everything; inactive input locks all but the spin button in
// auto play, where TrySetAuto uses it to end the run. inputActive_ holds the request, not the
// state of the bet buttons.
void SlotController::SetInputActivity(bool active) {
    inputActive_ = active;
    auto* menu = menuController.get();
    auto* c = controls.get();
    if (active && c && c->HasFreeSpin()) {
        if (menu) menu->SetControlActivity(false);
        c->SetControlActivity(false, true);
    } else if (active) {
        if (menu) menu->SetControlActivity(true);
        if (c) c->SetControlActivity(true, true);
    } else {
        if (menu) menu->SetControlActivity(false);
        if (c) c->SetControlActivity(false, c->Auto());
    }
}

bool SlotController::NoPopUp() {
    const auto* gui = GuiController::Instance.get();
    return !gui || gui->HasNoPopUp();
}

void SlotController::tell(const std::string& message, float seconds, WarningMessController* box) {
    engine::Log::info("Slot: " + message);
    if (auto* gui = GuiController::Instance.get())
        gui->ShowMessage(box ? box : gui->MessageWindowTemplate.get(), "", message, seconds, {});
}

void SlotController::resumeMusic() {
    if (auto* sound = SoundMaster::Instance.get()) sound->PlayCurrentMusic();
}

// The event comes before the checks, so it is raised for ignored and refused presses too. Spins
// chained by SpinRoutine call RunSlots directly and do not raise it.
void SlotController::SpinPress() {
    SpinPressEvent.Invoke();
    RunSlots();
}

void SlotController::AutoSpin_Click() {
    if (auto* c = controls.get()) c->AutoSpin_Click();
}

void SlotController::RunSlots() {
    // The flag drops before the looping win show begins, so a press during the show is accepted
    // and replaces it.
    if (slotsRunned_ || !started_) return;
    auto* c = controls.get();
    auto* player = SlotPlayer::Instance();
    if (!c || !player) {
        engine::Log::warning("Slot: no controls or player, the spin does not start");
        return;
    }
    // A refused press leaves the last win and its show on the screen.
    const bool free = c->HasFreeSpin();
    // A free spin costs 0 and skips the balance check, so it can be played with no coins left.
    const std::int64_t bet = free ? 0 : c->TotalBet();
    if (!free && !player->HasMoneyForBet(bet)) {
        // Ends the auto run before returning; startAutoRun looks at that state right after its
        // press to learn that the first spin was refused.
        c->ResetAutoSpinsMode();
        playFreeSpins_ = false;
        const std::string text = "Not enough coins: the bet is " + std::to_string(bet);
        tell(text, 3.0f);
        SpinRefusedEvent.Invoke(text);
        return;
    }
    if (auto* wc = winController.get()) {
        // Particles go off first, while the old wins are still known. Cancelling the show also
        // moves its generation number, which ends the previous routine's wait.
        wc->WinEffectsShow(false);
        wc->WinShowCancel();
        wc->ResetLineWinning();
    }
    c->JPWinCancel();
    isFreeSpin_ = free;
    startRoutine(SpinRoutine(bet));
}

engine::Routine SlotController::WaitPopups() {
    while (!NoPopUp()) co_await engine::waitSeconds(0.1f);
}

// Called by settle before the jackpot is read, so a winner also gets the growth of the winning
// spin.
void SlotController::IncreaseJackPots() {
    auto* c = controls.get();
    if (!c) return;
    const auto step = [&](int start) -> std::int64_t {
        if (machine.jackPotIncType == JackPotIncType::Const) return machine.jackPotIncValue;
        // The percentage is taken from the start value, not the current amount, and the fraction
        // is dropped: start 1000 with 5 adds 50 per spin, start 10 with 5 adds 0.
        return static_cast<std::int64_t>(static_cast<float>(start) * static_cast<float>(machine.jackPotIncValue) / 100.0f);
    };
    if (machine.jackpot.useMiniJacPot) c->SetMiniJackPotCount(SaturatingAdd(c->MiniJackPot(), step(c->miniStart)));
    if (machine.jackpot.useMaxiJacPot) c->SetMaxiJackPotCount(SaturatingAdd(c->MaxiJackPot(), step(c->maxiStart)));
    if (machine.jackpot.useMegaJacPot) c->SetMegaJackPotCount(SaturatingAdd(c->MegaJackPot(), step(c->megaStart)));
}

void SlotController::Validate() {
    motion.inRotTime = std::clamp(motion.inRotTime, 0.0f, 1.0f);
    motion.outRotTime = std::clamp(motion.outRotTime, 0.0f, 1.0f);
    motion.inRotAngle = std::clamp(motion.inRotAngle, 0.0f, 10.0f);
    motion.outRotAngle = std::clamp(motion.outRotAngle, 0.0f, 10.0f);
    motion.mainRotateTimeRandomize = 0.05f;  // the editor's check always sets 5 %
    machine.jackPotIncValue = std::max(0, machine.jackPotIncValue);
    auto& jp = machine.jackpot;
    jp.miniJackPotCount = std::max(1, jp.miniJackPotCount);
    // Needed counts must rise from one jackpot to the next, so the order of these lines matters.
    // With all in use, counts 3, 2, 4 become 3, 4, 5. A jackpot not in use sets no lower bound for
    // the next one.
    jp.maxiJackPotCount = std::max(jp.useMiniJacPot ? jp.miniJackPotCount + 1 : 1, jp.maxiJackPotCount);
    jp.megaJackPotCount = std::max(jp.useMaxiJacPot ? jp.maxiJackPotCount + 1 : 1, jp.megaJackPotCount);
    for (auto& row : machine.scatterPayTable) row.scattersCount = std::max(1, row.scattersCount);
}

// Records the stops before any reel moves, so a leave during the turn can still settle the same
// result. `done` runs when the last turning reel stops, or at once when no reel has to turn.
void SlotController::RotateSlots(std::function<void()> done) {
    const std::vector<int> stops = rng_ ? rng_->GetRandSymbols() : std::vector<int>{};
    std::vector<bool> held(slotGroupsBeh.size(), false);
    // The length check also keeps held[i] below within range, since the list is replaced by the
    // panel's.
    if (auto* c = controls.get(); c && c->UseHold() && c->hold.Length() == static_cast<int>(slotGroupsBeh.size()))
        held = c->hold.GetHoldReels();
    engine::Handle<SlotController> self(this);
    pendingTurns_ = 0;
    std::vector<std::pair<SlotGroupBehavior*, int>> turns;
    pending_.stops.assign(slotGroupsBeh.size(), 0);
    for (std::size_t i = 0; i < slotGroupsBeh.size(); ++i) {
        auto* reel = slotGroupsBeh[i].get();
        if (!reel) continue;
        // A held reel stays where it is; a turning one takes its drawn stop, or 0 when there is
        // none.
        const int stop = held[i] ? reel->CurrOrderPosition() : i < stops.size() ? stops[i] : 0;
        pending_.stops[i] = stop;
        if (debugPredictSymbols) {
            engine::Log::info("------- Reel: " + std::to_string(i) + " ------- (down up)");
            const int len = static_cast<int>(reel->symbOrder.size());
            for (int j = 0; j < reel->WindowSize() && len > 0; ++j) {
                // The strip is a ring: at stop 29 on a strip of 30, a window of three reads
                // positions 29, 0 and 1.
                const int id = reel->symbOrder[static_cast<std::size_t>((stop + j) % len)];
                engine::Log::info("NextSymb ID: " + std::to_string(id) + " ;name : " +
                                  (id >= 0 && id < machine.SymbolsCount() ? machine.symbols[static_cast<std::size_t>(id)].name : "-"));
            }
        }
        if (!held[i]) turns.emplace_back(reel, stop);
    }
    pending_.drawn = true;
    if (turns.empty()) {
        done();
        return;
    }
    // Set to the full number before the first turn starts. Counting up inside the loop would let a
    // reel that finishes at once reach 0 while others have not begun.
    pendingTurns_ = static_cast<int>(turns.size());
    // The callbacks of the turning reels share one `done`, and the handle lets them end quietly if
    // the controller is destroyed first.
    auto shared = std::make_shared<std::function<void()>>(std::move(done));
    for (auto& [reel, stop] : turns)
        reel->NextRotateCylinderEase(motion, stop, [self, shared] {
            auto* me = self.get();
            if (!me) return;
            if (--me->pendingTurns_ == 0 && *shared) (*shared)();
        });
}

bool SlotController::settle(WinSearch& search, Settlement& out) {
    auto* c = controls.get();
    auto* player = SlotPlayer::Instance();
    if (!c || !player || !pending_.drawn || pending_.settled) return false;
    // Set before any event or balance change, so a listener that leads back here gets false and
    // the spin is not paid twice.
    pending_.settled = true;
    IncreaseJackPots();
    // Also fills jackPotType_, which the next line needs; with no jackpot the type stays None and
    // its coins are 0.
    out.anyWin = search.HasAnyWinn(out.lineWin, out.scatterWin, jackPotType_);
    jackPotWinCoins_ = c->GetJackPotCoins(jackPotType_);
    // Coins are multiplied by the search's pay multiplier and then, if both switches are on, by
    // the line bet: 50 coins, multiplier 2 and line bet 3 give 300.
    out.winCoins = SaturatingMul(search.GetWinCoins(), search.GetPayMultiplier());
    if (machine.useLineBetMultiplier && useLineBetMultiplier) out.winCoins = SaturatingMul(out.winCoins, c->LineBet());
    std::int64_t wonSpins = SaturatingMul(search.GetWinSpins(), search.GetFreeSpinsMultiplier());
    if (machine.useLineBetFreeSpinMultiplier && useLineBetFreeSpinMultiplier) wonSpins = SaturatingMul(wonSpins, c->LineBet());
    pending_.wonSpins = wonSpins;
    // The jackpot is added unmultiplied: 300 coins and a jackpot of 1000 make 1300.
    out.total = SaturatingAdd(jackPotWinCoins_ >= 1 ? jackPotWinCoins_ : 0, out.winCoins);
    if (pending_.free) c->ApllyFreeSpin();
    // The stake is not taken at the press but here, together with the win: bet 20 and win 300
    // change the balance by 280, a lost spin by -20.
    player->AddCoins(SaturatingAdd(out.total, -pending_.bet));
    // The jackpot goes back to its start as soon as it is paid.
    if (jackPotWinCoins_ >= 1) c->SetJackPotCount(0, jackPotType_);
    lastBet_ = pending_.bet;
    lastWin_ = out.total;
    SpinSettledEvent.Invoke(pending_.bet, out.total);
    return true;
}

// Separate from settle so the new free spins appear after the win messages; the flag lets the
// routine and the leave path both call it.
void SlotController::creditWonSpins() {
    auto* c = controls.get();
    if (!c || pending_.spinsCredited) return;
    pending_.spinsCredited = true;
    if (pending_.wonSpins != 0) c->AddFreeSpins(pending_.wonSpins);  // never below 0
}

// Windows, reels and waits can outlast the objects used here, so the pointers are fetched again
// after a wait and the routine ends if a needed one is gone.
engine::Routine SlotController::SpinRoutine(std::int64_t bet) {
    auto* c = controls.get();
    StartSpinEvent.Invoke();
    jackPotType_ = JackPotType::None;
    jackPotWinCoins_ = 0;
    slotsRunned_ = true;
    // Free spins do not use up the auto-play count, so an auto run of 10 means 10 paid spins.
    if (c->Auto() && !isFreeSpin_) c->IncAutoSpinsCounter();
    const std::uint32_t mine = ++spinCount_;
    pending_ = PendingSpin{};
    pending_.spin = mine;
    pending_.bet = bet;
    pending_.free = isFreeSpin_;
    engine::Log::info("Spins count from game start: " + std::to_string(spinCount_));
    if (auto* p = SlotPlayer::Instance()) p->SetWinCoinsCount(0);
    SetInputActivity(false);
    if (auto* sound = SoundMaster::Instance.get()) {
        sound->StopAllClip(false);
        if (spinSound) sound->PlayClip(0.0f, true, spinSound);
    }

    // Cleared before the call, because with no reel to turn the callback runs inside RotateSlots
    // and the loop below is skipped.
    turnDone_ = false;
    RotateSlots([this] {
        if (auto* sound = SoundMaster::Instance.get(); sound && spinSound) sound->StopClips(spinSound);
        turnDone_ = true;
    });
    while (!turnDone_) co_await engine::waitSeconds(0.2f);

    EndSpinEvent.Invoke();
    BeginWinCalcEvent.Invoke();
    auto* wc = winController.get();
    auto* player = SlotPlayer::Instance();
    if (!wc || !player || !(c = controls.get())) co_return;
    wc->SearchWinSymbols(slotGroupsBeh, c->SelectedLinesCount());
    Settlement settled;
    if (!settle(wc->Search(), settled)) co_return;
    const std::int64_t winCoins = settled.winCoins;
    const std::int64_t wonSpins = pending_.wonSpins;
    const std::int64_t totalWin = settled.total;
    // Free-spin play ends when a free spin leaves none, won or lost, whether or not it plays itself.
    const auto endFreeGames = [&] {
        if (isFreeSpin_ && !c->HasFreeSpin()) EndFreeGamesEvent.Invoke();
    };

    if (!settled.anyWin) {
        PlaySlotClip(looseSound);
        player->AddLevelProgress(loseSpinLevelProgress);
        creditWonSpins();
        playFreeSpins_ = c->autoPlayFreeSpins && c->HasFreeSpin();
        endFreeGames();
        slotsRunned_ = false;
        SetInputActivity(true);
        resumeMusic();
    } else {
        wc->WinEffectsShow(winSymbolParticles);
        co_await WaitPopups();
        if (!(c = controls.get()) || !(player = SlotPlayer::Instance())) co_return;
        if (jackPotWinCoins_ >= 1) {
            // The label shows the jackpot alone during its celebration and the whole win
            // afterwards, for example 1000 and then 1300.
            player->SetWinCoinsCount(jackPotWinCoins_);
            engine::Log::info("Slot: jackpot " + std::to_string(jackPotWinCoins_));
            c->JPWinShow(jackPotWinCoins_, jackPotType_);
            // Free spins or auto play go on: close the celebration here; otherwise the message closes
            // itself and the celebration stays until the next spin.
            const bool close = c->HasFreeSpin() || c->Auto();
            co_await engine::waitSeconds(close ? 5.0f : 3.0f);
            if (!(c = controls.get()) || !(player = SlotPlayer::Instance())) co_return;
            if (close) c->JPWinCancel();
        }
        player->SetWinCoinsCount(totalWin);
        // The threshold is compared with the line and scatter coins; the jackpot had its own
        // celebration and does not count towards it.
        if (winCoins >= 1 && winCoins >= player->MinWin() && player->UseBigWinCongratulation()) {
            co_await WaitPopups();
            if (!(c = controls.get()) || !(player = SlotPlayer::Instance())) co_return;
            if (auto* box = BigWinTemplate.get()) tell(std::to_string(winCoins), 3.0f, box);
        } else if (winCoins >= 1) {
            PlaySlotClip(winCoinsSound);
        }
        // The value is 1.5 when coins were won as well and 0 when free spins are the only prize.
        if (wonSpins >= 1) PlaySlotClip(winFreeSpinSound, winCoins >= 1 || jackPotWinCoins_ >= 1 ? 1.5f : 0.0f);
        creditWonSpins();
        playFreeSpins_ = c->autoPlayFreeSpins && c->HasFreeSpin();
        endFreeGames();
        if (wc->Search().HasScatterWin()) wc->Search().ScatterWin()->WinEvent().Invoke(SlotEvents::Instance.get());
        EndWinCalcEvent.Invoke();
        co_await WaitPopups();
        if (!(player = SlotPlayer::Instance()) || !(wc = winController.get())) co_return;
        player->AddLevelProgress(winSpinLevelProgress);
        wc->Search().StartLineEvents(SlotEvents::Instance.get());
        co_await WaitPopups();
        if (!(c = controls.get()) || !(player = SlotPlayer::Instance()) || !(wc = winController.get())) co_return;
        // The spin is over before the show starts, so a press may cut it short. Input stays locked
        // if free spins are about to play by themselves.
        slotsRunned_ = false;
        if (!playFreeSpins_) SetInputActivity(true);
        resumeMusic();

        // Shared with the callback, which the win controller keeps and which may outlive this
        // routine.
        auto passEnded = std::make_shared<bool>(false);
        // Taken before the show starts. The wait below ends when the first pass completes, when
        // the controller is gone, or when a cancel or another show moves the number.
        const std::uint64_t gen = wc->ShowGeneration() + 1;  // the show below takes the next number
        engine::Handle<WinController> show(wc);
        wc->WinSymbolShow(
            winLineFlashing, [](const WinData& w) { engine::Log::info("lineWin : " + w.ToString()); },
            [passEnded] { *passEnded = true; });
        while (!*passEnded && show && show->ShowGeneration() == gen) co_await engine::waitSeconds(0.2f);
        if (spinCount_ != mine) co_return;  // a new spin took over during the show
    }

    co_await WaitPopups();
    // The wait for windows leaves time for a press, so the spin number is compared again before
    // this routine may chain the next spin.
    if (!(c = controls.get()) || spinCount_ != mine || slotsRunned_) co_return;
    // With a count of 10 the run ends after the tenth paid spin; free spins still waiting can go
    // on through playFreeSpins_.
    if (c->Auto() && c->AutoSpinsCounter() >= c->AutoSpinCount()) c->ResetAutoSpinsMode();
    if (c->Auto() || playFreeSpins_) {
        co_await engine::nextFrame();  // the next spin starts from the frame loop, never nested
        if (!slotsRunned_) RunSlots();
    }
}

}  // namespace Spinwell
