#pragma once

namespace engine {

// Keys the app reads. On the phone the system back key arrives as Escape.
enum class KeyCode { Escape, Return, Space, Backspace, Tab };

// Key presses, read by components during a frame. A front-end delivers a press with pressKey():
// the key is down in the next frame (getKeyDown and getKey true for that whole frame) and up in
// the frame after (getKeyUp true then). Main thread only.
class Input {
public:
    static bool getKeyDown(KeyCode key);
    static bool getKey(KeyCode key);
    static bool getKeyUp(KeyCode key);

    // Front-end: a press and release of `key`, seen by the next frame.
    static void pressKey(KeyCode key);
    // Forgets every press (tests).
    static void reset();
};

}  // namespace engine
