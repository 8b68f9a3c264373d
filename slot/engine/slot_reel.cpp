/*
 * Turns a ring of tiles about a horizontal axis and gives tiles new symbols while they are out of
 * view, so a short ring can show a longer strip. CreateSlotCylinder comes first: it builds the
 * ring and resets the counters. NextRotateCylinderEase then queues tweens whose steps turn the
 * drum and refill the tape ahead of the window; advance books the whole tiles turned, and
 * finishTurn or CancelRotation sets the drum exactly on a stop. Results are read through the
 * probes, which find tiles by collider position, so the drum's angle and the counters topSector_,
 * filled_ and next_ must stay in step.
 */
#include "slot/engine/slot_reel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/media/sprite.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/text/format.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/symbol_deformer.h"
#include "slot/engine/table_json.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

// ---- tile ----

void SlotSymbol::start() {
    pos = transform()->position();
    oldPos = pos;
    Slot = getComponentInParent<SlotController>(true);
}

void SlotSymbol::update() {
    pos = transform()->position();
    const float dt = engine::Time::deltaTime();
    // A frame with no elapsed time, as when the game is paused, gives speed 0 instead of a
    // division by zero.
    speed = dt > 0.0f ? (pos - oldPos).magnitude() / dt : 0.0f;
    oldPos = pos;
    // Puts the sharp picture back every frame, so a blurred one set through SetIcon(true) lasts no
    // longer than the tile's next update.
    SetIcon(false);
}

void SlotSymbol::onDisable() { DestroyWinObject(); }

// The id is stored unchecked. With an id outside the list, such as -1 for an empty strip, Icon()
// gives nothing and the renderer keeps the picture it had.
void SlotSymbol::SetIcon(const SlotIconList& icons, int id) {
    if (icons_ != icons) icons_ = icons;
    iconId_ = id;
    SetIcon(false);
}

void SlotSymbol::SetIcon(bool blur) {
    const SlotIcon* icon = Icon();
    if (!icon) return;
    const engine::SpriteRef& picture = blur && icon->iconBlur ? icon->iconBlur : icon->iconSprite;
    if (auto* sr = getComponent<engine::SpriteRenderer>()) {
        // This runs for each tile on every frame, so the renderer is touched only when the picture
        // really changes.
        if (sr->sprite() != picture) sr->setSprite(picture);
    } else if (auto* d = getComponent<IconSpriteDeformerMesh>()) {
        d->SetTexture(picture ? picture->texture() : nullptr);
    }
}

void SlotSymbol::ShowWinTemplate(const std::string& tag) {
    // Clearing the old effect first also shows the symbol again, so a caller that wants the symbol
    // hidden under the effect must call HideSymbol after this.
    DestroyWinObject();
    const SlotIcon* icon = Icon();
    const engine::GameObject* templ = icon ? icon->GetWinTemplate(tag) : nullptr;
    if (!templ) {
        // Looked up here rather than taken from Slot, which stays unset until start has run.
        auto* slot = getComponentInParent<SlotController>(true);
        templ = slot ? slot->GetWinTemplate(tag) : nullptr;
    }
    if (!templ) return;
    auto* copy = engine::instantiate(templ, transform(), false);
    if (!copy) return;
    // The copy is laid exactly over the tile whatever pose the template was stored with, and
    // switched on in case the template is kept inactive.
    copy->transform()->setLocalPosition({});
    copy->transform()->setLocalRotation(engine::Quaternion::identity());
    copy->transform()->setLocalScale(engine::Vector3::one());
    copy->setActive(true);
    wsb_ = copy;
}

// Shows the symbol even when there is no effect to remove, which undoes an earlier HideSymbol. The
// handle is checked because the effect object may already have gone by itself.
void SlotSymbol::DestroyWinObject() {
    ShowSymbol();
    if (auto* w = wsb_.get()) engine::destroy(w);
    wsb_ = nullptr;
}

void SlotSymbol::ShowParticles(bool on, const engine::GameObject* particlesTemplate) {
    // While a copy is alive a second switch-on does nothing, so repeated calls do not pile up
    // particles. The copy hangs under the tile's parent, the drum for a reel's tile, and so turns
    // along with it.
    if (on && !particles_ && particlesTemplate) {
        auto* p = engine::instantiate(particlesTemplate, transform()->position(), transform()->rotation(),
                                      transform()->parent());
        if (!p) return;
        p->transform()->setLocalScale(transform()->localScale());
        p->setActive(true);
        particles_ = p;
    } else if (!on) {
        if (auto* p = particles_.get()) engine::destroy(p);
        particles_ = nullptr;
    }
}

// The sprite renderer, else the deformer's mesh renderer.
engine::Renderer* SlotSymbol::symbolRenderer() const {
    if (auto* sr = getComponent<engine::SpriteRenderer>()) return sr;
    if (getComponent<IconSpriteDeformerMesh>()) return getComponent<engine::MeshRenderer>();
    return nullptr;
}

int SlotSymbol::GetSortingOrder() const {
    const auto* r = symbolRenderer();
    return r ? r->sortingOrder() : defaultSortingOrder;
}

int SlotSymbol::GetSortingLayerID() const {
    const auto* r = symbolRenderer();
    return r ? r->sortingLayerID() : defaultSortingLayerID;
}

void SlotSymbol::HideSymbol() {
    if (auto* r = symbolRenderer()) r->setEnabled(false);
}

void SlotSymbol::ShowSymbol() {
    if (auto* r = symbolRenderer()) r->setEnabled(true);
}

// ---- probe ----

SlotSymbol* RayCaster::GetSymbol() const {
    // Only x and y count, so a probe may stand in front of the drum. If the collider found belongs
    // to an object without a SlotSymbol the answer is nothing, even when a tile lies at the same
    // point.
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint(transform()->position().xy());
    return hit ? hit->getComponent<SlotSymbol>() : nullptr;
}

// ---- reel ----

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The ring must hold the window, the refill margin above it and the swing below it.
int ringSize(int tileCount, int windowSize) { return std::max(tileCount, windowSize + 6); }

// The remainder takes the sign of v in C++, hence the second step: wrap(-1, 12) is (-1 + 12) % 12
// = 11. An empty ring or strip (n = 0) gives 0 instead of dividing by zero.
int wrap(std::int64_t v, int n) { return n > 0 ? static_cast<int>(((v % n) + n) % n) : 0; }

double wrapDegrees(double a) {
    a = std::fmod(a, 360.0);
    return a < 0.0 ? a + 360.0 : a;
}

// Tile 0's angle below the axis: an odd window one step below, an even one (w / 2 - 1 + 0.5) steps.
float plainStartRad(int windowSize, float stepRad) {
    // With 12 tiles a step is 30 degrees: three rows start at -30, and four rows at -(2 - 1 + 0.5)
    // * 30 = -45, which puts those four at -45, -15, 15 and 45.
    return windowSize % 2 == 1 ? -stepRad : -(static_cast<float>(windowSize / 2 - 1) + 0.5f) * stepRad;
}

}  // namespace

void SlotGroupBehavior::Validate() {
    addRotateTime = std::max(0.0f, addRotateTime);
    spinStartDelay = std::max(0.0f, spinStartDelay);
    spinStartRandomize = std::clamp(spinStartRandomize, 0.0f, 20.0f);
    spinSpeedMultiplier = std::max(0, spinSpeedMultiplier);
}

// With baseLink the ring is fitted to the bottom probe: a tile at angle a sits at height radius *
// sin(a), so the arcsine of height / radius puts tile 0 level with that probe. A height beyond the
// radius has no such angle, and a radius of zero is forced into the same fallback by the ratio 2.
float SlotGroupBehavior::startAngleRad(int windowSize, float stepRad, float radius) const {
    const float plain = plainStartRad(windowSize, stepRad);
    if (!baseLink || rayCasters.empty()) return plain;
    const RayCaster* last = rayCasters.back().get();
    if (!last) return plain;
    const float height = transform()->inverseTransformPoint(last->transform()->position()).y;
    const float ratio = radius > 0.0f ? height / radius : 2.0f;
    if (ratio < -1.0f || ratio > 1.0f) {
        engine::Log::warning("Base Rc position out of reel radius");
        return plain;
    }
    return std::asin(ratio);
}

// Repeats the ring size and radius sums of CreateSlotCylinder, since probes may be placed before a
// drum exists; change both together or the probes miss the tiles. The bottom row gets the start
// angle and each row above it one step more. The drum's front touches z = 0 in the reel's space,
// so -1 is just in front of it.
engine::Vector3 SlotGroupBehavior::DefaultRaycasterPosition(int row, int windowSize, int tileCount) const {
    const int tiles = ringSize(tileCount, windowSize);
    const float step = 2.0f * kPi / static_cast<float>(tiles);
    const float r = (tileSizeY + gapY) / 2.0f / std::tan(step / 2.0f);
    const float angle = plainStartRad(windowSize, step) + static_cast<float>(windowSize - 1 - row) * step;
    return {0.0f, r * std::sin(angle), -1.0f};
}

void SlotGroupBehavior::MakeDefaultRaycasters(int rows, int tileCount) {
    rayCasters.clear();
    for (int row = 0; row < rows; ++row) {
        auto* go = engine::GameObject::create("RayCaster" + std::to_string(row + 1), gameObject());
        go->transform()->setLocalPosition(DefaultRaycasterPosition(row, rows, tileCount));
        rayCasters.emplace_back(go->addComponent<RayCaster>());
    }
}

void SlotGroupBehavior::setTile(int sector, int stripIndex) {
    auto* tile = tiles_[static_cast<std::size_t>(sector)].get();
    if (!tile) return;
    // Counted even when the symbol stays the same, so a changed count does not prove a changed
    // window.
    ++changes_;
    const int id = stripIndex >= 0 ? symbOrder[static_cast<std::size_t>(stripIndex)] : -1;
    tile->SetIcon(sprites_, id);
}

engine::GameObject* SlotGroupBehavior::makeTile(const engine::GameObject* tileTemplate, const std::string& label) {
    auto* drum = drum_.get();
    engine::GameObject* go = nullptr;
    if (tileTemplate) {
        // Whatever the template lacks, the result carries a SlotSymbol, which tiles_ relies on. A
        // missing collider only brings a warning, because adding one of a guessed size could make
        // the probes hit the wrong tile.
        go = engine::instantiate(tileTemplate, drum->transform(), false);
        if (go) go->setName(label);
        if (go && !go->getComponent<engine::Collider2D>())
            engine::Log::warning(name() + ": the tile template has no 2D collider, the probes will not find its tiles");
    }
    if (!go) {
        go = engine::GameObject::create(label, drum);
        go->addComponent<engine::SpriteRenderer>();
        go->addComponent<engine::BoxCollider2D>()->setSize({tileSizeY, tileSizeY});
        go->addComponent<SlotSymbol>();
        if (useDeformer) go->addComponent<IconSpriteDeformerMesh>();
    }
    if (!go->getComponent<SlotSymbol>()) go->addComponent<SlotSymbol>();
    go->setActive(true);
    return go;
}

// Safe to repeat on a reel that already has a drum: a running turn is cancelled while the old
// tiles still exist, and the old drum is then destroyed with its tiles. The probes must be listed
// beforehand, because the window size is their number, and symbOrder must be filled or the tiles
// get no symbol.
void SlotGroupBehavior::CreateSlotCylinder(SlotIconList sprites, int tileCount,
                                           const engine::GameObject* tileTemplate) {
    Validate();
    CancelRotation();
    if (auto* old = drum_.get()) engine::destroy(old);
    currOrder_ = 0;
    nextOrder_ = -1;
    sprites_ = std::move(sprites);
    windowSize_ = WindowSize();
    tileCount = ringSize(tileCount, windowSize_);

    auto* drum = engine::GameObject::create("Reel(" + name() + ")", gameObject());
    drum_ = drum;
    anglePerTileDeg_ = 360.0f / static_cast<float>(tileCount);
    anglePerTileRad_ = anglePerTileDeg_ * kPi / 180.0f;
    // The distance from the axis at which flat tiles of this height, gap included, meet edge to
    // edge. With the default sizes and 12 tiles: 3.48 / 2 / tan(15 degrees) = about 6.49.
    radius_ = (tileSizeY + gapY) / 2.0f / std::tan(anglePerTileRad_ / 2.0f);
    drum->transform()->setLocalPosition({0.0f, 0.0f, radius_});
    drumAngle_ = 0.0;
    turned_ = 0.0;
    placeDrum();

    // Tile 0 lies at the bottom probe, so the top row holds tile windowSize_ - 1.
    topSector_ = windowSize_ - 1;
    tempSectors_ = 0;
    const float start = startAngleRad(windowSize_, anglePerTileRad_, radius_);
    tiles_.clear();
    for (int i = 0; i < tileCount; ++i) {
        auto* go = makeTile(tileTemplate, engine::formatInvariant("SlotSymbol: {0:00}", i));
        const float angle = start + static_cast<float>(i) * anglePerTileRad_;
        go->transform()->setLocalPosition({0.0f, radius_ * std::sin(angle), -radius_ * std::cos(angle)});
        go->transform()->setLocalEulerAngles({angle * 180.0f / kPi, 0.0f, 0.0f});
        tiles_.emplace_back(go->getComponent<SlotSymbol>());
    }
    next_ = 0;
    for (int i = 0; i < tileCount; ++i) setTile(i, symbOrder.empty() ? -1 : GetNextSymb());
    lastChanged_ = tileCount - 1;
    // The ring is full up to its last tile. With 12 tiles and 3 rows the top sector is 2, so
    // filled_ is 11 - 2 = 9 and the first refill, at i = 10, reuses sector 0, which has left the
    // window by then.
    filled_ = wrap(lastChanged_ - topSector_, tileCount);
    probabilities_ = GetReelSymbHitPropabilities(sprites ? static_cast<int>(sprites->size()) : 0);
    currOrder_ = 0;
    stripPos_ = 0;

    if (randomStartPosition && !symbOrder.empty()) {
        // Reaches the start stop as a real turn would, without tweens, so the tape and the
        // counters agree with it. Target 0 comes out as one whole strip of turning, which ends on
        // the same symbols.
        const int target = engine::Random::range(0, static_cast<int>(symbOrder.size()));
        const float angle = GetAngleToNextSymb(target);
        TurnDrum(-angle);
        advance(angle);
        restDrum();
        currOrder_ = target;
    }
    if (debugreel) SignTopSymbol();
}

int SlotGroupBehavior::GetNextSymb() {
    const int len = static_cast<int>(symbOrder.size());
    if (len == 0) return -1;
    // The cursor is checked on every call because symbOrder is public and may have become shorter
    // since the last one.
    if (next_ < 0 || next_ >= len) next_ = 0;
    return next_++;
}

// The way is forward only, because tiles move down. On a strip of 20, from 18 to 3 is 3 - 18 + 20
// = 5 steps, or 150 degrees with 12 tiles. Asking for the current position gives a full strip, not
// zero.
float SlotGroupBehavior::GetAngleToNextSymb(int position) const {
    const int len = static_cast<int>(symbOrder.size());
    const int steps = currOrder_ < position ? position - currOrder_ : position - currOrder_ + len;
    return static_cast<float>(steps) * anglePerTileDeg_;
}

// Walks the sectors from the top one on: those up to and including lastChanged keep their symbols,
// each later one takes the strip's next entry, three tiles ahead of the turning.
void SlotGroupBehavior::WrapSymbolTape(float dA, bool log) {
    const int count = TileCount();
    if (count == 0 || symbOrder.empty()) return;
    // Rounding to whole tiles absorbs the float error of the angle. On a new drum of 12 tiles and
    // 3 rows, 240 degrees gives n = 8 and end = 11; sectors up to i = 9 are filled already, so
    // just i = 10 is written: sector 0 gets strip entry 12.
    const int n = static_cast<int>(std::fabs(std::nearbyint(dA / anglePerTileDeg_)));
    const int end = n + 3;
    for (int i = tempSectors_; i < end; ++i) {
        if (i <= filled_) continue;
        const int sector = wrap(static_cast<std::int64_t>(topSector_) + i, count);
        const int index = GetNextSymb();
        setTile(sector, index);
        lastChanged_ = sector;
        filled_ = i;
        if (log)
            engine::Log::info(name() + " sector " + std::to_string(sector) + " <- strip " + std::to_string(index) +
                              ", symbol " + std::to_string(symbOrder[static_cast<std::size_t>(index)]));
    }
    // The tweens call this at each step with the total angle so far, so the next call goes on from
    // here instead of walking the turn again.
    tempSectors_ = std::max(tempSectors_, end);
}

void SlotGroupBehavior::WrapSymbolTape1(float dA) { WrapSymbolTape(dA, true); }

// The refill comes first because it counts sectors from the old top one. Then filled_ is recounted
// from the new top: tiles filled ahead stay counted, so the next turn neither rewrites them nor
// skips strip entries. The turned whole tiles leave turned_, which keeps just the swing beyond
// them.
int SlotGroupBehavior::advance(float dA) {
    const int count = TileCount();
    const int n = static_cast<int>(std::nearbyint(dA / anglePerTileDeg_));
    WrapSymbolTape(dA);
    topSector_ = wrap(static_cast<std::int64_t>(topSector_) + n, count);
    filled_ = std::max(0, filled_ - n);
    tempSectors_ = 0;
    turned_ -= static_cast<double>(n) * (360.0 / count);
    stripPos_ = wrap(static_cast<std::int64_t>(stripPos_) + n, static_cast<int>(symbOrder.size()));
    return n;
}

void SlotGroupBehavior::TurnDrum(float dDeg) {
    drumAngle_ = wrapDegrees(drumAngle_ + dDeg);
    turned_ -= dDeg;
    placeDrum();
}

void SlotGroupBehavior::placeDrum() {
    ++changes_;
    if (auto* drum = drum_.get()) drum->transform()->setLocalEulerAngles({static_cast<float>(drumAngle_), 0.0f, 0.0f});
}

// The drum exactly on the stop its top sector names (tile 0 at the bottom probe is angle 0).
void SlotGroupBehavior::restDrum() {
    const int count = TileCount();
    if (count == 0) return;
    // Computing the angle afresh from the sector drops the rounding error of the many small turns.
    // With 12 tiles, 3 rows and top sector 7 it is -(7 - 2) * 30 = -150, stored as 210.
    drumAngle_ = wrapDegrees(-static_cast<double>(topSector_ - (windowSize_ - 1)) * (360.0 / count));
    turned_ = 0.0;
    placeDrum();
}

void SlotGroupBehavior::SignTopSymbol() const {
    const int count = TileCount();
    if (count == 0) return;
    const SlotSymbol* top = tiles_[static_cast<std::size_t>(wrap(topSector_, count))].get();
    engine::Log::info(name() + " top sector " + std::to_string(topSector_) + ": " + (top ? top->name() : "none") +
                      ", symbol " + std::to_string(top ? top->IconID() : -1));
}

SlotSymbol* SlotGroupBehavior::GetSymbol(int row) const {
    if (row < 0 || row >= WindowSize()) return nullptr;
    const RayCaster* probe = rayCasters[static_cast<std::size_t>(row)].get();
    return probe ? probe->GetSymbol() : nullptr;
}

int SlotGroupBehavior::ProbeSymbolId(int row) const {
    const SlotSymbol* s = GetSymbol(row);
    return s ? s->IconID() : -1;
}

bool SlotGroupBehavior::HasSymbolInAnyRayCaster(int symbID, std::vector<SlotSymbol*>& list) const {
    list.clear();
    for (int r = 0; r < WindowSize(); ++r)
        if (auto* s = GetSymbol(r); s && s->IconID() == symbID) list.push_back(s);
    return !list.empty();
}

// Entries with an id outside the list are not counted but stay in the divisor, so the shares can
// add up to less than 1. Strip 0, 0, 1, 5 with three icons gives 0.5, 0.25 and 0.
std::vector<float> SlotGroupBehavior::GetReelSymbHitPropabilities(int iconsCount) const {
    std::vector<float> shares(static_cast<std::size_t>(std::max(0, iconsCount)), 0.0f);
    if (symbOrder.empty()) return shares;
    for (int id : symbOrder)
        if (id >= 0 && id < iconsCount) shares[static_cast<std::size_t>(id)] += 1.0f;
    for (float& s : shares) s /= static_cast<float>(symbOrder.size());
    return shares;
}

// A tween's step action that turns the drum by each change of the value; `refillUpTo` > 0 also refills
// the tape for the angle turned so far while it is within that many degrees.
std::function<void(float)> SlotGroupBehavior::drumTurner(engine::Handle<SlotGroupBehavior> reel, float refillUpTo) {
    // The tween hands over its absolute value, so the last one is kept and only the difference is
    // turned; that lets tweens which each start from 0 add up on one drum. The handle is tested
    // because a step may come after the reel is gone.
    return [reel, refillUpTo, old = 0.0f](float v) mutable {
        auto* r = reel.get();
        if (!r) return;
        r->TurnDrum(v - old);
        old = v;
        if (refillUpTo > 0.0f && v <= 0.0f && v >= -refillUpTo) r->WrapSymbolTape(-v);
    };
}

void SlotGroupBehavior::NextRotateCylinderEase(const TurnSettings& turn, int nextOrderPosition,
                                               std::function<void()> rotCallBack) {
    // A turn never runs on top of another one.
    if (turning_) CancelRotation();
    const int len = static_cast<int>(symbOrder.size());
    // In simulation the caller's stop is ignored, and simPos goes through the same range check
    // below.
    if (simulate) nextOrderPosition = simPos;
    if (len == 0 || TileCount() == 0) {
        engine::Log::warning(name() + ": no strip or no drum, the reel does not turn");
        // The callback still runs, at once, so a caller waiting for its reels is not left hanging
        // by one that cannot turn.
        if (rotCallBack) rotCallBack();
        return;
    }
    if (nextOrderPosition < -1 || nextOrderPosition >= len) {
        // On a strip of 20, stop 23 becomes 3 and -2 becomes 18. -1 is let through, as it means
        // that the stop is not known yet.
        const int wrapped = wrap(nextOrderPosition, len);
        engine::Log::warning(name() + ": stop " + std::to_string(nextOrderPosition) + " is outside the strip of " +
                             std::to_string(len) + ", taken as " + std::to_string(wrapped));
        nextOrderPosition = wrapped;
    }
    nextOrder_ = nextOrderPosition;

    const float d = std::max(0.0f, spinStartDelay);
    const float s = std::clamp(spinStartRandomize / 100.0f, 0.0f, 0.2f);
    // The percentage becomes a fraction of at most 0.2, so a delay of 1 second with 20 percent
    // falls between 0.8 and 1.2 seconds.
    const float delay = engine::Random::range(d * (1.0f - s), d * (1.0f + s));
    const float inTime = std::clamp(turn.inRotTime, 0.0f, 1.0f);
    const float outTime = std::clamp(turn.outRotTime, 0.0f, 1.0f);
    const float inAngle = std::clamp(turn.inRotAngle, 0.0f, 10.0f);
    const float outAngle = std::clamp(turn.outRotAngle, 0.0f, 10.0f);
    const float s2 = std::clamp(turn.mainRotateTimeRandomize, 0.0f, 0.2f);
    const float mainTime =
        addRotateTime + engine::Random::range(turn.mainRotTime * (1.0f - s2), turn.mainRotTime * (1.0f + s2));

    engine::Handle<SlotGroupBehavior> self(this);
    const SceneObject owner(gameObject());
    tS = TweenSeq();
    // Back swing: up by the in-angle after the start delay.
    tS.Add([self, owner, delay, inTime, inAngle, ease = turn.inRotType](TweenContinuation next) {
        SimpleTween::Value(owner, 0.0f, inAngle, inTime)
            .SetDelay(delay)
            .SetEase(ease)
            .SetOnUpdate(drumTurner(self))
            .AddCompleteCallBack(std::move(next));
    });
    if (nextOrder_ == -1)
        tS.Add([self, mainTime](TweenContinuation next) {
            if (auto* r = self.get()) r->recurUntilTarget(mainTime, std::move(next));
        });
    // Main turn: back through the swing, on past the target by the out-angle.
    tS.Add([self, owner, mainTime, inAngle, outAngle, ease = turn.mainRotType](TweenContinuation next) {
        auto* r = self.get();
        if (!r) return;
        // Measured when this step begins, since the stop may have arrived during the recurring
        // turns. With strip 20, 12 tiles, 5 steps to go and multiplier 1, A is 150 + 600 = 750.
        // With swings of 7 degrees the three tweens turn +7, -764 and +7, which leaves exactly
        // -750.
        const float A = r->GetAngleToNextSymb(r->nextOrder_) +
                        r->anglePerTileDeg_ * static_cast<float>(r->symbOrder.size()) *
                            static_cast<float>(std::max(0, r->spinSpeedMultiplier));
        if (r->debugreel) engine::Log::info(r->name() + ", angleX : " + engine::toString(A, {}, engine::Culture::invariant()));
        SimpleTween::Value(owner, 0.0f, -(A + outAngle + inAngle), mainTime)
            .SetEase(ease)
            .SetOnUpdate(drumTurner(self, A))
            .AddCompleteCallBack([self, A] {
                // Added ahead of next, because the settle step ends in restDrum, which places the
                // drum by the top sector moved here. The overshoot is left out of A, so the tape
                // is not refilled for it.
                if (auto* reel = self.get()) reel->advance(A);
            })
            .AddCompleteCallBack(std::move(next));
    });
    // Settle: back onto the target.
    tS.Add([self, owner, outTime, outAngle, ease = turn.outRotType,
            done = std::move(rotCallBack)](TweenContinuation next) mutable {
        SimpleTween::Value(owner, 0.0f, outAngle, outTime)
            .SetEase(ease)
            .SetOnUpdate(drumTurner(self))
            .AddCompleteCallBack([self, next = std::move(next), done = std::move(done)] {
                auto* r = self.get();
                if (!r) return;
                // The reel is at rest before anyone is told, so the callback can read the probes
                // or start a new turn without cancelling this one. The sequence's own next runs
                // before the callback because a new turn replaces tS.
                r->finishTurn();
                next();
                if (done) done();
            });
    });
    turning_ = true;
    tS.Start();
}

void SlotGroupBehavior::finishTurn() {
    restDrum();
    // The two agree after a normal turn; stripPos_ serves when no stop was set.
    currOrder_ = nextOrder_ >= 0 ? nextOrder_ : stripPos_;
    nextOrder_ = -1;
    turning_ = false;
}

// Each round turns one whole strip and so ends on the strip position it began with. That keeps
// currOrder_ valid for GetAngleToNextSymb once SetNextOrder has given a stop; a stop given during
// a round takes effect when that round ends.
void SlotGroupBehavior::recurUntilTarget(float rotTime, std::function<void()> next) {
    engine::Handle<SlotGroupBehavior> self(this);
    RecurRotation(rotTime, [self, rotTime, next = std::move(next)]() mutable {
        auto* r = self.get();
        if (!r) return;
        if (r->nextOrder_ == -1) r->recurUntilTarget(rotTime, std::move(next));
        else next();
    });
}

void SlotGroupBehavior::RecurRotation(float rotTime, std::function<void()> completeCallBack) {
    const float full = anglePerTileDeg_ * static_cast<float>(symbOrder.size());
    engine::Handle<SlotGroupBehavior> self(this);
    SimpleTween::Value(SceneObject(gameObject()), 0.0f, -full, rotTime)
        .SetOnUpdate(drumTurner(self, full))
        .AddCompleteCallBack([self, full] {
            if (auto* r = self.get()) r->advance(full);
        })
        .AddCompleteCallBack(std::move(completeCallBack));
}

void SlotGroupBehavior::CancelRotation() {
    // The sequence is broken before its tween is cancelled, so that no further step can start. The
    // turn's callback is called only from the settle step, so a turn cancelled before then ends
    // without it.
    tS.Break();
    SimpleTween::Cancel(SceneObject(gameObject()), false);
    if (turning_ && TileCount() > 0) {
        // Whole tiles turned down since the top sector was last moved on; never back past it.
        const int k = std::max(0, static_cast<int>(std::nearbyint(turned_ / (360.0 / TileCount()))));
        // With 12 tiles, a cancel after 100 degrees gives k = 3: the tape and top sector advance
        // by 90 degrees and the drum drops back 10. During the back swing turned_ is negative, so
        // k is 0 and the drum returns to where the turn began.
        advance(static_cast<float>(k) * anglePerTileDeg_);
        restDrum();
        currOrder_ = stripPos_;
    }
    turning_ = false;
    nextOrder_ = -1;
}

// ---- setup aids ----

bool SlotGroupBehavior::CheckRaycasters() const {
    if (rayCasters.empty()) {
        engine::Log::warning("need to setup raycasters");
        return false;
    }
    std::string missing;
    for (std::size_t i = 0; i < rayCasters.size(); ++i)
        if (!rayCasters[i]) missing += std::to_string(i) + ")raycaster - null; ";
    if (!missing.empty()) engine::Log::warning(missing);
    return missing.empty();
}

void SlotGroupBehavior::SetDefaultChildRaycasters() {
    rayCasters.clear();
    // Rows follow the order in which the search returns the probes, while the rest of the reel
    // takes the first one as the top row, so the child objects must be arranged that way.
    for (RayCaster* probe : getComponentsInChildren<RayCaster>(true)) rayCasters.emplace_back(probe);
}

int SlotGroupBehavior::GetRaycasterIndex(const RayCaster* probe) const {
    if (!probe) return -1;
    for (std::size_t i = 0; i < rayCasters.size(); ++i)
        if (rayCasters[i].get() == probe) return static_cast<int>(i);
    return -1;
}

// Turns symbol names into ids by their place in the list; of two icons with one name the first is
// taken. An unknown name is skipped with a warning, which shortens the strip and shifts later
// stops by one. Tiles already on the drum keep their symbols until they are refilled.
void SlotGroupBehavior::SetReelGrid(const std::vector<std::string>& names, const std::vector<SlotIcon>* icons) {
    if (!icons) icons = sprites_.get();
    if (!icons) {
        engine::Log::warning(name() + ": no symbol list to build the strip from");
        return;
    }
    std::vector<int> order;
    for (const std::string& n : names) {
        const auto it = std::find_if(icons->begin(), icons->end(), [&](const SlotIcon& i) { return i.Name() == n; });
        if (it == icons->end()) {
            engine::Log::warning("Symbol " + n + " not found in sprites.");
            continue;
        }
        order.push_back(static_cast<int>(it - icons->begin()));
    }
    symbOrder = std::move(order);
}

std::string SlotGroupBehavior::OrderToJsonString() const { return Spinwell::OrderToJsonString(symbOrder); }

bool SlotGroupBehavior::SetOrderFromJson(int iconsCount) {
    return Spinwell::SetOrderFromJson(symbOrder, orderJsonString, iconsCount);
}

std::string SlotGroupBehavior::OrderTostring() const {
    std::string text;
    for (std::size_t i = 0; i < symbOrder.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(symbOrder[i]);
    }
    return text;
}

void SlotGroupBehavior::CreateTriples() { triples = Spinwell::CreateTriples(symbOrder); }

Triple SlotGroupBehavior::GetRandomTriple() const {
    // Before CreateTriples has run, or when it found none, the answer is a default Triple rather
    // than an index into an empty list.
    if (triples.empty()) return {};
    return triples[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(triples.size())))];
}

}  // namespace Spinwell
