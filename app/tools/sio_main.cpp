// quillnet-sio URL NAMESPACE [--ca FILE]
//
// Connects to a Socket.IO server and prints one line per happening on standard output:
//   connect <sid> | disconnect <reason> | connect_error <text> | event <name> <arg1> ...
// Reads commands from standard input, one per line:
//   emit <name> [<text>]   emits the event with the rest of the line as its one text argument
//   close                  closes the connection (no reconnection)
// End of input closes and exits 0. Log lines go to standard error.
// Control characters in what the server sent are printed escaped (\n, \t, \xHH), so that one
// happening is always one line and a server cannot forge lines of its own.

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "engine/core/engine_run.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/sio/socket_io.h"

namespace {

int usage() {
    std::cerr << "usage: quillnet-sio URL NAMESPACE [--ca FILE]\n";
    return 2;
}

void print(const std::string& line) { std::cout << line << '\n' << std::flush; }

}  // namespace

int main(int argc, char** argv) {
    engine::EngineRun run;
    std::string url;
    std::string nsp;
    engine::SioOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ca") {
            if (i + 1 >= argc) return usage();
            options.caFile = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else if (url.empty()) {
            url = arg;
        } else if (nsp.empty()) {
            nsp = arg;
        } else {
            return usage();
        }
    }
    if (url.empty() || nsp.empty()) return usage();

    auto& queue = engine::MainThreadQueue::instance();
    engine::SioManager manager(url, options);
    engine::SioSocket& socket = manager.socket(nsp);
    auto onConnect = socket.onConnect([](const std::string& sid) { print("connect " + engine::printableLine(sid)); });
    auto onDisconnect = socket.onDisconnect([](const std::string& reason) { print("disconnect " + engine::printableLine(reason)); });
    auto onError = socket.onConnectError([](const std::string& text) { print("connect_error " + engine::printableLine(text)); });
    auto onEvent = socket.onAny([](const std::string& name, const engine::SioArgs& args) {
        std::string line = "event " + engine::printableLine(name);
        for (const auto& a : args) line += " " + engine::printableLine(a);
        print(line);
    });
    manager.open();

    std::atomic<bool> done{false};
    // Standard input blocks; a reader thread hands each line to the main loop.
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            queue.post([&manager, &socket, line] {
                if (line.empty()) return;
                if (line == "close") {
                    manager.close();
                    return;
                }
                if (line == "emit" || line.rfind("emit ", 0) == 0) {
                    const std::string rest = line.size() > 5 ? line.substr(5) : std::string();
                    const auto space = rest.find(' ');
                    if (rest.empty() || space == 0) {
                        std::cerr << "emit needs an event name\n";
                    } else if (space == std::string::npos) {
                        socket.emit(rest);
                    } else {
                        socket.emit(rest.substr(0, space), {rest.substr(space + 1)});
                    }
                    return;
                }
                std::cerr << "unknown command: " << line << "\n";
            });
        }
        queue.post([&done] { done = true; });
    });

    while (!done) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reader.join();
    manager.close();
    queue.drain();  // the closing "disconnect" line
    return 0;
}
