// Turns the latest window of sound into one spectrum frame (500 magnitudes) and the six summary
// values of the program's link.
//
// Timing: a frame is made every 1/60 s of sound (the hop, see FramePacer). The program hands the
// keyboard and the mouse every third frame's band levels, so 60 frames a second give them 20 level
// sets a second, one for each of their 50 ms light frames; at fewer frames their lights would
// step visibly and a beat could wait 150 ms before it shows. Each frame looks at the last ~43 ms
// (2048 samples at 48 kHz, Hann-windowed; consecutive windows overlap): short enough that a kick
// drum shows in the first frame after it starts and is gone soon after it stops, long enough for
// bins of about 23 Hz, which keep the bass notes apart.
//
// Bins: index i is FFT bin i + 1 (DC dropped), so the 500 values run linearly from ~23 Hz to
// ~11.7 kHz at 48 kHz. The program's keyboard bands read the first 125 values (up to ~2.9 kHz),
// where beats and melody are, and the mouse bands the first 50.
//
// Scale: each value is the bin's level in dB against a full-scale sine, 50 units per dB above
// -72 dB: silence 0, a -30 dB bin 2100, a full-scale sine 3600. The program looks at the change
// from frame to frame, and a log scale makes changes in quiet and loud bins equally visible; the
// keyboard's full bar (a band level of 2000) is reached by changes of ~40 dB.
#pragma once

#include <fftw3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/audio_link.h"

namespace varkon::companion {

constexpr int kFramesPerSecond = 60;
constexpr int32_t kBinUnitsPerDb = 50;
constexpr double kBinFloorDb = -72.0;

struct SpectrumFrame {
  std::array<int32_t, kAudioSpectrumValues> bins{};
  std::array<int32_t, kAudioSummaryValues> summary{};
  bool silent = false;  // the all-zero frame sent now and then during silence
};

class SpectrumAnalyzer {
 public:
  SpectrumAnalyzer() = default;
  ~SpectrumAnalyzer();
  SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
  SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

  // Plans the transform for `sampleRate` (8-192 kHz). Not thread-safe (FFTW planning); call it
  // before the capture thread starts.
  bool Init(int sampleRate, std::string& error);

  // The window length for a rate: the power of two whose bins are 16-32 Hz wide.
  static size_t WindowSizeFor(int sampleRate);
  size_t windowSize() const { return size_; }
  int sampleRate() const { return rate_; }
  // Centre frequency of value `index` of a frame.
  double BinFrequency(size_t index) const;
  // The frame value whose bin holds `hz`.
  size_t IndexOfFrequency(double hz) const;

  // `window` holds the last windowSize() samples, oldest first; `peak` the highest absolute
  // sample since the previous frame.
  void Analyse(std::span<const float> window, float peak, SpectrumFrame& frame);

 private:
  double BandPower(double lowHz, double highHz) const;

  int rate_ = 0;
  size_t size_ = 0;
  float* input_ = nullptr;
  fftwf_complex* output_ = nullptr;
  fftwf_plan plan_ = nullptr;
  std::vector<float> hann_;
  std::vector<float> power_;  // |X|^2 of each FFT bin, scaled so a full-scale sine is 1
  double bassAverage_ = 0.0;
};

}  // namespace varkon::companion
