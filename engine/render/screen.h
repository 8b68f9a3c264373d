#pragma once

namespace engine {

// The front-end's logical screen in pixels: landscape 1920 x 1080 unless the front-end says
// otherwise. Screen points run from (0, 0) at the bottom-left corner to (width, height).
// Back to the default at an engine reset.
class Screen {
public:
    static int width();
    static int height();
    // Sizes below 1 are refused with a log line.
    static void setResolution(int width, int height);

    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;
};

}  // namespace engine
