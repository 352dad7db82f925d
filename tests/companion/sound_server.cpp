#include "companion/sound_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace varkon::test {

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

SoundServer::SoundServer(const std::string& root) : root_(root) {
  // Every client the test starts inherits the test's environment: none may reach another server.
  unsetenv("PULSE_SERVER");
  mkdir((root_ + "/run").c_str(), 0700);
  mkdir((root_ + "/home").c_str(), 0700);
  env_ = {"XDG_RUNTIME_DIR=" + root_ + "/run", "PULSE_RUNTIME_PATH=" + root_ + "/run/pulse",
          "HOME=" + root_ + "/home", "XDG_CONFIG_HOME=" + root_ + "/home/.config",
          "PULSE_STATE_PATH=" + root_ + "/home/state"};
}

SoundServer::~SoundServer() {
  server_.Stop();
}

int SoundServer::Pactl(const std::vector<std::string>& args) {
  std::vector<std::string> command = {pactl_};
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram(command, env_, 5000, root_ + "/pactl.log");
}

bool SoundServer::Start(std::string& why) {
  pulseaudio_ = FindInPath("pulseaudio");
  pactl_ = FindInPath("pactl");
  paplay_ = FindInPath("paplay");
  if (pulseaudio_.empty() || pactl_.empty() || paplay_.empty()) {
    why = "pulseaudio, pactl or paplay is not installed";
    return false;
  }
  std::vector<std::string> env = env_;
  // No session bus: the server must not reach the desktop's own sound setup.
  env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
  if (!server_.Start({pulseaudio_, "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
                      "--log-target=stderr", "-L", "module-null-sink sink_name=speakers rate=48000",
                      "-L", "module-sine-source source_name=fake_mic rate=48000 frequency=3000",
                      "-L", "module-native-protocol-unix"},
                     env, root_ + "/pulseaudio.log")) {
    why = "pulseaudio cannot be started";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Pactl({"info"}) != 0) {
    int code = 0;
    if (server_.Wait(0, code)) {
      why = "pulseaudio ended at once (code " + std::to_string(code) + "), see " + root_ +
            "/pulseaudio.log";
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      why = "pulseaudio did not answer within 10 s";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (Pactl({"set-default-sink", "speakers"}) != 0 ||
      Pactl({"set-default-source", "fake_mic"}) != 0) {
    why = "pactl cannot set the default devices";
    return false;
  }
  return true;
}

}  // namespace varkon::test
