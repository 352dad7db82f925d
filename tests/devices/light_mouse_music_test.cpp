// The mouse's music effect: which bands each LED group shows, how it falls back to the
// background, and the meter style.
#include "devices/light_mouse_music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "devices/light_test_support.h"

namespace varkon {
namespace {

constexpr Rgb kBack{0, 0, 200};
constexpr Rgb kFore{250, 100, 0};
using Levels = std::array<int32_t, kMouseMusicLevels>;

class MouseMusicTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_.SetAudioLight({0, kBack, kFore, false}); }
  void Step(const Levels& levels, bool forward = true, uint8_t brightness = 4) {
    engine_.FeedAudioLevels(levels);
    now_ += 16;
    engine_.music().Step(
        engine_, test::MakeLightState(kMouseMusicPosition, brightness, 0, forward, false), now_);
  }
  LightColour Group(size_t g) const { return engine_.colours().Get(kMouseGroups[g].leds[0]); }

  LightClassShared shared_;
  MouseLightEngine engine_{kMouseLights, shared_, TickRule::kEveryPass};
  uint32_t now_ = 1000;
};

TEST_F(MouseMusicTest, GroupsShowTheirBandsAndFadeToTheBackground) {
  // Band 0 full, bands 3 and 4 (group 3) half on average; the tenth value is not a band.
  Step({2000, 0, 0, 2000, 0, 0, 0, 0, 0, 2000});
  EXPECT_EQ(Group(0), LightColour(kFore, 255));
  EXPECT_EQ(Group(3), LightColour(Rgb{124, 49, 101}, 255));  // 127 of 255 on the way
  for (size_t g : {1, 2, 4, 5, 6}) EXPECT_EQ(Group(g), LightColour(kBack, 255)) << g;
  EXPECT_EQ(engine_.colours().Get(7), engine_.colours().Get(6));  // every LED of a group

  // Backwards the low bands are at group 6; the brightness level is the alpha. Out-of-range
  // levels are clamped.
  engine_.music().Start(now_);
  Step({99999, -5, 0, 0, 0, 0, 0, 0, 0, 0}, false, 2);
  EXPECT_EQ(Group(6), LightColour(kFore, Brightness(2)));
  EXPECT_EQ(Group(5), LightColour(kBack, Brightness(2)));

  // Silence: down by the fall step, dark (background) after 22 steps.
  for (int i = 1; i <= 22; ++i) {
    Step({}, false);
    EXPECT_EQ(engine_.music().shown(6), std::max(0, 255 - i * kMouseMusicFallPerStep)) << i;
  }
  for (size_t i = 0; i < kMouseLights; ++i) {
    EXPECT_EQ(engine_.colours().Get(i), LightColour(kBack, 255)) << i;
  }
  // Up at once; levels that stop coming count as silence.
  Step({0, 0, 0, 0, 0, 0, 0, 2000, 2000, 0});
  EXPECT_EQ(engine_.music().shown(6), 255);
  now_ += kMouseMusicStaleMs;
  engine_.music().Step(engine_, test::MakeLightState(kMouseMusicPosition, 4, 0, true, false),
                       now_ + 16);
  EXPECT_EQ(engine_.music().shown(6), 255 - kMouseMusicFallPerStep);
}

TEST_F(MouseMusicTest, TheMeterFillsFromTheStart) {
  engine_.SetAudioLight({1, kBack, kFore, false});
  // Loudness half (127) fills three and a half of the seven groups.
  Step({1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 0});
  for (size_t g = 0; g < 3; ++g) EXPECT_EQ(Group(g), LightColour(kFore, 255)) << g;
  EXPECT_NE(Group(3), LightColour(kFore, 255));
  EXPECT_NE(Group(3), LightColour(kBack, 255));
  for (size_t g = 4; g < 7; ++g) EXPECT_EQ(Group(g), LightColour(kBack, 255)) << g;
}

}  // namespace
}  // namespace varkon
