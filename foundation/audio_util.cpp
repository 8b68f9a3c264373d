#include "foundation/audio_util.h"

#include <filesystem>
#include <map>
#include <utility>

#include "engine/core/log.h"
#include "foundation/audio_manager.h"
#include "foundation/configuration.h"

namespace Quillnet {
namespace {

std::map<std::string, std::shared_ptr<engine::AudioClip>>& cache() {
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;
    return clips;
}

// Sources waiting for a clip that is being loaded, with the number of loads each waits for.
std::map<const engine::AudioSource*, int>& loading() {
    static std::map<const engine::AudioSource*, int> sources;
    return sources;
}

// Marks a source as waiting for its clip while it lives.
class LoadingMark {
public:
    explicit LoadingMark(const engine::AudioSource* source) : source_(source) { ++loading()[source_]; }
    ~LoadingMark() {
        auto it = loading().find(source_);
        if (it != loading().end() && --it->second == 0) loading().erase(it);
    }
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;

private:
    const engine::AudioSource* source_;
};

void giveClip(AudioUtil::Source source, const std::shared_ptr<engine::AudioClip>& clip, bool loop,
              bool playSound) {
    source->setClip(clip);
    source->setLoop(loop);
    if (playSound && !source->isPlaying()) source->play();
}

}  // namespace

std::string AudioUtil::FullPath(std::string_view fileName) {
    return (std::filesystem::path(Configuration::FilesDir()) / std::filesystem::path(fileName).relative_path())
        .lexically_normal()
        .string();
}

bool AudioUtil::LoadAndPlay(const std::string& fileName, Source audioSource, bool loop, bool playSound) {
    if (!audioSource) {
        engine::Log::error("Error loading audio file: no audio source for " + fileName);
        return false;
    }
    const std::string path = FullPath(fileName);
    auto& clips = cache();
    std::shared_ptr<engine::AudioClip> clip;
    if (auto it = clips.find(path); it != clips.end()) {
        clip = it->second;
    } else {
        std::string error;
        clip = engine::loadAudioClip(Configuration::FilesDir(), fileName, &error);
        if (!clip) {
            engine::Log::error("Error loading audio file: " + error);
            return false;
        }
        clips.emplace(path, clip);
    }
    giveClip(audioSource, clip, loop, playSound);
    // Remembered on every play, so StopEffect reaches the source playing the take-off now.
    if (fileName.find("plane-takeoff") != std::string::npos && AudioManager::Instance)
        AudioManager::Instance->planetakeof = audioSource;
    return true;
}

engine::Routine AudioUtil::LoadAndPlayAudio(std::string fileName, engine::Handle<engine::AudioSource> audioSource,
                                            bool loop, bool playSound) {
    if (!cache().contains(FullPath(fileName)) && audioSource) {
        // The file is read like a web request: its answer is there at the next frame at the
        // earliest. Meanwhile the source counts as taken, so an effect asked for in the same frame
        // gets a source of its own instead of cutting this one off.
        LoadingMark mark(audioSource.get());
        co_await engine::nextFrame();
    }
    LoadAndPlay(fileName, audioSource.get(), loop, playSound);
}

bool AudioUtil::IsLoading(const engine::AudioSource* source) { return source && loading().contains(source); }

void AudioUtil::StartAudio(Source source) {
    if (source && !source->isPlaying()) source->play();
}

void AudioUtil::StopAudio(Source source) {
    if (source && source->isPlaying()) source->stop();
}

void AudioUtil::SetVolume(Source source, float volume) {
    if (source) source->setVolume(volume);
}

std::shared_ptr<engine::AudioClip> AudioUtil::CachedClip(const std::string& path) {
    auto it = cache().find(path);
    return it == cache().end() ? nullptr : it->second;
}

std::size_t AudioUtil::CacheSize() { return cache().size(); }

void AudioUtil::ClearCache() { cache().clear(); }

}  // namespace Quillnet
