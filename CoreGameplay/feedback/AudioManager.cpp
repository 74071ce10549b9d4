#include "CoreGameplay/feedback/AudioManager.h"

#include <string>
#include <utility>

#include "CoreGameplay/save/SaveManager.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

namespace {

constexpr float k_VolumeOnThreshold = 0.1f;

struct ShippedClip {
    SoundID id;
    const char* path;
    AudioClip::Mode mode = AudioClip::Mode::Decoded;
};

// The music is streamed from its file: decoded whole it would hold half a minute of samples.
const ShippedClip k_ShippedClips[] = {
    {SoundID::CoinSound, "sounds/coin.wav"},
    {SoundID::KeySound, "sounds/key.wav"},
    {SoundID::ButtonSound, "sounds/ui_click.wav"},
    {SoundID::MenuMusic, "sounds/menu_music.wav", AudioClip::Mode::Streamed},
    {SoundID::Tick, "sounds/ui_tick.wav"},
    {SoundID::LevelComplete, "sounds/level_complete.wav"},
    {SoundID::LevelFailed, "sounds/level_failed.wav"},
    {SoundID::LevelStart, "sounds/level_start.wav"},
    {SoundID::CueBallShoot, "sounds/cue_shoot.wav"},
    {SoundID::BallHit, "sounds/ball_hit.wav"},
    {SoundID::BallHitWall, "sounds/ball_hit_wall.wav"},
    {SoundID::BallHitSpringWall, "sounds/ball_hit_spring.wav"},
    {SoundID::BallInPocket, "sounds/ball_in_pocket.wav"},
    {SoundID::ScrewRotation, "sounds/screw_rotation.wav"},
    {SoundID::BallSlide, "sounds/ball_slide.wav"},
    {SoundID::Woosh, "sounds/woosh.wav"},
};

}  // namespace

std::vector<AudioManager::SoundIDClipPair> AudioManager::ShippedSounds() {
    std::vector<SoundIDClipPair> out;
    for (const ShippedClip& c : k_ShippedClips)
        if (auto clip = AudioClip::Load(c.path, c.mode)) out.push_back({c.id, std::move(clip)});
    return out;
}

void AudioManager::Awake() {
    if (!InitSingleton()) return;
    if (m_Sounds.empty()) m_Sounds = ShippedSounds();
    // Headless runs stay silent and repeatable; a windowed run opens the device (a failure is
    // logged by the audio layer and play goes on without sound). When the start-up already found
    // no device, probing again would only delay the first frame.
    if (!Application::IsHeadless() && !audio::OpenFailed()) audio::Open();
}

void AudioManager::OnEnable() {
    if (!SaveManager::Instance()) {
        AudioSettings builtIn;
        builtIn.EnableMusic = false;
        builtIn.EnableSfx = true;
        builtIn.MasterVolume = 0.2f;
        builtIn.SfxVolume = 0.8f;
        builtIn.MusicVolume = 0.8f;
        Apply(builtIn);
        return;
    }
    Apply(SaveManager::LoadAudioSettings());
}

void AudioManager::Apply(const AudioSettings& settings) {
    // Volumes first, then the stored switches: a volume setter switches its channel on when the
    // volume is audible, and the player's explicit off must win over that.
    SetMasterVolume(settings.MasterVolume);
    SetSfxVolume(settings.SfxVolume);
    SetMusicVolume(settings.MusicVolume);
    SetEnableSfx(settings.EnableSfx);
    SetEnableMusic(settings.EnableMusic);
}

void AudioManager::Start() { BuildClips(); }

void AudioManager::OnDisable() {
    if (SaveManager::Instance()) SaveManager::SaveAudioSettings(m_AudioSettings);
}

void AudioManager::OnApplicationPause(bool paused) {
    if (paused && SaveManager::Instance()) SaveManager::SaveAudioSettings(m_AudioSettings);
}

void AudioManager::BuildClips() {
    if (m_ClipsBuilt) return;
    m_ClipsBuilt = true;
    for (const SoundIDClipPair& pair : m_Sounds) {
        if (!m_Clips.emplace(pair.m_SoundID, pair.m_AudioClip).second)
            log::Error("AudioManager: sound ", static_cast<int>(pair.m_SoundID),
                       " is listed twice; the first clip is kept");
    }
}

const std::shared_ptr<AudioClip>* AudioManager::ClipOf(SoundID soundID) {
    // Asked before Start (a state entered in the first frame): build the table now.
    BuildClips();
    auto it = m_Clips.find(soundID);
    if (it == m_Clips.end() || !it->second) {
        log::Error("AudioManager: no clip for sound ", static_cast<int>(soundID));
        return nullptr;
    }
    return &it->second;
}

void AudioManager::SetEnableMusic(bool enable) {
    m_AudioSettings.EnableMusic = enable;
    m_MusicSource.SetMute(!enable);
}

void AudioManager::SetEnableSfx(bool enable) {
    m_AudioSettings.EnableSfx = enable;
    m_EffectSource.SetMute(!enable);
}

void AudioManager::SetMasterVolume(float volume) {
    m_AudioSettings.MasterVolume = volume;
    AudioListener::SetVolume(volume);
}

void AudioManager::SetSfxVolume(float volume) {
    m_AudioSettings.SfxVolume = volume;
    m_EffectSource.SetVolume(volume);
    SetEnableSfx(volume >= k_VolumeOnThreshold);
}

void AudioManager::SetMusicVolume(float volume) {
    m_AudioSettings.MusicVolume = volume;
    m_MusicSource.SetVolume(volume);
    SetEnableMusic(volume >= k_VolumeOnThreshold);
}

void AudioManager::PlayEffect(SoundID soundID) {
    if (soundID == SoundID::None) return;
    if (const auto* clip = ClipOf(soundID)) PlayEffect(*clip);
}

void AudioManager::PlayEffect(const std::shared_ptr<AudioClip>& clip) {
    const float t = Time::GameTime();
    // Both times are floats rounded from the engine's clock: an effect exactly the interval
    // after the last must not be dropped for a rounding shortfall (the splash wait allows the
    // same).
    constexpr float kRounding = 1e-4f;
    if (t - m_LastSoundPlayTime + kRounding < m_MinSoundInterval) return;
    m_LastSoundPlayTime = t;
    m_EffectSource.PlayOneShot(clip);
}

void AudioManager::PlayMusic(SoundID soundID, bool looping) {
    if (const auto* clip = ClipOf(soundID)) PlayMusic(*clip, looping);
}

void AudioManager::PlayMusic(const std::shared_ptr<AudioClip>& clip, bool looping) {
    if (m_MusicSource.IsPlaying()) return;
    m_MusicSource.SetClip(clip);
    m_MusicSource.SetLoop(looping);
    m_MusicSource.Play();
}

void AudioManager::StopMusic() {
    if (m_MusicSource.IsPlaying()) m_MusicSource.Stop();
}

}  // namespace lumen
