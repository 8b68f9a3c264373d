#pragma once

#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

// Keys the app reads. On the phone the system back key arrives as Escape.
enum class KeyCode { Escape, Return, Space, Backspace, Tab };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in the current frame. Positions are screen pixels from the
// bottom-left corner; deltaPosition is the movement since the last frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;
    Vector2 deltaPosition;
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// Polled input, read by components during a frame. Main thread only.
//
// Keys: a front-end delivers a press with pressKey(): the key is down in the next frame
// (getKeyDown and getKey true for that whole frame) and up in the frame after (getKeyUp then).
//
// Pointers: the front-end reports fingers (pressPointer / movePointer / releasePointer) and the
// mouse (pressMouse / moveMouse / releaseMouse) as they happen; each frame takes at most one step
// per finger from what was reported before it (a press, a run of moves taken as one, or a
// release), so a press and a release reported together are seen as Began in one frame and Ended
// in the next; an ended finger is gone the frame after. The state of a frame is fixed at its
// first read. As on the phone, the first finger down also moves the mouse and holds its left
// button (simulateMouseWithTouches).
class Input {
public:
    static bool getKeyDown(KeyCode key);
    static bool getKey(KeyCode key);
    static bool getKeyUp(KeyCode key);
    // Front-end: a press and release of `key`, seen by the next frame.
    static void pressKey(KeyCode key);

    static bool touchSupported() { return true; }
    static int touchCount();
    // The index-th finger of this frame (in the order they went down); a default Touch when out
    // of range.
    static Touch getTouch(int index);
    static std::vector<Touch> touches();

    // Screen position of the mouse (z 0); buttons 0 left, 1 right, 2 middle.
    static Vector3 mousePosition();
    static bool getMouseButtonDown(int button);
    static bool getMouseButton(int button);
    static bool getMouseButtonUp(int button);
    static bool simulateMouseWithTouches();
    static void setSimulateMouseWithTouches(bool value);
    // The front-end has reported the mouse itself (not only fingers) since the engine started.
    static bool mousePresent();

    // Front-end reports. Positions that are not finite, a press of a finger already held and a
    // move or release of one not held are refused with a log line.
    static bool pressPointer(int fingerId, Vector2 position);
    static bool movePointer(int fingerId, Vector2 position);
    static bool releasePointer(int fingerId, Vector2 position);
    static bool pressMouse(int button, Vector2 position);
    static bool moveMouse(Vector2 position);
    static bool releaseMouse(int button, Vector2 position);
    // Reports not yet taken into a frame.
    static int pendingPointerReports();
    // Whether that finger is held once every report so far is taken (pressed, not released).
    static bool isFingerDown(int fingerId);

    // Forgets every press and pointer (tests; an engine reset does it too).
    static void reset();
};

}  // namespace engine
