#pragma once
// The audio device shared by every clip and source (SDL2_mixer channels underneath).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "platform/audio.h"

namespace lumen::detail {

/// Channels 0..kVoiceChannels-1 are reserved, one per source, for what Play() starts, so a
/// looping music track is never taken by an effect; one-shots share the rest.
inline constexpr int kVoiceChannels = 8;
inline constexpr int kOneShotChannels = 24;
inline constexpr int kOneShotGroup = 1;

struct AudioBackend {
    static AudioBackend& Get();

    bool open = false;
    bool failed = false;  // the last open failed
    bool leftForExit = false;  // SilenceForExit: the mixer stays open until the process ends
    bool sdlAudioInit = false;
    float listenerVolume = 1.0f;
    std::string assetsDir;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;  // by full path
    std::vector<AudioSource*> sources;
    std::vector<const AudioSource*> channelOwner;  // who started what each channel plays
    std::vector<bool> voiceTaken;
    const AudioSource* musicOwner = nullptr;  // who started what the stream plays
    float musicLevel = 1.0f;                  // the owner's level, before the listener volume

    bool Open();
    void Close();
    void SilenceForExit();
    /// A free reserved channel, or -1 (logged) when every one is taken.
    int AcquireVoice();
    void ReleaseVoice(int channel);
    /// Starts `chunk` on `channel` (-1: any one-shot channel, the oldest one-shot giving way when
    /// all are busy) for `owner`; the channel used, or -1.
    int Start(int channel, Mix_Chunk* chunk, int loops, int volume, const AudioSource* owner);
    /// True while `channel` plays what `owner` started there.
    bool Sounding(int channel, const AudioSource* owner) const;
    void Halt(int channel, const AudioSource* owner);

    /// Starts `music` on the device's one stream for `owner` at `level` (0..1, the listener
    /// volume applied on top), stopping whatever it played; loops -1 repeats for ever.
    bool StartMusic(Mix_Music* music, int loops, float level, const AudioSource* owner);
    /// True while the stream plays what `owner` started there.
    bool MusicSounding(const AudioSource* owner) const;
    void HaltMusic(const AudioSource* owner);
    void SetMusicLevel(const AudioSource* owner, float level);
    /// The stream's volume from the owner's level and the listener volume (the mixer's master
    /// volume reaches only the channels).
    void ApplyMusicVolume() const;
};

}  // namespace lumen::detail
