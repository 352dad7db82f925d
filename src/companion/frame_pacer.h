// Cuts the incoming sound into hops of 1/60 s and decides what each hop produces: a spectrum
// frame while there is sound, and during silence at most one all-zero frame a second and no
// transform at all.
//
// Silence is a peak below kSilentPeak (about -80 dB) for more than a second: quiet gaps in music
// keep their frames, so the lights fall between beats; a stopped player costs next to nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "companion/spectrum_analyzer.h"

namespace varkon::companion {

constexpr float kSilentPeak = 1e-4f;
constexpr size_t kQuietHopsBeforeSilence = kFramesPerSecond;
constexpr size_t kHopsBetweenSilentFrames = kFramesPerSecond;

class FramePacer {
 public:
  using FrameSink = std::function<void(const SpectrumFrame&)>;
  // `wanted` tells whether frames are wanted now (the program asked for them); hops nobody wants
  // are not analysed.
  FramePacer(SpectrumAnalyzer& analyzer, std::function<bool()> wanted, FrameSink sink);

  // Takes mono samples in -1..1, any count; calls the sink once per finished hop that makes a
  // frame. Called from one thread. When idle, a piece covering several hops (a source waking up
  // rarely) makes only the frame of its last hop, so the program does not get a burst of stale
  // frames when the sound comes back.
  void Push(std::span<const float> samples);
  // True while silent or while no frames are wanted.
  bool idle() const { return idle_; }

  size_t hopSize() const { return hop_; }
  size_t analysedFrames() const { return analysed_; }

 private:
  void FinishHop(bool makeFrame);

  SpectrumAnalyzer& analyzer_;
  std::function<bool()> wanted_;
  FrameSink sink_;
  size_t hop_;
  std::vector<float> ring_;  // the last windowSize() samples, oldest at ringPos_
  size_t ringPos_ = 0;
  std::vector<float> window_;
  size_t hopFill_ = 0;
  float hopPeak_ = 0.0f;
  size_t quietHops_ = kQuietHopsBeforeSilence + 1;  // nothing heard yet counts as silence
  size_t hopsSinceZero_ = kHopsBetweenSilentFrames;
  size_t analysed_ = 0;
  bool idle_ = true;
  SpectrumFrame frame_;
};

}  // namespace varkon::companion
