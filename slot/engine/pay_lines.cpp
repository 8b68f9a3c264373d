/*
 * Runs the pay lines of a slot: the display gathers or generates the line objects, gives each its
 * renderer and button, and turns one selected-line count into per-line selection. A button press
 * goes from the line to the display and on to the control panel as a new count; the panel's change
 * event then comes back and selects or deselects lines. Wins are played per line with one timer
 * per tile, and a generation counter tells a finished play from a cancelled one. Lines, reels and
 * tiles are held through handles and tested before use, since any of them can be destroyed while a
 * callback is pending.
 */
#include "slot/engine/pay_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "slot/engine/line_combos.h"
#include "slot/engine/line_renderers.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_controls.h"
#include "slot/engine/slot_player.h"
#include "slot/engine/slot_reel.h"
#include "slot/toolkit/simple_tween.h"
#include "slot/toolkit/tween_seq.h"

namespace Spinwell {

// The order of the tests matters: the row sign and the reel are checked before the window size,
// and the size before the index into rayCasters. A probe also counts as empty when its reel or its
// ray caster has been destroyed.
bool LineProbe::Empty() const {
    const SlotGroupBehavior* r = reel.get();
    return row < 0 || r == nullptr || row >= r->WindowSize() || !r->rayCasters[static_cast<std::size_t>(row)];
}

// Falls back to the reel's own position for a bad row or a lost ray caster, so there is no failure
// value. Callers that must leave out skipped reels test Empty() first.
engine::Vector3 ProbeWorldPosition(const SlotGroupBehavior& reel, int row) {
    if (row < 0 || row >= reel.WindowSize()) return reel.transform()->position();
    const RayCaster* probe = reel.rayCasters[static_cast<std::size_t>(row)].get();
    return probe ? probe->transform()->position() : reel.transform()->position();
}

// ---- line button ----

void LineButtonBehavior::start() {
    if (!spriteRenderer) spriteRenderer = getComponent<engine::SpriteRenderer>();
}

void LineButtonBehavior::Refresh(bool lineSelected) {
    // The lookup is repeated here because a refresh may arrive before start() has run.
    if (!spriteRenderer) spriteRenderer = getComponent<engine::SpriteRenderer>();
    if (auto* sr = spriteRenderer.get()) sr->setSprite(lineSelected ? pressedSprite : normalSprite);
}

void LineButtonBehavior::SetSprites(engine::SpriteRef normal, engine::SpriteRef pressed) {
    normalSprite = std::move(normal);
    pressedSprite = std::move(pressed);
    if (!spriteRenderer) spriteRenderer = getComponent<engine::SpriteRenderer>();
    // Shows the normal picture whatever the line's selection is; the next Refresh brings the two
    // back in step.
    if (auto* sr = spriteRenderer.get()) sr->setSprite(normalSprite);
}

// ---- path handles ----

void LineCreator::CreateInitialHandles() {
    // The flag is set only once handles exist, so a call made while the line has no usable probes
    // can be repeated later.
    if (curveCreated) return;
    engine::Log::info("create initial curve");
    auto* line = getComponent<LineBehavior>();
    if (!line) return;
    std::vector<engine::Vector3> handles;
    // Probe places are world positions while handles are local to the line's object, hence the
    // inverse transform. Skipped reels give no handle.
    for (const auto& p : line->rayCasters)
        if (!p.Empty()) handles.push_back(transform()->inverseTransformPoint(ProbeWorldPosition(*p.reel.get(), p.row)));
    if (handles.empty()) return;
    if (handles.size() >= 2 && extendLine) {
        // These are copies because the insert below may reallocate the vector. The end handles lie
        // half a reel step outside the line at the same height: probes at x 0, 2, 4 give dx = -1
        // and handles at -1, 0, 2, 4, 5.
        const engine::Vector3 first = handles.front(), second = handles[1], last = handles.back();
        const float dx = (first.x - second.x) / 2.0f;
        handles.insert(handles.begin(), {first.x + dx, first.y, first.z});
        handles.push_back({last.x - dx, last.y, last.z});
    }
    handlesPositions = std::move(handles);
    curveCreated = true;
}

// Rebuilds the handles from the current probes, dropping manual edits. If no probe is usable, the
// old handles stay and curveCreated remains false.
void LineCreator::SetInitial() {
    curveCreated = false;
    CreateInitialHandles();
}

void LineCreator::AddPoint(int index) {
    engine::Log::info("Add point: " + std::to_string(index));
    // The point goes between this handle and the next, so the last index is refused. With handles
    // at x 0 and 2, index 0 puts a new one at x 1 between them.
    if (index < 0 || index + 1 >= HandlesCount()) return;
    const auto i = static_cast<std::size_t>(index);
    const engine::Vector3 mid = (handlesPositions[i] + handlesPositions[i + 1]) * 0.5f;
    handlesPositions.insert(handlesPositions.begin() + static_cast<std::ptrdiff_t>(i + 1), mid);
}

void LineCreator::RemovePoint(int index) {
    engine::Log::info("Remove point: " + std::to_string(index));
    if (index < 0 || index >= HandlesCount()) return;
    handlesPositions.erase(handlesPositions.begin() + index);
}

void LineCreator::Display() { engine::Log::info("draw" + name()); }

engine::Color LineCreator::GetLineColor() const {
    const auto* line = getComponent<LineBehavior>();
    return useLineInfoColor && line ? line->lineInfoColor : engine::Color::white();
}

// ---- one line ----

LineBehavior::LineBehavior(const LineBehavior& other)
    : engine::Component(other),
      SelectionSource(other),
      number(other.number),
      rayCasters(other.rayCasters),
      lineInfoColor(other.lineInfoColor),
      lineInfoBGColor(other.lineInfoBGColor),
      getRaycastersString(other.getRaycastersString),
      setRaycastersString(other.setRaycastersString) {}

void LineBehavior::InitStart(SlotController* slotController, LinesController* display,
                             const SlotLineRenderer* rendererTemplate, bool) {
    linesController = display;
    slot = slotController;
    if (rendererTemplate) {
        // The line gets its own renderer as a child, with local position and scale reset so that
        // it sits exactly on the line. It is activated before Create because the template may be
        // inactive.
        if (auto* copy = engine::instantiate(rendererTemplate, transform(), false)) {
            copy->transform()->setLocalPosition({});
            copy->transform()->setLocalScale(engine::Vector3::one());
            copy->gameObject()->setActive(true);
            copy->Create(display, this);
            sLR = copy;
        }
    }
    win.reset();
    button_ = getComponentInChildren<LineButtonBehavior>(true);
    if (auto* b = button_.get()) {
        // The callbacks hold handles instead of raw pointers, so one that fires after the line or
        // its button is gone does nothing.
        engine::Handle<LineBehavior> self(this);
        pressToken_ = b->PointerDownEvent.Add([self](TouchPadEventArgs& e) {
            if (auto* me = self.get()) me->ButtonClickHandler(e);
        });
        engine::Handle<LineButtonBehavior> button(b);
        refreshToken_ = ChangeSelectionEvent.Add([button](bool on) {
            if (auto* bb = button.get()) bb->Refresh(on);
        });
    }
}

void LineBehavior::onDestroy() {
    // The win is cancelled first, while the slot and win can still lead to the tiles whose effects
    // must be removed.
    LineWinCancel();
    if (auto* b = button_.get()) b->PointerDownEvent.Remove(pressToken_);
    ChangeSelectionEvent.Remove(refreshToken_);
}

void LineBehavior::Select(bool burn, float burnDelay) {
    // The state changes before the event is raised, so a listener that asks IsSelected() sees the
    // new value.
    selected_ = true;
    LineBurn(burn, burnDelay, nullptr);
    ChangeSelectionEvent.Invoke(true);
}

void LineBehavior::DeSelect() {
    selected_ = false;
    LineBurn(false, 0.0f, nullptr);
    ChangeSelectionEvent.Invoke(false);
}

// Without a renderer the callback runs at once, so a caller waiting for the burn to end is not
// left hanging.
void LineBehavior::LineBurn(bool burn, float burnDelay, std::function<void()> completeCallBack) {
    if (auto* r = sLR.get()) r->LineBurn(burn, burnDelay, std::move(completeCallBack));
    else if (completeCallBack) completeCallBack();
}

void LineBehavior::SetLineVisible(bool visible) {
    if (auto* r = sLR.get()) r->SetLineVisible(visible);
}

// Empty probes are dropped before the middle is taken. A line crossing reels 1, 2, 4 and 5 has
// four points, so the label lands halfway between those of reels 2 and 4. No points gives nullopt.
std::optional<engine::Vector3> LineBehavior::WinTextPosition() const {
    std::vector<engine::Vector3> points;
    for (const auto& p : rayCasters)
        if (!p.Empty()) points.push_back(ProbeWorldPosition(*p.reel.get(), p.row));
    const std::size_t n = points.size();
    if (n == 0) return std::nullopt;
    if (n % 2 == 1) return points[n / 2];
    return (points[n / 2 - 1] + points[n / 2]) * 0.5f;
}

void LineBehavior::LineFlashing(bool flashing) {
    if (auto* r = sLR.get()) r->LineFlashing(flashing);
    const LinesController* display = linesController.get();
    // The label needs a win that pays at least 1; in every other case, including flashing being
    // switched off, an existing label is hidden.
    const bool label = display && flashing && win && display->winTextTemplate && display->showWinText && win->Pay() >= 1;
    if (label) {
        // The label is created on first need and then reused, so the text is written again each
        // time for the current win.
        if (!winText) {
            const auto at = WinTextPosition();
            engine::GameObject* copy = engine::instantiate(display->winTextTemplate.get(), at.value_or(transform()->position()),
                                                           engine::Quaternion::identity());
            if (copy) {
                copy->transform()->setParent(transform(), true);
                copy->transform()->setLocalScale(engine::Vector3::one());
                winText = copy->getComponent<engine::TextMesh>();
            }
        }
        if (auto* t = winText.get()) {
            t->gameObject()->setActive(true);
            t->setText(std::to_string(win->Pay()));
        }
    } else if (auto* t = winText.get()) {
        t->gameObject()->setActive(false);
    }
}

// Cells whose reel or tile cannot be found are skipped, so the result may be shorter than the
// win's cell list. The pointers are for immediate use; LineWinPlay turns them into handles before
// keeping them.
std::vector<SlotSymbol*> LineBehavior::WinSymbols() const {
    std::vector<SlotSymbol*> out;
    const SlotController* s = slot.get();
    if (!win || !s) return out;
    for (const auto& c : win->Symbols()) {
        if (c.reel < 0 || c.reel >= static_cast<int>(s->slotGroupsBeh.size())) continue;
        const auto* reel = s->slotGroupsBeh[static_cast<std::size_t>(c.reel)].get();
        if (SlotSymbol* tile = reel ? reel->GetSymbol(c.row) : nullptr) out.push_back(tile);
    }
    return out;
}

void LineBehavior::LineWinPlay(const std::string& tag, float playTime,
                               std::function<void(const WinData*)> comleteCallBack) {
    winTweenComplete_ = false;
    const std::vector<SlotSymbol*> tiles = WinSymbols();
    if (!win || win->Symbols().empty()) {
        if (comleteCallBack) comleteCallBack(nullptr);
        return;
    }
    // Identifies this play. If it gets 1 and LineWinCancel then raises the counter to 2, a late
    // completion sees 1 against 2 and leaves without calling its callback.
    const std::uint64_t gen = ++playGeneration_;
    engine::Handle<LineBehavior> self(this);
    ParallelTween group;
    for (SlotSymbol* tile : tiles) {
        engine::Handle<SlotSymbol> t(tile);
        group.Add([self, t, tag, playTime](TweenContinuation done) {
            auto* me = self.get();
            if (!me) return;
            // A tile destroyed in the meantime shows nothing, but its timer still runs, so the
            // group can complete.
            if (auto* tt = t.get()) tt->ShowWinTemplate(tag);
            auto& timer = SimpleTween::Value(SceneObject(me->gameObject()), 0.0f, 1.0f, playTime);
            timer.AddCompleteCallBack(std::move(done));
            me->playTweens_.push_back(timer.ID());
        });
    }
    group.Start([self, gen, cb = std::move(comleteCallBack)] {
        auto* me = self.get();
        if (!me || me->playGeneration_ != gen) return;  // cancelled, or a newer play took over
        me->winTweenComplete_ = true;
        // Takes the effects off the tiles and clears the timer ids before the callback, which may
        // therefore start another play. Cancelling leaves winTweenComplete_ alone, so it stays
        // true.
        me->LineWinCancel();
        // The pointer refers to the line's own win and is valid only until that win is reset or
        // replaced.
        if (cb) cb(me->win ? &*me->win : nullptr);
    });
}

void LineBehavior::LineWinCancel() {
    // Raised before the timers are cancelled, so a completion set off by the cancelling is already
    // out of date.
    ++playGeneration_;
    for (std::int32_t id : playTweens_) SimpleTween::Cancel(id, false);
    playTweens_.clear();
    for (SlotSymbol* tile : WinSymbols()) tile->DestroyWinObject();
}

void LineBehavior::ShowWinSymbolsParticles(bool activate) {
    const SlotController* s = slot.get();
    const engine::GameObject* particles = s ? s->particlesStars.get() : nullptr;
    // Without a slot, WinSymbols() is empty, so the null particles pointer is not passed on.
    for (SlotSymbol* tile : WinSymbols()) tile->ShowParticles(activate, particles);
}

void LineBehavior::ButtonClickHandler(TouchPadEventArgs&) {
    if (auto* d = linesController.get()) d->LineButton_Click(this);
}

LinePath LineBehavior::Path() const {
    LinePath path;
    // Every probe gives one entry, even a skipped one, so the position in the path remains the
    // reel index: row 0, a skipped reel and row 2 give 0, -1, 2.
    for (const auto& p : rayCasters) path.rows.push_back(p.Empty() ? -1 : p.row);
    return path;
}

namespace {
// Finds the reels by the parent controller first, which works before InitStart has set the slot,
// then by the slot handle, and last by searching the scene.
std::vector<engine::Handle<SlotGroupBehavior>> reelsOf(const LineBehavior& line) {
    if (const auto* s = line.getComponentInParent<SlotController>(true)) return s->slotGroupsBeh;
    if (const auto* s = line.slot.get()) return s->slotGroupsBeh;
    std::vector<engine::Handle<SlotGroupBehavior>> all;
    for (auto* r : engine::findObjectsOfType<SlotGroupBehavior>(true)) all.emplace_back(r);
    return all;
}
}  // namespace

std::string LineBehavior::RaycastersIndexesToString() const {
    const auto reels = reelsOf(*this);
    std::string out;
    // Stops at the shorter of the two lists. Each entry ends with a semicolon, so rows 0, none and
    // 2 read "0;-1;2;".
    for (std::size_t i = 0; i < rayCasters.size() && i < reels.size(); ++i) {
        const auto& p = rayCasters[i];
        out += (p.Empty() ? "-1" : std::to_string(p.row)) + ";";
    }
    return out;
}

void LineBehavior::SetRaycastersFromString() {
    const std::string& text = setRaycastersString;
    const auto refuse = [&] { engine::Log::info("setRaycastersString: " + text + " - not falid"); };
    if (text.empty()) return refuse();
    std::vector<int> indexes;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further semicolon find returns npos, which min turns into the text's end. The
        // start then moves past the size and ends the loop.
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string_view piece(text.data() + start, end - start);
        unsigned value = 0;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // A piece must be a whole unsigned number, so "", "x", "2x" and "-1" are all dropped. The
        // upper bound keeps the cast to int in range; the real row limit is checked against the
        // reel below.
        if (!piece.empty() && ec == std::errc() && ptr == piece.data() + piece.size() && value <= 1000000u)
            indexes.push_back(static_cast<int>(value));
        start = end + 1;
    }
    engine::Log::info("indexes count from string : " + std::to_string(indexes.size()));
    const auto reels = reelsOf(*this);
    engine::Log::info("slot groups count: " + std::to_string(reels.size()));
    // Dropped pieces show up here as a wrong count: "0;1;x;" on three reels yields two numbers and
    // is refused.
    if (indexes.size() != reels.size()) return refuse();
    std::vector<LineProbe> probes;
    for (std::size_t i = 0; i < reels.size(); ++i) {
        const auto* reel = reels[i].get();
        if (!reel || indexes[i] >= reel->WindowSize()) {
            engine::Log::info("not falid index : " + std::to_string(indexes[i]));
            continue;
        }
        probes.push_back({reels[i], indexes[i]});
    }
    // All or nothing: one bad index leaves probes short, and the line keeps its former probes.
    if (probes.size() == reels.size()) rayCasters = std::move(probes);
}

// ---- the display ----

SlotPlayer* LinesController::SPlayer() const { return SlotPlayer::Instance(); }

LineBehavior* LinesController::Line(int index) const {
    if (index < 0 || index >= LinesCount()) return nullptr;
    return Lines[static_cast<std::size_t>(index)].get();
}

void LinesController::start() {
    // With a slot the controller builds the lines once its reels have their probes.
    const SlotController* s = slot.get();
    if (!s || s->Started()) Build();
}

void LinesController::onDestroy() {
    // Uses the panel that was actually subscribed to, since the public controls handle may have
    // been changed after Build.
    if (auto* c = subscribed_.get()) c->ChangeSelectedLinesEvent.Remove(changeToken_);
}

void LinesController::Build() {
    if (built_) return;
    // Set before the work starts, so a repeated call cannot add a second listener or recreate the
    // lines.
    built_ = true;
    if (auto* c = controls.get()) {
        engine::Handle<LinesController> self(this);
        changeToken_ = c->ChangeSelectedLinesEvent.Add([self](int count, bool burn) {
            if (auto* me = self.get()) me->ChangeSelectedLinesHandler(count, burn);
        });
        subscribed_ = c;
    } else {
        engine::Log::warning("LinesController: no control panel, the selection stays as it is");
    }
    SlotController* s = slot.get();
    if (createAllPossibleLines && s) {
        // Removal has to be immediate, because the child search further down would otherwise
        // collect the old lines along with the new ones.
        for (auto* old : getComponentsInChildren<LineBehavior>(true)) engine::destroyImmediate(old->gameObject());
        std::vector<int> counts;
        for (const auto& r : s->slotGroupsBeh) counts.push_back(r ? r->WindowSize() : 0);
        const auto combos = CreateRCCombos(counts);
        for (std::size_t k = 0; k < combos.size(); ++k) {
            auto* go = engine::GameObject::create("Line " + std::to_string(k + 1), gameObject());
            auto* line = go->addComponent<LineBehavior>();
            line->number = static_cast<int>(k) + 1;
            // Combination values are rows counted from 1, with 0 for no probe: 2, 0, 1 becomes row
            // 1, an empty probe and row 0.
            for (std::size_t r = 0; r < combos[k].size(); ++r)
                line->rayCasters.push_back({combos[k][r] == 0 ? engine::Handle<SlotGroupBehavior>() : s->slotGroupsBeh[r],
                                            combos[k][r] - 1});
        }
    }
    Lines.clear();
    auto found = getComponentsInChildren<LineBehavior>(true);
    // Order matters because selection goes by position in Lines while a button click sends the
    // line's number. The two agree only when numbers run 1, 2, 3 without gaps. Equal numbers keep
    // the order in which they were found.
    std::stable_sort(found.begin(), found.end(), [](const LineBehavior* a, const LineBehavior* b) { return a->number < b->number; });
    for (auto* l : found) Lines.emplace_back(l);
    const SlotLineRenderer* templ = slotLineRendererTemplate.get();
    for (auto& h : Lines)
        if (auto* l = h.get()) l->InitStart(s, this, templ, createAllPossibleLines);
    // A count the panel raised before the display listened would otherwise never reach the lines.
    if (auto* c = controls.get(); c && c->SelectedLinesCount() >= 1) ChangeSelectedLinesHandler(c->SelectedLinesCount(), false);
}

// Destroyed lines are left out, so an index here matches one in Lines only while every line still
// exists.
std::vector<LinePath> LinesController::LinePaths() const {
    std::vector<LinePath> paths;
    for (const auto& h : Lines)
        if (const auto* l = h.get()) paths.push_back(l->Path());
    return paths;
}

void LinesController::SetControlActivity(bool activity) {
    // LineButton_Click tests this flag, so presses are ignored while it is off; the selection
    // itself does not change.
    for (auto* b : getComponentsInChildren<LineButtonBehavior>(true)) b->interactable = activity;
}

void LinesController::SelectFirstLine(bool burn) {
    if (auto* c = controls.get()) c->SetSelectedLinesCount(1, burn);
}

void LinesController::SelectAllLines(bool burn) {
    auto* c = controls.get();
    if (!c) return;
    // With every possible line in play, a count of 1 or more is left as it is.
    if (createAllPossibleLines && c->SelectedLinesCount() >= 1) return;
    if (LinesCount() > 0) c->SetSelectedLinesCount(LinesCount(), burn);
}

void LinesController::LineButton_Click(LineBehavior* line) {
    auto* c = controls.get();
    if (!c || !line) return;
    const LineButtonBehavior* b = line->LineButton();
    if (!b || !b->interactable) return;
    c->SetSelectedLinesCount(line->IsSelected() ? line->number - 1 : line->number, true);
}

void LinesController::ChangeSelectedLinesHandler(int count, bool burn) {
    // A count above the number of lines is capped, and zero or less deselects all of them.
    const int n = std::min(count, LinesCount());
    for (int i = 0; i < LinesCount(); ++i) {
        auto* l = Lines[static_cast<std::size_t>(i)].get();
        if (!l) continue;
        // Only lines whose state differs are touched, so going from 3 lines to 5 burns the fourth
        // and fifth and does not restart the first three.
        if (i < n && !l->IsSelected()) l->Select(burn, burnDelay);
        else if (i >= n && l->IsSelected()) l->DeSelect();
    }
}

}  // namespace Spinwell
