#pragma once

// The engine layer's core: scene objects, components and their lifecycle, scenes, the frame
// loop and time, routines, tasks, randomness. Everything here runs on the main thread; other
// threads reach it only through MainThreadQueue (or a TaskSource, which posts there).
//
// Writing a component
//   class Spinner : public engine::Component {
//   public:
//       engine::Handle<engine::Transform> target;   // references that may die first: Handle
//       float speed = 90;                           // settings: plain fields, set by the builder
//   protected:
//       void awake() override { ... }               // once, when the object is first active
//       void start() override { startRoutine(Blink()); }
//       void update() override { transform()->rotate({0, 0, speed * engine::Time::deltaTime()}); }
//       void onDestroy() override { ... }
//       // Instantiate copies fields with the copy constructor; point template-internal refs at the copies:
//       void remapReferences(const engine::Remap& remap) override { remap(target); }
//   private:
//       engine::Routine Blink() { for (;;) { co_await engine::waitSeconds(0.5f); ... } }
//   };
//   auto* go = engine::GameObject::create("Wheel", parent);   // parent: Transform* or GameObject*
//   auto* s = go->addComponent<Spinner>();
//
// Singletons: keep `static engine::Handle<Service> instance;` and in awake(): if it exists and is
// not this, engine::destroy(gameObject()) and return; else set it and engine::dontDestroyOnLoad(this).
// A destroyed object gets no further callbacks except onDisable/onDestroy (and onDestroy only if
// awake ran). destroy() takes effect at the end of the frame; destroyImmediate() at once.
//
// References: raw pointers are fine for the moment; anything kept (fields to other objects,
// callbacks, continuations, static instances) is a Handle<T> or wrapped with
// engine::bound(owner, fn), which does nothing once `owner` is destroyed. Going through a dead
// handle's -> throws engine::MissingReference (caught and logged per callback), never touches
// freed memory. Handles may be copied on any thread but dereferenced on the main thread only.
//
// Hierarchy: Transform holds parent/children (setParent, find("A/B"), getChild, sibling index),
// GameObject::find(path) finds active objects, GameObject::findAll / findObjectsOfType<T>(true)
// include inactive ones. A Transform subclass (a UI rect) replaces the transform through
// addComponent<Subclass>().
//
// Scenes: register builders once, then load by name or build index.
//   engine::SceneManager::addToBuild("HomePage", [](engine::Scene&) { /* create objects */ });
//   engine::SceneManager::loadScene("HomePage");
//   auto op = engine::SceneManager::loadSceneAsync(2); op.setAllowSceneActivation(false); ...
// Builders run under an AwakeHold: awake/onEnable run after the builder returns, so fields set
// after addComponent are in place. A loadScene() asked for inside a frame or from a callback
// (a button handler, a lifecycle hook, a routine) is applied at the next scene-load phase, so
// the code that asked finishes before its scene goes.
//
// Tasks (async flows): `engine::Task<T>` coroutines awaited with co_await; fire-and-forget with
// `startTask(this, flow(), "what")` from a handler: it ends silently if `this` is destroyed while
// it waits, and a failure ends in one log line. Wrap a callback API with engine::fromCallback<T>
// or engine::TaskSource<T> (resolve from any thread; the awaiter resumes on the main thread).
//
// Frame order (FramePhase): timers, start, update, routines, lateUpdate, service hooks
// (engine::FrameHook), scene loads, end-of-frame routines, deferred destroys, MainThreadQueue.
// The 2D world in that order: pointer callbacks are delivered by the event system's update()
// (Update phase) in the frame the input is first seen; particle systems and animators step in
// the service hooks; 2D colliders have no step of their own (queries read the transforms then).
//
// Routines: `engine::Routine Fill() { ... co_await engine::waitSeconds(2); ... }` as a member,
// started with startRoutine(Fill()); waits: nextFrame(), waitSeconds(), waitRealtime(),
// endOfFrame(), waitUntil(), waitWhile(), a nested Routine, a RoutineHandle, an AsyncOperation,
// std::move(task). They stop when the object is deactivated or destroyed.
//
// State and teardown: the engine's process-wide state has one owner that static destruction never
// touches. main() holds an engine::EngineRun; when it ends (return or exception) the engine is torn
// down in a fixed order (engine_run.h). Services with state outside the core join
// engine::ResetHooks once, on first use; FrameLoop::reset and the teardown run them.
//
// The app's identity: the engine names no product. At start the app hands over its data folder
// name, the variable overriding it, the sealed store keys and the user agent:
// engine::setAppIdentity({...}) (engine/core/app_identity.h). UI widgets for scenes and tests are
// made with engine::widgets (engine/ui/widget_builders.h).
//
// Tests: `engine::VirtualClock clock;` resets the engine and drives frames on a virtual clock:
// clock.step(n), clock.advance(seconds), clock.runUntil(cond), clock.pumpUntil(cond, realTimeout)
// for replies from other threads, clock.run(task) to await a task's result.

#include "engine/core/application.h"
#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/engine_run.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/reset_hooks.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
