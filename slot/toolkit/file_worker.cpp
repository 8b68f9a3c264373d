/*
 * Saves and reads back whole files for the kit, as text lines or size-limited record text, and
 * computes SHA-256 checksums. The writing methods build the full content in memory and hand it to
 * WriteAtomically, the one place that creates and replaces files. Methods that take a bare name
 * resolve it through AppPersistPath before touching the disk, and a refused name ends the call
 * with a failure result. The shared state is the write observer and the counter that numbers
 * temporary files.
 */
#include "slot/toolkit/file_worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <sstream>
#include <system_error>

#include "engine/crypto/sha256.h"
#include "engine/store/persistent_data.h"
#include "slot/toolkit/string_ext.h"

namespace Spinwell {
namespace fs = std::filesystem;

namespace {

// One observer serves the whole process. An empty function, which is the starting state, means
// that writes report to nobody.
std::function<void(std::size_t, bool)>& observer() {
    static std::function<void(std::size_t, bool)> o;
    return o;
}

constexpr std::size_t kWriteBlock = 65536;

// The last line gets a newline too: {"a", "b"} becomes "a\nb\n". An empty list gives an empty
// text, so saving it leaves an empty file.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = std::min(kWriteBlock, bytes.size() - done);
        const ssize_t w = ::write(fd, bytes.data() + done, n);
        if (w < 0) {
            // A signal can interrupt write before it takes a byte; done is unchanged, so the same
            // block is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked, so progress follows its result and the next round
        // resumes there. For 150000 bytes taken in full blocks the observer hears 65536, 131072
        // and 150000.
        done += static_cast<std::size_t>(w);
        if (observer()) observer()(done, false);
    }
    return true;
}

std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // Only bad is tested: an empty file makes the insertion set failbit on out, and that still has
    // to give an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

}  // namespace

void FileWorker::SetWriteObserver(std::function<void(std::size_t, bool)> o) { observer() = std::move(o); }

bool FileWorker::WriteAtomically(const fs::path& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // For save.txt in process 42 the first name is .save.txt.tmp42_0. The process id and the
    // counter keep writers apart, and the shared folder keeps both names on one file system, which
    // rename needs.
    const fs::path temp = dir / ("." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                                 std::to_string(counter++));
    // Mode 0600 carries over to the target, because the rename puts this very file in its place.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        engine::Log::error("FileWorker: cannot create a file next to " + path.filename().string() + ": " +
                           std::strerror(errno));
        return false;
    }
    // fsync comes before the rename; otherwise a crash could leave the target's name on content
    // that never reached the disk.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept now, since close may change errno before the log line is built.
    const int writeErrno = errno;
    // close stands first so that the descriptor is released even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        engine::Log::error("FileWorker: writing " + path.filename().string() + " failed: " +
                           std::strerror(writeErrno));
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        engine::Log::error("FileWorker: replacing " + path.filename().string() + " failed: " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is made durable through the folder.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The result stays true if the folder cannot be opened or flushed: the target already holds
    // the new content by then.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (observer()) observer()(bytes.size(), true);
    return true;
}

std::optional<fs::path> FileWorker::AppPersistPath(std::string_view fileName) {
    const std::string name(fileName);
    const bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
                       name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
    if (!plain) {
        engine::Log::error("FileWorker: \"" + engine::printableLine(name) +
                           "\" is not a plain file name; refused");
        return std::nullopt;
    }
    const fs::path folder = engine::persistentDataPath();
    if (folder.empty()) return std::nullopt;
    const fs::path base = folder.lexically_normal();
    // Normalising works on the text of the path alone. With /data/app and save.txt the result is
    // /data/app/save.txt, whose parent is the folder again.
    const fs::path joined = (folder / name).lexically_normal();
    // Checked again on the joined path: it must name an entry directly inside the folder.
    if (joined.is_absolute() != base.is_absolute() || joined.parent_path() != base.lexically_normal() ||
        joined.filename() != fs::path(name)) {
        engine::Log::error("FileWorker: \"" + engine::printableLine(name) +
                           "\" does not stay inside the data folder; refused");
        return std::nullopt;
    }
    return joined;
}

bool FileWorker::SaveToTextFile(const std::vector<std::string>& lines, const fs::path& path) {
    return WriteAtomically(path, joinLines(lines));
}

bool FileWorker::SaveToTextFileAppPersist(const std::vector<std::string>& lines, std::string_view fileName) {
    const auto path = AppPersistPath(fileName);
    return path && SaveToTextFile(lines, *path);
}

bool FileWorker::AddToTextFile(const std::vector<std::string>& lines, const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::optional<std::string> text = readWhole(path);
    if (!text) {
        engine::Log::error("FileWorker: cannot read " + path.filename().string() + " to append to it");
        return false;
    }
    // The old content and the new lines replace the file in one step, like every other write.
    *text += joinLines(lines);
    return WriteAtomically(path, *text);
}

std::optional<std::vector<std::string>> FileWorker::ReadTextFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const std::optional<std::string> text = readWhole(path);
    if (!text) return std::nullopt;
    return StringExtension::GetLines(*text);
}

std::string FileWorker::ReadTextFileToSingleString(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    return readWhole(path).value_or(std::string{});
}

std::optional<std::string> FileWorker::ReadLimited(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxRecordBytes) {
        engine::Log::error("FileWorker: " + path.filename().string() +
                           (ec ? " cannot be read" : " is larger than the stored-record limit; refused"));
        return std::nullopt;
    }
    std::optional<std::string> text = readWhole(path);
    // Measured again after reading, because the file may have grown since file_size looked at it.
    if (!text || text->size() > kMaxRecordBytes) {
        engine::Log::error("FileWorker: " + path.filename().string() + " cannot be read");
        return std::nullopt;
    }
    return text;
}

std::vector<std::string> FileWorker::JsonLines(std::string_view text) { return StringExtension::GetLines(text, false); }

bool FileWorker::DeleteFilefromAppPersist(std::string_view fileName) {
    const auto path = AppPersistPath(fileName);
    if (!path) return false;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) return false;
    // The error_code forms turn a file system error into false where the plain forms would throw.
    return fs::remove(*path, ec);
}

std::string FileWorker::GetChecksum(const fs::path& path) {
    std::string error;
    const auto digest = engine::crypto::sha256File(path, &error);
    if (!digest) {
        engine::Log::error("FileWorker: no checksum of " + path.filename().string() + ": " + error);
        return {};
    }
    return engine::crypto::toHexUpper(*digest);
}

std::string FileWorker::GetChecksumBuffered(std::istream& stream) {
    const auto digest = engine::crypto::sha256Stream(stream);
    if (!digest) {
        engine::Log::error("FileWorker: no checksum: the stream could not be read");
        return {};
    }
    return engine::crypto::toHexUpper(*digest);
}

}  // namespace Spinwell
