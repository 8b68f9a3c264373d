#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace app {

class ScreenPrinter;

enum class Step { Done, Waiting, Failed };

// What a command sees of the running console session.
class CommandContext {
public:
    virtual ~CommandContext() = default;
    virtual std::ostream& out() = 0;
    // The command as echoed ("> TEXT") and repeated in its failure messages.
    virtual const std::string& text() const = 0;
    // Writes "quillnet: line N: TEXT: why" to the error stream; the session then ends with code 1.
    virtual Step fail(const std::string& why) = 0;
    // Keeps the command running: `step` runs between frames until it returns Done or Failed.
    // `pumping`: it waits on other threads' work, so frames leave them real time.
    virtual Step keepRunning(std::function<Step()> step, bool pumping) = 0;
    // Real-time bound of a wait-until without its own timeout.
    virtual double defaultWaitSeconds() const = 0;
    virtual ScreenPrinter& screen() = 0;
    // Ends the session with `code` once the command returns.
    virtual void finish(int code) = 0;
    // How many toasts of the toast history wait-until-toast has already gone past.
    virtual std::size_t& toastsWaitedFor() = 0;
};

// One console command. The table below drives the dispatch, `help` and the unknown-command
// message: a new command is one function and one entry.
struct ConsoleCommand {
    std::string_view name;
    std::string_view usage;  // "tap PATH"
    std::string_view help;   // what it does
    Step (*run)(CommandContext& console, std::string_view args);
    // The echo of a command that shows less than its whole line (a typed password); nullptr: the
    // whole line, echoed before the command runs. Such a command echoes itself.
    std::string (*echo)(std::string_view args) = nullptr;
};

const std::vector<ConsoleCommand>& consoleCommands();
const ConsoleCommand* findConsoleCommand(std::string_view name);
// "tap, type, …, quit": every command's name in table order.
std::string consoleCommandNames();

}  // namespace app
