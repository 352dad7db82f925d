// The mouse's music effect against the emulated mouse, on its cable and through its receiver:
// the preview streamed as light frames, and the music-light setting kept in the profile.
#include <gtest/gtest.h>

#include "core/json_file.h"
#include "device/transport_fixture.h"
#include "devices/logic/mouse_logic.h"
#include "support/temp_dir.h"

namespace varkon {
namespace {

class MouseMusicLogicTest : public ::testing::TestWithParam<EmulatedKind> {
 protected:
  void SetUp() override {
    rig_.Plug(GetParam());
    ASSERT_TRUE(test::OpenOn(transport_, GetParam()));
    logic_.SetTransport(&transport_);
    ASSERT_TRUE(logic_.SetFolders(dir_.File("user"), std::string(VARKON_SOURCE_DIR) + "/resources",
                                  "mouse", 1));
    logic_.LoadProfile();
  }
  void SetMode(uint8_t mode) {
    LightState state = logic_.GetLightState();
    state.mode = mode;
    logic_.SetLightParams(state);
  }

  test::TempDir dir_;
  EmulatedRig rig_;
  DeviceTransport transport_{&rig_.Backend()};
  MouseLightEngine engine_{kMouseLights};
  MouseLogic logic_{engine_};
};

TEST_P(MouseMusicLogicTest, OnlyTheMusicEffectStreamsThePreviewEvery50Ms) {
  VendorFirmware& firmware = rig_.Firmware(GetParam());
  SetMode(static_cast<uint8_t>(MouseEffect::kStatic));
  logic_.StreamFrame(1000);
  EXPECT_EQ(firmware.LightFrames(), 0u);

  SetMode(kMouseMusicPosition);
  const int32_t loud[] = {2000, 0, 0, 0, 0, 0, 0, 2000, 2000, 0};
  engine_.FeedAudioLevels(loud);
  engine_.RunPass(1016);
  logic_.StreamFrame(1016);
  logic_.StreamFrame(1040);  // too soon
  EXPECT_EQ(firmware.LightFrames(), 1u);
  std::vector<uint8_t> preview(3 * kMouseLights);
  BuildHardwareFrame(engine_.colours(), preview);
  EXPECT_EQ(firmware.LastLightFrame(), preview);  // every LED, in LED order

  // A refused frame pauses the stream for 200 ms.
  firmware.InjectFault({FaultKind::StatusFF, kCmdStreamLightFrame});
  logic_.StreamFrame(1100);
  logic_.StreamFrame(1250);
  EXPECT_EQ(logic_.FramesSent(), 1u);
  logic_.StreamFrame(1300);
  EXPECT_EQ(logic_.FramesSent(), 2u);

  // The light thread passes every 16 ms: frames keep to 20 a second, not one every fourth pass.
  for (uint32_t t = 1316; t < 3300; t += 16) logic_.StreamFrame(t);
  EXPECT_NEAR(static_cast<double>(logic_.FramesSent() - 2), 40.0, 1.0);
}

TEST_P(MouseMusicLogicTest, TheMusicLightSettingIsKeptInTheProfile) {
  // The factory profile: blue behind, red in front, the wheel's colours.
  EXPECT_EQ(engine_.audioLight(), (MouseMusicLight{0, {0, 0, 255}, {255, 0, 0}, true}));
  logic_.SetAudioLight(0x30201001u, 0x00605040u, true);
  const MouseMusicLight set{1, {0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, false};
  EXPECT_EQ(engine_.audioLight(), set);
  logic_.SaveProfile();
  const Json::Value saved =
      ReadJsonFile(logic_.Profiles().CurrentProfileFilePath())["Device"][0]["AudioLightInfo"];
  EXPECT_EQ(saved["BkColorB"].asInt(), 0x30);
  EXPECT_EQ(saved["ColorTypeFlags"].asInt(), 1);
  engine_.SetAudioLight({});
  logic_.ApplyProfile();
  EXPECT_EQ(engine_.audioLight(), set);
}

INSTANTIATE_TEST_SUITE_P(CableAndReceiver, MouseMusicLogicTest,
                         ::testing::Values(EmulatedKind::Mouse, EmulatedKind::Receiver));

}  // namespace
}  // namespace varkon
