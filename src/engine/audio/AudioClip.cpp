/*
 * Turns WAV bytes into clips of interleaved 16-bit samples and back. LoadWavFile reads the file
 * within its size bounds and passes the bytes to ParseWav, which walks the chunks, checks the
 * format and converts the samples. ParseWav, FromSamples and Silent all end in FromPcm16, which
 * fixes up the channel count and rate and gives the clip its id. EncodeWav goes the other way and
 * writes a plain header followed by the samples. A failed load or parse returns null with the
 * reason in `error`.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/BoundedFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine::audio {

namespace {

// Starts at 1, so no clip built here has id 0, the member's default.
std::atomic<uint64_t> g_nextClipId{1};

// WAV numbers are little-endian. Shifting single bytes works for any host byte order and any
// alignment: 44 AC 00 00 (hex) gives 44100.
uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFFu));
  out.push_back(static_cast<char>((v >> 8) & 0xFFu));
}

// Clamping before scaling keeps the result inside int16_t: 1.0 gives 32767, -1.0 gives -32767, and
// 3.0 also gives 32767 instead of wrapping.
int16_t ToPcm16(float v) {
  float c = std::clamp(v, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lround(c * 32767.0f));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, std::vector<int16_t> samples, int channels,
                                                int frequency) {
  // The constructor is private, so std::make_shared could not reach it.
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  // Must come before the resize below, which divides by it: the divisor is then 1 or 2, never 0.
  // Five stereo samples become 5 - 5 % 2 = 4, two whole frames.
  clip->channels_ = std::clamp(channels, 1, 2);
  clip->frequency_ = std::max(frequency, 1);
  // A trailing half frame cannot be played; drop it.
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(clip->channels_));
  clip->pcm_ = std::move(samples);
  clip->id_ = g_nextClipId.fetch_add(1);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const std::vector<float>& samples, int channels,
                                                  int frequency) {
  std::vector<int16_t> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), ToPcm16);
  return FromPcm16(std::move(name), std::move(pcm), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) { return FromPcm16(std::move(name), {}, 1, 44100); }

// Chunks may come in any order, and unknown ones are skipped. The format is judged only after the
// walk, so a data chunk found first is remembered until its format turns up.
std::shared_ptr<AudioClip> ParseWav(std::string_view bytes, std::string name, std::string& error) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  // The size test comes first so that both compares stay inside the buffer. The RIFF size in bytes
  // 4 to 7 is not checked.
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return nullptr;
  }
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const unsigned char* pcm = nullptr;
  std::size_t pcmBytes = 0;

  std::size_t pos = 12;
  // A whole 8-byte chunk header must remain. This also keeps the subtraction for `available` from
  // wrapping below zero.
  while (pos + 8 <= size) {
    const unsigned char* chunk = data + pos;
    uint32_t chunkSize = ReadU32(chunk + 4);
    std::size_t bodyStart = pos + 8;
    std::size_t available = size - bodyStart;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below end at byte 16 of the body, so a shorter chunk would be read past
      // its end.
      if (chunkSize < 16 || chunkSize > available) {
        error = "format chunk is truncated";
        return nullptr;
      }
      const unsigned char* f = data + bodyStart;
      format = ReadU16(f);
      channels = ReadU16(f + 2);
      rate = ReadU32(f + 4);
      bits = ReadU16(f + 14);
      // The extensible format keeps the real sample format in its sub-format field at offset 24,
      // which a chunk of the full 40 bytes is sure to hold.
      if (format == kFormatExtensible) {
        if (chunkSize < 40) {
          error = "extensible format chunk is truncated";
          return nullptr;
        }
        format = ReadU16(f + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Writers that never finished (a crash, a stream) leave a size past the end: take what is there.
      pcm = data + bodyStart;
      pcmBytes = std::min<std::size_t>(chunkSize, available);
      if (haveFormat) break;
    }
    // A chunk that claims more than is left ends the walk. What was found before it still counts.
    if (chunkSize > available) break;
    // A 5-byte body moves on by 8 + 5 + 1 = 14 bytes from the chunk's start. The pad byte may take
    // `pos` one past the end, which the loop condition handles.
    pos = bodyStart + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
  }

  if (!haveFormat) {
    error = "no format chunk";
    return nullptr;
  }
  if (!pcm) {
    error = "no data chunk";
    return nullptr;
  }
  if (channels < 1 || channels > 2) {
    error = "unsupported channel count " + std::to_string(channels);
    return nullptr;
  }
  if (rate < 1000 || rate > 384000) {
    error = "unsupported sample rate " + std::to_string(rate);
    return nullptr;
  }
  // Only these widths pass, so the division by bytesPerSample below is always by 1, 2, 3 or 4.
  const bool isInt = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool isFloat = format == kFormatFloat && bits == 32;
  if (!isInt && !isFloat) {
    error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
    return nullptr;
  }

  const std::size_t bytesPerSample = bits / 8u;
  // Rounds down, so a cut-off last sample is dropped: 10 bytes of 24-bit data give 3 samples.
  const std::size_t count = pcmBytes / bytesPerSample;
  std::vector<int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* s = pcm + i * bytesPerSample;
    int16_t v = 0;
    if (isFloat) {
      float f;
      uint32_t u = ReadU32(s);
      std::memcpy(&f, &u, sizeof f);
      // NaN and infinities become silence; std::lround has no defined result for them.
      v = ToPcm16(std::isfinite(f) ? f : 0.0f);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives -32768, 128 gives 0, 255 gives
      // 32512.
      v = static_cast<int16_t>((static_cast<int>(s[0]) - 128) * 256);
    } else if (bits == 16) {
      v = static_cast<int16_t>(ReadU16(s));
    } else {
      // 24 and 32 bits: keep the top 16.
      v = static_cast<int16_t>(ReadU16(s + bytesPerSample - 2));
    }
    out[i] = v;
  }
  return AudioClip::FromPcm16(std::move(name), std::move(out), channels, static_cast<int>(rate));
}

std::shared_ptr<AudioClip> LoadWavFile(const std::string& file, std::string name, std::string& error) {
  FileBytes bytes = ReadBoundedFile(file, FileKind::Sound);
  if (bytes.status != FileReadStatus::Ok) {
    error = bytes.status == FileReadStatus::Missing ? std::string("cannot open the file") : "cannot read the file: " + bytes.error;
    return nullptr;
  }
  return ParseWav(bytes.bytes, std::move(name), error);
}

std::string EncodeWav(const AudioClip& clip) {
  const auto& pcm = clip.pcm();
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  const auto channels = static_cast<uint16_t>(clip.channels());
  const auto rate = static_cast<uint32_t>(clip.frequency());
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8 of
  // data header make 36, plus the samples.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, channels);
  PutU32(out, rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  PutU32(out, rate * channels * 2u);
  PutU16(out, static_cast<uint16_t>(channels * 2u));
  PutU16(out, 16);
  out += "data";
  // Two bytes a sample make this size even, so no pad byte has to follow.
  PutU32(out, dataBytes);
  for (int16_t s : pcm) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace engine::audio
