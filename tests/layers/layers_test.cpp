// The layer rules of the source tree, read from the files themselves: which room may include which,
// and whether each library's declared CMake dependencies cover (and are covered by) what it includes.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = QUILLNET_SOURCE_DIR;

// The rooms with their own library, most specific first (slot/engine before a plain prefix match).
const std::vector<std::string> kRooms = {"engine",       "foundation",  "lobby",     "wallet", "andarbahar",
                                         "history",      "slot/toolkit", "slot/engine", "slot/meta", "app"};

struct Include {
    fs::path file;
    int line = 0;
    std::string target;  // the quoted path
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool isSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".in";
}

// The path of a line `#include "path"`, or "" (std::regex is avoided: GCC 12 warns inside it under the
// sanitizer build).
std::string quotedInclude(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"') return {};
    const std::size_t end = line.find('"', i + 1);
    return end == std::string::npos || end == i + 1 ? std::string() : line.substr(i + 1, end - i - 1);
}

// The words between the parentheses of every `name(...)` call in a CMake text.
std::vector<std::vector<std::string>> callsOf(const std::string& text, const std::string& name) {
    std::vector<std::vector<std::string>> out;
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool wordStart = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
        const std::size_t open = text.find_first_not_of(" \t\n", at + name.size());
        if (!wordStart || open == std::string::npos || text[open] != '(') continue;
        const std::size_t close = text.find(')', open);
        if (close == std::string::npos) break;
        std::istringstream words(text.substr(open + 1, close - open - 1));
        std::vector<std::string> call;
        for (std::string word; words >> word;) call.push_back(word);
        out.push_back(call);
    }
    return out;
}

// Every quoted include of the sources under `room`.
std::vector<Include> includesOf(const std::string& room) {
    std::vector<Include> out;
    const fs::path dir = kRoot / room;
    if (!fs::exists(dir)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (std::string target = quotedInclude(line); !target.empty()) out.push_back({entry.path(), number, target});
        }
    }
    return out;
}

// The room a project include path belongs to; "" for anything else (tests/, a file beside the includer).
std::string roomOf(const std::string& target) {
    std::string best;
    for (const auto& room : kRooms)
        if (target.rfind(room + "/", 0) == 0 && room.size() > best.size()) best = room;
    return best;
}

std::string where(const Include& inc) {
    return fs::relative(inc.file, kRoot).string() + ":" + std::to_string(inc.line) + " includes " + inc.target;
}

bool hasSources(const std::string& room) {
    const fs::path dir = kRoot / room;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && isSource(entry.path())) return true;
    return false;
}

// Library name -> declared dependencies, from quillnet_library(...) calls and the app's deps list.
struct Library {
    std::string room;
    std::set<std::string> deps;
};

std::map<std::string, Library> declaredLibraries() {
    std::map<std::string, Library> out;
    for (const auto& room : kRooms) {
        const std::string text = readAll(kRoot / room / "CMakeLists.txt");
        for (const auto& call : callsOf(text, "quillnet_library")) {
            if (call.size() < 4 || call[0] != "NAME" || call[2] != "DIR") continue;
            Library lib{room, {}};
            bool inDeps = false;
            for (std::size_t i = 4; i < call.size(); ++i) {
                if (call[i] == "DEPS") {
                    inDeps = true;
                } else if (inDeps) {
                    lib.deps.insert(call[i]);
                }
            }
            out[call[1]] = lib;
        }
        for (const auto& call : callsOf(text, "set")) {
            if (call.empty() || call[0] != "app_deps") continue;
            Library lib{room, {}};
            lib.deps.insert(call.begin() + 1, call.end());
            out["quillnet_app"] = lib;
        }
    }
    return out;
}

std::vector<std::string> violations(const std::string& room, const std::set<std::string>& allowed) {
    std::vector<std::string> out;
    for (const auto& inc : includesOf(room)) {
        const std::string to = roomOf(inc.target);
        if (!to.empty() && to != room && !allowed.contains(to)) out.push_back(where(inc));
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
}

TEST(Layers, EngineIncludesOnlyItself) {
    auto bad = violations("engine", {});
    EXPECT_TRUE(bad.empty()) << joined(bad);
}

TEST(Layers, FoundationIncludesNoSubsystemAboveIt) {
    auto bad = violations("foundation", {"engine"});
    EXPECT_TRUE(bad.empty()) << joined(bad);
}

TEST(Layers, SlotToolkitIncludesNeitherTheSlotMachineNorItsMetaGame) {
    std::vector<std::string> bad;
    for (const auto& inc : includesOf("slot/toolkit")) {
        const std::string to = roomOf(inc.target);
        if (to == "slot/engine" || to == "slot/meta") bad.push_back(where(inc));
    }
    EXPECT_TRUE(bad.empty()) << joined(bad);
}

TEST(Layers, NothingButTheAppItsTestsAndBenchesIncludesTheApp) {
    std::vector<std::string> bad;
    for (const auto& room : kRooms) {
        if (room == "app") continue;
        for (const auto& inc : includesOf(room))
            if (roomOf(inc.target) == "app") bad.push_back(where(inc));
    }
    EXPECT_TRUE(bad.empty()) << joined(bad);
}

TEST(Layers, DeclaredDependenciesMatchTheIncludes) {
    const auto libraries = declaredLibraries();
    ASSERT_GE(libraries.size(), kRooms.size()) << "a room's library was not found in its CMakeLists.txt";
    std::map<std::string, std::string> libraryOfRoom;
    for (const auto& [name, lib] : libraries) libraryOfRoom[lib.room] = name;

    // The project libraries a library reaches through its declared dependencies.
    std::function<void(const std::string&, std::set<std::string>&)> reach = [&](const std::string& name,
                                                                             std::set<std::string>& seen) {
        auto it = libraries.find(name);
        if (it == libraries.end()) return;
        for (const auto& dep : it->second.deps)
            if (libraries.contains(dep) && seen.insert(dep).second) reach(dep, seen);
    };

    for (const auto& [name, lib] : libraries) {
        std::set<std::string> reachable;
        reach(name, reachable);
        std::set<std::string> reachableRooms;
        for (const auto& r : reachable) reachableRooms.insert(libraries.at(r).room);

        // Every room included must come with a declared dependency.
        for (const auto& line : violations(lib.room, reachableRooms))
            ADD_FAILURE() << name << " declares no dependency for " << line;

        // Every declared project dependency of a library with sources must be used. The app's library
        // is exempt: it gathers every subsystem for the executables and the benches.
        if (name == "quillnet_app" || !hasSources(lib.room)) continue;
        std::set<std::string> included;
        for (const auto& inc : includesOf(lib.room)) included.insert(roomOf(inc.target));
        for (const auto& dep : lib.deps)
            if (libraries.contains(dep) && !included.contains(libraries.at(dep).room))
                ADD_FAILURE() << name << " declares " << dep << " but includes nothing of " << libraries.at(dep).room;
    }
}

}  // namespace
