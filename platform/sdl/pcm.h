#pragma once
// Sounds in the form the mixer plays them: signed 16-bit samples at the device rate, mono or
// stereo (interleaved). Every sound the game ships is already mono 16-bit at that rate, so it is
// kept as its file holds it; anything else is converted once, on load or as it streams.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/mixer.h"

namespace lumen::detail {

/// What a WAV file's header says about its samples.
struct WavInfo {
    SDL_AudioFormat format = 0;  // 0: a compressed encoding only SDL_LoadWAV decodes
    int channels = 0;
    int rate = 0;
    int frameBytes = 0;  // one sample of every channel
    Sint64 dataStart = 0;
    Sint64 dataBytes = 0;  // clamped to what the file really holds
    Sint64 frames() const { return frameBytes > 0 ? dataBytes / frameBytes : 0; }
};

/// Reads the header of the WAV file open in `file`, leaving it at the first sample. False with
/// `error` set when it is no WAV file or holds no samples.
bool ReadWavInfo(SDL_RWops* file, WavInfo& info, std::string& error);

/// A whole sound in memory (effects, and music that is not streamed).
class PcmSound : public SoundSamples {
public:
    /// Decodes the WAV file at `path`; nullptr with `error` set when it cannot be read or converted.
    static std::unique_ptr<PcmSound> Load(const std::string& path, std::string& error);
    ~PcmSound();
    PcmSound(const PcmSound&) = delete;
    PcmSound& operator=(const PcmSound&) = delete;

private:
    PcmSound(Uint8* buffer, int channels, uint32_t frames);
    Uint8* m_Buffer;  // SDL's allocation
};

/// A WAV file read while it plays, a block at a time, converted on the way when its samples are
/// not already the mixer's. Read and Rewind run on the audio thread while the stream plays.
class PcmStream final : public SampleStream {
public:
    /// Opens `path` and reads its header; nullptr with `error` set when it cannot be streamed.
    /// The file stays open until the stream is destroyed.
    static std::unique_ptr<PcmStream> Open(const std::string& path, std::string& error);
    ~PcmStream();
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    int channels() const override { return m_Channels; }
    /// Back to the first sample; false when the file cannot seek.
    bool Rewind() override;
    int Read(int16_t* out, int frames) override;

private:
    PcmStream(SDL_RWops* file, const WavInfo& info, int channels, SDL_AudioStream* convert);
    int ReadConverted(int16_t* out, int frames);

    SDL_RWops* m_File;
    WavInfo m_Info;
    int m_Channels;
    SDL_AudioStream* m_Convert;  // nullptr when the file already holds the mixer's samples
    Sint64 m_Position = 0;       // bytes of samples read since the first
    bool m_Flushed = false;      // the converter has had the file's last bytes
    Uint8 m_Raw[4096];           // a block of the file on its way to the converter
};

}  // namespace lumen::detail
