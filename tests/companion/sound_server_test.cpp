// The real varkon-audio-capture capturing from a real PulseAudio server started for the test.
// Skipped (never failed) where no server can run.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "companion/child_process.h"
#include "companion/fake_program.h"
#include "companion/sound_server.h"
#include "companion/spectrum_analyzer.h"
#include "support/temp_dir.h"

namespace varkon::test {
namespace {

constexpr int kRate = 48000;
constexpr double kBinHz = kRate / 2048.0;  // the companion captures at 48 kHz
constexpr size_t kFps = companion::kFramesPerSecond;

size_t IndexOf(double hz) {
  return static_cast<size_t>(hz / kBinHz + 0.5) - 1;
}

// Frames whose strongest bin is the one of `hz` (or its neighbour) and loud.
size_t FramesShowing(const std::vector<ReceivedFrame>& frames, double hz) {
  const size_t want = IndexOf(hz);
  size_t count = 0;
  for (const ReceivedFrame& f : frames) {
    const size_t peak =
        static_cast<size_t>(std::max_element(f.bins.begin(), f.bins.end()) - f.bins.begin());
    if (peak + 1 >= want && peak <= want + 1 && f.bins[peak] > 2500) ++count;
  }
  return count;
}

std::string Peaks(const std::vector<ReceivedFrame>& frames) {
  std::string text;
  for (const ReceivedFrame& f : frames) {
    const auto peak = std::max_element(f.bins.begin(), f.bins.end());
    text += std::to_string(peak - f.bins.begin()) + ":" + std::to_string(*peak) + "@" +
            std::to_string(f.seconds) + " ";
  }
  return text;
}

bool AllZero(const std::vector<ReceivedFrame>& frames) {
  for (const ReceivedFrame& f : frames) {
    if (*std::max_element(f.bins.begin(), f.bins.end()) != 0) return false;
  }
  return true;
}

class SoundServerCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    std::string why;
    if (!server.Start(why)) GTEST_SKIP() << "no sound server here: " << why;
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    program = std::make_unique<FakeProgram>(folder);
    ASSERT_TRUE(program->listening());
    std::vector<std::string> env = server.environment();
    env.push_back("VARKON_DEBUG=1");
    ASSERT_TRUE(companion.Start({VARKON_AUDIO_CAPTURE, "--folder", folder}, env,
                                dir.File("companion.log")));
    ASSERT_TRUE(program->Accept(5000)) << Log();
    ASSERT_TRUE(program->SendStartSequence());
  }
  std::string Log() const {
    std::ifstream file(dir.File("companion.log"));
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  std::string ToneFile(double hz, double seconds) {
    const std::string path = dir.File("tone" + std::to_string(static_cast<int>(hz)) + ".wav");
    EXPECT_TRUE(WriteWav(path, kRate, SineBursts(kRate, seconds, hz, 0.5, 0, 0)));
    return path;
  }
  bool Play(ChildProcess& player, const std::string& wav, const std::string& sink = {}) {
    std::vector<std::string> args = {server.paplayPath()};
    if (!sink.empty()) args.push_back("--device=" + sink);
    args.push_back(wav);
    return player.Start(args, server.environment(), dir.File("paplay.log"));
  }

  TempDir dir;
  SoundServer server{dir.path()};
  std::string folder = dir.File("app");
  std::unique_ptr<FakeProgram> program;
  ChildProcess companion;
};

TEST_F(SoundServerCapture, HearsWhatIsPlayedAndNeverTheMicrophone) {
  // Nothing plays: the 3 kHz "microphone" (the default input) must not show up.
  std::vector<ReceivedFrame> frames;
  ASSERT_GE(program->Read(2500, frames), 0);
  EXPECT_EQ(FramesShowing(frames, 3000.0), 0u);
  EXPECT_LE(frames.size(), 3u) << "silence should send at most a frame a second";
  EXPECT_TRUE(AllZero(frames));

  ChildProcess player;
  frames.clear();
  ASSERT_TRUE(Play(player, ToneFile(1000.0, 3.0)));
  ASSERT_GE(program->Read(2500, frames), 0);
  EXPECT_GE(frames.size(), kFps * 7 / 4) << Log();
  EXPECT_GE(FramesShowing(frames, 1000.0), kFps * 5 / 4) << Peaks(frames) << "\n" << Log();
  EXPECT_EQ(FramesShowing(frames, 3000.0), 0u);
  int code = -1;
  ASSERT_TRUE(player.Wait(10000, code));
  EXPECT_EQ(code, 0);
}

TEST_F(SoundServerCapture, FollowsTheDefaultOutputWhenItChanges) {
  ASSERT_EQ(server.Pactl({"load-module", "module-null-sink", "sink_name=headphones"}), 0);
  // Played to an output that is not the default: not heard.
  ChildProcess player;
  ASSERT_TRUE(Play(player, ToneFile(700.0, 1.5), "headphones"));
  std::vector<ReceivedFrame> frames;
  program->Read(1500, frames);
  EXPECT_EQ(FramesShowing(frames, 700.0), 0u);
  int code = -1;
  ASSERT_TRUE(player.Wait(10000, code));

  ASSERT_EQ(server.Pactl({"set-default-sink", "headphones"}), 0);
  program->Read(500, frames);
  ChildProcess second;
  frames.clear();
  // A null output that played with nobody asking for low latency renders its next stream up to
  // its long default latency late; the read leaves room for that.
  ASSERT_TRUE(Play(second, ToneFile(1500.0, 4.0)));
  program->Read(4000, frames);
  EXPECT_GE(FramesShowing(frames, 1500.0), kFps * 5 / 4) << Peaks(frames) << "\n" << Log();
  ASSERT_TRUE(second.Wait(10000, code));
}

}  // namespace
}  // namespace varkon::test
