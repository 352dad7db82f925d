// The mouse's music effect as a user meets it: chosen in the lighting editor, fed with music
// levels as the window hands them on, shown on the mouse picture and streamed to the emulated
// mouse's lights.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStackedWidget>
#include <array>

#include "app_test_support.h"
#include "devices/panels/mouse_device.h"
#include "emulator/memory_file.h"
#include "keyboard_program.h"

namespace varkon {
namespace {

using namespace std::chrono_literals;
using Rgb3 = std::array<uint8_t, 3>;

class MouseMusicEndToEnd : public test::ProgramTest {
 protected:
  bool Ready() override { return Mouse() && Mouse()->Mouse().Discovered() && JobsPending() == 0; }
  size_t JobsPending() override { return Mouse() ? Mouse()->Mouse().Jobs().Pending() : 0; }
  CTarnwiseMouseDevice* Mouse() const {
    return window_ ? qobject_cast<CTarnwiseMouseDevice*>(window_->CurrentDevice()) : nullptr;
  }
  VendorFirmware& Firmware() { return program_->rig()->Firmware(EmulatedKind::Mouse); }

  // Feeds `levels` every 60 ms, as the window does, until `done` holds.
  bool FeedUntil(std::array<int32_t, kMouseMusicLevels> levels, const std::function<bool()>& done) {
    QElapsedTimer since;
    return test::WaitUntil(
        [&] {
          if (!since.isValid() || since.elapsed() >= 60) {
            Mouse()->FeedAudioLevels(levels);
            since.start();
          }
          return done();
        },
        5s);
  }
  Rgb3 FrameLed(size_t i) {
    const std::vector<uint8_t> frame = Firmware().LastLightFrame();
    return frame.size() < 3 * (i + 1) ? Rgb3{}
                                      : Rgb3{frame[3 * i], frame[3 * i + 1], frame[3 * i + 2]};
  }
  Rgb3 Cell(size_t i) {  // the cell's value is red | blue << 8 | green << 16
    const uint32_t v = Mouse()->LightButton(static_cast<int>(i))->LightColour();
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8)};
  }
  static bool Reddish(const Rgb3& c) { return c[0] > 0 && c[2] * 8 < c[0]; }
};

TEST_F(MouseMusicEndToEnd, LevelsLightThePreviewAndTheMouse) {
  Start({"--simulate", "mouse", "--latency", "0"});
  window_->show();
  ASSERT_EQ(Ask("ui click deng_Op_tab"), "ok");
  ASSERT_EQ(Ask("ui select light_combo_modeSelect 11"), "ok");
  ASSERT_EQ(Ask("ui check deng_FXL_check on"), "ok");  // low bands from LED 0 on
  CTarnwiseMouseDevice* mouse = Mouse();
  ASSERT_EQ(mouse->GetLightState().mode, kMouseMusicPosition);
  EXPECT_TRUE(mouse->findChild<QWidget*>("light_combo_AudiomodeSelectLayout")->isVisible());
  EXPECT_EQ(mouse->findChild<QStackedWidget*>("light_color_tablayout")->currentIndex(), 1);

  // The factory music colours: blue behind, the wheel's colours in front (red when loud).
  const Rgb3 background{0, 0, ScaleChannel(255, Brightness(mouse->GetLightState().brightness))};
  const Rgb3 backgroundCell{0, 0, 255};
  // Loud bands 1-3: the first three groups (LEDs 0-2 and 11-13) red, the far end blue.
  ASSERT_TRUE(FeedUntil({2000, 2000, 2000}, [&] {
    return Reddish(FrameLed(0)) && Reddish(FrameLed(13)) && Reddish(Cell(0)) && Reddish(Cell(2)) &&
           FrameLed(6) == background && Cell(14) == backgroundCell;
  })) << HexString(Firmware().LastLightFrame());
  const Json::Value memory = AskJson("sim memory mouse");
  EXPECT_GT(memory["streamedFrames"].asUInt(), 0u);
  EXPECT_EQ(memory["lastFrame"].asString(), HexString(Firmware().LastLightFrame()));

  // Silence fades everything back to the background, on screen and on the mouse.
  const uint32_t loudFrames = Firmware().LightFrames();
  ASSERT_TRUE(FeedUntil({}, [&] {
    for (size_t i = 0; i < kMouseLights; ++i) {
      if (FrameLed(i) != background || Cell(i) != backgroundCell) return false;
    }
    return true;
  })) << HexString(Firmware().LastLightFrame());
  EXPECT_GT(Firmware().LightFrames(), loudFrames + 2);

  // Another effect: the stream stops.
  ASSERT_EQ(Ask("ui select light_combo_modeSelect 3"), "ok");
  const uint32_t stopped = Firmware().LightFrames();
  test::WaitUntil([] { return false; }, 300ms);
  EXPECT_LE(Firmware().LightFrames(), stopped + 1);
}

}  // namespace
}  // namespace varkon
