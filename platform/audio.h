#pragma once
// Sound playback: clips loaded from the assets folder, sources that play them, one global
// listener volume and the audio device. Main thread only.
//
// Without an audio device (none present, or audio::Open never called) everything keeps working
// logically and silently: state round-trips, a looping Play() reports IsPlaying() until Stop(),
// a single pass reports it for the clip's length in real time.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace lumen {

namespace detail {
struct AudioBackend;
class PcmSound;
class PcmStream;
}  // namespace detail

/// A sound, shared by every source that plays it. WAV (PCM) files only.
class AudioClip {
    struct Key {};

public:
    /// How the device holds a clip. Decoded: converted whole on its first play (effects; any
    /// number sound at once). Streamed: read from its file while it plays, a block at a
    /// time (music); one streamed clip sounds at a time (see AudioSource::Play). A streamed clip
    /// played as a one-shot is decoded like any other.
    enum class Mode { Decoded, Streamed };

    /// Loads `assetPath` (relative to AssetsDir(), e.g. "sounds/ball_hit.wav"), cached by path
    /// and mode; nullptr with an error logged when the path escapes the folder, is missing or
    /// unreadable.
    static std::shared_ptr<AudioClip> Load(const std::string& assetPath, Mode mode = Mode::Decoded);
    /// Folder the clip paths are resolved in; the engine's default assets folder unless set.
    static std::string AssetsDir();
    /// Changes the folder for later loads (already loaded clips stay cached by their full path).
    static void SetAssetsDir(std::string dir);

    /// Made by Load() only (the key is private).
    AudioClip(Key, std::string assetPath, std::string fullPath, double lengthSeconds, Mode mode);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// File name without folder and extension ("ball_hit").
    const std::string& name() const { return m_Name; }
    const std::string& assetPath() const { return m_AssetPath; }
    double lengthSeconds() const { return m_LengthSeconds; }
    bool streamed() const { return m_Mode == Mode::Streamed; }

private:
    friend class AudioSource;
    friend struct detail::AudioBackend;
    detail::PcmSound* Decoded();  // the mixer's copy, made on first use; nullptr while silent
    detail::PcmStream* Stream();  // the mixer's reader of the file, opened on first use; likewise
    void ReleaseDeviceCopies();

    std::string m_AssetPath;
    std::string m_FullPath;
    std::string m_Name;
    double m_LengthSeconds = 0;
    Mode m_Mode = Mode::Decoded;
    std::unique_ptr<detail::PcmSound> m_Decoded;
    bool m_DecodeFailed = false;
    std::unique_ptr<detail::PcmStream> m_Stream;
    bool m_StreamFailed = false;
};

/// A player of clips owned by whoever uses it (not tied to scenes: a playing music source keeps
/// playing while scenes load and unload). Not copyable; destroying it stops its sounds.
class AudioSource {
public:
    AudioSource();
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    /// A different clip stops what Play() started; the same clip changes nothing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }
    /// Whether Play() repeats the clip; takes effect at the next Play().
    void SetLoop(bool loop) { m_Loop = loop; }
    bool loop() const { return m_Loop; }
    /// Clamped to 0..1; applies at once to everything this source is playing.
    void SetVolume(float volume);
    float volume() const { return m_Volume; }
    /// A muted source keeps playing inaudibly; applies at once.
    void SetMute(bool mute);
    bool mute() const { return m_Mute; }

    /// Plays the clip from its start (restarting it if playing), repeating when loop() is set.
    /// Logs an error and does nothing without a clip. A streamed clip takes the device's one
    /// stream: whatever another source streamed there stops (that source no longer IsPlaying).
    void Play();
    /// Plays `clip` once over whatever else plays; one-shots overlap. volumeScale in 0..1.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    /// True while the clip started by Play() sounds (one-shots are not counted).
    bool IsPlaying() const;
    /// Stops the Play() clip and every one-shot of this source.
    void Stop();

private:
    friend struct detail::AudioBackend;
    void OnDeviceChanged(bool open);
    struct OneShot {
        int channel;
        float scale;
    };
    float Level(float scale) const;  // 0..1, 0 when muted
    int VoiceLevel(float scale) const;  // the mixer's level for Level(scale)
    void ApplyVolume();
    void StartVoice();
    void StopVoice();
    void DropFinishedOneShots();

    std::shared_ptr<AudioClip> m_Clip;
    bool m_Loop = false;
    float m_Volume = 1.0f;
    bool m_Mute = false;
    bool m_Playing = false;   // Play() was called and neither Stop() nor a new clip since
    bool m_PlayLoop = false;  // loop() as it was at Play()
    std::chrono::steady_clock::time_point m_StartedAt{};
    int m_VoiceChannel = -1;  // the mixer voice reserved for Play(), while the device is open
    bool m_VoiceSounding = false;
    bool m_VoiceStreamed = false;  // what Play() started went to the device's stream
    std::vector<OneShot> m_OneShots;
};

namespace AudioListener {
/// Global volume over every source, clamped to 0..1; applies at once.
void SetVolume(float volume);
float Volume();
}  // namespace AudioListener

namespace audio {
/// Opens the audio device; on failure logs one line and stays silent. True when open. Each call
/// on a closed device probes again (slow on a machine without one).
bool Open();
/// The last Open failed and none succeeded since: whoever would open it as well need not probe
/// a second time.
bool OpenFailed();
/// Stops every sound and closes the device; sources and clips stay usable (silently).
void Close();
/// For the end of the process: stops every sound at once, like Close(), but leaves the device
/// itself to the system. Closing it waits until the device has played out two buffers (about
/// 50 ms), which only delays quitting. The device cannot be opened again afterwards.
void SilenceForExit();
bool IsOpen();
}  // namespace audio

}  // namespace lumen
