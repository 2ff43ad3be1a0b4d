/*
 * Checks the WAV reader and writer on bytes built in memory, and the shipped game sounds on disk.
 * MakeWav lays out a file chunk by chunk, and the parser tests hand its output to ParseWav whole,
 * cut short or with unsupported values. The round trip takes its bytes from EncodeWav instead, so
 * writer and reader are held to each other. The last test compares files in the shipped content
 * folder with clips synthesised afresh, so it needs that folder to be found.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/TestRuntime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/GameSounds.h"

namespace engine::audio {
namespace {

// Emits the low byte first whatever the host's byte order, as RIFF fields are little-endian.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFFu));
  out.push_back(static_cast<char>(v >> 8));
}

// A WAV file from raw sample bytes; `extensible` writes the 40-byte format chunk.
std::string MakeWav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples,
                    bool extensible = false) {
  std::string fmt;
  // The extensible form carries its own tag here; the real sample format follows in the extension
  // below.
  PutU16(fmt, extensible ? 0xFFFE : format);
  PutU16(fmt, channels);
  PutU32(fmt, rate);
  // Multiplying before dividing keeps sample sizes below a byte meaningful: 22050 Hz mono at 4
  // bits gives 11025 bytes per second.
  PutU32(fmt, rate * channels * bits / 8u);
  PutU16(fmt, static_cast<uint16_t>(channels * bits / 8u));
  PutU16(fmt, bits);
  if (extensible) {
    // Length of the extension that follows: 2 + 4 + 2 + 14 = 22 bytes. With the 16 plain bytes and
    // this 2-byte field the chunk reaches 40.
    PutU16(fmt, 22);
    PutU16(fmt, bits);
    PutU32(fmt, channels == 2 ? 3u : 4u);
    PutU16(fmt, format);
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  std::string out = "RIFF";
  // Counts what follows this field: "WAVE", then an 8-byte header plus body for the format, LIST
  // and data chunks. Two 16-bit mono samples with the plain format give 4 + 24 + 14 + 12 = 54.
  PutU32(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + 6 + 8 + samples.size()));
  out += "WAVE";
  out += "fmt ";
  PutU32(out, static_cast<uint32_t>(fmt.size()));
  out += fmt;
  out += "LIST";  // an unrelated chunk with an odd size, padded
  // The size says 5 while 6 bytes follow, because RIFF leaves the pad byte out of the count. A
  // reader that skips just 5 bytes lands on the pad and misses the data chunk.
  PutU32(out, 5);
  out += std::string("INFOx\0", 6);
  out += "data";
  PutU32(out, static_cast<uint32_t>(samples.size()));
  out += samples;
  return out;
}

TEST(Wav, ReadsEverySampleFormat) {
  // Each case encodes the same two samples: about +0.5 and -0.25 of full scale.
  struct Case {
    const char* what;
    uint16_t format, bits;
    std::string bytes;
    bool extensible;
  };
  std::string f32;
  for (float f : {0.5f, -0.25f}) {
    // Copies the float's bit pattern, since a 32-bit float WAV stores exactly those bits.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32(f32, u);
  }
  std::string i16;
  PutU16(i16, 16384);
  // The cast wraps to 57344, the two's complement pattern of -8192.
  PutU16(i16, static_cast<uint16_t>(-8192));
  // The raw strings are given explicit lengths because a zero byte would otherwise end them early.
  const std::vector<Case> cases = {
      {"8-bit", 1, 8, std::string("\xC0\x60", 2), false},
      {"16-bit", 1, 16, i16, false},
      {"24-bit", 1, 24, std::string("\x00\x00\x40\x00\x00\xE0", 6), false},
      {"32-bit", 1, 32, std::string("\x00\x00\x00\x40\x00\x00\x00\xE0", 8), false},
      {"float", 3, 32, f32, false},
      {"extensible 16-bit", 1, 16, i16, true},
      {"extensible float", 3, 32, f32, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto clip = ParseWav(MakeWav(c.format, 1, 22050, c.bits, c.bytes, c.extensible), "x", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    ASSERT_EQ(clip->pcm().size(), 2u);
    // 0.5 and -0.25 of 32768 are 16384 and -8192; the margin of 2 leaves room for rounding between
    // formats.
    EXPECT_NEAR(clip->pcm()[0], 16384, 2);
    EXPECT_NEAR(clip->pcm()[1], -8192, 2);
  }
}

TEST(Wav, RefusesBrokenFilesWithAReason) {
  std::string i16;
  PutU16(i16, 1);
  PutU16(i16, 2);
  const std::string good = MakeWav(1, 1, 22050, 16, i16);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Keeps 12 bytes of RIFF header, 8 of chunk header and 16 of format, so the file ends on a chunk
  // boundary. The cut at 24 in the cases below leaves just 4 of those 16 format bytes.
  std::string noData = good.substr(0, 12 + 8 + 16);  // RIFF header and the format chunk only
  const std::vector<Case> cases = {
      {"empty", "", "not a RIFF WAVE file"},
      {"text", "hello, this is no sound file at all", "not a RIFF WAVE file"},
      {"cut inside the format chunk", good.substr(0, 24), "format chunk is truncated"},
      {"no data", noData, "no data chunk"},
      {"three channels", MakeWav(1, 3, 22050, 16, i16 + i16 + i16), "unsupported channel count 3"},
      {"compressed", MakeWav(2, 1, 22050, 4, "ab"), "unsupported sample format 2 with 4 bits"},
      {"absurd rate", MakeWav(1, 1, 7, 16, i16), "unsupported sample rate 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(ParseWav(c.bytes, "x", error));
    EXPECT_EQ(error, c.reason);
  }
}

TEST(Wav, TakesWhatIsThereWhenTheDataSizeRunsPastTheEnd) {
  std::string i16;
  PutU16(i16, 100);
  PutU16(i16, 200);
  std::string bytes = MakeWav(1, 1, 8000, 16, i16);
  // The data chunk still claims 4 bytes but 3 remain: one whole sample, 100, and a lone byte that
  // must be dropped.
  bytes.resize(bytes.size() - 1);  // half a sample lost
  std::string error;
  auto clip = ParseWav(bytes, "x", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->pcm(), std::vector<int16_t>{100});
}

TEST(Wav, EncodeThenParseKeepsStereoSamples) {
  // Six interleaved values over two channels make 3 frames. Full scale maps to 32767, 0.5 rounds
  // from 16383.5 to 16384, and 2.0 and -3.0 are clamped instead of wrapping round.
  auto clip = AudioClip::FromSamples("s", {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f}, 2, 48000);
  std::string error;
  auto back = ParseWav(EncodeWav(*clip), "s", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->frequency(), 48000);
  EXPECT_EQ(back->frames(), 3u);
  EXPECT_EQ(back->pcm(), (std::vector<int16_t>{0, 32767, -32767, 16384, 32767, -32767}));
}

// The committed files are what the generator makes: whoever edits the synthesis must rerun it.
TEST(GameSoundFiles, MatchTheGeneratorAndStaySmall) {
  const std::string dir = test_support::ShippedContent();
  ASSERT_FALSE(dir.empty());
  for (const auto& sound : GameSounds()) {
    SCOPED_TRACE(sound.file);
    std::string error;
    auto file = LoadWavFile(dir + "/" + sound.file, sound.file, error);
    ASSERT_TRUE(file) << error;
    auto made = sound.make();
    // Stops the test on a length mismatch, because the loop below indexes both clips by the length
    // of the made one.
    ASSERT_EQ(file->pcm().size(), made->pcm().size());
    EXPECT_EQ(file->frequency(), made->frequency());
    int worst = 0;
    for (std::size_t i = 0; i < made->pcm().size(); ++i)
      worst = std::max(worst, std::abs(file->pcm()[i] - made->pcm()[i]));
    EXPECT_LE(worst, 2) << "rerun sandbox_soundgen";
    EXPECT_GT(file->length(), 0.2f);
    // Two bytes per sample, so a sound must stay under 150,000 samples over its channels.
    EXPECT_LT(file->pcm().size() * 2, 300000u);
  }
}

}  // namespace
}  // namespace engine::audio
