/*
 * Checks audio clips, sources, the listener volume and the device against SDL's dummy driver,
 * which needs no sound hardware. The fixture picks the driver through the SDL_AUDIODRIVER
 * environment variable and gathers logged errors so that tests can count them. A test opens the
 * device itself, starts sources, then compares what the backend reports as sounding with what a
 * source claims through IsPlaying. The two can differ: a loop counts as playing even with no
 * device. Driver, listener volume and log sink are shared by the whole process, so the fixture
 * puts them back after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/sdl/audio_device.h"

namespace lumen {
namespace {

namespace fs = std::filesystem;

// Heard volumes are whole numbers on a scale ending here. The literals 64 and 102 * 38 further
// down count on it being 128, so a source volume of 0.5 reads 64.
constexpr int kFull = detail::kFullVolume;

// How loud every mixer voice sounding right now is heard (the listener volume included), then
// the music stream's when it plays: what the listener would hear.
std::vector<int> SoundingVolumes() {
    std::vector<int> volumes;
    // A muted voice is still listed, with 0, so the size of the result counts voices playing, not
    // voices that can be heard.
    for (const detail::VoiceState& v : detail::AudioBackend::Get().Sounding()) volumes.push_back(v.heard);
    return volumes;
}
// The stream is told from the mixer's channels by its negative voice number; an empty list gives
// false.
bool StreamSounding() {
    const auto voices = detail::AudioBackend::Get().Sounding();
    return std::any_of(voices.begin(), voices.end(), [](const detail::VoiceState& v) { return v.voice < 0; });
}

// Waits (real time: the device plays on its own thread) until `done` holds, at most `seconds`.
template <class F>
bool WaitFor(F done, double seconds) {
    // The steady clock keeps the deadline right even if the system time is changed during the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tried before the deadline is looked at, so it runs at least once even when
    // `seconds` is 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Opening the device is left to each test, because some need it missing at first. A test that
// wants another driver calls UseDriver before audio::Open.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because a later setenv may invalidate what getenv points to. A
        // variable that was not set leaves the optional empty, and TearDown then removes it
        // instead of setting it.
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) m_OldDriver = d;
        UseDriver("dummy");
        // Whatever ran before (a game's audio settings) may have left another listener volume.
        AudioListener::SetVolume(1.0f);
        // Only errors are kept, so warnings never upset the counts. The line is a view, so it is
        // copied into the vector.
        log::SetSink([this](log::Level level, std::string_view line) {
            if (level == log::Level::Error) m_Errors.emplace_back(line);
        });
        log::SetQuiet(true);
    }
    void TearDown() override {
        // Closed before the driver variable is put back, so the next test starts with no device
        // left over from this one.
        audio::Close();
        AudioListener::SetVolume(1.0f);
        // The sink holds `this`; it has to go before the fixture is destroyed, or a later error
        // would be written into a dead vector.
        log::SetSink({});
        log::SetQuiet(false);
        if (m_OldDriver) setenv("SDL_AUDIODRIVER", m_OldDriver->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }
    static void UseDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    // Takes the bare name: "coin" becomes "sounds/coin.wav", relative to the assets folder.
    static std::shared_ptr<AudioClip> Clip(const char* name, AudioClip::Mode mode = AudioClip::Mode::Decoded) {
        return AudioClip::Load(std::string("sounds/") + name + ".wav", mode);
    }

    std::vector<std::string> m_Errors;
    std::optional<std::string> m_OldDriver;
};

TEST_F(AudioTest, EveryShippedClipLoadsWithASaneLength) {
    // One file per sound the game asks for, plus whatever else ships in the folder.
    const std::vector<std::string> required = {
        "ui_click", "ui_tick", "coin", "key", "screw_rotation", "menu_music", "level_complete",
        "level_failed", "level_start", "cue_shoot", "ball_hit", "ball_hit_wall", "ball_hit_spring",
        "ball_in_pocket", "ball_slide", "woosh"};
    std::vector<std::string> found;
    // Looks at the folder itself, not at subfolders. The stem drops the extension, so names
    // compare directly with the required list.
    for (const auto& entry : fs::directory_iterator(fs::path(AudioClip::AssetsDir()) / "sounds"))
        if (entry.path().extension() == ".wav") found.push_back(entry.path().stem().string());
    // EXPECT rather than ASSERT, so one run names every missing file.
    for (const auto& name : required)
        EXPECT_NE(std::find(found.begin(), found.end(), name), found.end()) << name << ".wav missing";

    for (const auto& name : found) {
        SCOPED_TRACE(name);
        auto clip = Clip(name.c_str());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        // The music must last between 15 and 30 seconds and the rest between 0.02 and 6. The lower
        // bound catches a file that loads but holds next to no sound.
        const double maxLength = name == "menu_music" ? 30.0 : 6.0;
        const double minLength = name == "menu_music" ? 15.0 : 0.02;
        EXPECT_GT(clip->lengthSeconds(), minLength);
        EXPECT_LT(clip->lengthSeconds(), maxLength);
        // Compares pointers, not contents. `clip` is still held here, so the cached object is
        // alive during the second load.
        EXPECT_EQ(Clip(name.c_str()), clip) << "a second load comes from the cache";
    }
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(AudioTest, BadClipPathsGiveNullAndOneError) {
    const char* bad[] = {"sounds/no_such_sound.wav", "sounds/README.md", "../CMakeLists.txt",
                         "sounds/../../CMakeLists.txt", "/etc/hostname", ""};
    // Covers a missing file, a file of another type, and paths that lead out of the assets folder
    // by ".." or from the root. Clearing the errors on each pass makes the count of one apply to
    // each path separately.
    for (const char* path : bad) {
        SCOPED_TRACE(path);
        m_Errors.clear();
        EXPECT_EQ(AudioClip::Load(path), nullptr);
        ASSERT_EQ(m_Errors.size(), 1u);
    }
    // Earlier lines were cleared on the way, so the wording is checked for the last path only.
    EXPECT_NE(m_Errors.back().find("assets folder"), std::string::npos);
}

TEST_F(AudioTest, SourceSettingsRoundTripAndClamp) {
    AudioSource source;
    EXPECT_FALSE(source.loop());
    EXPECT_FALSE(source.mute());
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
    source.SetLoop(true);
    source.SetMute(true);
    source.SetVolume(0.35f);
    EXPECT_TRUE(source.loop());
    EXPECT_TRUE(source.mute());
    EXPECT_FLOAT_EQ(source.volume(), 0.35f);

    struct Case { float in, out; };
    // 1.7 comes down to 1, -0.2 goes up to 0 and 0.5 passes unchanged. The last case also leaves
    // the 0.5 that the NaN check below expects, so the order matters.
    for (Case c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.5f, 0.5f}}) {
        source.SetVolume(c.in);
        EXPECT_FLOAT_EQ(source.volume(), c.out) << c.in;
    }
    // NaN compares false with every number, so it needs a check of its own besides the clamp.
    // Refusing it keeps the old volume and logs one error.
    source.SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(source.volume(), 0.5f) << "a NaN volume is refused";
    EXPECT_EQ(m_Errors.size(), 1u);

    AudioListener::SetVolume(0.2f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.2f);
    source.Play();  // no clip: logged, nothing plays
    EXPECT_FALSE(source.IsPlaying());
    // One error from the NaN and one from playing without a clip.
    EXPECT_EQ(m_Errors.size(), 2u);
}

TEST_F(AudioTest, OneShotsOverlapAndNeverCutTheMusic) {
    ASSERT_TRUE(audio::Open());
    AudioSource music, effects;
    music.SetClip(Clip("menu_music"));
    music.SetLoop(true);
    music.Play();
    auto hit = Clip("ball_hit");
    effects.SetVolume(0.5f);
    effects.PlayOneShot(hit);
    effects.PlayOneShot(hit, 0.5f);
    EXPECT_EQ(SoundingVolumes().size(), 3u) << "two overlapping one-shots over the music";

    // A burst far larger than the effect channels: the oldest effects give way, never the music.
    for (int i = 0; i < 60; ++i) effects.PlayOneShot(hit);
    EXPECT_TRUE(music.IsPlaying());
    // Muting reaches one-shots that are already playing. They stay in the list at 0, which leaves
    // the music as the only voice at full volume.
    effects.SetMute(true);
    const auto volumes = SoundingVolumes();
    EXPECT_EQ(std::count(volumes.begin(), volumes.end(), kFull), 1) << "only the music is heard";

    // Ends every one-shot this source started; the music belongs to another source and goes on.
    effects.Stop();
    EXPECT_EQ(SoundingVolumes().size(), 1u);
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(AudioTest, WithoutADeviceEverythingWorksSilentlyAndMusicStartsWhenOneOpens) {
    UseDriver("no_such_audio_driver");
    EXPECT_FALSE(audio::Open());
    EXPECT_FALSE(audio::IsOpen());
    EXPECT_EQ(m_Errors.size(), 1u) << "one line about the missing device";

    AudioSource music, effects;
    music.SetClip(Clip("menu_music"));
    music.SetLoop(true);
    music.Play();
    effects.PlayOneShot(Clip("ball_hit"));
    effects.SetMute(true);
    EXPECT_TRUE(music.IsPlaying());
    // A one-shot asked for with no device is dropped, while a loop is remembered as playing.
    EXPECT_FALSE(effects.IsPlaying());

    // The menu music started before the device was there is heard once it opens.
    UseDriver("dummy");
    ASSERT_TRUE(audio::Open());
    EXPECT_TRUE(music.IsPlaying());
    // Exactly one voice: the loop starts once the device opens, and the one-shot from before is
    // not made up for.
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{kFull});
    audio::Close();
    EXPECT_TRUE(music.IsPlaying()) << "closing the device leaves the loop logically playing";
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

// The music either way it can be held: decoded on an effect-proof channel, or streamed.
class MusicModeTest : public AudioTest, public ::testing::WithParamInterface<AudioClip::Mode> {};

TEST_P(MusicModeTest, VolumeMuteAndTheListenerReachTheMusicAndStopEndsIt) {
    ASSERT_TRUE(audio::Open());
    EXPECT_TRUE(audio::IsOpen());
    AudioSource music;
    music.SetClip(Clip("menu_music", GetParam()));
    music.SetLoop(true);
    music.SetVolume(0.5f);
    music.Play();
    ASSERT_TRUE(music.IsPlaying());
    // Half of 128.
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{64});

    music.SetMute(true);
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{0});
    EXPECT_TRUE(music.IsPlaying()) << "muted music keeps playing";
    music.SetMute(false);
    music.SetVolume(1.0f);
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{kFull});

    // The listener volume scales the music alike whichever way the mixer holds it.
    music.SetVolume(0.8f);
    AudioListener::SetVolume(0.3f);
    // 0.8 of 128 comes to 102 and 0.3 to 38; 102 * 38 / 128 in whole numbers is 30. Source and
    // listener volumes are each turned into whole steps before they are multiplied.
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{102 * 38 / kFull});  // 0.8 and 0.3 of 128
    AudioListener::SetVolume(1.0f);

    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(SoundingVolumes().empty());
    EXPECT_TRUE(m_Errors.empty());
}

TEST_P(MusicModeTest, ALoopPlaysOnPastItsEndAndASinglePassEnds) {
    ASSERT_TRUE(audio::Open());
    AudioSource source;
    source.SetClip(Clip("ui_tick", GetParam()));  // a few hundredths of a second
    source.Play();
    // The limit is far longer than the clip so that a slow machine does not fail the test; the
    // wait ends as soon as the pass does.
    ASSERT_TRUE(WaitFor([&] { return !source.IsPlaying(); }, 5.0)) << "a single pass ends";

    source.SetLoop(true);
    source.Play();
    // The mixer counts each pass played to its end: two of them, still sounding, is a loop that
    // went round (however slowly the device thread runs).
    const auto rounds = [] {
        // Any count of voices but one reads as 0 rounds, so the first element is never read from
        // an empty list and a stray extra voice ends in a timeout.
        const auto voices = detail::AudioBackend::Get().Sounding();
        return voices.size() == 1 ? voices[0].rounds : 0u;
    };
    ASSERT_TRUE(WaitFor([&] { return rounds() >= 2; }, 10.0)) << "the loop went round";
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(SoundingVolumes().size(), 1u);
    source.Stop();
    EXPECT_TRUE(SoundingVolumes().empty());
}

TEST_P(MusicModeTest, MusicStartedWithoutADeviceIsHeardOnceOneOpensAndSurvivesAReopen) {
    UseDriver("no_such_audio_driver");
    EXPECT_FALSE(audio::Open());
    AudioSource music;
    music.SetClip(Clip("menu_music", GetParam()));
    music.SetLoop(true);
    music.SetVolume(0.5f);
    music.Play();
    EXPECT_TRUE(music.IsPlaying());

    UseDriver("dummy");
    // The second round opens the device again after a Close, and the loop has to come back with
    // its volume of 0.5, heard as 64, without another Play.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(audio::Open());
        EXPECT_EQ(SoundingVolumes(), std::vector<int>{64});
        audio::Close();
        EXPECT_TRUE(music.IsPlaying()) << "closing the device leaves the loop logically playing";
    }
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

// The last argument names each variant; gtest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Modes, MusicModeTest,
                         ::testing::Values(AudioClip::Mode::Decoded, AudioClip::Mode::Streamed),
                         [](const auto& info) { return info.param == AudioClip::Mode::Streamed ? "Streamed" : "Decoded"; });

TEST_F(AudioTest, StreamedMusicLeavesEveryChannelToTheEffects) {
    ASSERT_TRUE(audio::Open());
    AudioSource music, effects;
    music.SetClip(Clip("menu_music", AudioClip::Mode::Streamed));
    music.SetLoop(true);
    music.Play();
    for (int i = 0; i < 60; ++i) effects.PlayOneShot(Clip("ball_hit"));
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(StreamSounding());
    effects.SetMute(true);
    // Relies on the stream being listed after the mixer's voices; the muted effects before it read
    // 0.
    EXPECT_EQ(SoundingVolumes().back(), kFull) << "the stream stays heard";
    effects.Stop();
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{kFull});
}

TEST_F(AudioTest, ASecondStreamTakesOverAndTheFirstSourceCannotStopIt) {
    ASSERT_TRUE(audio::Open());
    // Held by pointer so that it can be destroyed while the second source is still playing.
    auto a = std::make_unique<AudioSource>();
    AudioSource b;
    a->SetClip(Clip("menu_music", AudioClip::Mode::Streamed));
    a->SetLoop(true);
    a->Play();
    b.SetClip(Clip("level_start", AudioClip::Mode::Streamed));
    // Looped so that the short clip cannot run out before the checks below.
    b.SetLoop(true);
    b.SetVolume(0.5f);
    b.Play();
    EXPECT_FALSE(a->IsPlaying()) << "the stream went to the second source";
    EXPECT_TRUE(b.IsPlaying());

    // Neither stopping nor destroying the first source touches what the second plays.
    a->Stop();
    a->SetVolume(0.1f);
    a.reset();
    EXPECT_TRUE(b.IsPlaying());
    // 64 is the second source's 0.5. Had the first source's 0.1 reached the stream, this would be
    // about 12.
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{64});
}

TEST_F(AudioTest, AStreamedFileGoneBeforeItsFirstPlayIsLoggedOnceAndSilent) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::path(testing::TempDir()) / ("lumen-audio-stream-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    fs::copy_file(fs::path(AudioClip::AssetsDir()) / "sounds" / "menu_music.wav", dir / "sounds" / "menu_music.wav",
                  fs::copy_options::overwrite_existing);
    const std::string shipped = AudioClip::AssetsDir();
    AudioClip::SetAssetsDir(dir.string());
    auto clip = Clip("menu_music", AudioClip::Mode::Streamed);
    // Put back right after the load, so the decoded clip below and later tests read the shipped
    // folder again.
    AudioClip::SetAssetsDir(shipped);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->streamed());
    EXPECT_EQ(Clip("menu_music", AudioClip::Mode::Decoded)->streamed(), false) << "cached apart by mode";
    // Removed after the load but before any Play, so the failure can only show when the stream is
    // first started.
    fs::remove_all(dir);

    ASSERT_TRUE(audio::Open());
    AudioSource music;
    music.SetClip(clip);
    music.SetLoop(true);
    for (int i = 0; i < 3; ++i) music.Play();
    EXPECT_TRUE(SoundingVolumes().empty());
    EXPECT_EQ(m_Errors.size(), 1u) << "one line for the clip, not one per play";
    EXPECT_TRUE(music.IsPlaying()) << "a silent loop still counts as playing, so it is not asked again";
}

TEST_F(AudioTest, SilencedForTheEndOfTheRunNothingSoundsAndTheDeviceStaysShut) {
    // In a child process: the device is left open there until that process ends.
    const auto run = [] {
        // Each check has its own exit code, so the code the parent reports tells which step
        // failed. The checks exit because gtest failures recorded in the child would not reach the
        // parent.
        if (!audio::Open()) std::exit(10);
        AudioSource music, effects;
        music.SetClip(Clip("menu_music", AudioClip::Mode::Streamed));
        music.SetLoop(true);
        music.Play();
        effects.PlayOneShot(Clip("ball_hit"));
        if (SoundingVolumes().size() != 2) std::exit(11);
        audio::SilenceForExit();
        // The device's own view: it is still there, only silent.
        const auto deviceSilent = [] {
            auto& b = detail::AudioBackend::Get();
            // The device plays on its own thread, so its lock is held while the mixer is read.
            detail::DeviceLock lock(b.device);
            return b.device != 0 && b.mixer.Sounding().empty();
        };
        // IsOpen already says no although the device handle is still there: being silenced counts
        // as closed to callers.
        if (audio::IsOpen() || !deviceSilent()) std::exit(12);
        music.SetVolume(0.3f);  // a silent source, as after Close
        effects.PlayOneShot(Clip("ball_hit"));
        if (!deviceSilent()) std::exit(13);
        // Opening is refused from here on, and OpenFailed reports it like a device that could not
        // be opened.
        if (audio::Open()) std::exit(14);
        if (!audio::OpenFailed()) std::exit(15);
        std::exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lumen
