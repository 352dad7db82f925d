// A sound file read at its own pace (sleeping to real time), as if it were playing. At its end
// the source goes on delivering silence until it is stopped.
#pragma once

#include <sndfile.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "companion/sample_source.h"

namespace varkon::companion {

class FileSource : public SampleSource {
 public:
  FileSource() = default;
  ~FileSource() override;

  // Opens the file and reads its format; false with `error` when it is not a readable sound file.
  bool Open(const std::string& path, std::string& error);

  int sampleRate() const override { return info_.samplerate; }
  bool Start(Sink sink, std::string& error) override;
  void Stop() override;

 private:
  void Run();
  // Fills `mono` from the file; past its end, with silence.
  void ReadBlock(std::span<float> mono);

  SNDFILE* file_ = nullptr;
  SF_INFO info_{};
  bool ended_ = false;
  std::vector<float> interleaved_;
  Sink sink_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

}  // namespace varkon::companion
