// Feedback: the shared sound rate limit, settings that survive a restart, haptics behind their
// switch, and a camera shake that comes back exactly to rest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/feedback/CameraManager.h"
#include "CoreGameplay/feedback/HapticManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "platform/audio.h"
#include "platform/camera_shake.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render2d.h"
#include "platform/sdl/audio_device.h"
#include "platform/time.h"
#include "tests/support/log_capture.h"

namespace lumen {
namespace {

namespace fs = std::filesystem;
using HT = HapticManager::HapticsType;

// Checks sound, haptics and camera shake through the real managers, driven frame by frame at 60
// frames a second. A test starts an engine, creates the managers as scene objects, steps frames
// and reads the outcome back from the managers, the stored preferences, the audio backend or the
// captured log. Engines started by the same test share one data folder, so a second engine finds
// what the first one saved. The engine is a local of the test body, so it is gone before the
// fixture deletes that folder.
class FeedbackTest : public testing::Test {
protected:
    FeedbackTest() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Test name plus process id keeps tests apart even when several test processes run side by
        // side.
        dir = fs::path(testing::TempDir()) /
              ("lumen-feedback-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        // A process id can come round again, so a folder left by a run that was cut short is
        // emptied first; old preferences would otherwise pass for saved ones.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~FeedbackTest() override {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The caller owns the engine. Resetting it and calling this again acts as a restart of the app
    // on the same saved data.
    std::unique_ptr<Engine> StartEngine() {
        EngineOptions o;
        o.dataDir = dir;
        return std::make_unique<Engine>(o);
    }
    // The managers as the main scene carries them: the save store first, so that the others
    // find it when they are enabled (and it is the first to be torn down).
    static void AddManagers() {
        CreateObject("SaveManager").AddComponent<SaveManager>();
        CreateObject("AudioManager").AddComponent<AudioManager>();
        CreateObject("HapticManager").AddComponent<HapticManager>();
    }

    // Asks for the effect now: whether it played (the rate limit may drop it).
    static bool PlaysNow(SoundID id) {
        // Detects playing by the change of the last play time, so an AudioManager must exist.
        // Asking is not free of effect: when the answer is true, a new rate-limit interval has
        // begun.
        AudioManager& audio = *AudioManager::Instance();
        const float before = audio.LastSoundPlayTime();
        audio.PlayEffect(id);
        return audio.LastSoundPlayTime() != before;
    }

    fs::path dir;
    // Must stay above errors, which is a reference into it: members are initialised in the order
    // they are declared.
    support::LogCapture captured;
    std::vector<std::string>& errors = captured.errors;
};

TEST_F(FeedbackTest, EffectsShareOneRateLimitInGameTime) {
    auto engine = StartEngine();
    AddManagers();
    for (int i = 0; i < 30; ++i) engine->Frame();  // 0.5 s: past the first interval
    EXPECT_TRUE(PlaysNow(SoundID::BallHit));
    EXPECT_FALSE(PlaysNow(SoundID::BallHit)) << "two contacts in one frame: one sound";
    for (int i = 0; i < 3; ++i) engine->Frame();  // 0.05 s
    EXPECT_FALSE(PlaysNow(SoundID::BallInPocket)) << "a different sound 0.05 s later is dropped too";
    // Three frames plus these four make seven since the sound that played. The refused request in
    // between must not restart the interval: counted from there only 4/60 = 0.067 s would have
    // passed and this effect would be dropped as well.
    for (int i = 0; i < 4; ++i) engine->Frame();  // 0.117 s after the first
    EXPECT_TRUE(PlaysNow(SoundID::BallInPocket));

    // Frozen game time: real frames pass, the limit does not.
    Time::SetTimeScale(0);
    // One second of real frames at time scale 0. A limit measured on the real clock would let the
    // next effect through.
    for (int i = 0; i < 60; ++i) engine->Frame();
    EXPECT_FALSE(PlaysNow(SoundID::BallHit));
    Time::SetTimeScale(1);
    for (int i = 0; i < 7; ++i) engine->Frame();
    EXPECT_TRUE(PlaysNow(SoundID::BallHit));
    // The message is built only when the check fails, so front() is not reached while the list is
    // empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// 0.1 s is six frames: an effect exactly that long after the last plays wherever on the clock
// the pair falls (float rounding once dropped about half of them); five frames is too soon.
TEST_F(FeedbackTest, AnEffectExactlyTheIntervalAfterTheLastPlays) {
    auto engine = StartEngine();
    AddManagers();
    for (int i = 0; i < 30; ++i) engine->Frame();
    // A pair takes 13 to 17 frames, so 120 pairs spread over 1800 frames, or 30 s of game time,
    // and the interval is tested from many different float values.
    for (int pair = 0; pair < 120; ++pair) {
        SCOPED_TRACE(testing::Message() << "at game time " << Time::GameTime());
        ASSERT_TRUE(PlaysNow(SoundID::BallHit));
        // Five frames are 0.083 s. The refused request here also leaves the interval alone, so the
        // sixth frame is measured from the first effect.
        for (int i = 0; i < 5; ++i) engine->Frame();
        EXPECT_FALSE(PlaysNow(SoundID::BallHitWall));
        engine->Frame();
        EXPECT_TRUE(PlaysNow(SoundID::BallHitWall));
        // At least seven frames, one more than the limit, so that the next pair's first effect is
        // allowed. The extra 0 to 4 frames shift where the next pair starts.
        for (int i = 0; i < 7 + pair % 5; ++i) engine->Frame();
    }
}

TEST_F(FeedbackTest, EverySoundTheGamePlaysHasAShippedClip) {
    auto engine = StartEngine();
    std::vector<SoundID> mapped;
    for (const auto& pair : AudioManager::ShippedSounds()) {
        // Stops the test on an empty clip, because the next check dereferences it.
        ASSERT_TRUE(pair.m_AudioClip) << int(pair.m_SoundID);
        EXPECT_GT(pair.m_AudioClip->lengthSeconds(), 0.0) << int(pair.m_SoundID);
        mapped.push_back(pair.m_SoundID);
    }
    // Walks the identifiers by number, so one without a pair in the shipped list is named in the
    // failure. An identifier added above 16 is checked only once this bound is raised.
    for (int id = 1; id <= 16; ++id)
        EXPECT_NE(std::find(mapped.begin(), mapped.end(), SoundID(id)), mapped.end()) << "SoundID " << id;
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FeedbackTest, AnUnmappedSoundIsLoggedAndPlayGoesOn) {
    auto engine = StartEngine();
    SceneObject& o = CreateObject("AudioManager");
    // While the object is inactive the new component is not enabled yet, which leaves time to fill
    // m_Sounds. Activating it afterwards makes the manager take in this list, with its duplicate.
    o.SetActive(false);
    AudioManager& audio = o.AddComponent<AudioManager>();
    audio.m_Sounds = {{SoundID::BallHit, AudioClip::Load("sounds/ball_hit.wav")},
                      {SoundID::BallHit, AudioClip::Load("sounds/woosh.wav")}};
    o.SetActive(true);
    engine->Frame();
    EXPECT_EQ(errors.size(), 1u) << "the duplicate pair";
    audio.PlayEffect(SoundID::Woosh);
    audio.PlayMusic(SoundID::MenuMusic, true);
    // One error for the duplicate, one for the unmapped effect and one for the unmapped music make
    // three.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_FALSE(audio.MusicSource().IsPlaying());
    audio.PlayEffect(SoundID::None);
    EXPECT_EQ(errors.size(), 3u) << "None is silence, not an error";
}

TEST_F(FeedbackTest, MusicKeepsPlayingWhenAskedAgain) {
    auto engine = StartEngine();
    AddManagers();
    AudioManager& audio = *AudioManager::Instance();
    audio.PlayMusic(SoundID::MenuMusic, true);
    ASSERT_TRUE(audio.MusicSource().IsPlaying());
    const auto clip = audio.MusicSource().clip();
    // Differs from the running music in both clip and loop flag, so a request that replaced either
    // of them would show in the next two checks.
    audio.PlayMusic(SoundID::Woosh, false);
    EXPECT_EQ(audio.MusicSource().clip(), clip);
    EXPECT_TRUE(audio.MusicSource().loop());
    audio.StopMusic();
    EXPECT_FALSE(audio.MusicSource().IsPlaying());
}

TEST_F(FeedbackTest, VolumesSwitchTheirChannelButStoredSwitchesWin) {
    auto engine = StartEngine();
    AddManagers();
    AudioManager& audio = *AudioManager::Instance();
    // A volume this low counts as off and flips the switch itself; 0.5 flips it back without a
    // call to SetEnableMusic.
    audio.SetMusicVolume(0.05f);
    EXPECT_FALSE(audio.EnableMusic());
    EXPECT_TRUE(audio.MusicSource().mute());
    audio.SetMusicVolume(0.5f);
    EXPECT_TRUE(audio.EnableMusic());
    EXPECT_FALSE(audio.MusicSource().mute());

    // Stored: music off at an audible volume. Loading applies volumes, then the switches.
    AudioSettings stored;
    stored.EnableMusic = false;
    stored.MusicVolume = 0.9f;
    Destroy(AudioManager::Instance()->gameObject());  // saves its own settings on the way out
    // Lets the destruction finish. The old manager writes its settings as it goes, so storing the
    // prepared ones any earlier would have them overwritten.
    engine->Frame();
    SaveManager::SaveAudioSettings(stored);
    AudioManager& again = CreateObject("AudioManager 2").AddComponent<AudioManager>();
    // The old manager must have given up its place as the instance, or the checks below would look
    // at a manager that is not in charge.
    ASSERT_EQ(AudioManager::Instance(), &again);
    EXPECT_FALSE(again.EnableMusic());
    EXPECT_TRUE(again.MusicSource().mute());
    EXPECT_FLOAT_EQ(again.MusicVolume(), 0.9f);
    // The master volume was not set above, so this is the default carried by AudioSettings.
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.8f);
}

// In a window the haptic device is looked for when a pulse is first played, not when the stored
// switch is read at start-up: the menus never start SDL's haptic layer (and its device scan).
TEST_F(FeedbackTest, TheHapticDeviceIsLookedForAtTheFirstPulseNotAtStartUp) {
    EngineOptions o;
    o.dataDir = dir;
    o.headless = false;
    auto engine = std::make_unique<Engine>(o);
    AddManagers();
    for (int i = 0; i < 3; ++i) engine->Frame();
    Haptics::SetEnabled(true);
    EXPECT_TRUE(Haptics::IsEnabled());
    // SDL_WasInit returns the subsystems among those asked for that are running, so 0 means the
    // haptic layer is not up.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_HAPTIC), 0u) << "the device layer was started for the switch alone";
    Haptics::Play(Haptics::Preset::Selection);
    // On a machine where SDL cannot start its haptic layer, the logged refusal is the proof that
    // the pulse did look.
    const bool lookedWithoutLayer = std::any_of(captured.lines.begin(), captured.lines.end(), [](const std::string& l) {
        return l.find("no haptic subsystem") != std::string::npos;
    });
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_HAPTIC) != 0 || lookedWithoutLayer) << "the first pulse looked for no device";
    engine.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_HAPTIC), 0u) << "left running after the engine";
}

TEST_F(FeedbackTest, WithoutASaveStoreBuiltInSettingsApply) {
    auto engine = StartEngine();
    AudioManager& audio = CreateObject("AudioManager").AddComponent<AudioManager>();
    // These differ from a first run with a save store, where music starts on and the master volume
    // is 0.8.
    EXPECT_FALSE(audio.EnableMusic());
    EXPECT_TRUE(audio.EnableSfx());
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.2f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.2f);
    HapticManager& haptics = CreateObject("HapticManager").AddComponent<HapticManager>();
    EXPECT_TRUE(haptics.HapticsEnabled());
    // Ending the engine takes both managers down, which is when they would save. The second engine
    // then reads the same folder and must find no entries.
    engine.reset();
    auto second = StartEngine();
    EXPECT_TRUE(Prefs().Entries().empty()) << "nothing is saved without a save store";
}

TEST_F(FeedbackTest, PausingTheAppSavesTheSoundSettings) {
    // A paused app may be ended by the system without being disabled first.
    auto engine = StartEngine();
    AddManagers();
    AudioManager::Instance()->SetEnableMusic(false);
    engine->RunFor(0.2);
    EXPECT_EQ(Prefs().GetString("AudioSettings", "none"), "none") << "saved on the way out, not on every change";
    engine->SendPause(true);
    // Compared as text, so key order and number format count too: a float 0.8 simply widened to
    // double would print as 0.800000011920929 and fail.
    EXPECT_EQ(Prefs().GetString("AudioSettings"),
              R"({"EnableMusic":false,"EnableSfx":true,"MasterVolume":0.8,"SfxVolume":0.8,"MusicVolume":0.8})");
}

TEST_F(FeedbackTest, SettingsSurviveARestart) {
    {
        // The inner block ends this engine, and with it the managers, before the second one
        // starts. Nothing else in the block triggers the save.
        auto engine = StartEngine();
        AddManagers();
        EXPECT_TRUE(HapticManager::Instance()->HapticsEnabled()) << "first run: haptics on";
        EXPECT_TRUE(AudioManager::Instance()->EnableMusic());
        AudioManager::Instance()->SetEnableMusic(false);
        AudioManager::Instance()->SetSfxVolume(0.3f);
        HapticManager::Instance()->SetHapticsEnabled(false);
        engine->RunFor(0.5);
    }
    auto engine = StartEngine();
    // Read before the new managers exist, so the values can only come from the first run.
    EXPECT_EQ(Prefs().GetString("AudioSettings"),
              R"({"EnableMusic":false,"EnableSfx":true,"MasterVolume":0.8,"SfxVolume":0.3,"MusicVolume":0.8})");
    // The default of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(Prefs().GetInt("HapticsEnabled", -1), 0);
    AddManagers();
    EXPECT_FALSE(AudioManager::Instance()->EnableMusic());
    EXPECT_TRUE(AudioManager::Instance()->MusicSource().mute());
    EXPECT_FLOAT_EQ(AudioManager::Instance()->SfxVolume(), 0.3f);
    EXPECT_FALSE(HapticManager::Instance()->HapticsEnabled());
}

// How loud the music stream is heard (0..128), or -1 when it plays nothing.
int MusicVolumeHeard() {
    // A negative voice number marks the music stream. A muted stream is still listed and is heard
    // at 0, which is how the tests tell muted from stopped (-1).
    for (const detail::VoiceState& v : detail::AudioBackend::Get().Sounding())
        if (v.voice < 0) return v.heard;
    return -1;
}
// How loud a voice at `volume` sounds under the master volume `master`, as the mixer sums it.
int ChannelHeard(float volume, float master) {
    // Each volume is rounded to a whole step first, then the product is divided, dropping the
    // fraction. With a full volume of 128, 0.8 becomes 102, and 102 * 102 / 128 gives 81. Dividing
    // before multiplying would turn any volume below full into 0.
    constexpr int kFull = detail::kFullVolume;
    return static_cast<int>(std::lround(volume * kFull)) * static_cast<int>(std::lround(master * kFull)) / kFull;
}

TEST_F(FeedbackTest, TheStreamedMenuMusicFollowsTheSwitchesAndVolumes) {
    ASSERT_TRUE(audio::Open());  // the dummy driver of the test run
    auto engine = StartEngine();
    AddManagers();
    AudioManager& audio = *AudioManager::Instance();
    audio.PlayMusic(SoundID::MenuMusic, true);
    // If the clip were not streamed it would play on an ordinary voice and MusicVolumeHeard would
    // have nothing to find.
    ASSERT_TRUE(audio.MusicSource().clip()->streamed());
    const int full = ChannelHeard(0.8f, 0.8f);  // as loud as the music was on a channel
    EXPECT_EQ(MusicVolumeHeard(), full);

    struct Step {
        const char* what;
        std::function<void()> act;
        int heard;
    };
    // The steps run in order on one manager, each starting from the state the last one left. The
    // heard volume goes 0, 81, 0, then 64 * 102 / 128 = 51, then 64 * 32 / 128 = 16. Stopping
    // gives -1, and starting again returns to 16 because the volumes outlast the stop.
    const Step steps[] = {
        {"music off", [&] { audio.SetEnableMusic(false); }, 0},
        {"music on again", [&] { audio.SetEnableMusic(true); }, full},
        {"a volume too low mutes", [&] { audio.SetMusicVolume(0.05f); }, 0},
        {"an audible one unmutes", [&] { audio.SetMusicVolume(0.5f); }, ChannelHeard(0.5f, 0.8f)},
        {"the master volume scales it", [&] { audio.SetMasterVolume(0.25f); }, ChannelHeard(0.5f, 0.25f)},
        {"asking again changes nothing", [&] { audio.PlayMusic(SoundID::MenuMusic, true); }, ChannelHeard(0.5f, 0.25f)},
        {"stopped", [&] { audio.StopMusic(); }, -1},
        {"started again", [&] { audio.PlayMusic(SoundID::MenuMusic, true); }, ChannelHeard(0.5f, 0.25f)},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(MusicVolumeHeard(), step.heard) << step.what;
    }
    EXPECT_TRUE(errors.empty());
    audio::Close();
}

TEST_F(FeedbackTest, AMissingMusicFileIsLoggedAndTheGamePlaysOnSilently) {
    // A copy of the shipped sounds without the music.
    const fs::path sounds = dir / "assets" / "sounds";
    fs::create_directories(sounds);
    // Must run while AssetsDir() still names the shipped folder, since that is the source of the
    // copy.
    for (const auto& entry : fs::directory_iterator(fs::path(AudioClip::AssetsDir()) / "sounds"))
        if (entry.path().filename() != "menu_music.wav") fs::copy_file(entry.path(), sounds / entry.path().filename());
    // The shipped folder comes back however the test ends: every later test loads from it.
    struct ShippedAssetsBack {
        // Remembers the folder at construction, so this object has to be declared before
        // SetAssetsDir changes it. Its destructor also runs when an ASSERT leaves the test early.
        std::string shipped = AudioClip::AssetsDir();
        ~ShippedAssetsBack() { AudioClip::SetAssetsDir(shipped); }
    } shippedBack;
    AudioClip::SetAssetsDir((dir / "assets").string());
    ASSERT_TRUE(audio::Open());
    auto engine = StartEngine();
    AddManagers();
    AudioClip::SetAssetsDir(shippedBack.shipped);
    AudioManager& audio = *AudioManager::Instance();
    // The missing clip is reported once while the managers start; stopping here on any other count
    // protects the errors[0] below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("menu_music"), std::string::npos) << errors[0];

    audio.PlayMusic(SoundID::MenuMusic, true);
    EXPECT_EQ(errors.size(), 2u) << "asking for it names the missing sound";
    EXPECT_FALSE(audio.MusicSource().IsPlaying());
    EXPECT_EQ(MusicVolumeHeard(), -1);
    engine->RunFor(0.2);  // past the effects' rate limit
    audio.PlayEffect(SoundID::BallHit);
    EXPECT_FALSE(detail::AudioBackend::Get().Sounding().empty()) << "the effects still play";
    EXPECT_EQ(errors.size(), 2u);
    audio::Close();
}

TEST_F(FeedbackTest, HapticsPlayOnlyWhileSwitchedOnAndOnlyKnownKinds) {
    auto engine = StartEngine();
    // Stored before the managers are added, because the switch is read as the haptic manager
    // starts.
    Prefs().SetInt("HapticsEnabled", 2);
    AddManagers();
    HapticManager& h = *HapticManager::Instance();
    EXPECT_FALSE(h.HapticsEnabled()) << "only exactly 1 is on";
    EXPECT_FALSE(Haptics::IsEnabled());
    h.Haptics(HT::SUCCESS);
    h.Haptics(HT::LIGHT);
    EXPECT_TRUE(Haptics::Recorded().empty()) << "off plays nothing";

    h.SetHapticsEnabled(true);
    // Values outside the known kinds, tried with haptics on, so that the switch cannot be what
    // keeps the record empty.
    for (int v : {9, -1, 1000}) h.Haptics(HT(v));
    EXPECT_TRUE(Haptics::Recorded().empty()) << "unknown kinds play the empty preset";
    h.Haptics(HT::FAILURE);
    h.Haptics(HT::SOFT);
    EXPECT_EQ(Haptics::Recorded(),
              (std::vector<Haptics::Preset>{Haptics::Preset::Failure, Haptics::Preset::SoftImpact}));
}

// A shake moves the camera smoothly within its magnitude and leaves it exactly at rest.
TEST_F(FeedbackTest, CameraShakeReturnsExactlyToRest) {
    auto engine = StartEngine();
    Camera& camera = CreateObject("Main Camera").AddComponent<Camera>();
    ASSERT_EQ(Camera::Main(), &camera);
    CameraManager& shaker = CreateObject("CameraManager").AddComponent<CameraManager>();
    // Fading in and out takes 0.1 + 0.3 = 0.4 s, or 24 frames, so the 60 frames watched below
    // cover the fade and a stretch of rest.
    shaker.m_ShakeMagnitude = 0.5f;
    shaker.m_Roughness = 10;
    shaker.m_FadeInDuration = 0.1f;
    shaker.m_FadeOutDuration = 0.3f;
    engine->Frame();
    EXPECT_EQ(camera.shakeOffset(), Vec3{});

    struct Case {
        int shakes;
        float gapSeconds;  // between the shakes
    } cases[] = {{1, 0}, {3, 0.05f}};
    // In the second case a shake starts every 0.05 * 60 = 3 frames, well inside the 24 frames of
    // the one before, so three shakes overlap.
    for (const Case& c : cases) {
        float maxOffset = 0, maxStep = 0;
        Vec3 last{};
        for (int i = 0; i < c.shakes; ++i) {
            shaker.Shake();
            for (int f = 0; f < int(c.gapSeconds * 60); ++f) engine->Frame();
        }
        for (int f = 0; f < 60; ++f) {
            engine->Frame();
            const Vec3 o = camera.shakeOffset();
            maxOffset = std::max(maxOffset, std::hypot(o.x, o.y));
            maxStep = std::max(maxStep, std::hypot(o.x - last.x, o.y - last.y));
            EXPECT_EQ(o.z, 0.0f);
            last = o;
        }
        EXPECT_GT(maxOffset, 0.02f) << c.shakes << " shake(s) must move the camera";
        // The bound grows with the number of shakes, leaving room for overlapping offsets to add
        // up: 0.75 for one, 2.25 for three.
        EXPECT_LT(maxOffset, 0.5f * 1.5f * c.shakes);
        EXPECT_LT(maxStep, 0.5f) << "noise, not jumps";
        // Compared exactly, not nearly: a small remainder would leave the camera displaced after
        // every shake.
        EXPECT_EQ(camera.shakeOffset(), Vec3{}) << "exactly at rest afterwards";
        EXPECT_FALSE(CameraShaker::Shared().IsShaking());
    }
}

}  // namespace
}  // namespace lumen
