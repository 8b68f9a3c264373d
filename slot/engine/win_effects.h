#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/media/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "slot/toolkit/tween_scene.h"
#include "slot/toolkit/tween_seq.h"

namespace Spinwell {

class SlotSymbol;
class SlotController;

// The first template of `templates` whose effect tag contains `tag`, or nothing.
const engine::GameObject* FindWinTemplate(const std::vector<engine::Handle<engine::GameObject>>& templates,
                                          const std::string& tag);

// Base of the win effects a tile copies from a template while its win is shown. The copy plays at its
// start (the first frame after it is made) and stops itself when it is destroyed.
class WinSymbolBehavior : public engine::Component {
public:
    std::string winTag;
    int defaultSortingOrder = 10;
    int defaultSortingLayerID = 0;
    // Runs a 0 -> 1 value tween on the object for the given seconds, then the continuation.
    std::function<void(const SceneObject&, float, std::function<void()>)> delayAction;

    WinSymbolBehavior();
    WinSymbolBehavior(const WinSymbolBehavior&) = default;

    const std::string& WinTag() const { return winTag; }
    SlotSymbol* Symbol() const { return symbol_.get(); }
    const engine::SpriteRef& SymbolSprite() const { return symbolSprite_; }
    int SymbolSortingOrder() const { return symbolSortingOrder_; }
    int SymbolSortingLayerID() const { return symbolSortingLayerID_; }
    SlotController* Slot() const { return slot_.get(); }

    // 1, 2, … 100, 0, 1, … over the whole program: later effects draw above earlier ones.
    static int GetNextAddSortingOrder();
    static int AddSortingOrder;

protected:
    void start() override;
    void onDestroy() override { Cancel(); }
    virtual void PlayWin() {}
    virtual void Cancel() {}

    SceneObject self() { return SceneObject(gameObject()); }

    engine::Handle<SlotSymbol> symbol_;
    engine::SpriteRef symbolSprite_;
    int symbolSortingOrder_ = 10;
    int symbolSortingLayerID_ = 0;
    engine::Handle<SlotController> slot_;
};

// Fades the effect's own sprite out and in `count` times (0.25 s each way), ending at full alpha.
class WinSpriteBlinkBehavior : public WinSymbolBehavior {
public:
    int count = 3;
    WinSpriteBlinkBehavior() = default;
    WinSpriteBlinkBehavior(const WinSpriteBlinkBehavior&) = default;
    bool Playing() const { return made_ && !tweenSeq_.IsComplete(); }

protected:
    void PlayWin() override;
    void Cancel() override;

private:
    TweenSeq tweenSeq_;
    bool made_ = false;
};

// Pulses the tile's scale `count` times (0.15 s up to 1.1 and 0.15 s back), then restores it.
class WinSpriteScaleBehavior : public WinSymbolBehavior {
public:
    int count = 3;
    WinSpriteScaleBehavior() = default;
    WinSpriteScaleBehavior(const WinSpriteScaleBehavior&) = default;
    bool Playing() const { return made_ && !tweenSeq_.IsComplete(); }

protected:
    void PlayWin() override;
    void Cancel() override;

private:
    TweenSeq tweenSeq_;
    bool made_ = false;
    engine::Vector3 localScale_ = engine::Vector3::one();
};

// The template's own animation stands in for the symbol; the tile is hidden under it unless told not to.
class WinSpriteSeqAnimBehavior : public WinSymbolBehavior {
public:
    bool hideSymbol = true;
    WinSpriteSeqAnimBehavior() = default;
    WinSpriteSeqAnimBehavior(const WinSpriteSeqAnimBehavior&) = default;

protected:
    void PlayWin() override;
};

// A copy of the symbol grows, jumps to the slot's top target and falls to its bottom target, shrinking
// away as it falls.
class WinJumpBehavior : public WinSymbolBehavior {
public:
    WinJumpBehavior() = default;
    WinJumpBehavior(const WinJumpBehavior&) = default;
    const SceneObject& TweenClone() const { return tweenClone_; }
    bool Playing() const { return made_ && !tweenSeq_.IsComplete(); }

protected:
    void PlayWin() override;
    void Cancel() override;

private:
    SceneObject tweenClone_;
    TweenSeq tweenSeq_;
    bool made_ = false;
};

}  // namespace Spinwell
