/*
 * Brings WAV files into the mixer's sample form, either whole in memory or a block at a time while
 * they play. ReadWavInfo walks the file's chunks to find the format and the samples, and
 * PcmStream::Open builds on it, whereas PcmSound::Load leaves parsing and decoding to SDL. Both
 * set up an SDL conversion only when the file's format differs from the mixer's. A stream's file
 * position, byte count and converter must stay in step: Read advances them together and Rewind
 * resets them together.
 */
#include "platform/sdl/pcm.h"

#include <algorithm>
#include <cstring>

namespace lumen::detail {
namespace {

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters: 44 AC 00
// 00 gives 0xAC44, 44100.
Uint32 Le32(const Uint8* p) { return p[0] | (Uint32(p[1]) << 8) | (Uint32(p[2]) << 16) | (Uint32(p[3]) << 24); }
Uint16 Le16(const Uint8* p) { return static_cast<Uint16>(p[0] | (p[1] << 8)); }

// The SDL format of plain PCM or float samples; 0 for anything compressed.
SDL_AudioFormat PlainFormat(Uint16 tag, Uint16 bits) {
    if (tag == 1 && bits == 8) return AUDIO_U8;
    if (tag == 1 && bits == 16) return AUDIO_S16LSB;
    if (tag == 1 && bits == 32) return AUDIO_S32LSB;
    if (tag == 3 && bits == 32) return AUDIO_F32LSB;
    // Plain 24-bit samples end up here as well, so they cannot be streamed either.
    return 0;
}

// The mixer takes mono as it is and everything with more channels as stereo.
int MixerChannels(int channels) { return channels == 1 ? 1 : 2; }

// Six channels fail the last test, since MixerChannels gives 2 for them, and so go through a
// converter.
bool IsMixerFormat(SDL_AudioFormat format, int channels, int rate) {
    return format == AUDIO_S16SYS && rate == kDeviceRate && channels == MixerChannels(channels);
}

}  // namespace

bool ReadWavInfo(SDL_RWops* file, WavInfo& info, std::string& error) {
    info = WavInfo{};
    Uint8 riff[12];
    if (SDL_RWread(file, riff, 1, sizeof riff) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    const Sint64 fileSize = SDL_RWsize(file);
    bool haveFormat = false;
    Uint16 tag = 0, bits = 0, blockAlign = 0;
    for (;;) {
        Uint8 chunk[8];
        // Running out of chunks is how a file without samples ends the loop; the message tells
        // whether a format was seen.
        if (SDL_RWread(file, chunk, 1, sizeof chunk) != sizeof chunk) {
            error = haveFormat ? "no samples in the file" : "no format in the file";
            return false;
        }
        // Held in 64 bits so that start + size below cannot wrap for a chunk size near 4 GiB.
        const Sint64 size = Le32(chunk + 4);
        const Sint64 start = SDL_RWtell(file);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            Uint8 fmt[40] = {};
            // Headers vary in length: at most 40 bytes are read, and the seek at the end of the
            // loop skips the rest.
            const size_t want = static_cast<size_t>(std::min<Sint64>(size, sizeof fmt));
            if (size < 16 || SDL_RWread(file, fmt, 1, want) != want) {
                error = "damaged format header";
                return false;
            }
            tag = Le16(fmt);
            info.channels = Le16(fmt + 2);
            info.rate = static_cast<int>(Le32(fmt + 4));
            blockAlign = Le16(fmt + 12);
            bits = Le16(fmt + 14);
            if (tag == 0xFFFE && size >= 26) tag = Le16(fmt + 24);  // extensible: the sub-format
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The frame size is worked out from the format, so samples that come first cannot be
            // measured.
            if (!haveFormat) {
                error = "samples before the format";
                return false;
            }
            info.format = PlainFormat(tag, bits);
            // Stereo 16-bit gives 2 * (16 / 8) = 4 bytes. A compressed encoding has no fixed
            // sample size, so its block size stands in.
            info.frameBytes = info.format != 0 ? info.channels * (bits / 8) : blockAlign;
            info.dataStart = start;
            // A recorder that stopped early may leave a size larger than what follows.
            info.dataBytes = fileSize >= start ? std::min(size, fileSize - start) : size;
            // A rate too large for int has turned negative by now and is refused here, as is data
            // shorter than one frame.
            if (info.channels <= 0 || info.rate <= 0 || info.frameBytes <= 0 || info.frames() == 0) {
                error = "no samples in the file";
                return false;
            }
            return true;
        }
        // Chunks are padded to an even length, so one of 5 bytes is skipped as 6. Seeking from
        // start makes it irrelevant how much of the chunk was read.
        if (SDL_RWseek(file, start + size + (size & 1), RW_SEEK_SET) < 0) {
            error = "damaged file";
            return false;
        }
    }
}

// Takes ownership of buffer, which must come from SDL's allocator because the destructor returns
// it with SDL_free.
PcmSound::PcmSound(Uint8* buffer, int channels, uint32_t frames)
    : SoundSamples(reinterpret_cast<const int16_t*>(buffer), channels, frames), m_Buffer(buffer) {}

PcmSound::~PcmSound() { SDL_free(m_Buffer); }

std::unique_ptr<PcmSound> PcmSound::Load(const std::string& path, std::string& error) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    SDL_AudioSpec wavFormat{};
    Uint8* wav = nullptr;
    Uint32 bytes = 0;
    // The 1 hands the file to SDL, which closes it on failure too, so no path below has to.
    if (file == nullptr || SDL_LoadWAV_RW(file, 1, &wavFormat, &wav, &bytes) == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    const int channels = MixerChannels(wavFormat.channels);
    if (!IsMixerFormat(wavFormat.format, wavFormat.channels, wavFormat.freq)) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq,
                              AUDIO_S16SYS, static_cast<Uint8>(channels), kDeviceRate) < 0) {
            error = SDL_GetError();
            SDL_FreeWAV(wav);
            return nullptr;
        }
        cvt.len = static_cast<int>(bytes);
        // The conversion runs in place and its intermediate steps may need more room than the
        // input; len_mult is the growth SDL asks for.
        cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(bytes) * cvt.len_mult));
        if (cvt.buf == nullptr) {
            error = "out of memory";
            SDL_FreeWAV(wav);
            return nullptr;
        }
        std::memcpy(cvt.buf, wav, bytes);
        SDL_FreeWAV(wav);
        if (SDL_ConvertAudio(&cvt) < 0) {
            error = SDL_GetError();
            SDL_free(cvt.buf);
            return nullptr;
        }
        // From here wav is the converted buffer, so the code below frees or hands over one pointer
        // whichever way it was made.
        wav = cvt.buf;
        bytes = static_cast<Uint32>(cvt.len_cvt);
    }
    // Two bytes per sample: 8820 bytes are 4410 mono frames or 2205 stereo ones. An incomplete
    // last frame is dropped.
    const uint32_t frames = bytes / (2u * channels);
    if (frames == 0) {
        error = "no samples in the file";
        SDL_free(wav);
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<PcmSound>(new PcmSound(wav, channels, frames));
}

PcmStream::PcmStream(SDL_RWops* file, const WavInfo& info, int channels, SDL_AudioStream* convert)
    : m_File(file), m_Info(info), m_Channels(channels), m_Convert(convert) {}

PcmStream::~PcmStream() {
    if (m_Convert != nullptr) SDL_FreeAudioStream(m_Convert);
    SDL_RWclose(m_File);
}

std::unique_ptr<PcmStream> PcmStream::Open(const std::string& path, std::string& error) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    WavInfo info;
    // Until the stream is constructed at the end, each failure has to close the file itself.
    if (!ReadWavInfo(file, info, error)) {
        SDL_RWclose(file);
        return nullptr;
    }
    // ReadWavInfo accepts compressed files, with format 0; they are turned away here.
    if (info.format == 0) {
        error = "only plain 8-, 16- or 32-bit and float samples can be streamed";
        SDL_RWclose(file);
        return nullptr;
    }
    const int channels = MixerChannels(info.channels);
    SDL_AudioStream* convert = nullptr;
    if (!IsMixerFormat(info.format, info.channels, info.rate)) {
        convert = SDL_NewAudioStream(info.format, static_cast<Uint8>(info.channels), info.rate, AUDIO_S16SYS,
                                     static_cast<Uint8>(channels), kDeviceRate);
        if (convert == nullptr) {
            error = SDL_GetError();
            SDL_RWclose(file);
            return nullptr;
        }
    }
    return std::unique_ptr<PcmStream>(new PcmStream(file, info, channels, convert));
}

bool PcmStream::Rewind() {
    m_Position = 0;
    m_Flushed = false;
    // Drops samples still waiting in the converter, which would otherwise be heard before the new
    // start.
    if (m_Convert != nullptr) SDL_AudioStreamClear(m_Convert);
    return SDL_RWseek(m_File, m_Info.dataStart, RW_SEEK_SET) >= 0;
}

int PcmStream::Read(int16_t* out, int frames) {
    if (frames <= 0) return 0;
    if (m_Convert != nullptr) return ReadConverted(out, frames);
    const Sint64 frameBytes = m_Info.frameBytes;
    // Chunks after the samples must not be played, so the read is bounded by the data size and not
    // by the end of the file.
    const Sint64 left = (m_Info.dataBytes - m_Position) / frameBytes;
    const size_t want = static_cast<size_t>(std::min<Sint64>(frames, left) * frameBytes);
    if (want == 0) return 0;
    const size_t got = SDL_RWread(m_File, out, 1, want);
    m_Position += static_cast<Sint64>(got);
    // Without a converter, file frames and output frames are the same size. A short read yields
    // fewer frames, and 0 marks the end.
    return static_cast<int>(static_cast<Sint64>(got) / frameBytes);
}

int PcmStream::ReadConverted(int16_t* out, int frames) {
    const int outFrameBytes = m_Channels * 2;
    int done = 0;
    while (done < frames) {
        // Converted samples are used up before more of the file is read, so what one call leaves
        // over serves the next.
        if (SDL_AudioStreamAvailable(m_Convert) >= outFrameBytes) {
            const int got = SDL_AudioStreamGet(m_Convert, out + done * m_Channels, (frames - done) * outFrameBytes);
            if (got <= 0) break;
            done += got / outFrameBytes;
            continue;
        }
        if (m_Flushed) break;
        // Whole frames of the file only, so a converter never sees half a sample.
        const Sint64 left = m_Info.dataBytes - m_Position;
        // The largest whole number of frames that fits m_Raw: with 12-byte frames, 341 of them,
        // 4092 of the 4096 bytes.
        const Sint64 block = (static_cast<Sint64>(sizeof m_Raw) / m_Info.frameBytes) * m_Info.frameBytes;
        const size_t want = static_cast<size_t>(std::min(left, block) / m_Info.frameBytes * m_Info.frameBytes);
        const size_t got = want > 0 ? SDL_RWread(m_File, m_Raw, 1, want) : 0;
        m_Position += static_cast<Sint64>(got);
        const int whole = static_cast<int>(got / static_cast<size_t>(m_Info.frameBytes)) * m_Info.frameBytes;
        // The end of the data, a failed read and a refused block are all treated as the end. The
        // loop then goes round again to collect what the flush released, and stops once less than
        // a frame is left.
        if (whole == 0 || SDL_AudioStreamPut(m_Convert, m_Raw, whole) < 0) {
            SDL_AudioStreamFlush(m_Convert);  // the resampler's last few samples
            m_Flushed = true;
        }
    }
    // May be less than frames, once the converter has been flushed and emptied or gives nothing.
    return done;
}

}  // namespace lumen::detail
