#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Quillnet {

// Loads shipped sound files into clips, cached by path for the life of the process, and starts
// or stops sources.
class AudioUtil {
public:
    using Source = engine::AudioSource*;

    // Gives the clip of `fileName` (under the shipped-files folder) to the source, sets its looping
    // and starts it when `playSound` (unless it plays already). A cached clip is given in the same
    // frame; a file not yet cached is loaded like a web request, whose answer comes a frame later.
    // A file that cannot be loaded logs "Error loading audio file: " and leaves the source as it
    // was; it is tried again next time.
    static engine::Routine LoadAndPlayAudio(std::string fileName, engine::Handle<engine::AudioSource> audioSource,
                                           bool loop, bool playSound);
    // The same work, done at once; returns whether the clip was given to the source.
    static bool LoadAndPlay(const std::string& fileName, Source audioSource, bool loop, bool playSound);
    // True while a load started by LoadAndPlayAudio waits to give this source its clip.
    static bool IsLoading(const engine::AudioSource* source);

    static void StartAudio(Source source);
    static void StopAudio(Source source);
    static void SetVolume(Source source, float volume);

    // The cached clip of a full path, or nullptr.
    static std::shared_ptr<engine::AudioClip> CachedClip(const std::string& path);
    static std::size_t CacheSize();
    // Empties the cache (tests).
    static void ClearCache();
    // The full path a file name is cached under.
    static std::string FullPath(std::string_view fileName);
};

}  // namespace Quillnet
