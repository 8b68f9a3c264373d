#pragma once

#include "engine/ui/graphic.h"

namespace Quillnet {

// What the atlas helpers give sprites to besides UI images. The engine draws every picture of
// this client through its UI image for now; world-space sprite renderers take its place here
// once the engine has them.
using SpriteRendererTarget = engine::Image;

}  // namespace Quillnet
