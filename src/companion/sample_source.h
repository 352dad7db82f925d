// Where the companion's sound comes from: the sound server's monitor of the default output, or
// a file. A source delivers mono samples in -1..1 on its own thread.
#pragma once

#include <functional>
#include <span>
#include <string>

namespace varkon::companion {

class SampleSource {
 public:
  // Returns true while the receiver is idle (silence, or no frames wanted): the source may then
  // deliver in larger, rarer pieces.
  using Sink = std::function<bool(std::span<const float> samples)>;
  virtual ~SampleSource() = default;

  virtual int sampleRate() const = 0;
  // Starts delivering to `sink` from the source's thread. False with `error` when the source
  // cannot run at all.
  virtual bool Start(Sink sink, std::string& error) = 0;
  // Stops and joins the thread; the sink is not called afterwards.
  virtual void Stop() = 0;
};

}  // namespace varkon::companion
