#pragma once
// Listening to what the wave writer recorded: find the bursts of sound in a mix and measure how
// much of a burst's energy lies above a frequency (a small FFT, Hann windows, averaged).
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace testaudio {

// The first channel as floats in -1..1.
inline std::vector<float> FirstChannel(const engine::audio::AudioClip& clip) {
  std::vector<float> out;
  const auto& pcm = clip.pcm();
  for (std::size_t i = 0; i < pcm.size(); i += static_cast<std::size_t>(clip.channels()))
    out.push_back(static_cast<float>(pcm[i]) / 32768.0f);
  return out;
}

struct Burst {
  std::size_t begin, end;  // samples
};

// Stretches of 10 ms windows louder than `threshold` (RMS), split by at least 60 ms of quiet.
inline std::vector<Burst> FindBursts(const std::vector<float>& s, int rate, float threshold = 0.005f) {
  const std::size_t win = static_cast<std::size_t>(rate / 100);
  std::vector<Burst> out;
  std::size_t quiet = 1000;
  for (std::size_t w = 0; w + win <= s.size(); w += win) {
    double e = 0;
    for (std::size_t i = w; i < w + win; ++i) e += static_cast<double>(s[i]) * static_cast<double>(s[i]);
    const bool loud = std::sqrt(e / static_cast<double>(win)) > static_cast<double>(threshold);
    if (loud) {
      if (quiet >= 6 || out.empty()) out.push_back({w, w + win});
      else out.back().end = w + win;
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return out;
}

inline void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double ang = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> wl(std::cos(ang), std::sin(ang));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
}

// Fraction of the energy of s[begin, end) above `hz` (and the total power per sample).
struct Spectrum {
  double highShare = 0;
  double power = 0;
};
inline Spectrum Measure(const std::vector<float>& s, std::size_t begin, std::size_t end, int rate, double hz) {
  constexpr std::size_t n = 2048;
  double high = 0, total = 0, power = 0;
  std::size_t windows = 0;
  for (std::size_t w = begin; w + n <= end; w += n / 2, ++windows) {
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (n - 1));
      const double x = static_cast<double>(s[w + i]);
      a[i] = x * hann;
      power += x * x;
    }
    Fft(a);
    for (std::size_t k = 1; k < n / 2; ++k) {
      const double e = std::norm(a[k]);
      total += e;
      if (static_cast<double>(k) * rate / n >= hz) high += e;
    }
  }
  Spectrum out;
  if (total > 0) out.highShare = high / total;
  if (windows > 0) out.power = power / static_cast<double>(windows * n);
  return out;
}

}  // namespace testaudio
