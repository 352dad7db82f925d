#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "companion/fake_program.h"
#include "companion/frame_pacer.h"
#include "companion/spectrum_analyzer.h"

namespace varkon::companion {
namespace {

constexpr double kHop = 1.0 / kFramesPerSecond;  // seconds

using test::SineBursts;

size_t ArgMax(const std::array<int32_t, kAudioSpectrumValues>& bins) {
  return static_cast<size_t>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

SpectrumFrame AnalyseTone(SpectrumAnalyzer& analyzer, double hz, double amplitude) {
  const auto samples = SineBursts(analyzer.sampleRate(), 0.2, hz, amplitude, 0, 0);
  SpectrumFrame frame;
  analyzer.Analyse(std::span(samples).first(analyzer.windowSize()), static_cast<float>(amplitude),
                   frame);
  return frame;
}

TEST(SpectrumAnalyzer, BinsAreAbout23HzWideAt48kAnd44k) {
  EXPECT_EQ(SpectrumAnalyzer::WindowSizeFor(48000), 2048u);
  EXPECT_EQ(SpectrumAnalyzer::WindowSizeFor(44100), 2048u);
  EXPECT_EQ(SpectrumAnalyzer::WindowSizeFor(96000), 4096u);
  SpectrumAnalyzer analyzer;
  std::string error;
  ASSERT_TRUE(analyzer.Init(48000, error)) << error;
  EXPECT_NEAR(analyzer.BinFrequency(0), 23.4375, 1e-9);
  // The keyboard reads the first 125 values: they must reach into the melody range.
  EXPECT_GT(analyzer.BinFrequency(124), 2500.0);
  EXPECT_GT(analyzer.BinFrequency(499), 10000.0);
}

TEST(SpectrumAnalyzer, AToneShowsInItsOwnBinAtItsLevel) {
  for (int rate : {44100, 48000}) {
    SpectrumAnalyzer analyzer;
    std::string error;
    ASSERT_TRUE(analyzer.Init(rate, error)) << error;
    for (double hz : {100.0, 440.0, 1000.0, 5000.0}) {
      const SpectrumFrame frame = AnalyseTone(analyzer, hz, 0.5);
      const size_t peak = ArgMax(frame.bins);
      EXPECT_NEAR(analyzer.BinFrequency(peak), hz, rate / 2048.0) << rate << " Hz, tone " << hz;
      EXPECT_EQ(analyzer.IndexOfFrequency(hz), peak) << rate << " Hz, tone " << hz;
      // -6 dB against full scale: (72 - 6) * 50, less what the window spreads to the neighbours.
      EXPECT_NEAR(frame.bins[peak], 3300, 120) << rate << " Hz, tone " << hz;
      // Far from the tone the spectrum is empty.
      const size_t far = peak < 250 ? peak + 200 : peak - 200;
      EXPECT_EQ(frame.bins[far], 0) << rate << " Hz, tone " << hz;
    }
  }
}

TEST(SpectrumAnalyzer, TheScaleIsFiftyUnitsPerDecibel) {
  SpectrumAnalyzer analyzer;
  std::string error;
  ASSERT_TRUE(analyzer.Init(48000, error));
  const int32_t loud = AnalyseTone(analyzer, 1500.0, 0.5).bins[analyzer.IndexOfFrequency(1500)];
  const int32_t quiet = AnalyseTone(analyzer, 1500.0, 0.005).bins[analyzer.IndexOfFrequency(1500)];
  EXPECT_NEAR(loud - quiet, 40 * kBinUnitsPerDb, 20);
  // Far below the floor nothing is left.
  const SpectrumFrame faint = AnalyseTone(analyzer, 1500.0, 1e-5);
  EXPECT_EQ(*std::max_element(faint.bins.begin(), faint.bins.end()), 0);
}

TEST(SpectrumAnalyzer, SummaryTellsBassFromTrebleAndFlagsTheBeat) {
  SpectrumAnalyzer analyzer;
  std::string error;
  ASSERT_TRUE(analyzer.Init(48000, error));
  const SpectrumFrame quiet = AnalyseTone(analyzer, 80.0, 0.0);
  EXPECT_EQ(quiet.summary[kSummaryBeat], 0);
  const SpectrumFrame kick = AnalyseTone(analyzer, 80.0, 0.5);
  EXPECT_GT(kick.summary[kSummaryBass], 800);
  EXPECT_EQ(kick.summary[kSummaryTreble], 0);
  EXPECT_EQ(kick.summary[kSummaryPeak], 500);
  EXPECT_EQ(kick.summary[kSummaryBeat], 1);
  EXPECT_GT(kick.summary[kSummaryLevel], 800);
  // The same bass held on is no longer a beat.
  SpectrumFrame held;
  for (int i = 0; i < 2 * kFramesPerSecond; ++i) held = AnalyseTone(analyzer, 80.0, 0.5);
  EXPECT_EQ(held.summary[kSummaryBeat], 0);
  const SpectrumFrame hiss = AnalyseTone(analyzer, 8000.0, 0.5);
  EXPECT_GT(hiss.summary[kSummaryTreble], 800);
  EXPECT_EQ(hiss.summary[kSummaryBass], 0);
}

struct PacerRun {
  SpectrumAnalyzer analyzer;
  bool wanted = true;
  std::vector<SpectrumFrame> frames;
  std::unique_ptr<FramePacer> pacer;

  PacerRun() {
    std::string error;
    EXPECT_TRUE(analyzer.Init(48000, error));
    pacer = std::make_unique<FramePacer>(
        analyzer, [this] { return wanted; },
        [this](const SpectrumFrame& f) { frames.push_back(f); });
    // Out of the silence it starts in: one hop of sound, so no catching up below.
    pacer->Push(SineBursts(48000, kHop, 1000.0, 0.3, 0, 0));
    frames.clear();
    primed = pacer->analysedFrames();
  }
  size_t Analysed() const { return pacer->analysedFrames() - primed; }
  size_t primed = 0;
  // Feeds in uneven pieces, as a sound server does.
  void Feed(const std::vector<float>& samples) {
    size_t at = 0;
    size_t piece = 1;
    while (at < samples.size()) {
      const size_t n = std::min(piece, samples.size() - at);
      pacer->Push(std::span(samples).subspan(at, n));
      at += n;
      piece = piece * 7 % 5003 + 1;
    }
  }
};

TEST(FramePacer, AFrameEveryHopWhileThereIsSound) {
  PacerRun run;
  run.Feed(SineBursts(48000, 2.0, 440.0, 0.3, 0, 0));
  EXPECT_EQ(run.frames.size(), 2u * kFramesPerSecond);
  EXPECT_EQ(run.Analysed(), 2u * kFramesPerSecond);
  EXPECT_FALSE(run.frames.back().silent);
}

TEST(FramePacer, QuietGapsKeepTheirFramesSoTheLightsFall) {
  PacerRun run;
  // 100 ms bursts every 500 ms: each gap is far shorter than the silence threshold.
  run.Feed(SineBursts(48000, 2.0, 100.0, 0.5, 500, 100));
  ASSERT_EQ(run.frames.size(), 2u * kFramesPerSecond);
  const size_t bin = run.analyzer.IndexOfFrequency(100.0);
  int rises = 0;
  for (size_t i = 1; i < run.frames.size(); ++i) {
    if (run.frames[i - 1].bins[bin] < 500 && run.frames[i].bins[bin] > 2500) ++rises;
  }
  EXPECT_EQ(rises, 3);  // the first burst starts the run
  EXPECT_EQ(run.frames.back().bins[bin], 0);
}

TEST(FramePacer, SilenceSendsOneZeroFrameASecondAndSkipsTheTransform) {
  PacerRun run;
  run.Feed(SineBursts(48000, 1.0, 440.0, 0.3, 0, 0));
  const size_t second = kFramesPerSecond;
  ASSERT_EQ(run.frames.size(), second);
  run.Feed(std::vector<float>(48000 * 5, 0.0f));
  // The first second of quiet is still analysed (a gap, not yet silence) ...
  EXPECT_EQ(run.Analysed(), 2 * second);
  // ... then one all-zero frame a second.
  const size_t silentFrames = run.frames.size() - 2 * second;
  EXPECT_GE(silentFrames, 4u);
  EXPECT_LE(silentFrames, 5u);
  for (size_t i = 2 * second; i < run.frames.size(); ++i) {
    EXPECT_TRUE(run.frames[i].silent);
    EXPECT_EQ(*std::max_element(run.frames[i].bins.begin(), run.frames[i].bins.end()), 0);
    EXPECT_EQ(*std::max_element(run.frames[i].summary.begin(), run.frames[i].summary.end()), 0);
  }
  // Sound again: frames at once.
  const size_t before = run.frames.size();
  run.Feed(SineBursts(48000, 2 * kHop, 440.0, 0.3, 0, 0));
  EXPECT_GE(run.frames.size(), before + 1);
  EXPECT_GT(run.frames.back().bins[run.analyzer.IndexOfFrequency(440.0)], 2500);
  EXPECT_FALSE(run.frames.back().silent);
}

TEST(FramePacer, NothingIsAnalysedWhileNoFramesAreWanted) {
  PacerRun run;
  run.wanted = false;
  run.Feed(SineBursts(48000, 1.0, 440.0, 0.3, 0, 0));
  EXPECT_TRUE(run.frames.empty());
  EXPECT_EQ(run.Analysed(), 0u);
  run.wanted = true;
  run.Feed(SineBursts(48000, kHop, 440.0, 0.3, 0, 0));
  ASSERT_EQ(run.frames.size(), 1u);
  // The window holds the sound that came while nobody was listening.
  EXPECT_GT(run.frames[0].bins[run.analyzer.IndexOfFrequency(440.0)], 2500);
}

}  // namespace
}  // namespace varkon::companion

namespace varkon::companion {
namespace {

TEST(FramePacer, ARarePieceAfterSilenceMakesOneFreshFrameNotABurst) {
  SpectrumAnalyzer analyzer;
  std::string error;
  ASSERT_TRUE(analyzer.Init(48000, error));
  std::vector<SpectrumFrame> frames;
  FramePacer pacer(
      analyzer, [] { return true; }, [&frames](const SpectrumFrame& f) { frames.push_back(f); });
  EXPECT_TRUE(pacer.idle());
  pacer.Push(std::vector<float>(48000 * 2, 0.0f));
  EXPECT_TRUE(pacer.idle());
  const size_t silentFrames = frames.size();
  EXPECT_LE(silentFrames, 2u);
  // Half a second of sound in one piece, as a source woken four times a second delivers it.
  pacer.Push(SineBursts(48000, 0.5, 440.0, 0.3, 0, 0));
  ASSERT_EQ(frames.size(), silentFrames + 1);
  EXPECT_GT(frames.back().bins[analyzer.IndexOfFrequency(440.0)], 2500);
  EXPECT_FALSE(pacer.idle());
  // From then on every hop makes its frame.
  pacer.Push(SineBursts(48000, 0.5, 440.0, 0.3, 0, 0));
  EXPECT_EQ(frames.size(), silentFrames + 1 + kFramesPerSecond / 2);
}

}  // namespace
}  // namespace varkon::companion
