#pragma once

#include <string_view>

#include "app/console_commands.h"

namespace app {

// The console's pointer commands. Reports go to the engine's input one per frame (a press, one
// move, a release), so each is its own frame for the event system; a command ends once its last
// report is taken. Coordinates are screen pixels from the bottom-left corner and must be finite.
Step touchCommand(CommandContext& c, std::string_view args);    // touch X Y | touch PATH [--finger N]
Step pressCommand(CommandContext& c, std::string_view args);    // press X Y [--finger N]
Step moveCommand(CommandContext& c, std::string_view args);     // move X Y [--finger N]
Step releaseCommand(CommandContext& c, std::string_view args);  // release [X Y] [--finger N]
Step dragCommand(CommandContext& c, std::string_view args);     // drag X1 Y1 X2 Y2 [STEPS] [--finger N]
// A press and release aimed at the object (the console's tap), at its screen point, through the
// event system. Whether a click handler took it.
bool tapThroughEventSystem(engine::GameObject* object);
// show world: the visible renderers in drawing order.
void showWorld(CommandContext& c);

// The event system the console's pointer reports reach (a keep-alive object, made once).
void ensureEventSystem();

}  // namespace app
