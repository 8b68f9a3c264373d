#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/record.h"
#include "engine/json/value.h"

namespace Spinwell {

// File operations of the kit. Every write goes to a temporary file in the same folder, is flushed
// to disk and renamed over the target, so a crash leaves the old file or the new one, never a
// torn one. Names given for the persistent folder must be plain file names.
class FileWorker {
public:
    // Largest stored record (and JSON record file) read back; bigger files are refused.
    static constexpr std::size_t kMaxRecordBytes = 1u << 20;

    static bool SaveToTextFileAppPersist(const std::vector<std::string>& lines, std::string_view fileName);
    static bool SaveToTextFile(const std::vector<std::string>& lines, const std::filesystem::path& path);
    // Appends only to an existing file; a missing one is left missing.
    static bool AddToTextFile(const std::vector<std::string>& lines, const std::filesystem::path& path);
    // nullopt when the file does not exist or cannot be read.
    static std::optional<std::vector<std::string>> ReadTextFile(const std::filesystem::path& path);
    static std::string ReadTextFileToSingleString(const std::filesystem::path& path);

    // A record stored as typed JSON: {"type":"<record name>","record":{...}}. Loading refuses a file
    // over kMaxRecordBytes, text that is not such an object and a record of another type.
    template <engine::json::detail::Record T>
    static bool SaveData(const T& record, const std::filesystem::path& path) {
        std::string text = "{\"type\":";
        engine::json::detail::appendQuoted(text, engine::json::recordName<T>());
        text += ",\"record\":";
        text += engine::json::writeRecord(record);
        text += '}';
        if (text.size() > kMaxRecordBytes) {
            engine::Log::error("FileWorker: record " + std::string(engine::json::recordName<T>()) +
                               " is larger than the stored-record limit; not saved");
            return false;
        }
        if (WriteAtomically(path, text)) return true;
        engine::Log::error("-------------error save data --------------------------");
        return false;
    }
    template <engine::json::detail::Record T>
    static bool SaveDataToAppPersist(const T& record, std::string_view fileName) {
        const auto path = AppPersistPath(fileName);
        return path && SaveData(record, *path);
    }
    template <engine::json::detail::Record T>
    static std::optional<T> LoadDataFromFile(const std::filesystem::path& path) {
        const std::optional<std::string> text = ReadLimited(path);
        if (!text) return std::nullopt;
        std::string error;
        const std::optional<engine::json::Value> root = engine::json::parse(*text, &error);
        const engine::json::Value* type = root ? root->member("type") : nullptr;
        const engine::json::Value* body = root ? root->member("record") : nullptr;
        if (!type || type->kind != engine::json::Value::Kind::String || !body) {
            engine::Log::error("FileWorker: " + path.filename().string() + " is not a stored record");
            return std::nullopt;
        }
        if (type->text != engine::json::recordName<T>()) {
            engine::Log::error("FileWorker: " + path.filename().string() + " holds another record type, not " +
                               std::string(engine::json::recordName<T>()));
            return std::nullopt;
        }
        auto read = engine::json::readRecord<T>(*body);
        if (!read) {
            engine::Log::error("FileWorker: " + path.filename().string() + ": " + read.error);
            return std::nullopt;
        }
        return std::move(*read.record);
    }
    template <engine::json::detail::Record T>
    static std::optional<T> LoadDataFromAppPersistFile(std::string_view fileName) {
        const auto path = AppPersistPath(fileName);
        if (!path) return std::nullopt;
        return LoadDataFromFile<T>(*path);
    }

    // The record's plain JSON text, saved line by line into the persistent folder.
    template <engine::json::detail::Record T>
    static bool SaveObjectJsonToAppPersist(const T& record, std::string_view fileName) {
        const std::string text = engine::json::writeRecord(record);
        if (text.size() > kMaxRecordBytes) {
            engine::Log::error("FileWorker: record is larger than the stored-record limit; not saved");
            return false;
        }
        return SaveToTextFileAppPersist(JsonLines(text), fileName);
    }
    template <engine::json::detail::Record T>
    static std::optional<T> LoadObjectJsonFromAppPersist(std::string_view fileName) {
        const auto path = AppPersistPath(fileName);
        if (!path) return std::nullopt;
        const std::optional<std::string> text = ReadLimited(*path);
        if (!text) return std::nullopt;
        auto read = engine::json::readRecord<T>(*text);
        if (!read) {
            engine::Log::error("FileWorker: " + path->filename().string() + ": " + read.error);
            return std::nullopt;
        }
        return std::move(*read.record);
    }

    static bool DeleteFilefromAppPersist(std::string_view fileName);

    // SHA-256 as 64 uppercase hexadecimal digits; empty (with a log line) when unreadable.
    static std::string GetChecksum(const std::filesystem::path& path);
    static std::string GetChecksumBuffered(std::istream& stream);

    // The persistent folder joined with a plain file name: no separators, not "." or "..", not
    // absolute, and still directly inside the folder after joining. nullopt (logged) otherwise.
    static std::optional<std::filesystem::path> AppPersistPath(std::string_view fileName);

    // Writes `bytes` as the whole new content of `path` through a flushed temporary file and a rename.
    static bool WriteAtomically(const std::filesystem::path& path, std::string_view bytes);

    // Called after each block written to a temporary file (with the bytes so far) and once more with
    // the full size after the rename; tests use it to stop a writer at a known point.
    static void SetWriteObserver(std::function<void(std::size_t written, bool renamed)> observer);

private:
    static std::optional<std::string> ReadLimited(const std::filesystem::path& path);
    static std::vector<std::string> JsonLines(std::string_view text);
};

}  // namespace Spinwell
