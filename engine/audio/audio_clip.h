#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Where a clip's length came from.
enum class ClipLengthSource { File, Sidecar, Default };

// Length used for a clip whose file cannot be read for its length and has no sidecar.
inline constexpr double kDefaultClipLength = 1.0;

// A sound as the headless engine knows it: a name and a length. Nothing is decoded for playing.
class AudioClip {
public:
    // A clip made in code (scene builders, tests).
    static std::shared_ptr<AudioClip> create(std::string name, double lengthSeconds, int channels = 2,
                                             int frequency = 44100);

    const std::string& name() const { return name_; }             // file name without its extension
    const std::filesystem::path& path() const { return path_; }   // empty for clips made in code
    double length() const { return length_; }                     // seconds
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }                  // samples per second
    std::int64_t samples() const { return samples_; }             // per channel
    ClipLengthSource lengthSource() const { return lengthSource_; }

private:
    friend std::shared_ptr<AudioClip> loadAudioClip(const std::filesystem::path&, std::string*);
    std::string name_;
    std::filesystem::path path_;
    double length_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t samples_ = 0;
    ClipLengthSource lengthSource_ = ClipLengthSource::Default;
};

// Loads a sound file's description: WAV, FLAC, OGG and MP3 are read for their length. A file that
// exists but cannot be read that way takes its length from "<file>.duration" (a number of seconds)
// or kDefaultClipLength, with a warning. A missing file fails (nullptr; why in `error`).
std::shared_ptr<AudioClip> loadAudioClip(const std::filesystem::path& path, std::string* error = nullptr);

// loadAudioClip of `fileName` inside `folder`. Leading slashes of the name are dropped; a name that
// leaves the folder ("..", an absolute path with a root name) fails.
std::shared_ptr<AudioClip> loadAudioClip(const std::filesystem::path& folder, std::string_view fileName,
                                         std::string* error = nullptr);

}  // namespace engine
