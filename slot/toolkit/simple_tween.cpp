#include "slot/toolkit/simple_tween.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Spinwell {

using Obj = SimpleTween::SimpleTweenObject;

std::int32_t Obj::lastID = 1;

namespace {

engine::Handle<SimpleTween> gHost;
SimpleTween::Pool gPool;

// Callbacks may start, cancel or remove tweens while the pool is being walked. Removals and a host
// teardown made meanwhile are held back until the outermost walk ends, so no walk loses its objects.
int gDispatchDepth = 0;
bool gRemovedPending = false;
std::uint64_t gPoolGeneration = 0;
std::vector<SimpleTween::Pool> gRetiredPools;

// Every pooled object below this index is known to be running, so the search for the first free object
// (which must find the lowest-index one) can start here instead of at 0.
std::size_t gFreeHint = 0;

void retirePool() {
    ++gPoolGeneration;
    gFreeHint = 0;
    if (gDispatchDepth > 0) gRetiredPools.push_back(std::move(gPool));
    gPool = SimpleTween::Pool();
}


std::int32_t nextId() {
    // IDs stay positive (0 means "no tween" to the callers that store them).
    Obj::lastID = Obj::lastID == std::numeric_limits<std::int32_t>::max() ? 2 : Obj::lastID + 1;
    return Obj::lastID;
}

}  // namespace

void SimpleTween::reindexFrom(std::size_t from) {
    for (std::size_t k = from; k < gPool.size(); ++k) gPool[k]->index_ = k;
}

void SimpleTween::erasePooled(std::size_t at) {
    gPool.erase(gPool.begin() + static_cast<std::ptrdiff_t>(at));
    reindexFrom(at);
    if (gFreeHint > at) --gFreeHint;
}

class SimpleTween::Dispatch {
public:
    Dispatch() { ++gDispatchDepth; }
    ~Dispatch() {
        if (--gDispatchDepth > 0) return;
        if (gRemovedPending) {
            gRemovedPending = false;
            std::erase_if(gPool, [](const std::unique_ptr<Obj>& o) { return o->removed_; });
            reindexFrom(0);
            gFreeHint = 0;
        }
        gRetiredPools.clear();
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
};

// ---- tween object -------------------------------------------------------------------------------

Obj& Obj::SetEase(EaseAnim ease) {
    easeAnim = ease;
    EaseFunc = EaseFor(ease);
    return *this;
}

Obj& Obj::SetDelay(float seconds) {
    delay = seconds;
    return *this;
}

Obj& Obj::SetOnUpdate(FloatAction action) {
    UpdateCallBack = std::move(action);
    return *this;
}

Obj& Obj::SetOnUpdate(Vector3Action action) {
    UpdateCallBackV3 = std::move(action);
    return *this;
}

Obj& Obj::AddCompleteCallBack(Action action) {
    if (action) completeCallBack.push_back(std::move(action));
    return *this;
}

Obj& Obj::SetCycled() {
    IsCycled = true;
    return *this;
}

void Obj::build(const SceneObject& owner, STT kind) {
    ownerObject = owner;
    id_ = nextId();
    EaseFunc = &EaseLinear;
    IsFree = false;
    IsCycled = false;
    removed_ = false;
    currTime = 0.0f;
    delay = 0.0f;
    timeLeft = false;
    dropCallbacks();
    stt = kind;
}

void Obj::restart() {
    currTime = 0.0f;
    delay = 0.0f;
    currValue = startValue;
    dValue = endValue - startValue;
    currPosition = startPosition;
    dPosition = endPosition - startPosition;
    IsFree = false;
}

void Obj::dropCallbacks() {
    completeCallBack.clear();
    UpdateCallBack = nullptr;
    UpdateCallBackV3 = nullptr;
}

void Obj::markFree() {
    IsFree = true;
    if (index_ < gFreeHint) gFreeHint = index_;
}

void Obj::release() {
    markFree();
    IsCycled = false;
    dropCallbacks();
}

// A callback may cancel, rebuild or re-arm the very tween that calls it. It is moved out for the call
// (so a rebuild cannot destroy it while it runs) and put back only if the tween is still the same one,
// still running and was not given a new callback meanwhile.
void Obj::callUpdate(float v) {
    if (!UpdateCallBack) return;
    FloatAction cb = std::move(UpdateCallBack);
    UpdateCallBack = nullptr;
    const std::int32_t id = id_;
    cb(v);
    if (id_ == id && !IsFree && !UpdateCallBack) UpdateCallBack = std::move(cb);
}

void Obj::callUpdate(const Vector3& p) {
    if (!UpdateCallBackV3) return;
    Vector3Action cb = std::move(UpdateCallBackV3);
    UpdateCallBackV3 = nullptr;
    const std::int32_t id = id_;
    cb(p);
    if (id_ == id && !IsFree && !UpdateCallBackV3) UpdateCallBackV3 = std::move(cb);
}

void Obj::report() {
    switch (stt) {
        case STT::FloatTween:
            callUpdate(currValue);
            break;
        case STT::Vector3TweenMove:
            if (tweenscene::isAlive(ownerObject)) tweenscene::setWorldPosition(ownerObject, currPosition);
            callUpdate(currPosition);
            break;
        case STT::Vector3Tween:
            callUpdate(currPosition);
            break;
    }
}

void Obj::runCompletion() {
    if (completeCallBack.empty()) return;
    std::vector<Action> list = std::move(completeCallBack);
    completeCallBack.clear();
    const std::int32_t id = id_;
    // The whole list belongs to this ending, also when a callback hands the object to a new tween.
    for (Action& cb : list) cb();
    if (id_ != id || IsFree) return;
    // Kept for the next cycle, with whatever the callbacks added meanwhile after them.
    list.insert(list.end(), std::make_move_iterator(completeCallBack.begin()),
                std::make_move_iterator(completeCallBack.end()));
    completeCallBack = std::move(list);
}

void Obj::Step(float dt) {
    if (IsFree) return;
    if (ownerGone()) {
        release();
        return;
    }
    if (delay > 0.0f) {
        delay -= dt;
        return;
    }
    currTime += dt;
    timeLeft = currTime >= tweenTime;
    const std::int32_t id = id_;
    switch (stt) {
        case STT::FloatTween: {
            const float v = timeLeft ? endValue : startValue + EaseFunc(currTime, dValue, tweenTime);
            currValue = v;
            callUpdate(v);
            break;
        }
        case STT::Vector3Tween:
        case STT::Vector3TweenMove: {
            Vector3 p = endPosition;
            if (!timeLeft) {
                p.x = startPosition.x + EaseFunc(currTime, dPosition.x, tweenTime);
                p.y = startPosition.y + EaseFunc(currTime, dPosition.y, tweenTime);
                p.z = startPosition.z + EaseFunc(currTime, dPosition.z, tweenTime);
            }
            currPosition = p;
            if (stt == STT::Vector3TweenMove && tweenscene::isAlive(ownerObject)) tweenscene::setWorldPosition(ownerObject, p);
            callUpdate(p);
            break;
        }
    }
    // The step callback may have cancelled this tween or handed its object to a new one.
    if (id_ != id || IsFree || !timeLeft) return;
    if (ownerGone()) {
        release();
        return;
    }
    runCompletion();
    if (id_ != id || IsFree) return;
    if (IsCycled) {
        restart();
    } else {
        markFree();
        dropCallbacks();
    }
}

void Obj::cancel(bool fireCompletion, CancelCondition condition) {
    if (IsFree) return;
    if (ownerGone()) {
        release();
        return;
    }
    markFree();
    IsCycled = false;
    if (condition == CancelCondition::SetStartValue) {
        currValue = startValue;
        currPosition = startPosition;
    } else if (condition == CancelCondition::SetEndValue) {
        currValue = endValue;
        currPosition = endPosition;
    }
    // The object is free from here on, so the report's callback may hand it to a new tween: the list
    // to run is taken first, and the new tween's own callbacks are left alone.
    const std::int32_t id = id_;
    const SceneObject owner = ownerObject;
    std::vector<Action> completion;
    if (fireCompletion) {
        completion = std::move(completeCallBack);
        completeCallBack.clear();
    }
    report();
    if (!tweenscene::isGone(owner)) {
        for (Action& cb : completion) cb();
    }
    if (id_ == id) dropCallbacks();
}

void Obj::Cancel(bool fireCompletion) {
    Cancel(fireCompletion, CancelCondition::AsIs);
}

void Obj::Cancel(bool fireCompletion, CancelCondition condition) {
    SimpleTween::Dispatch scope;
    cancel(fireCompletion, condition);
}

void Obj::Cancel(bool fireCompletion, float value) {
    startValue = value;
    endValue = value;
    currValue = value;
    Cancel(fireCompletion, CancelCondition::AsIs);
}

void Obj::Cancel(bool fireCompletion, const Vector3& value) {
    currPosition = value;
    Cancel(fireCompletion, CancelCondition::AsIs);
}

// ---- host ---------------------------------------------------------------------------------------

SimpleTween* SimpleTween::Instance() {
    SimpleTween* host = gHost.get();
    return host && !host->isPendingDestroy() ? host : nullptr;
}

const SimpleTween::Pool& SimpleTween::tweenObjects() {
    return gPool;
}

SimpleTween& SimpleTween::ensureHost() {
    if (SimpleTween* host = Instance()) return *host;
    retirePool();
    engine::GameObject* go = engine::GameObject::create("SimpleTween");
    SimpleTween* host = go->addComponent<SimpleTween>();
    engine::dontDestroyOnLoad(go);
    gHost = host;
    return *host;
}

bool SimpleTween::isHost() const {
    return gHost.rawSlot() == instanceId() && gHost.rawGeneration() == generation();
}

void SimpleTween::update() {
    if (isHost()) Step(engine::Time::deltaTime());
}

void SimpleTween::onDestroy() {
    // The pool goes with its host; the next tween makes both anew.
    if (!isHost()) return;
    gHost.reset();
    retirePool();
    nextStep_.clear();
}

Obj& SimpleTween::take(const SceneObject& obj, Obj::STT kind) {
    ensureHost();
    const std::size_t count = gPool.size();
    for (std::size_t i = std::min(gFreeHint, count); i < count; ++i) {
        Obj& o = *gPool[i];
        if (o.IsFree && !o.removed_) {
            o.build(obj, kind);
            gFreeHint = i + 1;
            return o;
        }
    }
    gPool.push_back(std::make_unique<Obj>());
    Obj& o = *gPool.back();
    o.index_ = gPool.size() - 1;
    o.build(obj, kind);
    gFreeHint = gPool.size();
    return o;
}

Obj& SimpleTween::Value(const SceneObject& obj, float start, float end, float time) {
    Obj& o = take(obj, Obj::STT::FloatTween);
    o.startValue = start;
    o.endValue = end;
    o.tweenTime = time;
    o.dValue = end - start;
    o.currValue = start;
    return o;
}

Obj& SimpleTween::Value(const SceneObject& obj, const Vector3& start, const Vector3& end, float time) {
    Obj& o = take(obj, Obj::STT::Vector3Tween);
    o.startPosition = start;
    o.endPosition = end;
    o.tweenTime = time;
    o.dPosition = end - start;
    o.currPosition = start;
    return o;
}

Obj& SimpleTween::Move(const SceneObject& obj, const Vector3& start, const Vector3& end, float time) {
    Obj& o = Value(obj, start, end, time);
    o.stt = Obj::STT::Vector3TweenMove;
    return o;
}

void SimpleTween::Step(float dt) {
    Dispatch scope;
    if (!nextStep_.empty()) {
        // Only actions queued in an earlier frame; those queued in this one (or by these) wait.
        const int now = engine::Time::frameCount();
        std::vector<std::pair<int, std::function<void()>>> queued = std::move(nextStep_);
        nextStep_.clear();
        for (auto& [frame, action] : queued) {
            if (frame < now) {
                action();
            } else {
                nextStep_.emplace_back(frame, std::move(action));
            }
        }
    }
    length = static_cast<std::int32_t>(gPool.size());
    if (length == 0) return;
    freeInd = -1;
    const std::uint64_t generation = gPoolGeneration;
    for (std::int32_t i = 0; i < length; ++i) {
        const auto at = static_cast<std::size_t>(i);
        Obj& o = *gPool[at];
        try {
            o.Step(dt);
        } catch (const std::exception& e) {
            // One failing callback must not stall every other animation: that tween alone stops.
            engine::Log::error(std::string("SimpleTween: a tween callback failed (") + e.what() + "); tween " +
                               std::to_string(o.ID()) + " stopped");
            if (gPoolGeneration == generation) o.release();
        }
        if (gPoolGeneration != generation) return;  // a callback tore the pool down
        if (gPool[at]->IsFree) freeInd = i;
    }
    // Shrink by at most one object per frame, and only above 50. A callback later in the step may have
    // handed the slot seen free to a new tween: a running tween never leaves the pool.
    if (length > 50 && freeInd >= 0 && static_cast<std::size_t>(freeInd) < gPool.size() &&
        gPool[static_cast<std::size_t>(freeInd)]->IsFree) {
        erasePooled(static_cast<std::size_t>(freeInd));
    }
}

void SimpleTween::NextFrame(std::function<void()> action) {
    if (action) ensureHost().nextStep_.emplace_back(engine::Time::frameCount(), std::move(action));
}

template <class F>
void SimpleTween::cancelMatching(const SceneObject& obj, F&& cancel) {
    if (tweenscene::isEmpty(obj) || !tweenscene::isAlive(obj) || !Instance()) return;
    Dispatch scope;
    // Gather first, then cancel: tweens that a callback starts on the same object meanwhile keep running,
    // also when they reuse one of the gathered objects (its ID then no longer matches).
    std::vector<std::pair<Obj*, std::int32_t>> found;
    for (const auto& o : gPool) {
        if (!o->IsFree && o->ownerObject == obj) found.emplace_back(o.get(), o->id_);
    }
    for (auto& [o, id] : found) {
        if (o->id_ == id && !o->removed_) cancel(*o);
    }
}

void SimpleTween::Cancel(const SceneObject& obj, bool fireCompletion) {
    Cancel(obj, fireCompletion, CancelCondition::AsIs);
}

void SimpleTween::Cancel(const SceneObject& obj, bool fireCompletion, CancelCondition condition) {
    cancelMatching(obj, [&](Obj& o) { o.cancel(fireCompletion, condition); });
}

void SimpleTween::Cancel(const SceneObject& obj, bool fireCompletion, float value) {
    cancelMatching(obj, [&](Obj& o) { o.Cancel(fireCompletion, value); });
}

void SimpleTween::Cancel(const SceneObject& obj, bool fireCompletion, const Vector3& value) {
    cancelMatching(obj, [&](Obj& o) { o.Cancel(fireCompletion, value); });
}

void SimpleTween::Cancel(std::int32_t id, bool fireCompletion) {
    Cancel(id, fireCompletion, CancelCondition::AsIs);
}

void SimpleTween::Cancel(std::int32_t id, bool fireCompletion, CancelCondition condition) {
    if (!Instance()) return;
    Dispatch scope;
    const std::size_t count = gPool.size();
    for (std::size_t i = 0; i < count && i < gPool.size(); ++i) {
        Obj& o = *gPool[i];
        if (o.id_ == id && !o.removed_) o.cancel(fireCompletion, condition);
    }
}

void SimpleTween::ForceCancel(const SceneObject& obj) {
    Cancel(obj, false);
}

void SimpleTween::ForceCancelAll() {
    if (!Instance()) return;
    Dispatch scope;
    const std::size_t count = gPool.size();
    for (std::size_t i = 0; i < count && i < gPool.size(); ++i) {
        gPool[i]->cancel(false, CancelCondition::AsIs);
    }
}

void SimpleTween::Remove(std::int32_t id) {
    for (std::size_t i = gPool.size(); i-- > 0;) {
        Obj& o = *gPool[i];
        if (o.id_ != id || o.removed_) continue;
        if (gDispatchDepth > 0) {
            o.removed_ = true;
            o.release();
            gRemovedPending = true;
        } else {
            erasePooled(i);
        }
        return;
    }
}

}  // namespace Spinwell
