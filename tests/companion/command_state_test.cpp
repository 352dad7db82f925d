#include "companion/command_state.h"

#include <gtest/gtest.h>

namespace varkon::companion {
namespace {

AudioLinkMessage Command(int32_t code, int64_t argument = 0) {
  AudioLinkMessage m;
  m.type = AudioLinkType::kCommand;
  m.command = {code, argument};
  return m;
}

TEST(CommandState, SendsOnlyBetweenAStartSequenceAndAStop) {
  CommandState state;
  EXPECT_FALSE(state.sending());
  state.Apply(Command(1));
  EXPECT_FALSE(state.sending()) << "a start without the hello";
  state.Apply(Command(0, 4242));
  state.Apply(Command(3));
  EXPECT_FALSE(state.sending());
  state.Apply(Command(1));
  EXPECT_TRUE(state.sending());
  EXPECT_EQ(state.programPid(), 4242);
  for (int32_t stop : {2, 4, 5}) {
    state.Apply(Command(0));
    state.Apply(Command(1));
    ASSERT_TRUE(state.sending());
    state.Apply(Command(stop));
    EXPECT_FALSE(state.sending()) << "stop command " << stop;
  }
  // Unknown codes and the colour commands leave the state alone.
  state.Apply(Command(0));
  state.Apply(Command(1));
  state.Apply(Command(99));
  state.Apply(Command(7, 3));
  EXPECT_TRUE(state.sending());
}

TEST(CommandState, KeepsTheStyleColourAndTheSliders) {
  CommandState state;
  AudioLinkMessage colour;
  colour.type = AudioLinkType::kDataBlock;
  colour.block = {kAudioBlockStyleColour,
                  EncodeAudioDataBlock(10, std::vector<int32_t>{9, 1, 4, 0, 0, 0, 0, 0, 0, 0})};
  colour.block.bytes.erase(colour.block.bytes.begin(),
                           colour.block.bytes.begin() + kAudioLinkHeaderBytes + 4);
  state.Apply(colour);
  EXPECT_EQ(state.styleColour(), (std::array<int32_t, 3>{9, 1, 4}));
  // A short block sets what it holds and reads the rest as 0.
  colour.block.bytes.resize(4);
  state.Apply(colour);
  EXPECT_EQ(state.styleColour(), (std::array<int32_t, 3>{9, 0, 0}));
  // Another block number is not a colour.
  colour.block.dwData = 1;
  colour.block.bytes.assign(12, 0x11);
  state.Apply(colour);
  EXPECT_EQ(state.styleColour(), (std::array<int32_t, 3>{9, 0, 0}));

  state.Apply(Command(6, 200));
  state.Apply(Command(7, 0));
  state.Apply(Command(8, 55));
  EXPECT_EQ(state.sliders(), (std::array<int32_t, 3>{200, 0, 55}));
  state.Apply(Command(6, int64_t{1} << 40));
  EXPECT_EQ(state.sliders()[0], 2147483647);
}

}  // namespace
}  // namespace varkon::companion
