#pragma once

#include <string>

#include "engine/json/record.h"

namespace Quillnet {

// The smallest reply: the backend's text and its result code (200 is success).
struct messageprint {
    std::string message;
    int code = 0;
};
ENGINE_JSON_RECORD(messageprint, message, code)

}  // namespace Quillnet
