#include "platform/alsa/pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace varkon::test {
namespace {

bool InPath(const std::string& program) {
  const char* path = getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

PulseServer::~PulseServer() {
  Stop(SIGTERM);
}

bool PulseServer::Start(std::string& why) {
  if (!InPath("pulseaudio") || !InPath("pactl")) {
    why = "pulseaudio or pactl is not installed";
    return false;
  }
  if (dir_.path().empty()) {
    why = "no temporary folder";
    return false;
  }
  address_ = "unix:" + dir_.File("native");
  // The clients (pactl, alsa-lib's pulse plugin) never start a server of their own.
  std::ofstream(dir_.File("client.conf")) << "autospawn = no\n";
  const std::string log = dir_.File("pulseaudio.log");
  const std::string socketModule =
      "module-native-protocol-unix auth-anonymous=1 socket=" + dir_.File("native");
  // Everything the child needs is built before fork: after it only async-signal-safe calls.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    if (name != "HOME" && name != "XDG_RUNTIME_DIR" && name != "XDG_CONFIG_HOME" &&
        name != "PULSE_RUNTIME_PATH" && name != "PULSE_STATE_PATH" && name != "PULSE_SERVER") {
      environment.push_back(variable);
    }
  }
  for (const char* name :
       {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"}) {
    environment.push_back(std::string(name) + "=" + dir_.path());
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = {"pulseaudio",
                                        "-n",
                                        "--daemonize=no",
                                        "--exit-idle-time=-1",
                                        "--use-pid-file=no",
                                        "--realtime=no",
                                        "--high-priority=no",
                                        "--disable-shm=yes",
                                        "--log-target=stderr",
                                        "--log-level=error",
                                        "-L",
                                        "module-null-sink sink_name=headset",
                                        "-L",
                                        socketModule};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) {
    why = "fork failed";
    return false;
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    execvpe("pulseaudio", argv.data(), envp.data());
    _exit(127);
  }
  pid_ = pid;
  setenv("PULSE_CLIENTCONFIG", dir_.File("client.conf").c_str(), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string out;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      why = "pulseaudio ended at start: " + ReadAll(log);
      return false;
    }
    if (Pactl("info", out)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Stop(SIGKILL);
  why = "pulseaudio did not answer within 10 s: " + ReadAll(log);
  return false;
}

void PulseServer::Kill() {
  Stop(SIGKILL);
}

void PulseServer::Stop(int signal) {
  if (pid_ <= 0) return;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool PulseServer::Pactl(const std::string& arguments, std::string& out) const {
  out.clear();
  const std::string command = "PULSE_SERVER='" + address_ + "' PULSE_CLIENTCONFIG='" +
                              dir_.File("client.conf") + "' pactl " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[512];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0;
}

std::vector<long> PactlRawVolumes(const std::string& pactlOutput) {
  std::vector<long> values;
  const std::regex channel(R"(([a-z-]+): (\d+) /)");
  const std::string firstLine = pactlOutput.substr(0, pactlOutput.find('\n'));
  for (auto it = std::sregex_iterator(firstLine.begin(), firstLine.end(), channel);
       it != std::sregex_iterator(); ++it) {
    values.push_back(std::stol((*it)[2]));
  }
  return values;
}

}  // namespace varkon::test
