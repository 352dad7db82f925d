// The program's side of the audio socket, played by a test: listens on "<folder>/audio.sock",
// takes the companion's connection, sends commands and collects the frames it gets.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/audio_link.h"

namespace varkon::test {

struct ReceivedFrame {
  double seconds = 0;  // arrival, from the connection
  std::vector<int32_t> bins;
  std::vector<int32_t> summary;  // the dwData 2 block that followed, if any
};

class FakeProgram {
 public:
  explicit FakeProgram(const std::string& folder);
  ~FakeProgram();
  FakeProgram(const FakeProgram&) = delete;
  FakeProgram& operator=(const FakeProgram&) = delete;

  bool listening() const { return listenFd_ >= 0; }
  bool Accept(int timeoutMs);
  // True when a further connection waits on the listener.
  bool ConnectionPending(int timeoutMs) const;

  bool SendCommand(int32_t code, int64_t argument);
  bool SendStartSequence();
  bool SendStopSequence();
  bool SendRaw(const std::vector<uint8_t>& bytes);

  // Reads for `ms`; frames go to `frames`. The number of bytes read, or -1 when the stream did
  // not decode.
  long Read(int ms, std::vector<ReceivedFrame>& frames);
  // Seconds since the connection was taken.
  double Elapsed() const;

  void CloseConnection();
  void CloseListener();

 private:
  int listenFd_ = -1;
  int fd_ = -1;
  std::chrono::steady_clock::time_point connected_;
  AudioLinkDecoder decoder_;
};

// Writes a mono 16-bit WAV file of `samples` at `rate`.
bool WriteWav(const std::string& path, int rate, const std::vector<float>& samples);
// `seconds` of a sine at `hz` with amplitude `amplitude`, switched on for `onMs` at the start of
// every `periodMs` (periodMs 0: always on).
std::vector<float> SineBursts(int rate, double seconds, double hz, double amplitude, int periodMs,
                              int onMs);

}  // namespace varkon::test
