#include "platform/alsa/headset_mixer.h"

#include <alsa/asoundlib.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/alsa/pulse_server.h"
#include "support/temp_dir.h"

namespace varkon {
namespace {

using test::PactlRawVolumes;

constexpr long kNorm = 65536;  // PulseAudio's 100 %, the top of the pulse plugin's range

// alsa-lib reads its own configuration and then `extra`, for control devices the tests define.
class AlsaConfig {
 public:
  explicit AlsaConfig(const std::string& extra) {
    path_ = dir_.File("asound.conf");
    std::ofstream(path_) << extra;
    setenv("ALSA_CONFIG_PATH", (std::string(snd_config_topdir()) + "/alsa.conf:" + path_).c_str(),
           1);
  }
  ~AlsaConfig() { unsetenv("ALSA_CONFIG_PATH"); }

 private:
  test::TempDir dir_;
  std::string path_;
};

// A control device of the pulse plugin, under `name`, optionally with its elements renamed as a
// headset's card names them.
std::string PulseCtl(const std::string& name, const std::string& server,
                     const std::vector<std::pair<std::string, std::string>>& renames = {}) {
  const std::string pulse = "{ type pulse server \"" + server + "\" }";
  if (renames.empty()) return "ctl." + name + " " + pulse + "\n";
  std::string text = "ctl." + name + " {\n  type remap\n  child " + pulse + "\n  remap {\n";
  for (const auto& [from, to] : renames) {
    text += "    \"name='" + from + "'\" \"name='" + to + "'\"\n";
  }
  return text + "  }\n}\n";
}

TEST(HeadsetMixer, AMixerThatCannotOpenSaysWhyAndEveryCallFails) {
  HeadsetMixer mixer;
  std::string error;
  EXPECT_FALSE(mixer.Open("hw:97", error));
  EXPECT_NE(error.find("hw:97"), std::string::npos) << error;
  EXPECT_NE(error.find("alsa: "), std::string::npos) << error;
  EXPECT_FALSE(mixer.IsOpen());
  EXPECT_FALSE(mixer.HasMicrophone());
  EXPECT_FALSE(mixer.HasMonitor());
  EXPECT_EQ(mixer.CardId(), "");

  // A pulse control device whose server is not there (the server went away before the open).
  test::TempDir nowhere;
  AlsaConfig config(PulseCtl("varkon_nowhere", "unix:" + nowhere.File("native")));
  EXPECT_FALSE(mixer.Open("varkon_nowhere", error));
  EXPECT_NE(error.find("varkon_nowhere"), std::string::npos) << error;
  EXPECT_FALSE(mixer.IsOpen());

  bool on = true;
  float level = 0.5f;
  const std::vector<std::function<bool(std::string&)>> calls = {
      [&](std::string& e) { return mixer.GetMicrophoneSwitch(on, e); },
      [&](std::string& e) { return mixer.SetMicrophoneSwitch(false, e); },
      [&](std::string& e) { return mixer.GetMicrophoneLevel(level, e); },
      [&](std::string& e) { return mixer.SetMicrophoneLevel(0.5f, e); },
      [&](std::string& e) { return mixer.GetMonitorSwitch(on, e); },
      [&](std::string& e) { return mixer.SetMonitorSwitch(false, e); },
      [&](std::string& e) { return mixer.GetMonitorLevel(level, e); },
      [&](std::string& e) { return mixer.SetMonitorLevel(0.5f, e); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    error.clear();
    EXPECT_FALSE(calls[i](error)) << i;
    EXPECT_EQ(error, "the headset's mixer is not open") << i;
  }
  mixer.Close();
  mixer.Close();
}

// A real mixer without sound hardware: alsa-lib's pulse control plugin on a private PulseAudio
// server with a null sink "headset". The plugin's "Capture" element is the sink's monitor source
// and "Master Playback" the sink, so what the mixer writes is read back from the server.
class PulseMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server_.Start(why)) GTEST_SKIP() << "no PulseAudio server for the test: " << why;
    const std::string address = server_.Address();
    setenv("PULSE_SERVER", address.c_str(), 1);
    config_ =
        std::make_unique<AlsaConfig>(PulseCtl("varkon_pulse", address) +
                                     PulseCtl("varkon_usb_headset", address,
                                              {{"Capture Switch", "Mic Capture Switch"},
                                               {"Capture Volume", "Mic Capture Volume"},
                                               {"Master Playback Switch", "Mic Playback Switch"},
                                               {"Master Playback Volume", "Mic Playback Volume"}}) +
                                     PulseCtl("varkon_sidetone_headset", address,
                                              {{"Capture Switch", "Headset Capture Switch"},
                                               {"Capture Volume", "Headset Capture Volume"},
                                               {"Master Playback Switch", "Sidetone Switch"},
                                               {"Master Playback Volume", "Sidetone Volume"}}));
    std::string error;
    if (!probe_.Open("varkon_pulse", error)) {
      GTEST_SKIP() << "alsa-lib's pulse control plugin does not open (libasound2-plugins?): "
                   << error;
    }
    probe_.Close();
  }
  void TearDown() override {
    mixer_.Close();
    config_.reset();
    unsetenv("PULSE_SERVER");
  }

  std::vector<long> Volumes(const std::string& what) {
    std::string out;
    EXPECT_TRUE(server_.Pactl("get-" + what + "-volume " + Object(what), out)) << out;
    return PactlRawVolumes(out);
  }
  std::string Mute(const std::string& what) {
    std::string out;
    EXPECT_TRUE(server_.Pactl("get-" + what + "-mute " + Object(what), out)) << out;
    return out.substr(0, out.find('\n'));
  }
  void Pactl(const std::string& arguments) {
    std::string out;
    ASSERT_TRUE(server_.Pactl(arguments, out)) << arguments << ": " << out;
  }
  static std::string Object(const std::string& what) {
    return what == "sink" ? "headset" : "headset.monitor";
  }

  test::PulseServer server_;
  std::unique_ptr<AlsaConfig> config_;
  HeadsetMixer probe_;
  HeadsetMixer mixer_;
};

TEST_F(PulseMixerTest, UsbHeadsetLayoutDrivesTheMicrophoneAndMonitorOfTheServer) {
  std::string error;
  ASSERT_TRUE(mixer_.Open("varkon_usb_headset", error)) << error;
  EXPECT_TRUE(mixer_.HasMicrophone());
  EXPECT_TRUE(mixer_.HasMonitor());
  EXPECT_EQ(mixer_.Elements().microphone.name, "Mic");
  EXPECT_EQ(mixer_.Elements().monitor.name, "Mic");
  EXPECT_EQ(mixer_.Elements().monitor.direction, MixerDirection::kPlayback);
  EXPECT_FALSE(mixer_.CardId().empty());
  EXPECT_FALSE(mixer_.CardName().empty());

  // Levels reach every channel at the nearest raw step; out-of-range levels clamp.
  const std::vector<std::pair<float, long>> levels = {
      {0.5f, kNorm / 2}, {2.0f / 3.0f, 43691}, {2.0f, kNorm}, {-1.0f, 0}, {0.99999f, 65535}};
  for (const auto& [level, raw] : levels) {
    ASSERT_TRUE(mixer_.SetMicrophoneLevel(level, error)) << error;
    EXPECT_EQ(Volumes("source"), std::vector<long>({raw, raw})) << level;
  }
  ASSERT_TRUE(mixer_.SetMicrophoneLevel(0.25f, error)) << error;
  float level = -1;
  ASSERT_TRUE(mixer_.GetMicrophoneLevel(level, error)) << error;
  EXPECT_FLOAT_EQ(level, 0.25f);
  EXPECT_FALSE(mixer_.SetMicrophoneLevel(std::nanf(""), error));
  EXPECT_NE(error.find("not a number"), std::string::npos) << error;
  EXPECT_EQ(Volumes("source"), std::vector<long>({kNorm / 4, kNorm / 4}));

  // The monitor is the other side of the same element: the sink, not the source.
  ASSERT_TRUE(mixer_.SetMonitorLevel(0.75f, error)) << error;
  EXPECT_EQ(Volumes("sink"), std::vector<long>({kNorm * 3 / 4, kNorm * 3 / 4}));
  EXPECT_EQ(Volumes("source"), std::vector<long>({kNorm / 4, kNorm / 4}));
  ASSERT_TRUE(mixer_.GetMonitorLevel(level, error)) << error;
  EXPECT_FLOAT_EQ(level, 0.75f);

  bool on = true;
  ASSERT_TRUE(mixer_.SetMicrophoneSwitch(false, error)) << error;
  EXPECT_EQ(Mute("source"), "Mute: yes");
  EXPECT_EQ(Mute("sink"), "Mute: no");
  ASSERT_TRUE(mixer_.GetMicrophoneSwitch(on, error)) << error;
  EXPECT_FALSE(on);
  ASSERT_TRUE(mixer_.SetMonitorSwitch(false, error)) << error;
  EXPECT_EQ(Mute("sink"), "Mute: yes");
  ASSERT_TRUE(mixer_.SetMicrophoneSwitch(true, error)) << error;
  EXPECT_EQ(Mute("source"), "Mute: no");
  EXPECT_EQ(Mute("sink"), "Mute: yes");
  ASSERT_TRUE(mixer_.GetMonitorSwitch(on, error)) << error;
  EXPECT_FALSE(on);
}

// Polls `read` until it gives `expected` (the server tells the plugin of changes a moment later).
template <typename T>
bool Eventually(std::function<bool(T&)> read, T expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  T value{};
  while (std::chrono::steady_clock::now() < deadline) {
    if (read(value) && value == expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST_F(PulseMixerTest, ChangesMadeElsewhereAreReadBack) {
  std::string error;
  ASSERT_TRUE(mixer_.Open("varkon_usb_headset", error)) << error;
  float level = -1;
  ASSERT_TRUE(mixer_.GetMicrophoneLevel(level, error)) << error;
  EXPECT_FLOAT_EQ(level, 1.0f);

  Pactl("set-source-volume headset.monitor 13107");
  EXPECT_TRUE(Eventually<float>([&](float& v) { return mixer_.GetMicrophoneLevel(v, error); },
                                13107.0f / kNorm))
      << error;
  // Channels apart: the level is their mean.
  Pactl("set-source-volume headset.monitor 0 32768");
  EXPECT_TRUE(
      Eventually<float>([&](float& v) { return mixer_.GetMicrophoneLevel(v, error); }, 0.25f));
  Pactl("set-source-mute headset.monitor 1");
  EXPECT_TRUE(
      Eventually<bool>([&](bool& v) { return mixer_.GetMicrophoneSwitch(v, error); }, false));
  Pactl("set-sink-volume headset 49152");
  EXPECT_TRUE(Eventually<float>([&](float& v) { return mixer_.GetMonitorLevel(v, error); }, 0.75f));
  Pactl("set-sink-mute headset 1");
  EXPECT_TRUE(Eventually<bool>([&](bool& v) { return mixer_.GetMonitorSwitch(v, error); }, false));
}

TEST_F(PulseMixerTest, ACardWithoutSidetoneHasNoMonitor) {
  std::string error;
  ASSERT_TRUE(mixer_.Open("varkon_usb_headset", error)) << error;
  ASSERT_TRUE(mixer_.HasMonitor());
  // Reopening on another card takes that card's controls.
  ASSERT_TRUE(mixer_.Open("varkon_pulse", error)) << error;
  EXPECT_TRUE(mixer_.HasMicrophone());
  EXPECT_EQ(mixer_.Elements().microphone.name, "Capture");
  EXPECT_FALSE(mixer_.HasMonitor());

  bool on = true;
  float level = 0;
  EXPECT_FALSE(mixer_.GetMonitorSwitch(on, error));
  EXPECT_EQ(error, "the headset's sound card has no monitor switch");
  EXPECT_FALSE(mixer_.SetMonitorLevel(0.1f, error));
  EXPECT_EQ(error, "the headset's sound card has no monitor volume");
  EXPECT_FALSE(mixer_.GetMonitorLevel(level, error));
  EXPECT_EQ(Volumes("sink"), std::vector<long>({kNorm, kNorm})) << "the master is left alone";

  ASSERT_TRUE(mixer_.SetMicrophoneLevel(0.5f, error)) << error;
  EXPECT_EQ(Volumes("source"), std::vector<long>({kNorm / 2, kNorm / 2}));
  ASSERT_TRUE(mixer_.SetMicrophoneSwitch(false, error)) << error;
  EXPECT_EQ(Mute("source"), "Mute: yes");
}

TEST_F(PulseMixerTest, ASidetoneElementWithoutDirectionIsTheMonitor) {
  std::string error;
  ASSERT_TRUE(mixer_.Open("varkon_sidetone_headset", error)) << error;
  EXPECT_EQ(mixer_.Elements().microphone.name, "Headset");
  EXPECT_EQ(mixer_.Elements().monitor.name, "Sidetone");
  ASSERT_TRUE(mixer_.SetMonitorLevel(0.5f, error)) << error;
  EXPECT_EQ(Volumes("sink"), std::vector<long>({kNorm / 2, kNorm / 2}));
  float level = 0;
  ASSERT_TRUE(mixer_.GetMonitorLevel(level, error)) << error;
  EXPECT_FLOAT_EQ(level, 0.5f);
  ASSERT_TRUE(mixer_.SetMonitorSwitch(false, error)) << error;
  EXPECT_EQ(Mute("sink"), "Mute: yes");
  ASSERT_TRUE(mixer_.SetMicrophoneLevel(0.0f, error)) << error;
  EXPECT_EQ(Volumes("source"), std::vector<long>({0, 0}));
  EXPECT_EQ(Volumes("sink"), std::vector<long>({kNorm / 2, kNorm / 2}));
}

TEST_F(PulseMixerTest, ACardThatGoesAwayBetweenCallsFailsEveryCallWithoutCrashing) {
  std::string error;
  ASSERT_TRUE(mixer_.Open("varkon_usb_headset", error)) << error;
  ASSERT_TRUE(mixer_.SetMicrophoneLevel(0.5f, error)) << error;
  server_.Kill();

  bool on = true;
  float level = 0;
  EXPECT_FALSE(mixer_.SetMicrophoneLevel(0.25f, error));
  EXPECT_NE(error.find("alsa: "), std::string::npos) << error;
  EXPECT_FALSE(mixer_.SetMicrophoneSwitch(false, error));
  EXPECT_FALSE(mixer_.SetMonitorLevel(0.25f, error));
  EXPECT_FALSE(mixer_.SetMonitorSwitch(false, error));
  // Reads too: the values the mixer last held are no longer the card's.
  EXPECT_FALSE(mixer_.GetMicrophoneLevel(level, error));
  EXPECT_NE(error.find("alsa: "), std::string::npos) << error;
  EXPECT_FALSE(mixer_.GetMicrophoneSwitch(on, error));
  EXPECT_FALSE(mixer_.GetMonitorLevel(level, error));
  EXPECT_FALSE(mixer_.GetMonitorSwitch(on, error));
  mixer_.Close();
  EXPECT_FALSE(mixer_.Open("varkon_usb_headset", error));
  EXPECT_NE(error.find("varkon_usb_headset"), std::string::npos) << error;
}

}  // namespace
}  // namespace varkon
