#pragma once
// The audio device shared by every clip and source: SDL's audio device fed by our mixer.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/mixer.h"
#include "platform/sdl/pcm.h"

namespace lumen::detail {

/// Voices 0..kVoiceChannels-1 are reserved, one per source, for what Play() starts, so a looping
/// music track is never taken by an effect; one-shots share the rest.
inline constexpr int kVoiceChannels = 8;
inline constexpr int kOneShotChannels = 24;

struct AudioBackend {
    static AudioBackend& Get();

    bool open = false;
    bool failed = false;  // the last open failed
    bool leftForExit = false;  // SilenceForExit: the device stays open until the process ends
    SDL_AudioDeviceID device = 0;
    float listenerVolume = 1.0f;
    std::string assetsDir;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;  // by full path
    std::vector<AudioSource*> sources;
    std::vector<const AudioSource*> channelOwner;  // who started what each voice plays
    std::vector<bool> voiceTaken;
    const AudioSource* musicOwner = nullptr;  // who started what the stream plays
    Mixer mixer{kVoiceChannels + kOneShotChannels};

    bool Open();
    void Close();
    void SilenceForExit();
    /// A free reserved voice, or -1 (logged) when every one is taken.
    int AcquireVoice();
    void ReleaseVoice(int channel);
    /// Starts `sound` on `channel` (-1: any one-shot voice, the oldest one-shot giving way when
    /// all are busy) for `owner` at `level` (0..kFullVolume); the voice used, or -1.
    int Start(int channel, const PcmSound* sound, bool loop, int level, const AudioSource* owner);
    /// True while `channel` plays what `owner` started there.
    bool Sounding(int channel, const AudioSource* owner) const;
    void Halt(int channel, const AudioSource* owner);
    void SetLevel(int channel, const AudioSource* owner, int level);

    /// Starts `stream` from its start on the device's one stream for `owner` at `level`
    /// (0..kFullVolume), stopping whatever it played.
    bool StartMusic(PcmStream* stream, bool loop, int level, const AudioSource* owner);
    /// True while the stream plays what `owner` started there.
    bool MusicSounding(const AudioSource* owner) const;
    void HaltMusic(const AudioSource* owner);
    void SetMusicLevel(const AudioSource* owner, int level);

    /// Stops whatever plays these before they are freed.
    void Forget(const PcmSound* sound);
    void Forget(const PcmStream* stream);

    /// What sounds right now and how loud (for tests and diagnostics); empty while closed.
    std::vector<VoiceState> Sounding() const;
};

/// Holds the audio device's lock (the mixer's thread waits meanwhile); nothing without a device.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : m_Device(device) {
        if (m_Device != 0) SDL_LockAudioDevice(m_Device);
    }
    ~DeviceLock() {
        if (m_Device != 0) SDL_UnlockAudioDevice(m_Device);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID m_Device;
};

}  // namespace lumen::detail
