#include "slot/engine/slot_reel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/symbol_deformer.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

// ---- tile ----

void SlotSymbol::start() {
    oldY_ = transform()->position().y;
    hasOld_ = true;
}

void SlotSymbol::update() {
    const float y = transform()->position().y;
    const float dt = engine::Time::deltaTime();
    speed = (hasOld_ && dt > 0.0f) ? std::fabs(y - oldY_) / dt : 0.0f;
    oldY_ = y;
    hasOld_ = true;
}

void SlotSymbol::onDisable() { DestroyWinObject(); }

void SlotSymbol::SetIcon(const SlotIcon* icon, int id) {
    icon_ = icon;
    iconId_ = id;
    SetIcon(false);
}

void SlotSymbol::SetIcon(bool blur) {
    auto* sr = getComponent<engine::SpriteRenderer>();
    if (!sr || !icon_) return;
    sr->setSprite(blur && icon_->iconBlur ? icon_->iconBlur : icon_->iconSprite);
}

void SlotSymbol::ShowWinTemplate(const std::string& tag) {
    DestroyWinObject();
    const engine::GameObject* templ = icon_ ? icon_->GetWinTemplate(tag) : nullptr;
    if (!templ) {
        auto* slot = getComponentInParent<SlotController>(true);
        templ = slot ? slot->GetWinTemplate(tag) : nullptr;
    }
    if (!templ) return;
    auto* copy = engine::instantiate(templ, transform(), false);
    if (!copy) return;
    copy->transform()->setLocalPosition({});
    copy->transform()->setLocalRotation(engine::Quaternion::identity());
    copy->transform()->setLocalScale(engine::Vector3::one());
    copy->setActive(true);
    wsb_ = copy;
}

void SlotSymbol::DestroyWinObject() {
    ShowSymbol();
    if (auto* w = wsb_.get()) engine::destroy(w);
    wsb_ = nullptr;
}

void SlotSymbol::ShowParticles(bool on, const engine::GameObject* particlesTemplate) {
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

int SlotSymbol::GetSortingOrder() const {
    const auto* sr = getComponent<engine::SpriteRenderer>();
    return sr ? sr->sortingOrder() : defaultSortingOrder;
}

int SlotSymbol::GetSortingLayerID() const {
    const auto* sr = getComponent<engine::SpriteRenderer>();
    return sr ? sr->sortingLayerID() : defaultSortingLayerID;
}

void SlotSymbol::HideSymbol() {
    if (auto* sr = getComponent<engine::SpriteRenderer>()) sr->setEnabled(false);
}

void SlotSymbol::ShowSymbol() {
    if (auto* sr = getComponent<engine::SpriteRenderer>()) sr->setEnabled(true);
}

// ---- reel ----

void SlotGroupBehavior::Validate() {
    addRotateTime = std::max(0.0f, addRotateTime);
    spinStartDelay = std::max(0.0f, spinStartDelay);
    spinStartRandomize = std::clamp(spinStartRandomize, 0.0f, 20.0f);
    spinSpeedMultiplier = std::max(0, spinSpeedMultiplier);
}

int SlotGroupBehavior::stripAt(std::int64_t absolute) const {
    const auto len = static_cast<std::int64_t>(symbOrder.size());
    if (len == 0) return -1;
    return symbOrder[static_cast<std::size_t>(((absolute % len) + len) % len)];
}

void SlotGroupBehavior::CreateSlotCylinder(const std::vector<SlotIcon>* sprites, int tileCount) {
    Validate();
    sprites_ = sprites;
    currOrder_ = 0;
    nextOrder_ = -1;
    // The ring must hold the window, the refill margin above it and the swing below it.
    tileCount = std::max(tileCount, WindowSize() + 6);
    anglePerTileDeg_ = 360.0f / static_cast<float>(tileCount);
    const float rad = anglePerTileDeg_ * std::numbers::pi_v<float> / 180.0f;
    radius_ = (tileSizeY + gapY) / 2.0f / std::tan(rad / 2.0f);

    auto* drum = engine::GameObject::create("Reel(" + name() + ")", gameObject());
    drum->transform()->setLocalPosition({0.0f, 0.0f, radius_});
    drum_ = drum;
    tiles_.clear();
    for (int i = 0; i < tileCount; ++i) {
        char label[32];
        std::snprintf(label, sizeof label, "SlotSymbol: %02d", i);
        auto* go = engine::GameObject::create(label, drum);
        go->addComponent<engine::SpriteRenderer>();
        tiles_.emplace_back(go->addComponent<SlotSymbol>());
        if (useDeformer) go->addComponent<IconSpriteDeformerMesh>();
    }
    offset_ = 0.0;
    base_ = 0;
    lastFilled_ = -1;
    // Tiles below the window's bottom hold the strip's end, tiles from it upward its start.
    for (std::int64_t a = -2; a < tileCount - 2; ++a) {
        const int id = stripAt(a);
        auto* tile = tiles_[static_cast<std::size_t>(((a % tileCount) + tileCount) % tileCount)].get();
        const SlotIcon* icon = (sprites_ && id >= 0 && id < static_cast<int>(sprites_->size()))
                                   ? &(*sprites_)[static_cast<std::size_t>(id)]
                                   : nullptr;
        tile->SetIcon(icon, id);
    }
    lastFilled_ = tileCount - 3;
    probabilities_ = GetReelSymbHitPropabilities(sprites ? static_cast<int>(sprites->size()) : 0);
    if (randomStartPosition && !symbOrder.empty()) {
        const int target = engine::Random::range(0, static_cast<int>(symbOrder.size()));
        offset_ = static_cast<double>(target);
        base_ = target;
        refill();
        currOrder_ = target;
    }
    placeTiles();
}

float SlotGroupBehavior::GetAngleToNextSymb(int position) const {
    const int len = static_cast<int>(symbOrder.size());
    const int steps = currOrder_ < position ? position - currOrder_ : position - currOrder_ + len;
    return static_cast<float>(steps) * anglePerTileDeg_;
}

void SlotGroupBehavior::refill() {
    const int count = TileCount();
    if (count == 0) return;
    const std::int64_t ahead = static_cast<std::int64_t>(std::floor(offset_)) + WindowSize() + 3;
    for (std::int64_t a = lastFilled_ + 1; a <= ahead; ++a) {
        const int id = stripAt(a);
        auto* tile = tiles_[static_cast<std::size_t>(((a % count) + count) % count)].get();
        if (!tile) continue;
        const SlotIcon* icon = (sprites_ && id >= 0 && id < static_cast<int>(sprites_->size()))
                                   ? &(*sprites_)[static_cast<std::size_t>(id)]
                                   : nullptr;
        tile->SetIcon(icon, id);
    }
    lastFilled_ = std::max(lastFilled_, ahead);
}

// Slot s (0 = the bottom probe, upward) sits at angle s steps above the bottom probe's angle.
void SlotGroupBehavior::placeTiles() {
    const int count = TileCount();
    if (count == 0) return;
    const float step = anglePerTileDeg_ * std::numbers::pi_v<float> / 180.0f;
    // The bottom probe's angle below the axis: odd windows centre a tile on the axis.
    const float bottom = -static_cast<float>(WindowSize() - 1) / 2.0f * step;
    const double whole = std::floor(offset_);
    const float frac = static_cast<float>(offset_ - whole);
    const auto first = static_cast<std::int64_t>(whole);
    for (int k = 0; k < count; ++k) {
        const std::int64_t a = first + k - count / 2;
        auto* tile = tiles_[static_cast<std::size_t>(((a % count) + count) % count)].get();
        if (!tile) continue;
        const float angle = bottom + (static_cast<float>(a - first) - frac) * step;
        tile->transform()->setLocalPosition({0.0f, radius_ * std::sin(angle), -radius_ * std::cos(angle)});
        tile->transform()->setLocalEulerAngles({-angle * 180.0f / std::numbers::pi_v<float>, 0.0f, 0.0f});
    }
}

SlotSymbol* SlotGroupBehavior::GetSymbol(int row) const {
    const int count = TileCount();
    if (count == 0 || row < 0 || row >= WindowSize()) return nullptr;
    const int slot = WindowSize() - 1 - row;
    const auto a = static_cast<std::int64_t>(std::llround(offset_)) + slot;
    return tiles_[static_cast<std::size_t>(((a % count) + count) % count)].get();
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

std::vector<float> SlotGroupBehavior::GetReelSymbHitPropabilities(int iconsCount) const {
    std::vector<float> shares(static_cast<std::size_t>(std::max(0, iconsCount)), 0.0f);
    if (symbOrder.empty()) return shares;
    for (int id : symbOrder)
        if (id >= 0 && id < iconsCount) shares[static_cast<std::size_t>(id)] += 1.0f;
    for (float& s : shares) s /= static_cast<float>(symbOrder.size());
    return shares;
}

void SlotGroupBehavior::NextRotateCylinderEase(const TurnSettings& turn, int nextOrderPosition,
                                               std::function<void()> rotCallBack) {
    const int len = static_cast<int>(symbOrder.size());
    if (simulate) nextOrderPosition = simPos;
    if (len == 0) {
        if (rotCallBack) rotCallBack();
        return;
    }
    nextOrderPosition = ((nextOrderPosition % len) + len) % len;
    nextOrder_ = nextOrderPosition;
    turn_ = turn;
    turn_.inRotTime = std::clamp(turn.inRotTime, 0.0f, 1.0f);
    turn_.outRotTime = std::clamp(turn.outRotTime, 0.0f, 1.0f);
    turn_.inRotAngle = std::clamp(turn.inRotAngle, 0.0f, 10.0f);
    turn_.outRotAngle = std::clamp(turn.outRotAngle, 0.0f, 10.0f);
    const float d = std::max(0.0f, spinStartDelay);
    const float s = std::clamp(spinStartRandomize / 100.0f, 0.0f, 0.2f);
    delay_ = s > 0.0f ? engine::Random::range(d * (1.0f - s), d * (1.0f + s)) : d;
    const float s2 = std::clamp(turn.mainRotateTimeRandomize, 0.0f, 0.2f);
    mainTime_ = addRotateTime + (s2 > 0.0f ? engine::Random::range(turn.mainRotTime * (1.0f - s2),
                                                                     turn.mainRotTime * (1.0f + s2))
                                           : turn.mainRotTime);
    const int steps = static_cast<int>(std::nearbyint(GetAngleToNextSymb(nextOrderPosition) / anglePerTileDeg_));
    turnTiles_ = steps + static_cast<std::int64_t>(len) * std::max(0, spinSpeedMultiplier);
    if (debugreel) engine::Log::info(name() + ", angleX : " + std::to_string(static_cast<float>(turnTiles_) * anglePerTileDeg_));
    base_ = static_cast<std::int64_t>(std::llround(offset_));
    callback_ = std::move(rotCallBack);
    phase_ = Phase::Delay;
    phaseTime_ = 0.0f;
}

void SlotGroupBehavior::CancelRotation() {
    phase_ = Phase::Idle;
    callback_ = nullptr;
    nextOrder_ = -1;
}

void SlotGroupBehavior::finishTurn() {
    offset_ = static_cast<double>(base_ + turnTiles_);
    refill();
    placeTiles();
    currOrder_ = nextOrder_;
    nextOrder_ = -1;
    phase_ = Phase::Idle;
    if (auto cb = std::move(callback_)) {
        callback_ = nullptr;
        cb();
    }
}

void SlotGroupBehavior::update() {
    if (phase_ == Phase::Idle) return;
    phaseTime_ += engine::Time::deltaTime();
    const double step = anglePerTileDeg_;
    const auto ease = [](EaseAnim e, float t, float d) {
        if (d <= 0.0f) return 1.0f;
        return SimpleTween::SimpleTweenObject::EaseFor(e)(std::min(t, d), 1.0f, d);
    };
    // Each phase re-derives the offset from its start, so no error adds up over a turn.
    const double in = turn_.inRotAngle / step, out = turn_.outRotAngle / step;
    const double main = static_cast<double>(turnTiles_) + in + out;
    for (bool again = true; again;) {
        again = false;
        switch (phase_) {
            case Phase::Delay:
                if (phaseTime_ >= delay_) {
                    phaseTime_ -= delay_;
                    phase_ = Phase::Back;
                    again = true;
                }
                break;
            case Phase::Back:
                offset_ = static_cast<double>(base_) - in * ease(turn_.inRotType, phaseTime_, turn_.inRotTime);
                if (phaseTime_ >= turn_.inRotTime) {
                    phaseTime_ -= turn_.inRotTime;
                    phase_ = Phase::Main;
                    again = true;
                }
                break;
            case Phase::Main:
                offset_ = static_cast<double>(base_) - in + main * ease(turn_.mainRotType, phaseTime_, mainTime_);
                refill();
                if (phaseTime_ >= mainTime_) {
                    phaseTime_ -= mainTime_;
                    phase_ = Phase::Settle;
                    again = true;
                }
                break;
            case Phase::Settle:
                offset_ = static_cast<double>(base_ + turnTiles_) + out -
                          out * ease(turn_.outRotType, phaseTime_, turn_.outRotTime);
                if (phaseTime_ >= turn_.outRotTime) {
                    finishTurn();
                    return;
                }
                break;
            case Phase::Idle:
                return;
        }
    }
    placeTiles();
}

}  // namespace Spinwell
