// Music lighting as a user meets it: the program starts its audio-capture companion, which
// follows a WAV with a clear beat; the keyboard's music effect ripples on the beat and streams
// frames that follow the sound; a companion that is killed is back within about a second and
// announced to again; the colour sliders and the music-style window reach the companion.
#include <gtest/gtest.h>
#include <json/value.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "app/device_screen.h"
#include "core/audio_link.h"
#include "keyboard_program.h"
#include "platform/ui/program_folder.h"
#include "profile/audio_style_file.h"
#include "profile/data_folders.h"

namespace varkon {
namespace {

using namespace std::chrono_literals;

// Mono 16-bit 48 kHz: 150 ms of a 100 Hz sine every 500 ms, silence between.
void WriteBeatWav(const std::string& path, double seconds) {
  const uint32_t rate = 48000;
  const uint32_t samples = static_cast<uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / rate;
    const bool on = std::fmod(t, 0.5) < 0.15;
    u16(static_cast<uint16_t>(static_cast<int16_t>(on ? 26000 * std::sin(2 * M_PI * 100 * t) : 0)));
  }
}

class MusicEndToEnd : public test::ProgramTest {
 protected:
  bool Ready() override {
    for (CTarnwiseUSBDevice* device : window_->deviceScreen()->Devices()) {
      if (device->Kind() == kKindKeyboard) {
        auto* keyboard = qobject_cast<CTarnwiseKeyboardDevice*>(device);
        return keyboard && keyboard->Keyboard().Discovered() &&
               keyboard->Keyboard().Jobs().Pending() == 0;
      }
    }
    return false;
  }
  size_t JobsPending() override { return 0; }
  CTarnwiseKeyboardDevice* Keyboard() const {
    return qobject_cast<CTarnwiseKeyboardDevice*>(window_->CurrentDevice());
  }
  Json::Value Music() { return AskJson("state")["music"]; }
  // The keyboard's music effect in music style `style`, chosen in its lighting editor.
  void ChooseMusicEffect(int style) {
    const std::vector<int>& values = Keyboard()->Logic().NameLists().lightModeValues;
    const auto at = std::find(values.begin(), values.end(), 29);
    ASSERT_NE(at, values.end());
    ASSERT_EQ(Ask("ui select light_combo_modeSelect " + std::to_string(at - values.begin())), "ok");
    ASSERT_EQ(Ask("ui select light_combo_audiomodeSelect " + std::to_string(style)), "ok");
    // A red foreground on the black background.
    ASSERT_EQ(Ask("ui click audio_FgColor_check"), "ok");
    ASSERT_EQ(Ask("ui set deng_audioedit_R 255"), "ok");
    EXPECT_EQ(Keyboard()->KeyboardEngine().audioLight().foreground.r, 255);
  }
  pid_t CompanionPid() { return static_cast<pid_t>(Music()["pid"].asInt()); }
};

TEST_F(MusicEndToEnd, TheKeyboardRipplesOnTheBeatAndAKilledCompanionComesBack) {
  const std::string wav = dir_.File("beat.wav");
  WriteBeatWav(wav, 30);
  Start({"--simulate", "keyboard", "--latency", "0", "--audio-input", wav});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(test::WaitUntil([&] { return Music()["frames"].asUInt() > 10; }, 10s))
      << Json::Value(Music()).toStyledString();
  EXPECT_EQ(Music()["announcements"].asUInt(), 1u);
  window_->show();
  ChooseMusicEffect(2);
  ASSERT_FALSE(HasFatalFailure());

  // Over three seconds (six beats): ripples start, about one a beat, and the frames streamed
  // to the keyboard keep changing.
  const uint32_t ripplesBefore = Keyboard()->KeyboardEngine().musicRipples();
  std::set<std::string> frames;
  const uint32_t streamedBefore = AskJson("sim memory keyboard")["streamedFrames"].asUInt();
  test::WaitUntil(
      [&] {
        frames.insert(AskJson("sim memory keyboard")["lastFrame"].asString());
        return false;
      },
      3s);
  const uint32_t ripples = Keyboard()->KeyboardEngine().musicRipples() - ripplesBefore;
  EXPECT_GE(ripples, 4u);
  EXPECT_LE(ripples, 12u);
  EXPECT_GT(frames.size(), 10u);
  EXPECT_GT(AskJson("sim memory keyboard")["streamedFrames"].asUInt(), streamedBefore + 20);

  // Killed: the watchdog starts it again and it is announced to again.
  const pid_t companion = CompanionPid();
  ASSERT_GT(companion, 0);
  ASSERT_EQ(kill(companion, SIGKILL), 0);
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(test::WaitUntil([&] { return Music()["announcements"].asUInt() == 2; }, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - killed, 2500ms);
  EXPECT_EQ(Music()["launches"].asUInt(), 2u);
  const uint32_t frames2 = Music()["frames"].asUInt();
  EXPECT_TRUE(test::WaitUntil([&] { return Music()["frames"].asUInt() > frames2 + 5; }, 5s));
}

// A stand-in companion on the program's socket: what the program sends it.
class FakeCompanion {
 public:
  explicit FakeCompanion(const std::string& folder) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = AudioSocketPath(folder);
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~FakeCompanion() { close(fd_); }
  bool connected() const { return connected_; }
  // Reads what has come within `wait`.
  std::vector<AudioLinkMessage> Read(std::chrono::milliseconds wait) {
    std::vector<AudioLinkMessage> messages;
    const auto until = std::chrono::steady_clock::now() + wait;
    uint8_t buffer[4096];
    while (std::chrono::steady_clock::now() < until) {
      QCoreApplication::processEvents();
      const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) decoder_.Feed({buffer, static_cast<size_t>(n)}, messages);
      if (n <= 0) usleep(5000);
    }
    return messages;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  AudioLinkDecoder decoder_;
};

TEST_F(MusicEndToEnd, TheSlidersAndTheMusicStyleWindowReachTheCompanion) {
  // No companion can start: the test's stand-in is the one that connects.
  test::ScopedEnv none("VARKON_AUDIO_CAPTURE", "/nonexistent/varkon-audio-capture");
  Start({"--simulate", "keyboard", "--latency", "0"});
  ASSERT_FALSE(HasFatalFailure());
  FakeCompanion companion(dir_.File("control"));
  ASSERT_TRUE(companion.connected());
  std::vector<AudioLinkMessage> got = companion.Read(300ms);
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0].command.code, audio_command::kHello);
  EXPECT_EQ(got[0].command.argument, getpid());
  EXPECT_EQ(got[1].command.code, audio_command::kPrepare);
  EXPECT_EQ(got[2].command.code, audio_command::kStart);
  ASSERT_EQ(got[3].type, AudioLinkType::kDataBlock);
  EXPECT_EQ(got[3].block.dwData, kAudioBlockStyleColour);
  EXPECT_EQ(got[3].block.ValueCount(), 10u);

  ChooseMusicEffect(1);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Ask("ui set G_light_slider 77"), "ok");
  got = companion.Read(200ms);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].command.code, audio_command::kGreen);
  EXPECT_EQ(got[0].command.argument, 77);
  EXPECT_EQ(AskJson("ui get G_light_label")["text"].asString(), "G 77");

  // Style 3 renamed and recoloured in the music-style window (green 0 goes out as 1).
  InModal("ui click music_setting_btn",
          {"ui click audio_select_tab3", "ui set audio_r_slider 7", "ui set audio_g_slider 0",
           "ui set audio_b_slider 2", "ui set audio_edit_name3 Drums", "ui click okbtn"});
  got = companion.Read(300ms);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].block.dwData, kAudioBlockStyleColour);
  EXPECT_EQ(got[0].block.Values(), (std::vector<int32_t>{7, 1, 2, 0, 0, 0, 0, 0, 0, 0}));
  AudioStyleFile file;
  ASSERT_TRUE(file.Load(UserDataRoot(), DefaultDataFolder(ui::ProgramFolder())));
  EXPECT_EQ(file.Record().style, 2);
  EXPECT_EQ(file.Record().names[2], "Drums");
  EXPECT_EQ(file.Record().colours[2], (std::array<uint8_t, 3>{7, 0, 2}));
}

}  // namespace
}  // namespace varkon
