// A PulseAudio server of the test's own (null sink "headset", private socket, own folders),
// started from the system's pulseaudio and stopped with the test. Tests use it as a real sound
// server behind alsa-lib's "pulse" control plugin, and read its state back with pactl.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace varkon::test {

class PulseServer {
 public:
  PulseServer() = default;
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Starts the server and waits until it answers. False with the reason when pulseaudio or pactl
  // is missing or the server does not come up.
  bool Start(std::string& why);
  // Ends the server at once, as a sound card that goes away.
  void Kill();
  bool Running() const { return pid_ > 0; }

  // "unix:<folder>/native".
  const std::string& Address() const { return address_; }
  const TempDir& Folder() const { return dir_; }

  // Runs `pactl <arguments>` against this server; false when it fails. `out` has its output.
  bool Pactl(const std::string& arguments, std::string& out) const;

 private:
  void Stop(int signal);

  TempDir dir_;
  pid_t pid_ = -1;
  std::string address_;
};

// The numbers of a pactl volume line ("Volume: front-left: 32768 /  50% / ..."), one a channel.
std::vector<long> PactlRawVolumes(const std::string& pactlOutput);

}  // namespace varkon::test
