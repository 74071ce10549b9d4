#pragma once
// Sound effects and the one music track, and the player's sound settings.
//
// Every effect plays one-shot on the single effect source, behind one rate limit shared by all
// effects: an effect less than m_MinSoundInterval s of game time after the last one is dropped.
// Music, once started, plays until StopMusic; asking for music while it plays changes nothing, so
// the menu music keeps looping through the levels.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "CoreGameplay/feedback/AudioSettings.h"
#include "CoreGameplay/flow/AbstractSingleton.h"
#include "platform/audio.h"

namespace lumen {

enum class SoundID : int32_t {
    None = 0,
    CoinSound = 1,
    KeySound = 2,
    ButtonSound = 3,
    MenuMusic = 4,
    Tick = 5,
    LevelComplete = 6,
    LevelFailed = 7,
    LevelStart = 8,
    CueBallShoot = 9,
    BallHit = 10,
    BallHitWall = 11,
    BallHitSpringWall = 12,
    BallInPocket = 13,
    ScrewRotation = 14,
    BallSlide = 15,
    Woosh = 16,
};

class AudioManager : public AbstractSingleton<AudioManager> {
public:
    struct SoundIDClipPair {
        SoundID m_SoundID = SoundID::None;
        std::shared_ptr<AudioClip> m_AudioClip;
    };

    // Authored.
    float m_MinSoundInterval = 0.1f;
    /// Which clip each sound uses, each SoundID at most once. Left empty, the shipped clips of
    /// assets/sounds are used (ShippedSounds()).
    std::vector<SoundIDClipPair> m_Sounds;

    /// The shipped clip of every sound the game plays (clips that fail to load are left out,
    /// with an error logged by the loader).
    static std::vector<SoundIDClipPair> ShippedSounds();

    bool EnableMusic() const { return m_AudioSettings.EnableMusic; }
    /// Stores the flag; the music source is muted exactly when it is false.
    void SetEnableMusic(bool enable);
    bool EnableSfx() const { return m_AudioSettings.EnableSfx; }
    /// Stores the flag; the effect source is muted exactly when it is false.
    void SetEnableSfx(bool enable);
    float MasterVolume() const { return m_AudioSettings.MasterVolume; }
    /// Stores the value and sets the global listener volume to it.
    void SetMasterVolume(float volume);
    float SfxVolume() const { return m_AudioSettings.SfxVolume; }
    /// Stores the value, sets the effect source's volume, then EnableSfx = (volume >= 0.1).
    void SetSfxVolume(float volume);
    float MusicVolume() const { return m_AudioSettings.MusicVolume; }
    /// Stores the value, sets the music source's volume, then EnableMusic = (volume >= 0.1).
    void SetMusicVolume(float volume);
    const AudioSettings& Settings() const { return m_AudioSettings; }

    /// Plays the sound's clip once on the effect source, subject to the rate limit. None does
    /// nothing; a sound without a clip is logged as an error.
    void PlayEffect(SoundID soundID);
    /// Starts the sound's clip on the music source unless music is already playing.
    void PlayMusic(SoundID soundID, bool looping);
    /// Stops the music when it plays.
    void StopMusic();

    AudioSource& MusicSource() { return m_MusicSource; }
    AudioSource& EffectSource() { return m_EffectSource; }
    /// Game time of the last effect played.
    float LastSoundPlayTime() const { return m_LastSoundPlayTime; }

protected:
    void Awake() override;
    /// Loads the stored settings (or the built-in ones without a save store) and applies them.
    void OnEnable() override;
    /// Builds the clip table from m_Sounds.
    void Start() override;
    /// Stores the current settings when a save store is present.
    void OnDisable() override;
    /// Paused (sent to the background), the app may be ended without another word: the
    /// settings are saved then too.
    void OnApplicationPause(bool paused) override;

private:
    void PlayEffect(const std::shared_ptr<AudioClip>& clip);
    void PlayMusic(const std::shared_ptr<AudioClip>& clip, bool looping);
    const std::shared_ptr<AudioClip>* ClipOf(SoundID soundID);
    void BuildClips();
    void Apply(const AudioSettings& settings);

    AudioSource m_MusicSource;
    AudioSource m_EffectSource;
    float m_LastSoundPlayTime = 0;
    std::map<SoundID, std::shared_ptr<AudioClip>> m_Clips;
    bool m_ClipsBuilt = false;
    AudioSettings m_AudioSettings;
};

}  // namespace lumen
