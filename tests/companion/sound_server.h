// A private PulseAudio server for a test: its own runtime folder and home, a null output
// ("speakers") whose monitor is what the computer "plays", and a sine source ("fake_mic") made
// the default input, standing for a microphone the companion must never record.
#pragma once

#include <string>
#include <vector>

#include "companion/child_process.h"

namespace varkon::test {

class SoundServer {
 public:
  // `root` is a private folder of the test.
  explicit SoundServer(const std::string& root);
  ~SoundServer();

  // Starts the server and waits until it answers. False with `why` when it cannot run here.
  bool Start(std::string& why);
  // The environment that points clients at this server.
  const std::vector<std::string>& environment() const { return env_; }
  // Runs pactl with `args` against the server; its exit code.
  int Pactl(const std::vector<std::string>& args);
  std::string pactlPath() const { return pactl_; }
  std::string paplayPath() const { return paplay_; }

 private:
  std::string root_;
  std::string pulseaudio_;
  std::string pactl_;
  std::string paplay_;
  std::vector<std::string> env_;
  ChildProcess server_;
};

// The full path of `name` in PATH, or empty.
std::string FindInPath(const std::string& name);

}  // namespace varkon::test
