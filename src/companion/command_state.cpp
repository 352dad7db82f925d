#include "companion/command_state.h"

#include <algorithm>
#include <cstdint>

#include "core/debug_out.h"

namespace varkon::companion {

void CommandState::Apply(const AudioLinkMessage& message) {
  if (message.type == AudioLinkType::kCommand) {
    ApplyCommand(message.command);
    return;
  }
  if (message.block.dwData != kAudioBlockStyleColour) {
    debugOut("audio capture: ignored data block %u\n", message.block.dwData);
    return;
  }
  for (size_t i = 0; i < styleColour_.size(); ++i) {
    styleColour_[i].store(message.block.Value(i), std::memory_order_relaxed);
  }
  debugOut("audio capture: style colour %d %d %d\n", message.block.Value(0), message.block.Value(1),
           message.block.Value(2));
}

void CommandState::ApplyCommand(const AudioCommand& command) {
  namespace cmd = audio_command;
  switch (command.code) {
    case cmd::kHello:
      programPid_.store(command.argument, std::memory_order_relaxed);
      greeted_.store(true, std::memory_order_relaxed);
      break;
    case cmd::kPrepare:
      break;
    case cmd::kStart:
      // A start without the hello before it is not the program's start sequence.
      if (greeted_.load(std::memory_order_relaxed)) sending_.store(true);
      break;
    case cmd::kStopFirst:
    case cmd::kStopSecond:
    case cmd::kStopThird:
      sending_.store(false);
      break;
    case cmd::kRed:
    case cmd::kGreen:
    case cmd::kBlue:
      sliders_[static_cast<size_t>(command.code - cmd::kRed)].store(
          static_cast<int32_t>(std::clamp<int64_t>(command.argument, INT32_MIN, INT32_MAX)),
          std::memory_order_relaxed);
      break;
    default:
      break;
  }
  debugOut("audio capture: command %d (%lld)%s\n", command.code,
           static_cast<long long>(command.argument), sending() ? ", sending" : "");
}

std::array<int32_t, 3> CommandState::styleColour() const {
  return {styleColour_[0].load(), styleColour_[1].load(), styleColour_[2].load()};
}

std::array<int32_t, 3> CommandState::sliders() const {
  return {sliders_[0].load(), sliders_[1].load(), sliders_[2].load()};
}

}  // namespace varkon::companion
