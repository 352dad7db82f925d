#include "companion/spectrum_analyzer.h"

#include <algorithm>
#include <cmath>

namespace varkon::companion {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSummaryScale = 1000.0;
// Beat: the bass power is this many times its recent average, and loud enough to matter.
constexpr double kBeatRatio = 2.0;
constexpr int32_t kBeatMinLevel = 300;
constexpr double kBassAverageWeight = 2.0 / kFramesPerSecond;  // about the last half second

int32_t LevelOfPower(double power) {
  if (power <= 0.0) return 0;
  const double db = 10.0 * std::log10(power);
  return static_cast<int32_t>(std::clamp((db - kBinFloorDb) / -kBinFloorDb, 0.0, 1.0) *
                              kSummaryScale);
}

}  // namespace

SpectrumAnalyzer::~SpectrumAnalyzer() {
  if (plan_ != nullptr) fftwf_destroy_plan(plan_);
  fftwf_free(input_);
  fftwf_free(output_);
}

size_t SpectrumAnalyzer::WindowSizeFor(int sampleRate) {
  size_t size = 256;
  while (sampleRate / static_cast<double>(size) > 32.0) size *= 2;
  return size;
}

bool SpectrumAnalyzer::Init(int sampleRate, std::string& error) {
  if (sampleRate < 8000 || sampleRate > 192000) {
    error = "unsupported sample rate " + std::to_string(sampleRate);
    return false;
  }
  rate_ = sampleRate;
  size_ = WindowSizeFor(sampleRate);
  input_ = fftwf_alloc_real(size_);
  output_ = fftwf_alloc_complex(size_ / 2 + 1);
  if (input_ == nullptr || output_ == nullptr) {
    error = "out of memory for the transform";
    return false;
  }
  plan_ = fftwf_plan_dft_r2c_1d(static_cast<int>(size_), input_, output_, FFTW_ESTIMATE);
  if (plan_ == nullptr) {
    error = "the transform cannot be planned";
    return false;
  }
  hann_.resize(size_);
  for (size_t i = 0; i < size_; ++i) {
    hann_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * i / size_));
  }
  power_.assign(size_ / 2 + 1, 0.0f);
  return true;
}

double SpectrumAnalyzer::BinFrequency(size_t index) const {
  return size_ == 0 ? 0.0 : (index + 1) * static_cast<double>(rate_) / size_;
}

size_t SpectrumAnalyzer::IndexOfFrequency(double hz) const {
  if (size_ == 0) return 0;
  const double bin = std::round(hz * size_ / rate_);
  return static_cast<size_t>(std::clamp(bin - 1.0, 0.0, kAudioSpectrumValues - 1.0));
}

double SpectrumAnalyzer::BandPower(double lowHz, double highHz) const {
  const size_t first = std::max<size_t>(1, static_cast<size_t>(lowHz * size_ / rate_));
  const size_t last = std::min(power_.size() - 1, static_cast<size_t>(highHz * size_ / rate_));
  double sum = 0.0;
  for (size_t k = first; k <= last; ++k) sum += power_[k];
  return sum;
}

void SpectrumAnalyzer::Analyse(std::span<const float> window, float peak, SpectrumFrame& frame) {
  frame.silent = false;
  if (plan_ == nullptr || window.size() != size_) {
    frame.bins.fill(0);
    frame.summary.fill(0);
    return;
  }
  double squares = 0.0;
  for (size_t i = 0; i < size_; ++i) {
    input_[i] = window[i] * hann_[i];
    squares += double{window[i]} * window[i];
  }
  fftwf_execute(plan_);
  // A sine of amplitude A gives |X| = A * N / 4 under a Hann window: scale that to 1.
  const double scale = 4.0 / size_;
  for (size_t k = 0; k < power_.size(); ++k) {
    const double re = output_[k][0] * scale;
    const double im = output_[k][1] * scale;
    power_[k] = static_cast<float>(re * re + im * im);
  }
  for (size_t i = 0; i < frame.bins.size(); ++i) {
    const size_t k = i + 1;
    const double power = k < power_.size() ? power_[k] : 0.0;
    const double db = power > 0.0 ? 10.0 * std::log10(power) : kBinFloorDb;
    frame.bins[i] = static_cast<int32_t>(std::max(0.0, (db - kBinFloorDb) * kBinUnitsPerDb));
  }

  const double bassPower = BandPower(20.0, 250.0);
  const int32_t bass = LevelOfPower(bassPower);
  const bool beat = bass >= kBeatMinLevel && bassPower > kBeatRatio * bassAverage_;
  bassAverage_ += kBassAverageWeight * (bassPower - bassAverage_);
  frame.summary[kSummaryBass] = bass;
  frame.summary[kSummaryMid] = LevelOfPower(BandPower(250.0, 4000.0));
  frame.summary[kSummaryTreble] = LevelOfPower(BandPower(4000.0, std::min(16000.0, rate_ / 2.0)));
  frame.summary[kSummaryPeak] =
      static_cast<int32_t>(std::clamp(double{peak}, 0.0, 1.0) * kSummaryScale);
  frame.summary[kSummaryBeat] = beat ? 1 : 0;
  // Mean square against a full-scale sine's (1/2).
  frame.summary[kSummaryLevel] = LevelOfPower(2.0 * squares / size_);
}

}  // namespace varkon::companion
