// The headset's sound settings on Linux's own parts, through the same start-up and user
// operations the headset's panel runs: the microphone and monitor on an ALSA mixer (alsa-lib's
// pulse control plugin over a private PulseAudio, its elements named as a USB headset names
// them), the equaliser in a private PipeWire, and what happens where either is missing.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "../alsa/pulse_server.h"
#include "../pipewire/pw_dump.h"
#include "../pipewire/test_daemon.h"
#include "devices/audio/equaliser_presets.h"
#include "devices/audio/headset_voice.h"
#include "platform/linux_audio/linux_audio_chip.h"
#include "platform/pipewire/equaliser_config.h"
#include "support/temp_dir.h"

namespace varkon {
namespace {

using pipewire::testing::ScopedEnv;

// alsa-lib reads its own configuration, then a control device over the test's PulseAudio whose
// elements carry a headset's names.
class HeadsetCtl {
 public:
  explicit HeadsetCtl(const std::string& server) {
    path_ = dir_.File("asound.conf");
    std::ofstream(path_)
        << "ctl.varkon_test_headset {\n  type remap\n  child { type pulse server \"" << server
        << "\" }\n  remap {\n"
        << "    \"name='Capture Switch'\" \"name='Mic Capture Switch'\"\n"
        << "    \"name='Capture Volume'\" \"name='Mic Capture Volume'\"\n"
        << "    \"name='Master Playback Switch'\" \"name='Mic Playback Switch'\"\n"
        << "    \"name='Master Playback Volume'\" \"name='Mic Playback Volume'\"\n"
        << "  }\n}\n";
    setenv("ALSA_CONFIG_PATH", (std::string(snd_config_topdir()) + "/alsa.conf:" + path_).c_str(),
           1);
  }
  ~HeadsetCtl() { unsetenv("ALSA_CONFIG_PATH"); }

 private:
  test::TempDir dir_;
  std::string path_;
};

class LinuxHeadsetSound : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!pulse_.Start(why)) GTEST_SKIP() << "no PulseAudio server for the test: " << why;
    setenv("PULSE_SERVER", pulse_.Address().c_str(), 1);
    ctl_ = std::make_unique<HeadsetCtl>(pulse_.Address());
  }
  void TearDown() override {
    voice_.reset();
    audio_.reset();
    chip_.reset();
    ctl_.reset();
    unsetenv("PULSE_SERVER");
  }
  // The chip, the headset's start-up over it and the panel's operations, as the program has
  // them; `mixer` empty leaves the card to the lookup (in an empty sysfs here).
  void StartHeadset(const std::string& mixer = "varkon_test_headset") {
    LinuxAudioSetup setup;
    setup.mixerName = mixer;
    setup.sysRoot = sysfs_.path();
    chip_ = std::make_unique<LinuxAudioChip>(setup);
    audio_ = std::make_unique<HeadsetAudio>(chip_.get());
    voice_ = std::make_unique<HeadsetVoice>(*audio_, profile_, [this] { ++saves_; });
    voice_->StartAndApply();
  }
  std::string PulseLine(const std::string& request) {
    std::string out;
    EXPECT_TRUE(pulse_.Pactl(request, out)) << request << ": " << out;
    return out.substr(0, out.find('\n'));
  }
  long SourceVolume() {
    std::string out;
    pulse_.Pactl("get-source-volume headset.monitor", out);
    const std::vector<long> volumes = test::PactlRawVolumes(out);
    return volumes.empty() ? -1 : volumes.front();
  }

  test::PulseServer pulse_;
  std::unique_ptr<HeadsetCtl> ctl_;
  pipewire::testing::TempFolder sysfs_;
  CHs6533Profiledata profile_;
  std::unique_ptr<LinuxAudioChip> chip_;
  std::unique_ptr<HeadsetAudio> audio_;
  std::unique_ptr<HeadsetVoice> voice_;
  int saves_ = 0;
};

// With PipeWire running: the equaliser's chain takes the preset's gains live, and the
// microphone and its monitor reach the sound server through the card's mixer.
TEST_F(LinuxHeadsetSound, TheEqualiserMicrophoneAndMonitorReachTheRealParts) {
  pipewire::testing::TestDaemon daemon;
  std::string why;
  if (!daemon.Start(why)) GTEST_SKIP() << "no PipeWire daemon can run here: " << why;
  ScopedEnv runtime("XDG_RUNTIME_DIR", daemon.RuntimeDir());
  ScopedEnv pipewireRuntime("PIPEWIRE_RUNTIME_DIR", daemon.RuntimeDir());
  StartHeadset();
  ASSERT_EQ(audio_->Availability(), AudioAvailability::kReady);
  EXPECT_EQ(chip_->UnavailableReason(AudioPart::kEqualiser), "");
  EXPECT_EQ(chip_->UnavailableReason(AudioPart::kMonitor), "");
  // Nothing the user chose yet: no equaliser sink is put in the sound's way at start-up.
  Json::Value objects;
  ASSERT_TRUE(pipewire::testing::DumpObjects(objects));
  EXPECT_TRUE(
      pipewire::testing::FindNodeByName(objects, pipewire::kEqualiserInputNodeName).isNull());

  for (int preset : {3, 9}) {
    ASSERT_EQ(voice_->SelectEqPreset(preset), ChipStatus::kOk) << chip_->LastError();
    const EqBands gains = *PresetGains(preset);
    std::map<std::string, double> controls;
    for (int tries = 0; tries < 60; ++tries) {
      ASSERT_TRUE(pipewire::testing::DumpObjects(objects));
      controls = pipewire::testing::NodeControls(
          pipewire::testing::FindNodeByName(objects, pipewire::kEqualiserInputNodeName));
      if (controls[pipewire::EqualiserGainControl(0)] == gains[0]) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int band = 0; band < 10; ++band) {
      EXPECT_EQ(controls[pipewire::EqualiserGainControl(band)], gains[band])
          << preset << " " << band;
    }
  }

  const bool micOn = voice_->Mutes().micMuted == 0;
  ASSERT_EQ(voice_->ToggleMicIn(), ChipStatus::kOk) << chip_->LastError();
  EXPECT_EQ(PulseLine("get-source-mute headset.monitor"), micOn ? "Mute: yes" : "Mute: no");
  ASSERT_EQ(voice_->SetMicInLevel(37), ChipStatus::kOk) << chip_->LastError();
  EXPECT_NEAR(SourceVolume(), 65536 * 37 / 100, 2);
  EXPECT_EQ(profile_.GetHeadsetSystem().micInLevel, 37);
  const bool monitorOn = voice_->Mutes().monitorMuted == 0;
  ASSERT_EQ(voice_->ToggleMonitor(), ChipStatus::kOk) << chip_->LastError();
  EXPECT_EQ(PulseLine("get-sink-mute headset"), monitorOn ? "Mute: yes" : "Mute: no");

  // Read back as the timer does: what the server holds now, changed behind the program's back.
  PulseLine("set-source-volume headset.monitor 13107");
  // The server tells the plugin of the change a moment later.
  for (int tries = 0; tries < 40 && voice_->Settings().micInLevel != 20; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    voice_->ReadAudioState();
  }
  EXPECT_EQ(voice_->Settings().micInLevel, 20);

  // No voice changer here: the choice is refused, said so, and not stored as done.
  EXPECT_EQ(voice_->SelectVoiceChanger(2), ChipStatus::kUnavailable);
  EXPECT_NE(chip_->UnavailableReason(AudioPart::kVoiceChanger), "");
  EXPECT_NE(profile_.GetHeadsetSystem().magicType, 2);
}

// Without PipeWire the equaliser says it needs it, and the microphone still works; without the
// card nothing is reached and the reason names the missing card.
TEST_F(LinuxHeadsetSound, AMissingSoundServerOrCardIsSaidAndNothingPretends) {
  pipewire::testing::TempFolder nowhere;
  ScopedEnv runtime("XDG_RUNTIME_DIR", nowhere.path());
  ScopedEnv pipewireRuntime("PIPEWIRE_RUNTIME_DIR", nowhere.path());
  StartHeadset();
  ASSERT_EQ(audio_->Availability(), AudioAvailability::kReady);
  EXPECT_NE(chip_->UnavailableReason(AudioPart::kEqualiser).find("PipeWire"), std::string::npos);
  EXPECT_EQ(voice_->SelectEqPreset(4), ChipStatus::kUnavailable);
  ASSERT_EQ(voice_->SetMicInLevel(50), ChipStatus::kOk) << chip_->LastError();
  EXPECT_NEAR(SourceVolume(), 65536 / 2, 2);

  StartHeadset("");
  EXPECT_EQ(audio_->Availability(), AudioAvailability::kNoDevice);
  EXPECT_NE(chip_->UnavailableReason(AudioPart::kMicrophone).find("not found"), std::string::npos);
  EXPECT_NE(voice_->ToggleMicIn(), ChipStatus::kOk);
  EXPECT_NEAR(SourceVolume(), 65536 / 2, 2);

  // The card going away under a running headset: every call fails, none crashes.
  StartHeadset();
  pulse_.Kill();
  EXPECT_EQ(voice_->SetMicInLevel(10), ChipStatus::kFailed);
  EXPECT_NE(chip_->LastError(), "");
  EXPECT_NE(profile_.GetHeadsetSystem().micInLevel, 10);
}

}  // namespace
}  // namespace varkon
