/*
 * Turns reports of keys, fingers and mouse into state that the game polls frame by frame. Pointer
 * reports wait in queues, one per finger and one for the mouse, and the first synced() call in a
 * frame takes one step from each. The functions that accept a report call synced() before
 * queueing, so what the game reads stays the same for the whole frame. Keys use no queue: a stored
 * frame number answers their queries. After the step, one finger may also drive the mouse's
 * position and button 0.
 */
#include "engine/input/input.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Sizes keyFrames for codes from 0 to Tab. Tab must stay the highest KeyCode, or a higher one
// would index past the array.
constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Tab) + 1;
constexpr int kButtons = 3;

enum class ReportKind { Press, Move, Release };

struct Report {
    ReportKind kind;
    int id;  // finger id, or mouse button (moves: -1)
    Vector2 position;
};

struct Finger {
    // What the game sees, as of the last step; reports in pending are not yet part of it.
    Touch touch;
    std::deque<Report> pending;
    bool reported = false;  // seen in a frame at least once
};

struct MouseState {
    Vector2 position;
    std::array<bool, kButtons> held{};
    std::array<bool, kButtons> down{};
    std::array<bool, kButtons> up{};
    std::deque<Report> pending;
};

struct PointerState {
    // The frame in which each key was last down (0: never). A press made during frame N, or
    // between frames N and N + 1, is down in frame N + 1.
    std::array<int, kKeys> keyFrames{};
    std::vector<Finger> fingers;  // in the order they went down
    MouseState mouse;
    // Starts at -1 so that a first read in frame 0 still takes a step.
    int syncedFrame = -1;
    int mouseFinger = -1;  // the finger that drives the mouse
    bool simulateMouse = true;
    // Set by real mouse reports only; a finger driving the mouse leaves it false.
    bool mouseReported = false;
};

PointerState& state() { return detail::perRun<PointerState>(); }

// The pointer leads into the fingers vector, so adding or erasing a finger invalidates it. Callers
// outside the step run synced() first, since that may erase.
Finger* finger(int id) {
    for (auto& f : state().fingers)
        if (f.touch.fingerId == id) return &f;
    return nullptr;
}

// Down once every report so far is taken: pressed and not released since.
bool heldAfterReports(const Finger& f) {
    // The newest waiting report decides. With a release at the back, a new press is accepted even
    // while the game still sees the finger down.
    if (!f.pending.empty()) return f.pending.back().kind != ReportKind::Release;
    return f.reported && f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled;
}

bool finitePoint(Vector2 p, const char* what) {
    if (std::isfinite(p.x) && std::isfinite(p.y)) return true;
    Log::error(std::string("Input: ") + what + " at a point that is not a number; ignored");
    return false;
}

// One finger's step for this frame from its reports.
void stepFinger(Finger& f, float dt) {
    Touch& t = f.touch;
    t.deltaPosition = Vector2::zero();
    t.deltaTime = dt;
    // Began and Moved last one frame; without a report that changes it, the finger then rests as
    // Stationary.
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    if (f.pending.empty()) return;
    Report r = f.pending.front();
    if (r.kind == ReportKind::Press && f.reported) {
        f.pending.pop_front();  // already down: a second press is only a move
        r.kind = ReportKind::Move;
    }
    switch (r.kind) {
        case ReportKind::Press:
            f.pending.pop_front();
            // A press takes the frame for itself and leaves later reports waiting, so a quick tap
            // is not lost. Press, move, move, release reported together show as Began, Moved and
            // Ended over three frames.
            t.phase = TouchPhase::Began;
            t.position = t.rawPosition = r.position;
            f.reported = true;
            return;
        case ReportKind::Move: {
            Vector2 to = t.position;
            // Waiting moves merge into one, but a release stays queued for the next frame. From
            // (0, 0), moves to (3, 0) and (5, 0) give a single Moved with a delta of (5, 0).
            while (!f.pending.empty() && f.pending.front().kind != ReportKind::Release) {
                to = f.pending.front().position;
                f.pending.pop_front();
            }
            // Moves that end where the finger already was leave it Stationary with no delta.
            if (!(to.exactlyEquals(t.position))) {
                t.deltaPosition = to - t.position;
                t.position = t.rawPosition = to;
                t.phase = TouchPhase::Moved;
            }
            return;
        }
        case ReportKind::Release:
            f.pending.pop_front();
            // The release brings its own point, so the last stretch of travel shows as the delta
            // of the Ended frame.
            t.deltaPosition = r.position - t.position;
            t.position = t.rawPosition = r.position;
            t.phase = TouchPhase::Ended;
            return;
    }
}

void stepMouse(MouseState& m) {
    // The down and up marks last one frame, while held carries over until a release.
    m.down.fill(false);
    m.up.fill(false);
    // Moves run together up to the next button change, which takes the frame.
    while (!m.pending.empty()) {
        Report r = m.pending.front();
        m.pending.pop_front();
        m.position = r.position;
        // Must come before the id is used as an index, because a move carries -1.
        if (r.kind == ReportKind::Move) continue;
        auto b = static_cast<std::size_t>(r.id);
        // A press of a held button, or a release of one not held, marks nothing but still uses up
        // the frame's button change. A press and release queued together read as down in one frame
        // and up in the next.
        if (r.kind == ReportKind::Press && !m.held[b]) {
            m.held[b] = true;
            m.down[b] = true;
        } else if (r.kind == ReportKind::Release && m.held[b]) {
            m.held[b] = false;
            m.up[b] = true;
        }
        break;
    }
}

// Takes this frame's step once, at the first read in the frame.
PointerState& synced() {
    PointerState& s = state();
    int frame = Time::frameCount();
    if (s.syncedFrame == frame) return s;
    // Later reads in this frame return the same state. Frames in which nobody calls synced() take
    // no step, so waiting reports are delayed, not dropped.
    s.syncedFrame = frame;
    // Fingers that ended last frame are gone now.
    std::erase_if(s.fingers, [](const Finger& f) {
        // An ended finger stays until the next step, so the game can see Ended. With a new press
        // waiting, its entry is kept and with it its place in the order.
        return f.reported && (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled) &&
               f.pending.empty();
    });
    for (auto& f : s.fingers) {
        if (f.reported && (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled)) {
            // Ended with a new press already waiting: the finger starts over.
            f.reported = false;
        }
        stepFinger(f, Time::unscaledDeltaTime());
    }
    // Must run before the finger part below: it clears the down and up marks that the driving
    // finger then sets.
    stepMouse(s.mouse);
    if (s.simulateMouse) {
        // The driving finger keeps the mouse until its entry is erased, one step after Ended, so
        // its release still reaches the button.
        if (s.mouseFinger >= 0 && !finger(s.mouseFinger)) s.mouseFinger = -1;
        for (auto& f : s.fingers) {
            if (!f.reported) continue;
            // Only a finger that begins now can take a free mouse. If finger 0 drives and finger 1
            // is resting when finger 0 goes, finger 1 does not take over.
            if (s.mouseFinger < 0 && f.touch.phase == TouchPhase::Began) s.mouseFinger = f.touch.fingerId;
            if (f.touch.fingerId != s.mouseFinger) continue;
            s.mouse.position = f.touch.position;
            if (f.touch.phase == TouchPhase::Began) {
                s.mouse.held[0] = s.mouse.down[0] = true;
            } else if (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled) {
                s.mouse.held[0] = false;
                s.mouse.up[0] = true;
            }
        }
    }
    return s;
}

bool validButton(int b) { return b >= 0 && b < kButtons; }

}  // namespace

bool Input::getKeyDown(KeyCode key) {
    int f = state().keyFrames[static_cast<std::size_t>(key)];
    // The test against 0 keeps a key that was never pressed from reading as down in frame 0.
    return f != 0 && Time::frameCount() == f;
}

// A key press lasts exactly one frame, so held and just pressed are the same.
bool Input::getKey(KeyCode key) { return getKeyDown(key); }

bool Input::getKeyUp(KeyCode key) {
    int f = state().keyFrames[static_cast<std::size_t>(key)];
    // A pressKey in frame 10 stores 11: the key is down in 11 and up in 12. Another press during
    // frame 11 stores 12, which makes it down again there instead of up.
    return f != 0 && Time::frameCount() == f + 1;
}

void Input::pressKey(KeyCode key) { state().keyFrames[static_cast<std::size_t>(key)] = Time::frameCount() + 1; }

int Input::touchCount() {
    int n = 0;
    // Fingers whose first press is still waiting are left out, here and in the two reads below, so
    // the count matches their indexes.
    for (const auto& f : synced().fingers) n += f.reported ? 1 : 0;
    return n;
}

Touch Input::getTouch(int index) {
    for (const auto& f : synced().fingers) {
        if (!f.reported) continue;
        // Counts down over visible fingers only; a negative index or one past the end falls
        // through to a default Touch.
        if (index-- == 0) return f.touch;
    }
    return {};
}

std::vector<Touch> Input::touches() {
    std::vector<Touch> out;
    for (const auto& f : synced().fingers)
        if (f.reported) out.push_back(f.touch);
    return out;
}

Vector3 Input::mousePosition() { return synced().mouse.position; }

bool Input::getMouseButtonDown(int button) {
    // The button is checked first, so an unknown number reads as false and never reaches the
    // array.
    return validButton(button) && synced().mouse.down[static_cast<std::size_t>(button)];
}
bool Input::getMouseButton(int button) {
    return validButton(button) && synced().mouse.held[static_cast<std::size_t>(button)];
}
bool Input::getMouseButtonUp(int button) {
    return validButton(button) && synced().mouse.up[static_cast<std::size_t>(button)];
}

bool Input::simulateMouseWithTouches() { return state().simulateMouse; }
void Input::setSimulateMouseWithTouches(bool value) { state().simulateMouse = value; }
bool Input::mousePresent() { return state().mouseReported; }

bool Input::pressPointer(int fingerId, Vector2 position) {
    if (!finitePoint(position, "a press")) return false;
    synced();  // reports made now belong to the next frame
    PointerState& s = state();
    Finger* f = finger(fingerId);
    // A finger whose release is still queued passes this test; its new press lines up behind the
    // release and begins after the Ended frame.
    if (f && heldAfterReports(*f)) {
        Log::warning("Input: a press of finger " + std::to_string(fingerId) + ", which is already down; ignored");
        return false;
    }
    if (!f) {
        s.fingers.push_back({});
        f = &s.fingers.back();
        f->touch.fingerId = fingerId;
        f->touch.position = f->touch.rawPosition = position;
    }
    f->pending.push_back({ReportKind::Press, fingerId, position});
    return true;
}

bool Input::movePointer(int fingerId, Vector2 position) {
    if (!finitePoint(position, "a move")) return false;
    synced();
    Finger* f = finger(fingerId);
    // Judged with waiting reports included, so a move may follow its press within the same frame,
    // before the game has seen Began.
    if (!f || !heldAfterReports(*f)) {
        Log::warning("Input: a move of finger " + std::to_string(fingerId) + ", which is not down; ignored");
        return false;
    }
    f->pending.push_back({ReportKind::Move, fingerId, position});
    return true;
}

bool Input::releasePointer(int fingerId, Vector2 position) {
    if (!finitePoint(position, "a release")) return false;
    synced();
    Finger* f = finger(fingerId);
    if (!f || !heldAfterReports(*f)) {
        Log::warning("Input: a release of finger " + std::to_string(fingerId) + ", which is not down; ignored");
        return false;
    }
    f->pending.push_back({ReportKind::Release, fingerId, position});
    return true;
}

bool Input::pressMouse(int button, Vector2 position) {
    if (!validButton(button) || !finitePoint(position, "a mouse press")) return false;
    synced();
    state().mouseReported = true;
    // Repeated presses are queued without a check, unlike a finger's; stepMouse sorts them out.
    state().mouse.pending.push_back({ReportKind::Press, button, position});
    return true;
}

bool Input::moveMouse(Vector2 position) {
    if (!finitePoint(position, "a mouse move")) return false;
    synced();
    state().mouseReported = true;
    state().mouse.pending.push_back({ReportKind::Move, -1, position});
    return true;
}

bool Input::releaseMouse(int button, Vector2 position) {
    if (!validButton(button) || !finitePoint(position, "a mouse release")) return false;
    synced();
    state().mouseReported = true;
    state().mouse.pending.push_back({ReportKind::Release, button, position});
    return true;
}

int Input::pendingPointerReports() {
    // Reads the state without synced(), so counting does not itself take the frame's step.
    const PointerState& s = state();
    std::size_t n = s.mouse.pending.size();
    for (const auto& f : s.fingers) n += f.pending.size();
    return static_cast<int>(n);
}

bool Input::isFingerDown(int fingerId) {
    synced();
    const Finger* f = finger(fingerId);
    // Looks ahead of the game: true straight after an accepted press, false straight after a
    // release, though touches() shows either only from the next frame.
    return f && heldAfterReports(*f);
}

// Also turns mouse simulation back on and forgets the synced frame, so the next read steps again
// even within the same frame.
void Input::reset() { state() = PointerState{}; }

}  // namespace engine
