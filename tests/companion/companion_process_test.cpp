// The real varkon-audio-capture, reading a WAV file, against a stand-in for the program.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "companion/child_process.h"
#include "companion/fake_program.h"
#include "companion/spectrum_analyzer.h"
#include "support/temp_dir.h"

namespace varkon::test {
namespace {

constexpr int kRate = 48000;
// The companion's bins: FFT bin i + 1 of a 2048-sample window.
constexpr double kBinHz = kRate / 2048.0;

size_t IndexOf(double hz) {
  return static_cast<size_t>(hz / kBinHz + 0.5) - 1;
}

int32_t BassAt100Hz(const ReceivedFrame& frame) {
  // 100 Hz falls between two bins; the window spreads it over both.
  const size_t i = IndexOf(100.0);
  return std::max({frame.bins[i - 1], frame.bins[i], frame.bins[i + 1]});
}

class CompanionProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    ASSERT_TRUE(program.listening());
  }
  bool StartCompanion(ChildProcess& child, const std::string& input,
                      const std::vector<std::string>& env = {}) {
    return child.Start({VARKON_AUDIO_CAPTURE, "--folder", dir.path(), "--input", input}, env,
                       dir.File("companion.log"));
  }
  std::string Log() {
    std::ifstream file(dir.File("companion.log"));
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  TempDir dir;
  FakeProgram program{dir.path()};
};

TEST_F(CompanionProcess, StreamsTheBurstsOfAFileAndFollowsTheProgram) {
  // 100 Hz bursts of 200 ms every 500 ms for 6 s, then the file ends.
  const std::string wav = dir.File("bursts.wav");
  ASSERT_TRUE(WriteWav(wav, kRate, SineBursts(kRate, 6.0, 100.0, 0.5, 500, 200)));
  ChildProcess companion;
  ASSERT_TRUE(StartCompanion(companion, wav));
  ASSERT_TRUE(program.Accept(5000)) << Log();

  // A second instance sees the lock and leaves at once, without connecting.
  ChildProcess second;
  ASSERT_TRUE(StartCompanion(second, wav));
  int code = -1;
  ASSERT_TRUE(second.Wait(1500, code)) << "the second instance kept running";
  EXPECT_EQ(code, 0);
  EXPECT_NE(Log().find("already running"), std::string::npos) << Log();
  EXPECT_FALSE(program.ConnectionPending(0));

  // Nothing before the start sequence.
  std::vector<ReceivedFrame> frames;
  EXPECT_EQ(program.Read(600, frames), 0);

  ASSERT_TRUE(program.SendStartSequence());
  const double startedAt = program.Elapsed();
  ASSERT_GE(program.Read(4000, frames), 0);
  const double seconds = program.Elapsed() - startedAt;
  constexpr int kFps = companion::kFramesPerSecond;
  EXPECT_NEAR(frames.size() / seconds, kFps, kFps / 10.0);
  ASSERT_GT(frames.size(), 3u * kFps);
  for (const ReceivedFrame& f : frames) {
    ASSERT_EQ(f.bins.size(), 500u);
    ASSERT_EQ(f.summary.size(), 6u);
  }

  // The 100 Hz bins rise at each burst and fall between: one rise every half second.
  std::vector<size_t> rises;
  bool high = BassAt100Hz(frames[0]) > 2500;
  for (size_t i = 1; i < frames.size(); ++i) {
    const int32_t v = BassAt100Hz(frames[i]);
    if (!high && v > 2500) rises.push_back(i);
    if (v > 2500) high = true;
    if (v < 300) high = false;
    // A far bin stays dark during the bursts.
    EXPECT_LT(frames[i].bins[IndexOf(2000.0)], 300) << "frame " << i;
  }
  EXPECT_GE(rises.size(), 7u);
  EXPECT_LE(rises.size(), 9u);
  for (size_t r = 1; r < rises.size(); ++r) {
    EXPECT_NEAR(static_cast<double>(rises[r] - rises[r - 1]), kFps / 2.0, kFps / 10.0);
  }
  // Each rise is a beat in the summary within a few frames, and the bass level goes with it.
  int beats = 0;
  for (size_t i : rises) {
    bool beat = false;
    for (size_t j = i; j < std::min(frames.size(), i + 3); ++j) beat |= frames[j].summary[4] == 1;
    beats += beat;
    EXPECT_GT(frames[std::min(frames.size() - 1, i + 2)].summary[0], 600);
  }
  EXPECT_GE(beats, static_cast<int>(rises.size()) - 1);

  // The stop sequence ends the frames; the companion keeps running.
  ASSERT_TRUE(program.SendStopSequence());
  std::vector<ReceivedFrame> late;
  program.Read(300, late);
  EXPECT_EQ(program.Read(800, late), 0);
  EXPECT_TRUE(companion.running());

  // Started again, it is past the end of the file: silence, one zero frame a second.
  ASSERT_TRUE(program.SendStartSequence());
  program.Read(static_cast<int>(std::max(0.0, 7.5 - program.Elapsed()) * 1000), late);
  std::vector<ReceivedFrame> quiet;
  ASSERT_GE(program.Read(3000, quiet), 0);
  EXPECT_GE(quiet.size(), 2u);
  EXPECT_LE(quiet.size(), 4u);
  for (const ReceivedFrame& f : quiet) {
    EXPECT_EQ(*std::max_element(f.bins.begin(), f.bins.end()), 0);
  }

  // The program goes away: the companion ends by itself.
  program.CloseConnection();
  program.CloseListener();
  ASSERT_TRUE(companion.Wait(3000, code)) << "still running after the program left";
  EXPECT_EQ(code, 0) << Log();
}

TEST_F(CompanionProcess, EndsOnSigterm) {
  const std::string wav = dir.File("tone.wav");
  ASSERT_TRUE(WriteWav(wav, kRate, SineBursts(kRate, 1.0, 440.0, 0.3, 0, 0)));
  ChildProcess companion;
  ASSERT_TRUE(StartCompanion(companion, wav));
  ASSERT_TRUE(program.Accept(5000)) << Log();
  kill(companion.pid(), SIGTERM);
  int code = -1;
  ASSERT_TRUE(companion.Wait(2000, code));
  EXPECT_EQ(code, 0);
}

TEST_F(CompanionProcess, DropsTheLinkOnAFrameItCannotTrust) {
  const std::string wav = dir.File("tone.wav");
  ASSERT_TRUE(WriteWav(wav, kRate, SineBursts(kRate, 1.0, 440.0, 0.3, 0, 0)));
  ChildProcess companion;
  ASSERT_TRUE(StartCompanion(companion, wav));
  ASSERT_TRUE(program.Accept(5000)) << Log();
  ASSERT_TRUE(program.SendStartSequence());
  // A header announcing far more than any frame may hold.
  ASSERT_TRUE(program.SendRaw({'V', 'K', 'A', 'L', 2, 0, 0, 0, 0, 0, 1, 0}));
  int code = -1;
  ASSERT_TRUE(companion.Wait(2000, code));
  EXPECT_EQ(code, 5) << Log();
}

TEST_F(CompanionProcess, AStartWithoutTheHelloSendsNothing) {
  const std::string wav = dir.File("tone.wav");
  ASSERT_TRUE(WriteWav(wav, kRate, SineBursts(kRate, 3.0, 440.0, 0.3, 0, 0)));
  ChildProcess companion;
  ASSERT_TRUE(StartCompanion(companion, wav, {"VARKON_DEBUG=1"}));
  ASSERT_TRUE(program.Accept(5000)) << Log();
  ASSERT_TRUE(program.SendCommand(3, 0));
  ASSERT_TRUE(program.SendCommand(1, 0));
  std::vector<ReceivedFrame> frames;
  EXPECT_EQ(program.Read(500, frames), 0);
  // The colour block and sliders are taken quietly.
  ASSERT_TRUE(program.SendRaw(EncodeAudioDataBlock(
      kAudioBlockStyleColour, std::vector<int32_t>{9, 1, 0, 0, 0, 0, 0, 0, 0, 0})));
  ASSERT_TRUE(program.SendCommand(6, 5));
  ASSERT_TRUE(program.SendCommand(0, getpid()));
  ASSERT_TRUE(program.SendCommand(1, 0));
  ASSERT_GT(program.Read(500, frames), 0);
  EXPECT_GE(frames.size(), 6u);
  EXPECT_TRUE(companion.running());
  EXPECT_NE(Log().find("style colour 9 1 0"), std::string::npos) << Log();
  EXPECT_NE(Log().find("command 6 (5)"), std::string::npos) << Log();
}

TEST(CompanionStart, WaitsForAProgramThatIsStillStarting) {
  TempDir dir;
  const std::string wav = dir.File("tone.wav");
  ASSERT_TRUE(WriteWav(wav, kRate, SineBursts(kRate, 1.0, 440.0, 0.3, 0, 0)));
  ChildProcess companion;
  ASSERT_TRUE(companion.Start({VARKON_AUDIO_CAPTURE, "--folder", dir.path(), "--input", wav}));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  FakeProgram program(dir.path());
  ASSERT_TRUE(program.listening());
  EXPECT_TRUE(program.Accept(3000));
}

TEST(CompanionStart, GivesUpWhenNoProgramListens) {
  TempDir dir;
  ChildProcess companion;
  ASSERT_TRUE(companion.Start(
      {VARKON_AUDIO_CAPTURE, "--folder", dir.path(), "--input", "/nonexistent.wav"}));
  int code = -1;
  ASSERT_TRUE(companion.Wait(3000, code));
  EXPECT_EQ(code, 4);  // an unreadable input is found before any wait for the program
  ChildProcess waiting;
  const std::string wav = dir.File("tone.wav");
  ASSERT_TRUE(WriteWav(wav, kRate, SineBursts(kRate, 1.0, 440.0, 0.3, 0, 0)));
  ASSERT_TRUE(waiting.Start({VARKON_AUDIO_CAPTURE, "--folder", dir.path(), "--input", wav}));
  EXPECT_FALSE(waiting.Wait(3000, code)) << "it should wait a few seconds for the program";
  ASSERT_TRUE(waiting.Wait(5000, code));
  EXPECT_EQ(code, 3);
}

TEST(CompanionStart, BadCommandLine) {
  EXPECT_EQ(RunProgram({VARKON_AUDIO_CAPTURE, "--folder"}, {}, 3000, "/dev/null"), 1);
  EXPECT_EQ(RunProgram({VARKON_AUDIO_CAPTURE, "--what"}, {}, 3000, "/dev/null"), 1);
  EXPECT_EQ(RunProgram({VARKON_AUDIO_CAPTURE, "--help"}, {}, 3000, "/dev/null"), 0);
}

}  // namespace
}  // namespace varkon::test
