#include "companion/frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace varkon::companion {

FramePacer::FramePacer(SpectrumAnalyzer& analyzer, std::function<bool()> wanted, FrameSink sink)
    : analyzer_(analyzer),
      wanted_(std::move(wanted)),
      sink_(std::move(sink)),
      hop_(std::max<size_t>(1, static_cast<size_t>(analyzer.sampleRate() / kFramesPerSecond))),
      ring_(analyzer.windowSize(), 0.0f),
      window_(analyzer.windowSize(), 0.0f) {}

void FramePacer::Push(std::span<const float> samples) {
  const size_t ringSize = ring_.size();
  const bool catchingUp = idle_;
  size_t hopsLeft = (hopFill_ + samples.size()) / hop_;
  size_t used = 0;
  while (used < samples.size()) {
    const size_t take = std::min(hop_ - hopFill_, samples.size() - used);
    for (size_t i = 0; i < take; ++i) {
      const float s = samples[used + i];
      hopPeak_ = std::max(hopPeak_, std::fabs(s));
      if (ringSize != 0) {
        ring_[ringPos_] = s;
        if (++ringPos_ == ringSize) ringPos_ = 0;
      }
    }
    used += take;
    hopFill_ += take;
    if (hopFill_ == hop_) FinishHop(!catchingUp || --hopsLeft == 0);
  }
}

void FramePacer::FinishHop(bool makeFrame) {
  const float peak = hopPeak_;
  hopFill_ = 0;
  hopPeak_ = 0.0f;
  if (hopsSinceZero_ < kHopsBetweenSilentFrames) ++hopsSinceZero_;
  quietHops_ = peak < kSilentPeak ? std::min(quietHops_ + 1, kQuietHopsBeforeSilence + 1) : 0;
  const bool silent = quietHops_ > kQuietHopsBeforeSilence;
  const bool wanted = wanted_();
  idle_ = silent || !wanted;
  if (!wanted || !makeFrame) return;

  if (silent) {
    if (hopsSinceZero_ < kHopsBetweenSilentFrames) return;
    hopsSinceZero_ = 0;
    frame_.bins.fill(0);
    frame_.summary.fill(0);
    frame_.silent = true;
    sink_(frame_);
    return;
  }
  // Oldest sample first: from the write position to the end, then the start.
  const auto split = ring_.begin() + static_cast<std::ptrdiff_t>(ringPos_);
  std::copy(split, ring_.end(), window_.begin());
  std::copy(ring_.begin(), split, window_.begin() + (ring_.end() - split));
  analyzer_.Analyse(window_, peak, frame_);
  ++analysed_;
  sink_(frame_);
}

}  // namespace varkon::companion
