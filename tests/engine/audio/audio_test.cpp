/*
 * Checks how a clip gets its length from a sound file and how a source decides whether it is
 * playing. Playback is a matter of the clip's length and the service clock, so the tests move the
 * clock by hand and wait for nothing. The clock and the audio log are shared by the whole process,
 * which is why the fixture resets both before each test. Files are written to a temporary folder
 * made for each test.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/virtual_clock.h"
#include "engine/crypto/uuid.h"
#include "engine/device/service_clock.h"

namespace {

namespace fs = std::filesystem;

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        // The random part of the name keeps test processes that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("audio_test_" + engine::crypto::newUuidV4());
        fs::create_directories(dir_ / "Audio");
        // Also undoes a switch to engine time made by an earlier test, since TearDown does not
        // restore the clock.
        engine::ServiceClock::setManual(0);
        engine::AudioLog::instance().clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes `frames` frames of silence at `rate`; false when libsndfile cannot write that format.
    bool writeSound(const fs::path& path, int format, int rate, sf_count_t frames, int channels = 1) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        if (!f) return false;
        // A frame holds one sample per channel, so a stereo file needs twice as many samples as
        // frames. The write call below counts in frames.
        std::vector<short> samples(static_cast<std::size_t>(frames * channels));
        // The values run -1000, -903, -806 and so on, and stay between -1000 and 999, well inside
        // the range of a short.
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>((i * 97) % 2000 - 1000);
        sf_writef_short(f, samples.data(), frames);
        // The file has to be closed before a test loads it, because closing completes the header
        // and flushes the data.
        sf_close(f);
        return true;
    }

    void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    fs::path dir_;
};

TEST_F(Audio, LengthComesFromTheFile) {
    const fs::path wav = dir_ / "Audio" / "button-click.wav";
    ASSERT_TRUE(writeSound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 11025));
    std::string error;
    const auto clip = engine::loadAudioClip(wav, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "button-click");
    // 11025 frames at 22050 frames per second make 0.5 s.
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 11025);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->lengthSource(), engine::ClipLengthSource::File);
}

TEST_F(Audio, CompressedFormatsLibsndfileReads) {
    struct Case {
        const char* file;
        int format;
    };
    const std::vector<Case> cases = {
        {"win.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"lost.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"coin-drop-sound.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    std::size_t written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = dir_ / "Audio" / c.file;
        // 88200 frames at 44100 per second are 2 s. With two channels, a length worked out from
        // single samples instead of frames would come out as 4 s and fail below.
        if (!writeSound(path, c.format, 44100, 44100 * 2, 2)) continue;  // this build cannot write it
        ++written;
        const auto clip = engine::loadAudioClip(path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->lengthSource(), engine::ClipLengthSource::File);
        EXPECT_NEAR(clip->length(), 2.0, 0.1);  // lossy codecs pad a little
    }
    // Skipped formats do not fail by themselves, so without this minimum the test would pass even
    // if nothing had been written.
    EXPECT_GE(written, 2u);  // FLAC and Vorbis at least
}

TEST_F(Audio, UnreadableFilesUseTheSidecarOrTheDefault) {
    const fs::path withSidecar = dir_ / "Audio" / "spin-wheel.mp3";
    writeText(withSidecar, "not really a sound");
    // The sidecar's name is the whole file name, extension included, plus ".duration". The blanks
    // and the line break around the number must be tolerated.
    writeText(dir_ / "Audio" / "spin-wheel.mp3.duration", " 2.75\n");
    const fs::path bare = dir_ / "Audio" / "dice.mp3";
    writeText(bare, "junk");
    const fs::path badSidecar = dir_ / "Audio" / "tick.wav";
    // Only the first four bytes of a WAV header, so the format is recognisable but there is no
    // length to read.
    writeText(badSidecar, "RIFF");
    writeText(dir_ / "Audio" / "tick.wav.duration", "soon");

    engine::LogCapture capture;
    const auto a = engine::loadAudioClip(withSidecar);
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->length(), 2.75);
    EXPECT_EQ(a->lengthSource(), engine::ClipLengthSource::Sidecar);
    // A usable sidecar settles the length without a warning. The message is kept for clips that
    // fall back to the default.
    EXPECT_EQ(capture.count("Audio: cannot read the length"), 0u);

    const auto b = engine::loadAudioClip(bare);
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->length(), engine::kDefaultClipLength);
    EXPECT_EQ(b->lengthSource(), engine::ClipLengthSource::Default);
    const auto c = engine::loadAudioClip(badSidecar);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->lengthSource(), engine::ClipLengthSource::Default);
    // The capture spans all three loads: one message for the file without a sidecar and one for
    // the sidecar that holds no number.
    EXPECT_EQ(capture.count("Audio: cannot read the length"), 2u);
}

TEST_F(Audio, MissingFilesAndNamesOutsideTheFolderFail) {
    std::string error;
    EXPECT_FALSE(engine::loadAudioClip(dir_ / "Audio" / "win.mp3", &error));
    EXPECT_NE(error.find("win.mp3"), std::string::npos);
    EXPECT_FALSE(engine::loadAudioClip(dir_ / "Audio", &error));  // a folder
    writeText(dir_ / "secret.wav", "x");
    // This file does exist one level up, so the refusal comes from the name leaving the folder and
    // not from a missing file.
    EXPECT_FALSE(engine::loadAudioClip(dir_ / "Audio", "../secret.wav", &error));
    EXPECT_FALSE(engine::loadAudioClip(dir_ / "Audio", "", &error));

    ASSERT_TRUE(writeSound(dir_ / "Audio" / "background.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 8000));
    // Joining a path with "/background.wav" through std::filesystem would discard the folder, so
    // the loader has to treat the leading slash as part of a name inside it.
    const auto clip = engine::loadAudioClip(dir_ / "Audio", "/background.wav", &error);  // "folder" + "/name"
    ASSERT_TRUE(clip) << error;
    EXPECT_DOUBLE_EQ(clip->length(), 1.0);
}

// Started at 10 with a length of 0.5, the source plays up to but not including 10.5. From then on
// isPlaying() is false and time() is 0.
TEST_F(Audio, ASourcePlaysForTheClipsLengthOnTheServiceClock) {
    engine::AudioSource source;
    source.setClip(engine::AudioClip::create("win", 0.5));
    EXPECT_FALSE(source.isPlaying());
    engine::ServiceClock::setManual(10);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    engine::ServiceClock::setManual(10.49);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.49, 1e-9);
    engine::ServiceClock::setManual(10.5);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0);
    source.play();  // again from the start
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    source.stop();  // not playing: not logged again

    const auto& events = engine::AudioLog::instance().events();
    // Two plays and one stop. Running out at 10.5 adds no event, and neither does the second
    // stop().
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, engine::AudioEvent::Kind::Play);
    EXPECT_EQ(events[0].time, 10.0);
    EXPECT_EQ(events[0].clip, "win");
    EXPECT_EQ(events[0].source, "audio source");  // no object: a generic name
    EXPECT_EQ(events[2].kind, engine::AudioEvent::Kind::Stop);
    EXPECT_EQ(engine::AudioLog::instance().plays("win"), 2u);
}

TEST_F(Audio, SourcesFollowTheEngineClockByDefault) {
    // Here the service clock follows the engine's time, so advancing the virtual clock is enough:
    // 1.4 s is inside the 1.5 s clip and 1.6 s is past it.
    engine::ServiceClock::useEngineTime();
    engine::VirtualClock clock;
    engine::AudioSource source;
    source.setClip(engine::AudioClip::create("ticking", 1.5));
    source.play();
    clock.advance(1.4f);
    EXPECT_TRUE(source.isPlaying());
    clock.advance(0.2f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(Audio, ALoopPlaysUntilStoppedAndFinishesItsPassWhenUnlooped) {
    engine::AudioSource music;
    music.setClip(engine::AudioClip::create("background", 2.0));
    music.setLoop(true);
    music.play();
    engine::ServiceClock::setManual(101);
    EXPECT_TRUE(music.isPlaying());
    // The loop began at 0 and each pass takes 2 s, so 101 is 1 s into the pass that began at 100.
    EXPECT_NEAR(music.time(), 1.0, 1e-9);
    // Switching the loop off lets the current pass finish, so the sound lasts until 102. It does
    // not stop at once, although far more than one clip length has gone by since play().
    music.setLoop(false);
    engine::ServiceClock::setManual(101.99);
    EXPECT_TRUE(music.isPlaying());
    engine::ServiceClock::setManual(102);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(Audio, SourceSettingsAndClipChanges) {
    engine::AudioSource source;
    source.play();  // no clip: nothing plays, nothing logged
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(engine::AudioLog::instance().events().empty());

    // Volumes outside 0 to 1 are clamped to the nearer end.
    source.setVolume(1.5f);
    EXPECT_EQ(source.volume(), 1.0f);
    source.setVolume(-0.2f);
    EXPECT_EQ(source.volume(), 0.0f);
    source.setVolume(0.25f);
    source.setMute(true);

    const auto a = engine::AudioClip::create("a", 5);
    source.setClip(a);
    source.play();
    source.setClip(a);  // the same clip: keeps playing
    EXPECT_TRUE(source.isPlaying());
    source.setClip(engine::AudioClip::create("b", 5));  // another clip stops it
    EXPECT_FALSE(source.isPlaying());
    const auto& events = engine::AudioLog::instance().events();
    // One play and the stop caused by the clip change. Setting the new clip does not start it.
    ASSERT_EQ(events.size(), 2u);
    // The event carries the volume and mute in force when play() was called. 0.25 is exact in
    // binary, so comparing with equality works.
    EXPECT_EQ(events[0].volume, 0.25f);
    EXPECT_TRUE(events[0].mute);
    EXPECT_EQ(events[1].kind, engine::AudioEvent::Kind::Stop);
}

TEST_F(Audio, AsAComponentItPlaysOnEnableAndStopsWhenSwitchedOff) {
    engine::VirtualClock clock;
    engine::ServiceClock::setManual(0);
    auto* holder = engine::GameObject::create("AudioManager");
    auto* music = holder->addComponent<engine::AudioSource>();  // no clip yet: nothing plays
    EXPECT_FALSE(music->isPlaying());
    music->setClip(engine::AudioClip::create("background", 30));
    music->setLoop(true);
    // The source was first enabled when it was added, before it had a clip, so only a new enable
    // can show that it starts on its own.
    holder->setActive(false);
    holder->setActive(true);  // enabled again with a clip: plays on its own
    EXPECT_TRUE(music->isPlaying());
    auto* quiet = holder->addComponent<engine::AudioSource>();
    // Turned off before the clip is set, so this source stays silent while its neighbour on the
    // same object is switched off and on.
    quiet->playOnAwake = false;
    quiet->setClip(engine::AudioClip::create("win", 1));
    music->setEnabled(false);
    EXPECT_FALSE(music->isPlaying());
    music->setEnabled(true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(holder->getComponents<engine::AudioSource>().size(), 2u);

    // Copying a component yields the matching component on a new object. The copy refers to the
    // same clip object and keeps the loop setting.
    auto* copy = engine::instantiate(music);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->clip(), music->clip());
    EXPECT_TRUE(copy->loop());

    const auto& events = engine::AudioLog::instance().events();
    // A lower bound, because the list may also hold events from the copy. The first three come
    // from the enable, the disable and the second enable of the music source.
    ASSERT_GE(events.size(), 3u);
    // A source on an object is logged under that object's name.
    EXPECT_EQ(events[0].source, "AudioManager");
    EXPECT_EQ(events[0].kind, engine::AudioEvent::Kind::Play);
    EXPECT_EQ(events[1].kind, engine::AudioEvent::Kind::Stop);
}

TEST_F(Audio, FinishedEffectSourcesBecomeFreeAgain) {
    // The sound service hands an effect the first source that is not playing, else a new one.
    std::vector<std::unique_ptr<engine::AudioSource>> sources;
    const auto clip = engine::AudioClip::create("button-click", 0.3);
    // Takes the first idle source in list order and adds a new one only when all are busy.
    const auto playEffect = [&] {
        for (auto& s : sources) {
            if (!s->isPlaying()) {
                s->setClip(clip);
                s->play();
                return s.get();
            }
        }
        sources.push_back(std::make_unique<engine::AudioSource>());
        sources.back()->setClip(clip);
        sources.back()->play();
        return sources.back().get();
    };
    playEffect();
    engine::ServiceClock::advanceManual(0.1);
    playEffect();
    engine::ServiceClock::advanceManual(0.1);
    playEffect();
    // The plays start at 0, 0.1 and 0.2 and last 0.3 s each. At 0.2 the first is still sounding,
    // so each call needed its own source.
    EXPECT_EQ(sources.size(), 3u);
    engine::ServiceClock::advanceManual(0.5);
    // At 0.7 all three have finished, so the first one is taken again and the list does not grow.
    EXPECT_EQ(playEffect(), sources[0].get());
    EXPECT_EQ(sources.size(), 3u);
}

}  // namespace
