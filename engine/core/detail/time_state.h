#pragma once

// Engine-internal clock and frame-phase plumbing. Not for use outside engine/core.

namespace engine::detail {

void useVirtualClock(bool on);
// Routine scheduler phases and teardown (routine.cpp).
void resumeRoutines();
void resumeEndOfFrame();
void resetRoutines();
// Detached tasks (task.cpp).
void resetTasks();
// Application flags (application.cpp).
void resetApplication();
// FrameLoop::reset without the device services' hooks (the application's shutdown).
void resetWorld();
// Marks the frame in progress as over (the teardown after an exception left one half run).
void leaveFrame();

}  // namespace engine::detail
