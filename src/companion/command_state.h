// What the program has told the companion: whether frames are wanted, and the colours it sent.
// Updated on the link's reading thread, read by the capture thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/audio_link.h"

namespace varkon::companion {

class CommandState {
 public:
  // Takes one message from the program.
  void Apply(const AudioLinkMessage& message);

  // True between a complete start sequence (hello, then start) and the next stop command.
  bool sending() const { return sending_.load(std::memory_order_relaxed); }
  int64_t programPid() const { return programPid_.load(std::memory_order_relaxed); }
  // The style colour of the last dwData 10 block and the last slider values (red, green, blue).
  std::array<int32_t, 3> styleColour() const;
  std::array<int32_t, 3> sliders() const;

 private:
  void ApplyCommand(const AudioCommand& command);

  std::atomic<bool> sending_{false};
  std::atomic<bool> greeted_{false};
  std::atomic<int64_t> programPid_{0};
  std::array<std::atomic<int32_t>, 3> styleColour_{};
  std::array<std::atomic<int32_t>, 3> sliders_{};
};

}  // namespace varkon::companion
