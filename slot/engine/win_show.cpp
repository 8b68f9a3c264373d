// The win controller's show: the winning lines (drawn by the pay-line display), then the jackpot and
// scatter symbols, each for lineWinShowTime; the first pass reports every line win, later passes
// repeat silently until the next spin.
#include <algorithm>

#include "slot/engine/pay_lines.h"
#include "slot/engine/slot_controller.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

// Win i of the search goes to display line i, so both must keep the same order. Lines beyond the
// results get nullopt, which drops a win left from an earlier spin. playLine reads line->win to
// decide whether the display can play that line.
void WinController::assignLineWins() {
    auto* display = linesController.get();
    if (!display) return;
    const auto& wins = search_.LineWins();
    for (int i = 0; i < display->LinesCount(); ++i)
        if (auto* line = display->Line(i)) {
            const auto k = static_cast<std::size_t>(i);
            line->win = k < wins.size() ? wins[k] : std::nullopt;
        }
}

void WinController::HideAllLines() {
    auto* display = linesController.get();
    if (!display) return;
    for (const auto& h : display->Lines)
        if (auto* line = h.get()) {
            line->LineFlashing(false);
            line->LineBurn(false, 0.0f, nullptr);
        }
}

// A line that is not selected keeps its current state; nothing here hides it.
void WinController::ShowSelectedLines(bool flashing) {
    auto* display = linesController.get();
    if (!display) return;
    for (const auto& h : display->Lines)
        if (auto* line = h.get(); line && line->IsSelected()) {
            line->SetLineVisible(true);
            line->LineFlashing(flashing);
        }
}

void WinController::WinSymbolShow(WinLineFlashing flashLine, std::function<void(const WinData&)> lineWinCallBack,
                                  std::function<void()> completeCallBack) {
    // Has to come before the new callbacks are stored, since cancelling clears both, and before
    // generation_ is read, since cancelling raises it.
    WinShowCancel();
    winLineFlashing = flashLine;
    // The raised value stays in the member for later shows: 2 becomes 3, while 5 stays 5.
    lineWinShowTime = std::max(lineWinShowTime, 3.0f);
    const auto& wins = search_.LineWins();
    const bool anyLine = std::any_of(wins.begin(), wins.end(), [](const auto& w) { return w.has_value(); });
    const bool scatters = search_.Setup().scatter.useScatter && !search_.ScatterWinSymbols().empty();
    if (!anyLine && !scatters && search_.JackPotWinSymbols().empty()) {
        // Nothing to show: the pass ends at once and there is no loop to run.
        if (completeCallBack) completeCallBack();
        return;
    }
    lineWinCallBack_ = std::move(lineWinCallBack);
    completeCallBack_ = std::move(completeCallBack);
    showing_ = true;
    const std::uint64_t gen = generation_;
    engine::Handle<WinController> self(this);
    runPass(true, [self, gen] {
        auto* me = self.get();
        if (!me || me->generation_ != gen) return;
        me->lineWinCallBack_ = nullptr;
        // Moved out and cleared before the call, because the callback may start another show that
        // stores its own completeCallBack_.
        if (auto complete = std::move(me->completeCallBack_)) {
            me->completeCallBack_ = nullptr;
            complete();
        }
        // The callback may have destroyed the controller or started or cancelled a show, so both
        // conditions are tested again before the loop is built.
        me = self.get();
        if (!me || me->generation_ != gen) return;
        me->contTS_ = TweenSeq();
        me->contTS_.Add([self, gen](TweenContinuation next) {
            auto* m = self.get();
            if (!m || m->generation_ != gen) return;
            // Jackpot and scatter symbols are played without removal, so their win objects are
            // still up from the pass before. They are cleared here before the tiles get new ones.
            m->cancelPlays();
            m->runPass(false, std::move(next));
        });
        me->contTS_.StartCycle();
    });
}

void WinController::runPass(bool report, std::function<void()> done) {
    onceTS_.Break();
    onceTS_ = TweenSeq();
    const std::uint64_t gen = generation_;
    engine::Handle<WinController> self(this);
    // Gives null once the controller is gone or the show was cancelled or restarted. A step that
    // gets null returns without calling `next`, so an outdated sequence goes no further.
    const auto live = [self, gen]() -> WinController* {
        auto* me = self.get();
        return me && me->generation_ == gen ? me : nullptr;
    };
    std::vector<std::size_t> winning;
    const auto& wins = search_.LineWins();
    for (std::size_t i = 0; i < wins.size(); ++i)
        if (wins[i]) winning.push_back(i);
    if (winLineFlashing == WinLineFlashing::Sequenced) {
        for (std::size_t i : winning)
            onceTS_.Add([live, i, report](TweenContinuation next) {
                if (auto* me = live()) me->playLine(i, report, std::move(next));
            });
    } else if (!winning.empty()) {
        // Also taken for WinLineFlashing::None, where playLine plays the symbols without drawing
        // the line. `next` is handed to the parallel group, so the jackpot and scatter steps wait
        // for the lines.
        onceTS_.Add([live, winning, report](TweenContinuation next) {
            if (!live()) return;
            ParallelTween all;
            for (std::size_t i : winning)
                all.Add([live, i, report](TweenContinuation one) {
                    if (auto* me = live()) me->playLine(i, report, std::move(one));
                });
            all.Start(std::move(next));
        });
    }
    if (!search_.JackPotWinSymbols().empty())
        onceTS_.Add([live](TweenContinuation next) {
            if (auto* me = live()) me->playSymbols(me->search_.JackPotWinSymbols(), false, std::move(next));
        });
    if (search_.Setup().scatter.useScatter && !search_.ScatterWinSymbols().empty())
        onceTS_.Add([live](TweenContinuation next) {
            if (auto* me = live()) me->playSymbols(me->search_.ScatterWinSymbols(), false, std::move(next));
        });
    onceTS_.OnComplete([live, done = std::move(done)] {
        if (live() && done) done();
    });
    onceTS_.Start();
}

// Plays one win, on the display line if it holds the win, otherwise straight on the tiles. Either
// way the same `finish` runs afterwards. An index without a win calls `done` at once, so the
// sequence is not held up.
void WinController::playLine(std::size_t index, bool report, std::function<void()> done) {
    const auto& wins = search_.LineWins();
    if (index >= wins.size() || !wins[index]) {
        done();
        return;
    }
    auto* display = linesController.get();
    LineBehavior* line = display ? display->Line(static_cast<int>(index)) : nullptr;
    if (line && !line->win) line = nullptr;  // the display does not hold this win: play it on the tiles
    const bool draw = winLineFlashing != WinLineFlashing::None;
    const std::uint64_t gen = generation_;
    engine::Handle<WinController> self(this);
    engine::Handle<LineBehavior> drawn(line);
    auto finish = [self, gen, index, report, drawn, draw, done = std::move(done)] {
        auto* me = self.get();
        if (!me || me->generation_ != gen) return;
        if (auto* l = drawn.get(); l && draw) {
            l->LineFlashing(false);
            l->SetLineVisible(false);
        }
        if (report && me->lineWinCallBack_) {
            // A copy, so the callback keeps a valid win even if it starts a new search that
            // replaces the results.
            const std::optional<WinData> w = me->search_.LineWins()[index];
            if (w) me->lineWinCallBack_(*w);
            // The callback may have ended this show or destroyed the controller; `done` must not
            // then advance the old sequence.
            me = self.get();
            if (!me || me->generation_ != gen) return;
        }
        done();
    };
    if (line) {
        if (draw) {
            line->SetLineVisible(true);
            line->LineFlashing(true);
        }
        line->LineWinPlay(winTag, lineWinShowTime, [finish](const WinData*) { finish(); });
    } else {
        playSymbols(wins[index]->Symbols(), true, std::move(finish));
    }
}

// Puts the win object on each tile and holds it for lineWinShowTime. The tween serves purely as a
// timer, its id kept in timers_ so that cancelPlays can stop it. With removeAfter false the
// objects stay up until cancelPlays.
void WinController::playSymbols(const std::vector<SymbolCell>& cells, bool removeAfter, std::function<void()> done) {
    for (const auto& c : cells)
        if (auto* t = TileAt(c)) t->ShowWinTemplate(winTag);
    const std::uint64_t gen = generation_;
    engine::Handle<WinController> self(this);
    auto& timer = SimpleTween::Value(SceneObject(gameObject()), 0.0f, 1.0f, lineWinShowTime);
    timers_.push_back(timer.ID());
    // `cells` is captured by value because the caller's vector belongs to the search results,
    // which can change before the timer ends.
    timer.AddCompleteCallBack([self, gen, cells, removeAfter, done = std::move(done)] {
        auto* me = self.get();
        if (!me || me->generation_ != gen) return;
        if (removeAfter)
            for (const auto& c : cells)
                if (auto* t = me->TileAt(c)) t->DestroyWinObject();
        done();
    });
}

// Stops timers and line plays, then removes win objects from the tiles. Those tiles are found
// through the current search results, so this must run before a new search replaces them;
// otherwise the old cells can no longer be looked up.
void WinController::cancelPlays() {
    for (std::int32_t id : timers_) SimpleTween::Cancel(id, false);
    timers_.clear();
    if (auto* display = linesController.get())
        for (const auto& h : display->Lines)
            if (auto* line = h.get()) line->LineWinCancel();
    const auto removeOn = [&](const std::vector<SymbolCell>& cells) {
        for (const auto& c : cells)
            if (auto* t = TileAt(c)) t->DestroyWinObject();
    };
    for (const auto& w : search_.LineWins())
        if (w) removeOn(w->Symbols());
    if (search_.Setup().scatter.useScatter) removeOn(search_.ScatterWinSymbols());
    removeOn(search_.JackPotWinSymbols());
}

void WinController::WinShowCancel() {
    // Raised first, so that a callback still pending from the old show, or fired by the breaks
    // below, finds a different generation and does nothing.
    ++generation_;
    onceTS_.Break();
    contTS_.Break();
    // showing_ stays true through the repeating loop, so a cancel there still cleans up. Without a
    // running show the tiles and lines are left alone.
    if (showing_) cancelPlays();
    showing_ = false;
    lineWinCallBack_ = nullptr;
    completeCallBack_ = nullptr;
}

}  // namespace Spinwell
