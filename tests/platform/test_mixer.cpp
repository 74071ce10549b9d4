// The mixer on its own, without a device: what it sums, how sounds loop and end, how the music
// streams from its file, and which files it reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/mixer.h"
#include "platform/sdl/pcm.h"

namespace lumen::detail {
namespace {

namespace fs = std::filesystem;

// One piece of a test WAV file. Riff adds the size and padding, so bytes holds the bare payload,
// and id must be exactly four characters long.
struct Chunk {
    std::string id;
    std::string bytes;
};

// Low byte first, as WAV files want it. Masking makes negative samples come out in two's
// complement: -200 is written as 38 FF in hex.
void Put16(std::string& s, int v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
// The 16 bytes of a plain format chunk. The derived fields are bytes per second and bytes per
// frame; 16-bit stereo has 2 * 16 / 8 = 4 bytes per frame.
std::string FormatChunk(int tag, int channels, int rate, int bits) {
    std::string f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * bits / 8);
    Put16(f, channels * bits / 8);
    Put16(f, bits);
    return f;
}
std::string Samples16(const std::vector<int16_t>& samples) {
    std::string s;
    for (int16_t v : samples) Put16(s, v);
    return s;
}
// A RIFF file of the given chunks; `dataSize` overrides what the data chunk says it holds.
std::string Riff(const std::vector<Chunk>& chunks, int64_t dataSize = -1) {
    // Part of the body because the size after "RIFF" counts it too.
    std::string body = "WAVE";
    for (const Chunk& c : chunks) {
        body += c.id;
        // Only the stated size changes; the payload stays as it is, which is how a file that
        // promises too much is made.
        Put32(body, c.id == "data" && dataSize >= 0 ? uint32_t(dataSize) : uint32_t(c.bytes.size()));
        body += c.bytes;
        // Chunks start at even offsets. "abc" states a size of 3 but takes up 4 bytes, and the
        // extra one counts towards the size of the whole file.
        if (c.bytes.size() % 2) body += '\0';
    }
    std::string file = "RIFF";
    Put32(file, uint32_t(body.size()));
    return file + body;
}
std::string Wav16(int channels, int rate, const std::vector<int16_t>& samples) {
    return Riff({{"fmt ", FormatChunk(1, channels, rate, 16)}, {"data", Samples16(samples)}});
}

class MixerTest : public testing::Test {
protected:
    MixerTest() {
        // The process id keeps test programs running side by side out of each other's files.
        dir = fs::path(testing::TempDir()) / ("lumen-mixer-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    ~MixerTest() override {
        // With an error code a failed removal is ignored; the throwing form must not be used in a
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before anyone opens the returned path.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // Every call overwrites the same sound.wav, so a test holding two sounds relies on Load having
    // taken all samples into memory. A failed load is reported but still returns null, as ASSERT
    // can't be used in a function that returns a value.
    std::unique_ptr<PcmSound> Sound(const std::vector<int16_t>& samples, int channels = 1) {
        std::string error;
        auto s = PcmSound::Load(Write("sound.wav", Wav16(channels, kDeviceRate, samples)), error);
        EXPECT_NE(s, nullptr) << error;
        return s;
    }
    // `frames` stereo frames of what the mixer sums.
    static std::vector<int16_t> Mixed(Mixer& m, int frames) {
        // Filled with a value that isn't silence, so the zeros expected later prove that Mix
        // writes the whole buffer.
        std::vector<int16_t> out(size_t(frames) * 2, 12345);
        m.Mix(out.data(), frames);
        return out;
    }
    static std::vector<int16_t> Left(const std::vector<int16_t>& stereo) {
        std::vector<int16_t> l;
        for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
        return l;
    }

    fs::path dir;
};

// A voice is heard at level * master / 128 and each sample scaled by that, truncated towards
// zero: the sums the game's sounds have always been mixed with.
TEST_F(MixerTest, LevelsAndTheMasterScaleEachSampleAndTheSumIsClampedOnce) {
    struct Case {
        const char* what;
        std::vector<int16_t> a, b;  // one sample per voice (b empty: one voice)
        int levelA, levelB, master;
        int16_t heard;
    };
    // Level and master are combined first, in whole numbers: 102 * 102 / 128 is 81, and 23198 * 81
    // / 128 is 14679. With two voices, 1000 at full level and -300 at half give 1000 - 150 = 850.
    const Case cases[] = {
        {"full", {23198}, {}, 128, 0, 128, 23198},
        {"0.8 under 0.8: the menu music's peak", {23198}, {}, 102, 0, 102, 14679},
        {"negative samples truncate towards zero", {-23198}, {}, 102, 0, 102, -14679},
        {"muted", {23198}, {}, 0, 0, 128, 0},
        {"master off", {23198}, {}, 128, 0, 0, 0},
        {"two voices add", {1000}, {-300}, 128, 64, 128, 850},
        {"too loud a sum is clamped, not wrapped", {30000}, {30000}, 128, 128, 128, 32767},
        {"likewise below", {-30000}, {-30000}, 128, 128, 128, -32768},
        {"clamped only after every voice", {30000}, {-30000}, 128, 128, 128, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m(2);
        auto a = Sound(c.a);
        auto b = c.b.empty() ? nullptr : Sound(c.b);
        m.SetMaster(c.master);
        m.Play(0, a.get(), false, c.levelA);
        if (b) m.Play(1, b.get(), false, c.levelB);
        // One frame more than the sounds last, so the second frame shows the silence after them.
        const auto out = Mixed(m, 2);
        EXPECT_EQ(out[0], c.heard);
        EXPECT_EQ(out[1], c.heard) << "mono is heard alike on both sides";
        EXPECT_EQ(out[2], 0) << "then silence";
    }
}

TEST_F(MixerTest, StereoSoundsKeepTheirSides) {
    Mixer m(1);
    auto s = Sound({100, -200, 300, -400}, 2);
    ASSERT_EQ(s->channels(), 2);
    m.Play(0, s.get(), false, kFullVolume);
    EXPECT_EQ(Mixed(m, 3), (std::vector<int16_t>{100, -200, 300, -400, 0, 0}));
}

TEST_F(MixerTest, ALoopGoesRoundAcrossBlocksAndASinglePassEnds) {
    Mixer m(2);
    auto s = Sound({1, 2, 3});
    m.Play(0, s.get(), true, kFullVolume);
    const auto looped = Left(Mixed(m, 1000));  // several of the mixer's blocks
    for (size_t i = 0; i < looped.size(); ++i) ASSERT_EQ(looped[i], int16_t(1 + i % 3)) << i;
    EXPECT_TRUE(m.Playing(0));
    // 1000 frames are 333 rounds of three and one sample more, so the next to be heard is the 2.
    EXPECT_EQ(Left(Mixed(m, 2)), (std::vector<int16_t>{2, 3})) << "it goes on where it stood";

    m.Play(1, s.get(), false, kFullVolume);
    // The loop has to stop before mixing, or it would be added to the single pass on voice 1.
    m.Stop(0);
    EXPECT_EQ(Left(Mixed(m, 5)), (std::vector<int16_t>{1, 2, 3, 0, 0}));
    EXPECT_FALSE(m.Playing(1));
    EXPECT_TRUE(m.Sounding().empty());
}

TEST_F(MixerTest, ANewSoundTakesAFreeVoiceElseTheOldestGivesWay) {
    Mixer m(4);
    auto s = Sound(std::vector<int16_t>(100, 1));
    // Voice 0 is idle all through this test, but a range that starts at 1 must not hand it out.
    EXPECT_EQ(m.FreeOrOldest(1, 4), 1);
    for (int v : {2, 1, 3}) m.Play(v, s.get(), true, kFullVolume);
    EXPECT_EQ(m.FreeOrOldest(1, 4), 2) << "started first";
    // Starting voice 2 again makes it the newest, which leaves voice 1 as the oldest.
    m.Play(2, s.get(), true, kFullVolume);
    EXPECT_EQ(m.FreeOrOldest(1, 4), 1);
    // A free voice wins over the oldest, so 3 is chosen although 1 has played longer.
    m.Stop(3);
    EXPECT_EQ(m.FreeOrOldest(1, 4), 3);
    EXPECT_EQ(m.FreeOrOldest(0, 1), 0) << "outside the range nothing is taken";
    // The mixer has voices 0 to 3, so this range holds none and the answer is -1.
    EXPECT_EQ(m.FreeOrOldest(4, 9), -1);

    m.Forget(s.get());
    EXPECT_TRUE(m.Sounding().empty()) << "a sound about to be freed stops everywhere";
}

TEST_F(MixerTest, TheStreamLoopsItsFileEndsASinglePassAndSumsWithTheVoices) {
    std::vector<int16_t> ramp(700);
    // Neighbouring samples differ, from -1000 up to 1796, so a frame lost or repeated where the
    // file starts over would show.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i * 4 - 1000);
    std::string error;
    auto stream = PcmStream::Open(Write("ramp.wav", Wav16(1, kDeviceRate, ramp)), error);
    ASSERT_NE(stream, nullptr) << error;

    Mixer m(1);
    m.PlayStream(stream.get(), true, kFullVolume);
    // Two full passes of 700 frames and 400 frames of a third.
    const auto looped = Left(Mixed(m, 1800));
    for (size_t i = 0; i < looped.size(); ++i) ASSERT_EQ(looped[i], ramp[i % ramp.size()]) << i;
    EXPECT_TRUE(m.StreamPlaying());

    // The loop left the stream somewhere inside its file; the single pass must begin at the first
    // sample.
    ASSERT_TRUE(stream->Rewind());
    m.PlayStream(stream.get(), false, 64);
    auto voice = Sound({700});
    m.Play(0, voice.get(), false, kFullVolume);
    const auto once = Left(Mixed(m, 900));
    // Level 64 halves the stream: -1000 / 2 + 700 = 200. The voice lasts one frame, so by frame
    // 699 the stream is heard alone.
    EXPECT_EQ(once[0], ramp[0] / 2 + 700);
    EXPECT_EQ(once[699], ramp[699] / 2);
    EXPECT_EQ(once[700], 0) << "a single pass ends with its file";
    EXPECT_FALSE(m.StreamPlaying());
}

TEST_F(MixerTest, FilesInOtherFormatsAreConvertedToTheMixersSamples) {
    // Unsigned 8-bit stereo at half the rate: twice the frames, two sides, the same loudness.
    std::string u8;
    // Unsigned 8-bit samples have their zero at 128: 0xC0 lies 64 above it, half of full scale,
    // which is 16384 in 16 bits.
    for (int i = 0; i < 400; ++i) u8 += {char(0xC0), char(0x40)};  // +0.5 left, -0.5 right
    const std::string file = Write("u8.wav", Riff({{"fmt ", FormatChunk(1, 2, kDeviceRate / 2, 8)}, {"data", u8}}));
    std::string error;
    auto sound = PcmSound::Load(file, error);
    ASSERT_NE(sound, nullptr) << error;
    EXPECT_EQ(sound->channels(), 2);
    EXPECT_NEAR(double(sound->frames()), 800, 8);
    auto stream = PcmStream::Open(file, error);
    ASSERT_NE(stream, nullptr) << error;
    // Room for more frames than the file gives, so a short count from Read marks the end.
    std::vector<int16_t> read(2 * 1000);
    EXPECT_NEAR(stream->Read(read.data(), 1000), 800, 8) << "all of it, then the end";
    // Looks at the middle alone, as rate conversion may bend the level near both ends.
    for (int i = 100; i < 700; i += 50) {
        EXPECT_NEAR(read[2 * i], 16384, 300);
        EXPECT_NEAR(read[2 * i + 1], -16384, 300);
    }
}

TEST_F(MixerTest, TheMenuMusicStreamedOrDecodedSoundsTheSameAsEver) {
    const std::string path = AudioClip::AssetsDir() + "/sounds/menu_music.wav";
    std::string error;
    auto decoded = PcmSound::Load(path, error);
    auto streamed = PcmStream::Open(path, error);
    ASSERT_TRUE(decoded && streamed) << error;
    EXPECT_EQ(decoded->channels(), 1) << "kept mono in memory";

    // Two mixers with equal volumes, so a difference can come only from decoding at once or
    // streaming.
    Mixer a(1), b(1);
    for (Mixer* m : {&a, &b}) m->SetMaster(102);  // the game's first-run volumes: 0.8 of 128
    a.Play(0, decoded.get(), false, 102);
    b.PlayStream(streamed.get(), false, 102);
    const int frames = int(decoded->frames());
    const auto fromMemory = Mixed(a, frames);
    const auto fromFile = Mixed(b, frames);
    EXPECT_EQ(fromMemory, fromFile);
    const auto [lo, hi] = std::minmax_element(fromFile.begin(), fromFile.end());
    // Negating promotes to int, so even -32768 has a positive counterpart here.
    EXPECT_EQ(std::max<int>(*hi, -*lo), 14679) << "the peak the music has always had";
}

TEST_F(MixerTest, WavHeadersAreReadOrRefused) {
    const std::string samples = Samples16({1, 2, 3, 4});
    const std::string fmt = FormatChunk(1, 1, kDeviceRate, 16);
    std::string extensible = FormatChunk(0xFFFE, 1, kDeviceRate, 16);
    // The 22 counts the bytes that follow it: 2 + 4 + 2 + 14.
    Put16(extensible, 22);
    Put16(extensible, 16);
    Put32(extensible, 4);
    Put16(extensible, 1);  // the sub-format: plain samples
    extensible += std::string(14, '\0');
    struct Case {
        const char* what;
        std::string file;
        int64_t frames;  // -1: refused
    };
    // Four samples of 2 bytes make 4 frames, also where the data chunk claims a megabyte, since
    // only what is there counts. The last case keeps 20 bytes: 12 of file header and the format
    // chunk's id and size, without its contents.
    const Case cases[] = {
        {"plain", Riff({{"fmt ", fmt}, {"data", samples}}), 4},
        {"an odd-sized chunk between", Riff({{"fmt ", fmt}, {"LIST", "abc"}, {"data", samples}}), 4},
        {"extensible", Riff({{"fmt ", extensible}, {"data", samples}}), 4},
        {"a size past the end of the file", Riff({{"fmt ", fmt}, {"data", samples}}, 1 << 20), 4},
        {"no samples", Riff({{"fmt ", fmt}, {"data", ""}}), -1},
        {"samples before the format", Riff({{"data", samples}, {"fmt ", fmt}}), -1},
        {"no format", Riff({{"LIST", "abcd"}}), -1},
        {"not a WAV file", "# notes\n", -1},
        {"cut short in the header", Riff({{"fmt ", fmt}}).substr(0, 20), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SDL reads straight from the string's memory, which therefore has to stay alive until the
        // close below.
        SDL_RWops* rw = SDL_RWFromConstMem(c.file.data(), int(c.file.size()));
        WavInfo info;
        std::string error;
        const bool ok = ReadWavInfo(rw, info, error);
        SDL_RWclose(rw);
        EXPECT_EQ(ok, c.frames >= 0) << error;
        if (ok) {
            EXPECT_EQ(info.frames(), c.frames);
            EXPECT_EQ(info.format, AUDIO_S16LSB);
        } else {
            // A refusal must come with a reason for the caller to report.
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace lumen::detail
