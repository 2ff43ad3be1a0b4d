/*
 * Synthesises the game's sound effects and music in code instead of loading recordings. Each maker
 * fills a zeroed float buffer from sines, seeded noise and one-pole filters shaped by envelopes,
 * then passes it to Finish, which sets the loudness, fades the end and builds the clip. Oscillator
 * phases, noise and filters are locals that carry state from one sample to the next, so the loops
 * have to run forward from the first sample. GameSounds pairs the makers with paths for callers to
 * look up.
 */
#include "engine/audio/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine::audio {

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Same numbers on every machine: a fixed-seed generator, not std::rand.
class Noise {
 public:
  // Zero is the one state the shifts and xors in Next can never leave, so a zero seed becomes 1.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  float Next() {  // -1..1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The low 24 bits, 0 to 16777215, divided by 8388607 give 0 to about 2, which the subtraction
    // centres on zero.
    return static_cast<float>(state_ & 0xFFFFFFu) / static_cast<float>(0x7FFFFF) - 1.0f;
  }

 private:
  uint32_t state_;
};

// One-pole low-pass, coefficient from a cut-off in Hz.
class Smooth {
 public:
  Smooth(float cutoffHz, int rate) { SetCutoff(cutoffHz, rate); }
  // A higher cut-off moves the coefficient towards 1, so the output follows the input faster: 1800
  // Hz at a rate of 22050 gives about 0.40. y_ is left alone, so the cut-off can change on every
  // sample without a jump in the output.
  void SetCutoff(float cutoffHz, int rate) { a_ = 1.0f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(rate)); }
  float operator()(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 1.0f;
  float y_ = 0.0f;
};

// The length is cut to whole samples: 0.35 s at 22050 is 7717.5, which gives 7717. The music
// makers rely on the zero fill, because they add notes into the buffer.
std::vector<float> Buffer(float seconds, int rate = kRate) {
  return std::vector<float>(static_cast<std::size_t>(seconds * static_cast<float>(rate)), 0.0f);
}

// Scales the peak to `peak` and fades the last few milliseconds so the clip ends at rest.
std::shared_ptr<AudioClip> Finish(std::string name, std::vector<float> s, int rate = kRate, float peak = 0.9f) {
  float max = 0.0f;
  for (float v : s) max = std::max(max, std::fabs(v));
  // An all-zero buffer keeps a gain of 1 instead of dividing by zero.
  const float g = max > 0.0f ? peak / max : 1.0f;
  // Five milliseconds: 110 samples at 22050, 80 at 16000, or the whole clip if it is shorter than
  // that.
  const std::size_t fade = std::min<std::size_t>(s.size(), static_cast<std::size_t>(rate / 200));
  for (std::size_t i = 0; i < s.size(); ++i) {
    float v = s[i] * g;
    const std::size_t left = s.size() - i;
    // With a fade of 110, the factor runs from 109/110 down to exactly 0 on the last sample.
    if (left <= fade) v *= static_cast<float>(left - 1) / static_cast<float>(fade);
    s[i] = v;
  }
  return AudioClip::FromSamples(std::move(name), s, 1, rate);
}

}  // namespace

std::shared_ptr<AudioClip> MakeImpactSound() {
  auto s = Buffer(0.35f);
  Noise n(11);
  Smooth lp(1800.0f, kRate);
  float phase = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float thud = std::sin(phase) * std::exp(-t * 18.0f);
    // The pitch drops from 110 to 70 Hz over the first 0.125 s. Adding up phase steps, rather than
    // computing sin(f * t), keeps the wave continuous while the frequency moves.
    phase += kTwoPi * (110.0f - 40.0f * std::min(t * 8.0f, 1.0f)) / kRate;
    // The noise dies away faster than the thud (45 against 18), so only the low tone is left after
    // the first moments.
    const float crack = lp(n.Next()) * std::exp(-t * 45.0f) * 2.5f;
    s[i] = thud + crack;
  }
  return Finish("impact", std::move(s));
}

std::shared_ptr<AudioClip> MakeCannonSound() {
  auto s = Buffer(1.0f);
  Noise n(23);
  Smooth lp(700.0f, kRate), lp2(700.0f, kRate);
  float phase = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float attack = std::min(t / 0.004f, 1.0f);
    const float boom = std::sin(phase) * std::exp(-t * 5.0f);
    // Starts at 98 Hz and sinks towards 28; after one second it is at about 37 Hz.
    phase += kTwoPi * (70.0f * std::exp(-t * 2.0f) + 28.0f) / kRate;
    // Two filters in series cut the highs more steeply than one; the factor of 4 makes up for
    // level lost in them.
    const float blast = lp2(lp(n.Next())) * std::exp(-t * 6.0f) * 4.0f;
    s[i] = attack * (boom + blast);
  }
  return Finish("cannon", std::move(s));
}

std::shared_ptr<AudioClip> MakeGunBurstSound() {
  auto s = Buffer(0.7f);
  Noise n(37);
  Smooth lp(4000.0f, kRate);
  constexpr int kShots = 5;
  constexpr float kGap = 0.11f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Drawn once per sample and shared by all shots, so the filter sees one steady stream however
    // many shots overlap.
    const float noise = lp(n.Next());
    float v = 0.0f;
    for (int k = 0; k < kShots; ++k) {
      const float u = t - static_cast<float>(k) * kGap;
      // A shot that has not begun must be skipped, since exp(-u * 60) grows huge for negative u.
      // At t = 0.25 shots 0 to 2 sound, and shot 3 waits until 0.33.
      if (u < 0.0f) continue;
      v += noise * std::exp(-u * 60.0f) + 0.6f * std::sin(kTwoPi * 160.0f * u) * std::exp(-u * 35.0f);
    }
    s[i] = v;
  }
  return Finish("gunburst", std::move(s));
}

std::shared_ptr<AudioClip> MakeExplosionSound() {
  auto s = Buffer(1.8f);
  Noise n(41);
  Smooth lp(1200.0f, kRate), rumble(120.0f, kRate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The cut-off closes from 2700 Hz towards 200, about 538 Hz at half a second, so the blast
    // grows duller as it fades. This replaces the constructor's 1200 before the first sample is
    // filtered.
    lp.SetCutoff(200.0f + 2500.0f * std::exp(-t * 4.0f), kRate);
    // Held in a variable because both filters must hear the same noise; a second Next() would
    // return a different value.
    const float white = n.Next();
    const float attack = std::min(t / 0.01f, 1.0f);
    s[i] = attack * (lp(white) * std::exp(-t * 2.2f) * 2.0f + rumble(white) * std::exp(-t * 1.5f) * 6.0f);
  }
  return Finish("explosion", std::move(s));
}

std::shared_ptr<AudioClip> MakeScreamSound() {
  auto s = Buffer(1.2f);
  Noise n(53);
  Smooth breath(3000.0f, kRate);
  float phase = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Climbs from 700 to 1050 Hz in a third of a second, holds until 0.8 s, then sags to 950 by
    // the end, with a vibrato of 25 Hz either way.
    const float pitch = 700.0f + 350.0f * std::min(t * 3.0f, 1.0f) - 250.0f * std::max(t - 0.8f, 0.0f) +
                        25.0f * std::sin(kTwoPi * 6.5f * t);
    phase += kTwoPi * pitch / kRate;
    // One subtraction is enough, as a step is far below a full turn. The wrap is inaudible because
    // the harmonics below are whole multiples of the phase.
    if (phase > kTwoPi) phase -= kTwoPi;
    float voice = 0.0f;
    for (int h = 1; h <= 6; ++h) voice += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
    // The release begins at 0.9 s and reaches zero at 1.2 s, so the 1.2 here has to match the
    // buffer length.
    const float env = std::min(t / 0.05f, 1.0f) * std::min((1.2f - t) / 0.3f, 1.0f);
    s[i] = env * (voice + 0.25f * breath(n.Next()));
  }
  return Finish("scream", std::move(s));
}

std::shared_ptr<AudioClip> MakeTeleportSound() {
  auto s = Buffer(0.8f);
  float phase = 0.0f, shimmer = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Rises 3.2 octaves per second, from 300 Hz to about 1770 Hz at 0.8 s.
    const float f = 300.0f * std::pow(2.0f, t * 3.2f);
    phase += kTwoPi * f / kRate;
    // Needs its own phase: sin(1.5 * phase) would jump each time phase wraps, because 1.5 is not a
    // whole multiple.
    shimmer += kTwoPi * f * 1.5f / kRate;
    if (phase > kTwoPi) phase -= kTwoPi;
    if (shimmer > kTwoPi) shimmer -= kTwoPi;
    const float tremolo = 0.6f + 0.4f * std::sin(kTwoPi * 14.0f * t);
    const float env = std::min(t / 0.03f, 1.0f) * std::min((0.8f - t) / 0.25f, 1.0f);
    s[i] = env * tremolo * (std::sin(phase) + 0.35f * std::sin(shimmer));
  }
  return Finish("teleport", std::move(s));
}

// A church bell struck once: inharmonic partials of a bell's spectrum, each dying away at its
// own rate, the high ones first.
std::shared_ptr<AudioClip> MakeBellSound() {
  auto s = Buffer(3.0f);
  const float base = 220.0f;
  // Each row is a frequency ratio to base, a level and a decay rate per second. The first is 110
  // Hz and still has about 7% of its level after three seconds, which leaves Finish to bring the
  // end to rest.
  const float partials[][3] = {{0.5f, 0.5f, 0.9f}, {1.0f, 1.0f, 1.6f}, {1.19f, 0.6f, 2.2f},
                               {1.5f, 0.5f, 2.6f}, {2.0f, 0.35f, 3.2f}, {2.74f, 0.25f, 4.5f}, {3.0f, 0.2f, 5.5f}};
  Noise n(71);
  Smooth strike(2500.0f, kRate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    float v = 0.0f;
    for (const auto& p : partials) v += p[1] * std::exp(-p[2] * t) * std::sin(kTwoPi * base * p[0] * t);
    v += std::exp(-60.0f * t) * strike(n.Next()) * 0.6f;  // the clapper's knock
    s[i] = std::min(t / 0.002f, 1.0f) * v;
  }
  return Finish("bell", std::move(s));
}

// An old door on a dry hinge: a rough buzz whose pitch stumbles as the door moves.
std::shared_ptr<AudioClip> MakeDoorCreakSound() {
  auto s = Buffer(1.4f);
  Noise n(89);
  Smooth wobble(6.0f, kRate);
  Smooth tone(1800.0f, kRate);
  float phase = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Noise filtered at 6 Hz is slow and very weak, hence the factor of 300 to move the pitch by
    // an audible amount.
    const float pitch = 95.0f + 40.0f * t + 300.0f * wobble(n.Next());
    // Phase counts turns from 0 to 1 here, not radians. The 20 Hz floor keeps it moving forward
    // when the wobble swings low.
    phase += std::max(20.0f, pitch) / kRate;
    if (phase > 1.0f) phase -= 1.0f;
    const float saw = 2.0f * phase - 1.0f;
    const float env = std::min(t / 0.08f, 1.0f) * std::min((1.4f - t) / 0.3f, 1.0f);
    s[i] = env * tone(saw * (0.7f + 0.3f * n.Next()));
  }
  return Finish("door", std::move(s), kRate, 0.7f);
}

// Eight seconds at 120 beats a minute: four bars of a minor progression, bass and arpeggio.
// Every note ends inside the loop, so it repeats without a click.
std::shared_ptr<AudioClip> MakeMusicLoop() {
  constexpr int rate = 16000;
  auto s = Buffer(8.0f, rate);
  // A minor, F major, C major, G major (MIDI note numbers of the chord tones).
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
  // Equal temperament around note 69 at 440 Hz: note 57 is twelve semitones lower, so 220 Hz.
  auto hz = [](int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); };
  // Mixes one note into s on top of what is there. The envelope rises in 10 ms, decays, and is
  // drawn to zero over the last 20 ms of length, so a note can end anywhere without a click.
  auto add = [&](float start, float length, float freq, float gain, bool soft) {
    const auto a = static_cast<std::size_t>(start * rate);
    const auto b = std::min(s.size(), static_cast<std::size_t>((start + length) * rate));
    for (std::size_t i = a; i < b; ++i) {
      const float u = static_cast<float>(i - a) / rate;
      const float env = std::min(u / 0.01f, 1.0f) * std::exp(-u * (soft ? 3.0f : 6.0f)) *
                        std::min((length - u) / 0.02f, 1.0f);
      const float x = kTwoPi * freq * u;
      const float tone = soft ? std::sin(x) : std::sin(x) + 0.3f * std::sin(2.0f * x) + 0.1f * std::sin(3.0f * x);
      s[i] += gain * env * tone;
    }
  };
  for (int bar = 0; bar < 4; ++bar) {
    const float barStart = static_cast<float>(bar) * 2.0f;
    const auto& c = chords[bar];
    // Two one-second bass notes fill each two-second bar, an octave below the chord's first tone:
    // 110 Hz in the first bar.
    add(barStart, 1.0f, hz(c[0] - 12), 0.5f, true);
    add(barStart + 1.0f, 1.0f, hz(c[0] - 12), 0.45f, true);
    for (int step = 0; step < 8; ++step) {
      const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
      const int note = c[pattern[step]] + (step == 5 ? 12 : 0);
      // Notes of 0.24 s on a 0.25 s grid leave a 10 ms gap; the last one starts at 7.75 s and ends
      // at 7.99.
      add(barStart + static_cast<float>(step) * 0.25f, 0.24f, hz(note), 0.22f, false);
    }
  }
  return Finish("music", std::move(s), rate, 0.7f);
}

std::shared_ptr<AudioClip> MakeThrowSound() {
  // Air rushing past a flung ball: noise through a band that sweeps up and back down, swelling
  // and dying away within a third of a second.
  auto s = Buffer(0.3f);
  Noise n(41);
  Smooth low(400.0f, kRate), high(400.0f, kRate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float u = t / 0.3f;
    const float centre = 500.0f + 1700.0f * std::sin(std::numbers::pi_v<float> * u);
    low.SetCutoff(centre * 1.6f, kRate);
    high.SetCutoff(centre * 0.6f, kRate);
    const float x = n.Next();
    // Subtracting the lower low-pass from the higher leaves the band between them, roughly 1320 to
    // 3520 Hz at mid-sweep, where centre is 2200.
    const float band = low(x) - high(x);
    // The sine arch closes at u = 1/1.4, about 0.21 s, and the min holds it there, so the rest of
    // the clip is practically silent instead of swinging negative.
    s[i] = band * std::sin(std::numbers::pi_v<float> * std::min(u * 1.4f, 1.0f)) * std::exp(-u * 2.0f);
  }
  return Finish("throw", std::move(s), kRate, 0.6f);
}

std::shared_ptr<AudioClip> MakeClickSound() {
  // A short, dry tick with a little tone under it: heard as a button, not as a hit in the scene.
  auto s = Buffer(0.22f);  // mostly the tail's silence: the clip list keeps clips over a fifth of a second
  Noise n(53);
  Smooth lp(6000.0f, kRate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The tick falls to a third in under 3 ms, while the tone takes about 14 ms.
    const float tick = lp(n.Next()) * std::exp(-t * 400.0f);
    const float tone = std::sin(kTwoPi * 1400.0f * t) * std::exp(-t * 70.0f) * 0.6f;
    s[i] = tick + tone;
  }
  return Finish("click", std::move(s), kRate, 0.5f);
}

std::shared_ptr<AudioClip> MakeGameMusicLoop() {
  // Under play rather than over it: slow, soft chords and a few bell notes, eight seconds that
  // loop without a seam (every note ends inside the loop).
  constexpr int rate = 16000;
  constexpr float kLength = 8.0f;
  auto s = Buffer(kLength, rate);
  // D minor, B flat major, F major, C major.
  const int chords[4][3] = {{50, 57, 62}, {46, 53, 58}, {53, 57, 60}, {48, 55, 60}};
  auto hz = [](int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); };
  auto pad = [&](float start, float length, float freq, float gain) {
    const auto a = static_cast<std::size_t>(start * rate);
    const auto b = std::min(s.size(), static_cast<std::size_t>((start + length) * rate));
    for (std::size_t i = a; i < b; ++i) {
      const float u = static_cast<float>(i - a) / rate;
      // Squared below, this gives a swell that is zero at both ends and fullest mid-note, so
      // neighbouring chords, and the loop's end and start, meet in silence.
      const float env = std::sin(std::numbers::pi_v<float> * u / length);
      const float x = kTwoPi * freq * u;
      s[i] += gain * env * env * (std::sin(x) + 0.15f * std::sin(2.0f * x + 0.3f * std::sin(0.7f * x)));
    }
  };
  auto bell = [&](float start, float freq, float gain) {
    const auto a = static_cast<std::size_t>(start * rate);
    const auto b = std::min(s.size(), a + static_cast<std::size_t>(0.7f * rate));
    for (std::size_t i = a; i < b; ++i) {
      const float u = static_cast<float>(i - a) / rate;
      // The 0.7 is the bell's length and must match the one used for b, or the release would miss
      // zero at the last sample.
      const float env = std::min(u / 0.005f, 1.0f) * std::exp(-u * 5.0f) * std::min((0.7f - u) / 0.05f, 1.0f);
      s[i] += gain * env * (std::sin(kTwoPi * freq * u) + 0.2f * std::sin(kTwoPi * freq * 2.76f * u));
    }
  };
  for (int bar = 0; bar < 4; ++bar) {
    const float start = static_cast<float>(bar) * 2.0f;
    for (int note : chords[bar]) pad(start, 2.0f, hz(note), 0.25f);
    bell(start + 0.5f, hz(chords[bar][2] + 12), 0.12f);
    // The first bell ends at 1.2 s into the bar and this one at 1.95, so bells never overlap and
    // the last is over at 7.95 s.
    bell(start + 1.25f, hz(chords[bar][1] + 12), 0.08f);
  }
  return Finish("game_music", std::move(s), rate, 0.35f);
}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Entries name the makers without calling them; a new sound needs a row here to be found
// through this table.
const std::vector<GameSound>& GameSounds() {
  static const std::vector<GameSound> list = {
      {"sounds/impact.wav", MakeImpactSound},       {"sounds/cannon.wav", MakeCannonSound},
      {"sounds/gunburst.wav", MakeGunBurstSound},   {"sounds/explosion.wav", MakeExplosionSound},
      {"sounds/scream.wav", MakeScreamSound},       {"sounds/teleport.wav", MakeTeleportSound},
      {"sounds/music.wav", MakeMusicLoop},
      {"sounds/bell.wav", MakeBellSound},           {"sounds/door.wav", MakeDoorCreakSound},
      {"sounds/throw.wav", MakeThrowSound},         {"sounds/click.wav", MakeClickSound},
      {"sounds/game_music.wav", MakeGameMusicLoop},
  };
  return list;
}

}  // namespace engine::audio
