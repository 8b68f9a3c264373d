/*
 * Describes sounds without keeping any audio. The path loader asks libsndfile for the length
 * first, then a text file beside the sound, then falls back to a fixed default, and records which
 * of these it used. A path that is not a regular file gives nullptr, while a file libsndfile
 * cannot read still gives a clip. The folder overload vets the name and passes the joined path on.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::optional<double> readSidecar(const std::filesystem::path& path) {
    // The suffix follows the whole file name: "hit.wav" looks for "hit.wav.duration", not
    // "hit.duration".
    std::ifstream in(std::filesystem::path(path.string() + ".duration"));
    if (!in) return std::nullopt;
    std::string text;
    std::getline(in, text);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\r\n");
    double seconds = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [ptr, ec] = std::from_chars(begin, end, seconds);
    // Parsing must reach the trimmed end, so " 2.5 " gives 2.5 but "2.5s" is refused. from_chars
    // accepts "inf" and "nan", hence the finite check. Zero passes.
    if (ec != std::errc() || ptr != end || !std::isfinite(seconds) || seconds < 0) return std::nullopt;
    return seconds;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::create(std::string name, double lengthSeconds, int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    // NaN, infinite and negative lengths become 0, so the rounding below gets a finite number.
    clip->length_ = std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // 1.5 s at 44100 gives 66150.
    clip->samples_ = static_cast<std::int64_t>(std::llround(clip->length_ * frequency));
    clip->lengthSource_ = ClipLengthSource::Default;
    return clip;
}

std::shared_ptr<AudioClip> loadAudioClip(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    // With an error_code a failed lookup returns false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        setError(error, "no sound file at " + path.string());
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = path.stem().string();
    clip->path_ = path;

    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // The sample rate is the divisor below, so a zero rate takes the fallback path.
    if (file && info.samplerate > 0 && info.frames >= 0) {
        clip->channels_ = info.channels;
        clip->frequency_ = info.samplerate;
        clip->samples_ = info.frames;
        clip->length_ = static_cast<double>(info.frames) / info.samplerate;
        clip->lengthSource_ = ClipLengthSource::File;
        sf_close(file);
        return clip;
    }
    if (file) sf_close(file);

    // From here on only the length is set; channels, frequency and samples stay 0.
    if (const auto seconds = readSidecar(path)) {
        clip->length_ = *seconds;
        clip->lengthSource_ = ClipLengthSource::Sidecar;
    } else {
        clip->length_ = kDefaultClipLength;
        clip->lengthSource_ = ClipLengthSource::Default;
        std::ostringstream line;
        line << "Audio: cannot read the length of " << path.filename().string() << "; taking " << kDefaultClipLength
             << " s";
        Log::warning(line.str());
    }
    return clip;
}

std::shared_ptr<AudioClip> loadAudioClip(const std::filesystem::path& folder, std::string_view fileName,
                                         std::string* error) {
    while (!fileName.empty() && (fileName.front() == '/' || fileName.front() == '\\')) fileName.remove_prefix(1);
    const std::filesystem::path name{std::string(fileName)};
    // Joining a rooted name could discard the folder. A name made only of slashes is empty by now
    // and fails too.
    if (name.empty() || name.has_root_name() || name.has_root_directory()) {
        setError(error, "not a sound file name: " + std::string(fileName));
        return nullptr;
    }
    // Whole path parts are compared, so "a..b.wav" passes and "a/../b.wav" fails.
    for (const auto& part : name) {
        if (part == "..") {
            setError(error, "sound file name leaves its folder: " + std::string(fileName));
            return nullptr;
        }
    }
    return loadAudioClip(folder / name, error);
}

}  // namespace engine
