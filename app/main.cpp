#include "engine/core/log.h"

int main() {
    engine::Log::info("quillnet: front-end not built yet");
    return 0;
}
