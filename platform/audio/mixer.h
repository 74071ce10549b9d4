#pragma once
// The game's mixer: a fixed set of voices playing sounds held in memory and one stream read from
// its file, summed into the device's stereo 16-bit buffer.
//
// Mix() runs on the audio thread; everything else on the main thread, which locks the device
// around each call while it is open (AudioBackend does). Nothing here allocates or opens a file
// once constructed: Mix() only reads the stream a block at a time (see SampleStream).
//
// Volumes are levels 0..kFullVolume. What a voice is heard at is its level scaled by the master
// level, both whole numbers (level * master / kFullVolume), and each sample is scaled by that
// and truncated towards zero: the loudness the game has always had. The sum is clamped to
// 16 bits once, after every voice is added.
#include <cstdint>
#include <vector>

namespace lumen::detail {

inline constexpr int kFullVolume = 128;
inline constexpr int kDeviceChannels = 2;
inline constexpr int kDeviceRate = 44100;

/// A whole sound in memory as the mixer plays it: signed 16-bit samples at the device rate, mono
/// or stereo (interleaved). The audio backend loads it (SoundSamples).
class SoundSamples {
public:
    const int16_t* samples() const { return m_Samples; }
    int channels() const { return m_Channels; }
    uint32_t frames() const { return m_Frames; }

protected:
    SoundSamples(const int16_t* samples, int channels, uint32_t frames)
        : m_Samples(samples), m_Channels(channels), m_Frames(frames) {}
    ~SoundSamples() = default;

private:
    const int16_t* m_Samples;
    int m_Channels;
    uint32_t m_Frames;
};

/// Samples read while they play, a block at a time (a file, by the audio backend: SampleStream).
/// Read and Rewind run on the audio thread while the stream plays.
class SampleStream {
public:
    virtual int channels() const = 0;
    /// Back to the first sample; false when that cannot be done.
    virtual bool Rewind() = 0;
    /// Up to `frames` frames into `out` (channels() samples each); fewer only at the end of the
    /// samples or on a read error.
    virtual int Read(int16_t* out, int frames) = 0;

protected:
    ~SampleStream() = default;
};

/// One voice sounding, as a test or a curious player would ask: which one, and how loud.
struct VoiceState {
    int voice;   // index, or -1 for the stream
    int heard;   // 0..kFullVolume, the master level included
    bool loop;
    uint32_t rounds;  // passes played to their end since it started (a loop going round)
};

class Mixer {
public:
    explicit Mixer(int voices);

    int voices() const { return static_cast<int>(m_Voices.size()); }

    /// Plays `sound` on `voice` from its start, replacing whatever played there.
    void Play(int voice, const SoundSamples* sound, bool loop, int level);
    void Stop(int voice);
    bool Playing(int voice) const;
    void SetLevel(int voice, int level);
    /// The first silent voice in [first, last), else the one started longest ago; -1 when the
    /// range is empty.
    int FreeOrOldest(int first, int last) const;

    /// Plays `stream` from where it stands (rewind it first), replacing what the stream played.
    void PlayStream(SampleStream* stream, bool loop, int level);
    void StopStream();
    bool StreamPlaying() const { return m_Stream.source != nullptr; }
    const SampleStream* Streaming() const { return m_Stream.source; }
    void SetStreamLevel(int level);

    /// Scales every voice and the stream.
    void SetMaster(int level);
    int master() const { return m_Master; }
    void StopAll();
    /// Stops every voice playing `sound` (it is about to be freed).
    void Forget(const SoundSamples* sound);

    /// Everything sounding: the voices in order, then the stream.
    std::vector<VoiceState> Sounding() const;

    /// Fills `out` with `frames` stereo frames. Audio thread.
    void Mix(int16_t* out, int frames);

private:
    static constexpr int kBlock = 256;  // frames summed at a time
    struct Voice {
        const SoundSamples* sound = nullptr;
        uint32_t position = 0;  // next frame
        bool loop = false;
        int level = 0;
        uint64_t started = 0;   // order of starting, for FreeOrOldest
        uint32_t rounds = 0;
    };
    struct Stream {
        SampleStream* source = nullptr;
        bool loop = false;
        int level = 0;
        uint32_t rounds = 0;
    };
    int Heard(int level) const { return level * m_Master / kFullVolume; }
    void MixVoice(Voice& v, int32_t* sum, int frames) const;
    void MixStream(int32_t* sum, int frames);

    std::vector<Voice> m_Voices;
    Stream m_Stream;
    int m_Master = kFullVolume;
    uint64_t m_Starts = 0;
    int16_t m_StreamBlock[kBlock * kDeviceChannels];
};

}  // namespace lumen::detail
