/*
 * Plays the win effects that sit on a copied template: blinking, pulsing, a sprite animation and a
 * jumping copy. start() of the base gathers the tile, its sprite, its sorting values and the slot,
 * then calls the effect's PlayWin, which queues tween steps in a TweenSeq. A step gets a
 * continuation and must call it, or the sequence stops there. Callbacks run in later frames, so
 * they hold handles and look the object up again before use. Cancel is called on destruction and
 * also has to work when PlayWin left early.
 */
#include "slot/engine/win_effects.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_reel.h"
#include "slot/toolkit/kit_ext.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

namespace {

using Tween = SimpleTween::SimpleTweenObject;

// Does nothing when the handle no longer gives an object, which can happen between two tween
// updates.
void setUniformScale(const SceneObject& obj, float v) {
    if (auto* go = obj.get()) go->transform()->setLocalScale({v, v, v});
}

}  // namespace

// Matches by part of the tag, so "win" also finds a template tagged "bigwin"; list order decides
// between several matches. Dead handles and objects without a win effect are passed over.
const engine::GameObject* FindWinTemplate(const std::vector<engine::Handle<engine::GameObject>>& templates,
                                          const std::string& tag) {
    for (const auto& h : templates) {
        const auto* g = h.get();
        if (!g) continue;
        const auto* b = g->getComponent<WinSymbolBehavior>();
        if (b && b->WinTag().find(tag) != std::string::npos) return g;
    }
    return nullptr;
}

const engine::GameObject* SlotIcon::GetWinTemplate(const std::string& tag) const {
    return FindWinTemplate(privateWinBehaviors, tag);
}

// ---- base ----

int WinSymbolBehavior::AddSortingOrder = 0;

// The counter is shared by all effects. From 99 it goes to 100, and from 100 back to 0, so the
// added order stays within 0 to 100.
int WinSymbolBehavior::GetNextAddSortingOrder() {
    AddSortingOrder = AddSortingOrder <= 99 ? AddSortingOrder + 1 : 0;
    return AddSortingOrder;
}

// The tween serves as a timer: nothing reads its values, and its completion runs `then`.
WinSymbolBehavior::WinSymbolBehavior()
    : delayAction([](const SceneObject& obj, float seconds, std::function<void()> then) {
          SimpleTween::Value(obj, 0.0f, 1.0f, seconds).AddCompleteCallBack(std::move(then));
      }) {}

// PlayWin comes last because the overrides read the fields set here. Without a parent tile the
// sprite is empty and the default sorting values apply, so an effect must check Symbol() before
// using it.
void WinSymbolBehavior::start() {
    SlotSymbol* tile = getComponentInParent<SlotSymbol>(true);
    symbol_ = tile;
    symbolSprite_ = tile && tile->Icon() ? tile->Icon()->iconSprite : nullptr;
    symbolSortingOrder_ = tile ? tile->GetSortingOrder() : defaultSortingOrder;
    symbolSortingLayerID_ = tile ? tile->GetSortingLayerID() : defaultSortingLayerID;
    slot_ = getComponentInParent<SlotController>(true);
    PlayWin();
}

// ---- blink ----

void WinSpriteBlinkBehavior::PlayWin() {
    auto* sr = getComponent<engine::SpriteRenderer>();
    if (!sr) return;
    sr->setSortingOrder(SymbolSortingOrder() + GetNextAddSortingOrder());
    // A new sequence, so steps are not added to those of an earlier play. `made_` then tells
    // Cancel and Playing that there is one to ask.
    tweenSeq_ = TweenSeq();
    made_ = true;
    // Red, green and blue are kept from this moment; the fades replace alpha alone.
    const Color c = sr->color();
    // A count below 1 still plays once.
    count = std::max(1, count);
    const engine::Handle<engine::SpriteRenderer> renderer(sr);
    const SceneObject me = self();
    const auto fade = [renderer, c, me](float from, float to) {
        return [renderer, c, me, from, to](TweenContinuation next) {
            SimpleTween::Value(me, from, to, 0.25f)
                .SetEase(EaseAnim::EaseInSine)
                .SetOnUpdate([renderer, c](float a) {
                    if (auto* r = renderer.get()) r->setColor(Color(c.r, c.g, c.b, a));
                })
                .AddCompleteCallBack(std::move(next));
        };
    };
    // Two fades for each blink: a count of 3 gives 6 steps of 0.25 s, 1.5 s in all.
    for (int i = 0; i < count; ++i) {
        tweenSeq_.Add(fade(1.0f, 0.0f));
        tweenSeq_.Add(fade(0.0f, 1.0f));
    }
    tweenSeq_.Add([](TweenContinuation next) { next(); });
    tweenSeq_.Start();
}

// Ends the sequence as well as the tween now running on the object, since the steps start their
// tweens there.
void WinSpriteBlinkBehavior::Cancel() {
    if (made_) tweenSeq_.Break();
    SimpleTween::Cancel(self(), false);
}

// ---- scale pulse ----

void WinSpriteScaleBehavior::PlayWin() {
    SlotSymbol* tile = Symbol();
    if (!tile) return;
    tweenSeq_ = TweenSeq();
    made_ = true;
    // Saved before the first pulse, because both the last step and Cancel restore from it.
    localScale_ = tile->transform()->localScale();
    count = std::max(1, count);
    const float x = localScale_.x;
    const engine::Handle<SlotSymbol> target = symbol_;
    const engine::Handle<WinSpriteScaleBehavior> effect(this);
    const SceneObject me = self();
    const auto pulse = [target, effect, me](float from, float to) {
        return [target, effect, me, from, to](TweenContinuation next) {
            SimpleTween::Value(me, from, to, 0.15f)
                .SetEase(EaseAnim::EaseInSine)
                .SetOnUpdate([target, effect](float v) {
                    auto* t = target.get();
                    // Both handles are tested: once the effect is gone, a late update must not
                    // touch the tile's scale.
                    if (effect && t) t->transform()->setLocalScale({v, v, 1.0f});
                })
                .AddCompleteCallBack(std::move(next));
        };
    };
    // A tile at scale 0.5 goes to 0.55 and back in each round. With a count of 3 that takes 6
    // times 0.15 s, or 0.9 s.
    for (int i = 0; i < count; ++i) {
        tweenSeq_.Add(pulse(x, x * 1.1f));
        tweenSeq_.Add(pulse(x * 1.1f, x));
    }
    const engine::Vector3 saved = localScale_;
    // The pulses drive x and y from the saved x and set z to 1, so the full saved vector is put
    // back at the end.
    tweenSeq_.Add([target, effect, saved](TweenContinuation next) {
        auto* t = target.get();
        if (effect && t) t->transform()->setLocalScale(saved);
        next();
    });
    tweenSeq_.Start();
}

void WinSpriteScaleBehavior::Cancel() {
    // The sequence and its tween are stopped before the scale is restored, so that no later update
    // overwrites it.
    if (made_) tweenSeq_.Break();
    SimpleTween::Cancel(self(), false);
    if (!made_) return;  // never played: the tile's scale was never touched
    if (auto* t = Symbol()) t->transform()->setLocalScale(localScale_);
}

// ---- sprite-sequence animation ----

void WinSpriteSeqAnimBehavior::PlayWin() {
    // The tile is hidden even if the template has no sprite renderer of its own.
    if (auto* tile = Symbol(); tile && hideSymbol) tile->HideSymbol();
    if (auto* sr = getComponent<engine::SpriteRenderer>())
        sr->setSortingOrder(SymbolSortingOrder() + GetNextAddSortingOrder());
}

// ---- jump ----

void WinJumpBehavior::PlayWin() {
    SlotController* slot = Slot();
    // Both targets must be set before anything is made; otherwise Cancel finds no sequence and no
    // copy.
    if (!slot || !slot->topJumpTarget || !slot->bottomJumpTarget) return;
    const engine::Handle<engine::Transform> first = slot->topJumpTarget, second = slot->bottomJumpTarget;
    tweenSeq_ = TweenSeq();
    made_ = true;
    if (!SymbolSprite()) return;  // nothing to copy: the jump shows nothing
    auto* sr = Creator::CreateSpriteAtPosition(transform(), SymbolSprite(), transform()->position(), 0,
                                               SymbolSortingOrder() + GetNextAddSortingOrder());
    const SceneObject clone(sr->gameObject());
    // Kept in the member so that Cancel can remove the copy if the effect ends in mid-jump.
    tweenClone_ = clone;
    const float s = transform()->localScale().x;

    // Grows the copy from s to 2s in 0.2 s, switching it on at the first update if it is inactive.
    tweenSeq_.Add([clone, s](TweenContinuation next) {
        SimpleTween::Value(clone, s, 2.0f * s, 0.2f)
            .SetOnUpdate([clone](float v) {
                auto* go = clone.get();
                if (!go) return;
                if (!go->activeSelf()) go->setActive(true);
                go->transform()->setLocalScale({v, v, v});
            })
            .AddCompleteCallBack(std::move(next));
    });
    // Positions are read when the step starts, so the move begins where the copy then is. With the
    // copy or target gone, it calls `next` at once to keep the sequence going.
    const auto move = [clone](engine::Handle<engine::Transform> to, EaseAnim ease) {
        return [clone, to, ease](TweenContinuation next) {
            auto* go = clone.get();
            auto* target = to.get();
            if (!go || !target) {
                next();
                return;
            }
            SimpleTween::Move(clone, go->transform()->position(), target->position(), 0.5f)
                .SetEase(ease)
                .AddCompleteCallBack(std::move(next));
        };
    };
    tweenSeq_.Add(move(first, EaseAnim::EaseOutBounce));
    const auto fall = move(second, EaseAnim::EaseInCirc);
    // The fall gets the continuation, so the sequence ends with it after 0.5 s. The shrinking runs
    // beside it and ends at 0.26 + 0.25 = 0.51 s, when it destroys the copy.
    tweenSeq_.Add([clone, fall](TweenContinuation next) {
        fall(std::move(next));
        auto* go = clone.get();
        if (!go) return;
        // Shrinks away as it falls and is gone just after the fall ends.
        SimpleTween::Value(clone, go->transform()->localScale().x, 0.0f, 0.25f)
            .SetDelay(0.26f)
            .SetOnUpdate([clone](float v) { setUniformScale(clone, v); })
            .AddCompleteCallBack([clone] {
                if (auto* g = clone.get()) engine::destroy(g);
            });
    });
    tweenSeq_.Start();
}

// The tweens run on the copy, not on this object, so they are cancelled there before it is
// destroyed. Clearing the handle makes a second call harmless for the copy.
void WinJumpBehavior::Cancel() {
    if (made_) tweenSeq_.Break();
    if (auto* go = tweenClone_.get()) {
        SimpleTween::Cancel(tweenClone_, false);
        engine::destroy(go);
    }
    tweenClone_ = nullptr;
}

}  // namespace Spinwell
