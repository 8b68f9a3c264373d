#pragma once

#include "engine/core/component.h"

namespace Quillnet {

// A marker with no behaviour.
class DotLine : public engine::Component {};

}  // namespace Quillnet
