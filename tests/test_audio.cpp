/*
 * Loads the shipped clips and plays them through SDL_mixer on its dummy driver, so what is heard
 * can be checked without a sound card. The fixture picks the driver through the environment and
 * gathers error lines, and each test opens the device itself when it needs one. Checks compare two
 * views of the same playback: what an AudioSource says about itself, and the volumes of the mixer
 * channels that are actually running. The two differ on purpose when no device is open, since a
 * looping source still counts as playing then.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"

namespace lumen {
namespace {

namespace fs = std::filesystem;

// Volumes of every mixer channel sounding right now: what the listener would hear.
std::vector<int> SoundingVolumes() {
    // Passing -1 to Mix_AllocateChannels and Mix_Volume only asks for the current value and
    // changes nothing. A muted channel that still runs is listed as 0, so an empty list means that
    // no channel runs or that the device is closed.
    std::vector<int> volumes;
    if (!audio::IsOpen()) return volumes;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) volumes.push_back(Mix_Volume(ch, -1));
    return volumes;
}

// Gives each test the dummy driver and a count of logged errors, then puts back the process-wide
// state it touched: environment, log sink, quiet flag and listener volume.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) m_OldDriver = d;
        UseDriver("dummy");
        log::SetSink([this](log::Level level, std::string_view line) {
            if (level == log::Level::Error) m_Errors.emplace_back(line);
        });
        log::SetQuiet(true);
    }
    // The sink captures this fixture, so it has to be removed before the fixture is destroyed. The
    // device is closed first, while errors can still be collected.
    void TearDown() override {
        audio::Close();
        AudioListener::SetVolume(1.0f);
        log::SetSink({});
        log::SetQuiet(false);
        if (m_OldDriver) setenv("SDL_AUDIODRIVER", m_OldDriver->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }
    // Changes the environment only; the name matters to the next audio::Open, so a test calls this
    // before opening.
    static void UseDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    static std::shared_ptr<AudioClip> Clip(const char* name) {
        return AudioClip::Load(std::string("sounds/") + name + ".wav");
    }

    std::vector<std::string> m_Errors;
    // Empty when the variable was not set at all, in which case TearDown unsets it again instead
    // of writing a value.
    std::optional<std::string> m_OldDriver;
};

TEST_F(AudioTest, EveryShippedClipLoadsWithASaneLength) {
    // One file per sound the game asks for, plus whatever else ships in the folder.
    const std::vector<std::string> required = {
        "ui_click", "ui_tick", "coin", "key", "screw_rotation", "menu_music", "level_complete",
        "level_failed", "level_start", "cue_shoot", "ball_hit", "ball_hit_wall", "ball_hit_spring",
        "ball_in_pocket", "ball_slide", "woosh"};
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(fs::path(AudioClip::AssetsDir()) / "sounds"))
        if (entry.path().extension() == ".wav") found.push_back(entry.path().stem().string());
    for (const auto& name : required)
        EXPECT_NE(std::find(found.begin(), found.end(), name), found.end()) << name << ".wav missing";

    // Goes over the files found, not the required names, so an extra sound dropped into the folder
    // is checked too.
    for (const auto& name : found) {
        SCOPED_TRACE(name);
        auto clip = Clip(name.c_str());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        const double maxLength = name == "menu_music" ? 30.0 : 6.0;
        const double minLength = name == "menu_music" ? 15.0 : 0.02;
        EXPECT_GT(clip->lengthSeconds(), minLength);
        EXPECT_LT(clip->lengthSeconds(), maxLength);
        // Compares the shared pointers, so an equal copy loaded afresh would fail.
        EXPECT_EQ(Clip(name.c_str()), clip) << "a second load comes from the cache";
    }
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(AudioTest, BadClipPathsGiveNullAndOneError) {
    const char* bad[] = {"sounds/no_such_sound.wav", "sounds/README.md", "../CMakeLists.txt",
                         "sounds/../../CMakeLists.txt", "/etc/hostname", ""};
    for (const char* path : bad) {
        SCOPED_TRACE(path);
        // Cleared for each path, so the count below proves one error per bad path and not a total.
        // After the loop only the last path's message is left to inspect.
        m_Errors.clear();
        EXPECT_EQ(AudioClip::Load(path), nullptr);
        ASSERT_EQ(m_Errors.size(), 1u);
    }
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
    for (Case c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.5f, 0.5f}}) {
        source.SetVolume(c.in);
        EXPECT_FLOAT_EQ(source.volume(), c.out) << c.in;
    }
    // The 0.5 expected next is what the last case above left behind, so reordering the cases
    // changes it. The single error also shows that clamping 1.7 and -0.2 logged nothing.
    source.SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(source.volume(), 0.5f) << "a NaN volume is refused";
    EXPECT_EQ(m_Errors.size(), 1u);

    // Shared by all sources, which is why TearDown sets it back to 1.
    AudioListener::SetVolume(0.2f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.2f);
    source.Play();  // no clip: logged, nothing plays
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(m_Errors.size(), 2u);
}

TEST_F(AudioTest, DummyDeviceOpensAndVolumeAndMuteReachWhatIsPlaying) {
    ASSERT_TRUE(audio::Open());
    EXPECT_TRUE(audio::IsOpen());
    AudioSource music;
    music.SetClip(Clip("menu_music"));
    music.SetLoop(true);
    music.SetVolume(0.5f);
    music.Play();
    ASSERT_TRUE(music.IsPlaying());
    // SDL_mixer volumes run from 0 to MIX_MAX_VOLUME, which is 128, so a source volume of 0.5
    // arrives as 64.
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{64});

    music.SetMute(true);
    // One entry of 0, not an empty list: muting leaves the channel running, so the music goes on
    // from where it is when unmuted.
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{0});
    EXPECT_TRUE(music.IsPlaying()) << "muted music keeps playing";
    music.SetMute(false);
    music.SetVolume(1.0f);
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{MIX_MAX_VOLUME});

    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(SoundingVolumes().empty());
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
    // Muting brings every effect channel to 0, which leaves the music as the only channel that can
    // still be at MIX_MAX_VOLUME.
    effects.SetMute(true);
    const auto volumes = SoundingVolumes();
    EXPECT_EQ(std::count(volumes.begin(), volumes.end(), MIX_MAX_VOLUME), 1) << "only the music is heard";

    effects.Stop();
    // Stopping the effects source ends its one-shots but must leave the channel of the other
    // source alone.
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
    // Without a device a looping clip is remembered as playing, while a one-shot is simply
    // dropped.
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(effects.IsPlaying());

    // The menu music started before the device was there is heard once it opens.
    UseDriver("dummy");
    ASSERT_TRUE(audio::Open());
    EXPECT_TRUE(music.IsPlaying());
    // Exactly one entry: the remembered loop got a channel, and the earlier one-shot did not come
    // back, which would have added a second volume.
    EXPECT_EQ(SoundingVolumes(), std::vector<int>{MIX_MAX_VOLUME});
    audio::Close();
    EXPECT_TRUE(music.IsPlaying()) << "closing the device leaves the loop logically playing";
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

}  // namespace
}  // namespace lumen
