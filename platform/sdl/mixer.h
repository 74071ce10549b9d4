#pragma once
// The game's mixer: a fixed set of voices playing sounds held in memory and one stream read from
// its file, summed into the device's stereo 16-bit buffer.
//
// Mix() runs on the audio thread; everything else on the main thread, which locks the device
// around each call while it is open (AudioBackend does). Nothing here allocates or opens a file
// once constructed: Mix() only reads the stream a block at a time (see PcmStream).
//
// Volumes are levels 0..kFullVolume. What a voice is heard at is its level scaled by the master
// level, both whole numbers (level * master / kFullVolume), and each sample is scaled by that
// and truncated towards zero: the loudness the game has always had. The sum is clamped to
// 16 bits once, after every voice is added.
#include <cstdint>
#include <vector>

#include "platform/sdl/pcm.h"

namespace lumen::detail {

inline constexpr int kFullVolume = 128;
inline constexpr int kDeviceChannels = 2;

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
    void Play(int voice, const PcmSound* sound, bool loop, int level);
    void Stop(int voice);
    bool Playing(int voice) const;
    void SetLevel(int voice, int level);
    /// The first silent voice in [first, last), else the one started longest ago; -1 when the
    /// range is empty.
    int FreeOrOldest(int first, int last) const;

    /// Plays `stream` from where it stands (rewind it first), replacing what the stream played.
    void PlayStream(PcmStream* stream, bool loop, int level);
    void StopStream();
    bool StreamPlaying() const { return m_Stream.source != nullptr; }
    const PcmStream* Streaming() const { return m_Stream.source; }
    void SetStreamLevel(int level);

    /// Scales every voice and the stream.
    void SetMaster(int level);
    int master() const { return m_Master; }
    void StopAll();
    /// Stops every voice playing `sound` (it is about to be freed).
    void Forget(const PcmSound* sound);

    /// Everything sounding: the voices in order, then the stream.
    std::vector<VoiceState> Sounding() const;

    /// Fills `out` with `frames` stereo frames. Audio thread.
    void Mix(int16_t* out, int frames);

private:
    static constexpr int kBlock = 256;  // frames summed at a time
    struct Voice {
        const PcmSound* sound = nullptr;
        uint32_t position = 0;  // next frame
        bool loop = false;
        int level = 0;
        uint64_t started = 0;   // order of starting, for FreeOrOldest
        uint32_t rounds = 0;
    };
    struct Stream {
        PcmStream* source = nullptr;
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
