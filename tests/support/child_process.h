#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A child process with its standard input and output on pipes (standard error is shared).
// Used to run the local Node peers and the built tools.
class ChildProcess {
public:
    // argv[0] is looked up in PATH. Throws std::runtime_error when the process cannot start.
    explicit ChildProcess(std::vector<std::string> argv);
    ~ChildProcess();  // closes the input, waits a little, then kills the child if it is still there
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool writeLine(const std::string& line);
    // The next output line (without its newline); nothing at the timeout or at end of output.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    void closeInput();
    // The exit status once the child ended; nothing when it is still running at the timeout.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    void kill();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string pending_;
    bool outputEnded_ = false;
    std::optional<int> status_;
};

}  // namespace testsupport
