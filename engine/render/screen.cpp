/*
 * Holds the logical screen size in per-run state, which starts at the default size and changes
 * only through setResolution().
 */
#include "engine/render/screen.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/per_run.h"

namespace engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
};

ScreenState& state() { return detail::perRun<ScreenState>(); }

}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }

void Screen::setResolution(int width, int height) {
    // One bad side refuses the whole change: 0 x 720 leaves both width and height as they were.
    if (width < 1 || height < 1) {
        Log::error("Screen: refused the size " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    state().width = width;
    state().height = height;
}

}  // namespace engine
