/*
 * Gives the socket tests their client options and a recorder that turns what a socket delivers
 * into plain text lines. The recorder subscribes in its constructor, and each handler first notes
 * the calling thread, then appends a line, with ids, error texts and arguments kept in lists of
 * their own. Tests read these after pumping the main thread.
 */
#pragma once

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/sio/socket_io.h"
#include "tests/support/sio_peer.h"

namespace siotest {

// The table's namespace, which the tests join.
inline const std::string kTable = "/ander_bahar";

// Client options for tests: the test CA, and short reconnection delays (network timers run on real time).
inline engine::SioOptions options() {
    engine::SioOptions o;
    o.caFile = testsupport::testCaFile();
    o.reconnectionDelay = std::chrono::milliseconds(50);
    o.reconnectionDelayMax = std::chrono::milliseconds(200);
    return o;
}

// Everything a socket delivers, in order, as "connect", "disconnect <reason>", "connect_error <text>"
// and "event <name> <arg>|<arg>...".
struct Recorder {
    // The handlers capture this, so a recorder must stay where it was built; a copy or move would
    // leave them writing to the old object.
    explicit Recorder(engine::SioSocket& socket) {
        subs.push_back(socket.onConnect([this](const std::string& sid) {
            note();
            sids.push_back(sid);
            lines.push_back("connect");
        }));
        subs.push_back(socket.onDisconnect([this](const std::string& reason) {
            note();
            lines.push_back("disconnect " + reason);
        }));
        subs.push_back(socket.onConnectError([this](const std::string& text) {
            note();
            errors.push_back(text);
            // The text goes to errors alone, so these lines can be counted whatever the reason
            // was.
            lines.push_back("connect_error");
        }));
        subs.push_back(socket.onAny([this](const std::string& name, const engine::SioArgs& args) {
            note();
            std::string line = "event " + name;
            // Two arguments give "event tick 1|2"; with none, no space follows the name.
            for (std::size_t i = 0; i < args.size(); ++i) line += (i == 0 ? " " : "|") + args[i];
            lines.push_back(line);
            events.push_back(args);
        }));
    }

    void note() {
        // The flag is never cleared, so one call from a foreign thread is enough.
        if (std::this_thread::get_id() != mainThread) offMainThread = true;
    }

    std::size_t count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    std::size_t connects() const { return count("connect"); }
    std::size_t startingWith(const std::string& prefix) const {
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    // Taken at construction, so build the recorder on the thread that delivers the events.
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMainThread = false;
    std::vector<std::string> lines;
    std::vector<std::string> sids;
    std::vector<std::string> errors;
    std::vector<engine::SioArgs> events;
    // Declared last and so destroyed first, while the lists the handlers write to still exist.
    std::vector<engine::SioSubscription> subs;
};

}  // namespace siotest
