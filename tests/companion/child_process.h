// A program started by a test, with extra environment variables, ended when the test ends.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace varkon::test {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // `env` entries "NAME=value" replace or add to the test's environment; `unset` names are
  // removed. stdout and stderr go to `logFile` when it is given.
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             const std::string& logFile = {}, const std::vector<std::string>& unset = {});
  // Waits up to `timeoutMs` for the exit; true with the exit code (or 128 + signal) in `code`.
  bool Wait(int timeoutMs, int& code);
  // SIGTERM, then SIGKILL if it does not end within a second.
  void Stop();
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// Runs a program to its end (at most `timeoutMs`); its exit code, or -1.
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
               int timeoutMs, const std::string& logFile = {});

// Reads "/proc/<pid>/stat": user plus system time in clock ticks, or -1.
long long CpuTicks(pid_t pid);

}  // namespace varkon::test
