// A test tone into the equaliser and a level meter on its output, as two PipeWire filters in
// this process, wired by hand (the test daemon has no session manager to do it).
#pragma once

#include <pipewire/filter.h>
#include <pipewire/thread-loop.h>

#include <array>
#include <atomic>
#include <string>

namespace varkon::pipewire::testing {

class AudioProbe {
 public:
  AudioProbe() = default;
  ~AudioProbe();
  AudioProbe(const AudioProbe&) = delete;
  AudioProbe& operator=(const AudioProbe&) = delete;

  // Plays a `frequency` Hz sine of amplitude 0.1 into the node `sinkNode` and meters the output
  // ports of `sourceNode`; false with the reason when the graph could not be wired.
  bool Start(double frequency, const std::string& sinkNode, const std::string& sourceNode,
             std::string& why);
  // Root mean square of the left channel over the last ~100 ms metered (0 before any).
  double Level() const { return level_.load(); }
  // Blocks seen by the meter, to wait for fresh ones.
  long Blocks() const { return blocks_.load(); }

 private:
  struct Port {
    AudioProbe* probe = nullptr;
  };
  static void OnToneProcess(void* data, spa_io_position* position);
  static void OnMeterProcess(void* data, spa_io_position* position);

  double frequency_ = 1000;
  double phase_ = 0;
  double sumSquares_ = 0;
  int summed_ = 0;
  std::atomic<double> level_ = 0;
  std::atomic<long> blocks_ = 0;
  pw_thread_loop* loop_ = nullptr;
  pw_filter* tone_ = nullptr;
  pw_filter* meter_ = nullptr;
  std::array<Port*, 2> toneOut_{};
  std::array<Port*, 2> meterIn_{};
};

}  // namespace varkon::pipewire::testing
