// The headset's sound as a user meets it: the program with the emulated headset and its audio
// chip, the equaliser, microphone and voice-changer pages, what reaches the chip and the
// profile, and the settings coming back by themselves when the headset is plugged in again or
// the program starts again.
#include <gtest/gtest.h>
#include <json/value.h>

#include <QApplication>
#include <QDir>

#include "devices/audio/equaliser_presets.h"
#include "devices/panels/headset_device.h"
#include "keyboard_program.h"
#ifdef VARKON_HAVE_LINUX_AUDIO
#include <fstream>

#include "../platform/alsa/pulse_server.h"
#endif

namespace varkon {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kArgs = {"--simulate", "headset", "--latency", "0"};

class HeadsetSoundEndToEnd : public test::ProgramTest {
 protected:
  void Start(const std::vector<std::string>& args = kArgs) {
    ProgramTest::Start(args);
    if (HasFatalFailure()) return;
    window_->show();
    ASSERT_EQ(Ask("ui click 6533_voice_Op_tab"), "ok");
  }
  bool Ready() override {
    CTarnwiseHS6533Device* headset = Headset();
    return headset && headset->Pad().InfoRead() && headset->Pad().Jobs().Pending() == 0 &&
           headset->SoundStarted();
  }
  size_t JobsPending() override { return Headset() ? Headset()->Pad().Jobs().Pending() : 0; }
  CTarnwiseHS6533Device* Headset() const {
    return window_ ? qobject_cast<CTarnwiseHS6533Device*>(window_->CurrentDevice()) : nullptr;
  }
  EmulatedAudioChip& Chip() { return program_->rig()->HeadsetChip(); }
  // The chip's properties as `varkonctl sim memory headset` shows them.
  Json::Value ChipProperties() { return AskJson("sim memory headset")["audio"]; }
  std::vector<int> ChipBands() {
    const Json::Value audio = ChipProperties();
    std::vector<int> bands;
    for (int i = 1; i <= 10; ++i) {
      bands.push_back(std::stoi(audio["playback0.EQ_Slider" + std::to_string(i)].asString()));
    }
    return bands;
  }
  Json::Value Stored() {
    const std::string path = Headset()->Logic().Profiles().CurrentProfileFilePath();
    return ReadJsonFile(path)["Device"][0];
  }
  std::vector<int> Sliders() {
    std::vector<int> values;
    for (int i = 0; i < 10; ++i) {
      values.push_back(AskJson("ui get 6533_eq_hz_slider_" + std::to_string(i))["value"].asInt());
    }
    return values;
  }
  bool Checked(const std::string& name) { return AskJson("ui get " + name)["checked"].asBool(); }
  Json::Value Control(const std::string& name) { return AskJson("ui get " + name); }
  // Saves the sliders under `name`; returns the message the window showed ("" for none).
  std::string SaveAs(const std::string& name) {
    EXPECT_EQ(Ask("ui set custom_eq_name_edit " + name), "ok");
    auto text = std::make_shared<std::string>();
    InModalIfAny("ui click hs_EQ_btn_save", text);
    return *text;
  }
  // Runs `action`; a message window it opens is read and confirmed from inside its loop.
  void InModalIfAny(const std::string& action, std::shared_ptr<std::string> text) {
    auto poll = std::make_shared<QTimer>();
    poll->setInterval(10);
    QObject::connect(poll.get(), &QTimer::timeout, window_, [this, text, raw = poll.get()] {
      if (!QApplication::activeModalWidget()) return;
      raw->stop();
      Json::Value message;
      ParseJsonText(program_->HandleRequest({"ui", "message"}), message);
      *text = message["text"].asString();
      program_->HandleRequest({"ui", "answer", "ok"});
    });
    poll->start();
    EXPECT_EQ(Ask(action), "ok") << action;
    poll->stop();
  }
  void Render(const std::string& name) {
    window_->resize(kFittedWidth, kFittedHeight);
    Settle();
    QDir().mkpath(VARKON_BINARY_DIR "/app-render");
    window_->grab().toImage().save(
        QString::fromStdString(std::string(VARKON_BINARY_DIR) + "/app-render/" + name + ".png"));
  }
  std::vector<int> Gains(int preset) {
    const EqBands gains = *PresetGains(preset);
    return {gains.begin(), gains.end()};
  }
};

// Presets, the band sliders and the custom equalisers, up to the limit and across a restart.
TEST_F(HeadsetSoundEndToEnd, PresetsBandsAndCustomEqualisersReachTheChipAndSurviveARestart) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Ask("ui click 6533_eq_option_3"), "ok");
  EXPECT_EQ(ChipBands(), Gains(3));
  EXPECT_EQ(ChipProperties()["playback0.Enable_EQ_GFX"].asString(), "1");
  EXPECT_EQ(Sliders(), Gains(3));
  EXPECT_EQ(Stored()["SystemSetStages"]["EqType"].asInt(), 3);
  EXPECT_FALSE(Control("custom_eq_option_layout")["enabled"].asBool());

  // A band moved: the page turns to the custom equaliser with none chosen, the chip plays the
  // band, and nothing is stored until the user saves.
  ASSERT_EQ(Ask("ui set 6533_eq_hz_slider_2 7"), "ok");
  EXPECT_TRUE(Checked("6533_eq_option_13"));
  EXPECT_FALSE(Checked("6533_eq_option_3"));
  EXPECT_TRUE(Control("custom_eq_option_layout")["enabled"].asBool());
  EXPECT_EQ(ChipProperties()["playback0.EQ_Slider3"].asString(), "7");
  EXPECT_EQ(Stored()["SystemSetStages"]["EqType"].asInt(), 3);

  std::vector<int> night = Gains(3);
  night[2] = 7;
  EXPECT_EQ(SaveAs("Night"), "");
  EXPECT_EQ(Control("custom_eq_name_combo")["items"].size(), 1u);
  EXPECT_EQ(Stored()["CustomEQNameInfo"][0]["Name"].asString(), "Night");
  Render("headset-equaliser");
  EXPECT_EQ(Stored()["SystemSetStages"]["EqType"].asInt(), 13);
  // The same name in other letters is refused with the window's message.
  EXPECT_FALSE(SaveAs("NIGHT").empty());
  EXPECT_EQ(Control("custom_eq_name_combo")["items"].size(), 1u);

  // Nineteen more fill the list; a twenty-first is not added.
  ASSERT_EQ(Ask("ui set 6533_eq_hz_slider_0 -5"), "ok");
  for (int i = 2; i <= 20; ++i) EXPECT_EQ(SaveAs("Eq" + std::to_string(i)), "");
  EXPECT_EQ(SaveAs("TooMany"), "");
  EXPECT_EQ(Control("custom_eq_name_combo")["items"].size(), 20u);
  EXPECT_EQ(Stored()["CustomEQNameInfo"].size(), 20u);

  // Choosing the first sends its bands; the program started again shows the list and plays
  // the chosen equaliser on a chip that came back at its factory values.
  ASSERT_EQ(Ask("ui select custom_eq_name_combo 0"), "ok");
  EXPECT_EQ(ChipBands(), night);
  program_.reset();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Control("custom_eq_name_combo")["items"].size(), 20u);
  EXPECT_EQ(Control("custom_eq_name_combo")["text"].asString(), "Night");
  EXPECT_TRUE(Checked("6533_eq_option_13"));
  EXPECT_EQ(Sliders(), night);
  EXPECT_EQ(ChipBands(), night);

  // Deleting the first leaves "Eq2" chosen, with its own bands.
  ASSERT_EQ(Ask("ui click hs_EQ_btn_delete"), "ok");
  EXPECT_EQ(Control("custom_eq_name_combo")["items"].size(), 19u);
  EXPECT_EQ(Control("custom_eq_name_combo")["text"].asString(), "Eq2");
  EXPECT_EQ(Sliders()[0], -5);
  EXPECT_EQ(Stored()["CustomEQNameInfo"][0]["Name"].asString(), "Eq2");
}

// Microphone, monitor and voice changer reach the chip and the profile; pulling the headset out
// and plugging it back brings them back on a chip that forgot them.
TEST_F(HeadsetSoundEndToEnd, MicrophoneMonitorAndVoiceChangerComeBackAfterAReplug) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Ask("ui click 6533_eq_option_5"), "ok");
  const bool micOn = Checked("6533_MicIn_option");
  ASSERT_EQ(Ask("ui click 6533_MicIn_option"), "ok");
  Json::Value audio = ChipProperties();
  EXPECT_EQ(audio["recording0.MuteControl"].asString(), micOn ? "1" : "0");
  EXPECT_EQ(Stored()["SystemSetStages"]["MicInSelect"].asInt(), micOn ? 0 : 1);
  ASSERT_EQ(Ask("ui set 6533_MicIn_slider 37"), "ok");
  EXPECT_FLOAT_EQ(std::stof(ChipProperties()["recording0.VolumeScalarControl"].asString()), 0.37f);
  EXPECT_EQ(Stored()["SystemSetStages"]["MicInValue"].asInt(), 37);
  const bool monitorOn = Checked("6533_MicMoniter_option");
  ASSERT_EQ(Ask("ui click 6533_MicMoniter_option"), "ok");
  ASSERT_EQ(Ask("ui set 6533_MicMoniter_slider 64"), "ok");
  audio = ChipProperties();
  EXPECT_EQ(audio["recording0.AAMuteControl"].asString(), monitorOn ? "1" : "0");
  EXPECT_FLOAT_EQ(std::stof(audio["recording0.AAVolumeScalarControl"].asString()), 0.64f);

  ASSERT_EQ(Ask("ui click magic_Op_tab"), "ok");
  EXPECT_FALSE(Control("magic_option_layout")["enabled"].asBool());
  ASSERT_EQ(Ask("ui click magic_enable_option"), "ok");
  EXPECT_TRUE(Control("magic_option_layout")["enabled"].asBool());
  ASSERT_EQ(Ask("ui click magic_option_3"), "ok");
  audio = ChipProperties();
  EXPECT_EQ(audio["recording0.Enable_MAGICVOICE"].asString(), "1");
  EXPECT_EQ(audio["recording0.Enable_MICECHO"].asString(), "0");
  EXPECT_EQ(audio["recording0.MagicVoice_Selection"].asString(), "2");
  Render("headset-voice-changer");
  const Json::Value stages = Stored()["SystemSetStages"];
  EXPECT_EQ(stages["MagicEnable"].asInt(), 1);
  EXPECT_EQ(stages["MagicType"].asInt(), 3);

  ASSERT_EQ(Ask("sim unplug headset"), "ok");
  ASSERT_TRUE(test::WaitUntil([&] { return !Headset() || !Headset()->TransportOpen(); }, 10s));
  ASSERT_EQ(Ask("sim plug headset"), "ok");
  ASSERT_TRUE(test::WaitUntil([&] { return Headset() && Headset()->TransportOpen(); }, 10s));
  ASSERT_TRUE(test::WaitUntil(
      [&] { return ChipProperties()["recording0.MagicVoice_Selection"].asString() == "2"; }, 10s));
  audio = ChipProperties();
  EXPECT_EQ(audio["recording0.MuteControl"].asString(), micOn ? "1" : "0");
  EXPECT_FLOAT_EQ(std::stof(audio["recording0.VolumeScalarControl"].asString()), 0.37f);
  EXPECT_EQ(audio["recording0.AAMuteControl"].asString(), monitorOn ? "1" : "0");
  EXPECT_EQ(audio["recording0.Enable_MAGICVOICE"].asString(), "1");
  EXPECT_EQ(audio["playback0.Enable_EQ_GFX"].asString(), "1");
  EXPECT_EQ(ChipBands(), Gains(5));
  EXPECT_TRUE(Checked("magic_option_3"));
}

// A chip that refuses a call leaves the panel usable, says so, and stores nothing that did not
// happen; a chip whose start-up fails is said to have failed and is still used.
TEST_F(HeadsetSoundEndToEnd, AChipThatRefusesSaysSoAndKeepsTheStoredSettings) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  const bool micOn = Checked("6533_MicIn_option");
  const int stored = Stored()["SystemSetStages"]["MicInSelect"].asInt();
  Chip().FailWrite("MuteControl");
  ASSERT_EQ(Ask("ui click 6533_MicIn_option"), "ok");
  EXPECT_EQ(Checked("6533_MicIn_option"), micOn);
  EXPECT_EQ(Stored()["SystemSetStages"]["MicInSelect"].asInt(), stored);
  Json::Value note = Control("6533_mic_note_text");
  EXPECT_TRUE(note["visible"].asBool());
  EXPECT_NE(note["text"].asString().find("microphone switch"), std::string::npos);
  Chip().ClearFailures();
  ASSERT_EQ(Ask("ui click 6533_MicIn_option"), "ok");
  EXPECT_NE(Checked("6533_MicIn_option"), micOn);
  EXPECT_FALSE(Control("6533_mic_note_text")["visible"].asBool());

  // Plugged in again with a start-up that fails: the notice is shown and the chip still plays.
  ASSERT_EQ(Ask("sim unplug headset"), "ok");
  ASSERT_TRUE(test::WaitUntil([&] { return !Headset() || !Headset()->TransportOpen(); }, 10s));
  Chip().FailInit(true);
  ASSERT_EQ(Ask("sim plug headset"), "ok");
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        return Headset() &&
               Control("6533_mic_note_text")["text"].asString() == "ConfLibInit called failed!";
      },
      10s));
  ASSERT_EQ(Ask("ui click 6533_eq_option_7"), "ok");
  EXPECT_EQ(ChipBands(), Gains(7));
}

#ifdef VARKON_HAVE_LINUX_AUDIO
// The emulated headset with its sound on Linux's own parts: the microphone switch reaches a
// real mixer (alsa-lib over a private PulseAudio), and the equaliser, with no PipeWire for this
// user, says it needs it instead of pretending.
TEST_F(HeadsetSoundEndToEnd, OnLinuxTheMicrophoneReachesTheMixerAndTheEqualiserSaysWhatItNeeds) {
  test::PulseServer pulse;
  std::string why;
  if (!pulse.Start(why)) GTEST_SKIP() << "no PulseAudio server for the test: " << why;
  const std::string conf = dir_.File("asound.conf");
  std::ofstream(conf) << "ctl.varkon_app_headset {\n  type remap\n  child { type pulse server \""
                      << pulse.Address() << "\" }\n  remap {\n"
                      << "    \"name='Capture Switch'\" \"name='Mic Capture Switch'\"\n"
                      << "    \"name='Capture Volume'\" \"name='Mic Capture Volume'\"\n  }\n}\n";
  test::ScopedEnv alsa("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + conf);
  test::ScopedEnv server("PULSE_SERVER", pulse.Address());
  test::ScopedEnv mixer("VARKON_HEADSET_MIXER", "varkon_app_headset");
  test::ScopedEnv runtime("PIPEWIRE_RUNTIME_DIR", dir_.File("no-pipewire"));
  Start();
  ASSERT_FALSE(HasFatalFailure());
  std::string out;
  const auto muted = [&] {
    pulse.Pactl("get-source-mute headset.monitor", out);
    return out.rfind("Mute: yes", 0) == 0;
  };
  const bool before = muted();
  EXPECT_EQ(Checked("6533_MicIn_option"), !before);
  ASSERT_EQ(Ask("ui click 6533_MicIn_option"), "ok");
  EXPECT_EQ(muted(), !before);
  EXPECT_EQ(Stored()["SystemSetStages"]["MicInSelect"].asInt(), before ? 1 : 0);
  const Json::Value note = Control("6533_eq_note_text");
  EXPECT_TRUE(note["visible"].asBool());
  EXPECT_NE(note["text"].asString().find("PipeWire"), std::string::npos) << note["text"].asString();
  // Two lines may not hold the whole cause: it is read on hover.
  EXPECT_EQ(note["toolTip"].asString(), note["text"].asString());
  Render("headset-linux-without-pipewire");
  // No monitor on this card: said under the microphone, the microphone itself working.
  EXPECT_NE(Control("6533_mic_note_text")["text"].asString().find("monitor"), std::string::npos);
  EXPECT_FALSE(Control("6533_MicMoniter_slider")["enabled"].asBool());
  EXPECT_TRUE(Control("6533_MicIn_slider")["enabled"].asBool());
  ASSERT_EQ(Ask("ui click magic_Op_tab"), "ok");
  EXPECT_NE(Control("magic_note_text")["text"].asString().find("not available"), std::string::npos);
}
#endif

}  // namespace
}  // namespace varkon
