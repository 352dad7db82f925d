// A private pipewire daemon for one test: its own runtime folder (pointed to by
// XDG_RUNTIME_DIR and PIPEWIRE_RUNTIME_DIR while it runs) and the tests' configuration.
#pragma once

#include <sys/types.h>

#include <string>

namespace varkon::pipewire::testing {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// A fresh empty folder under the temporary folder, removed with its contents at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class TestDaemon {
 public:
  TestDaemon();
  ~TestDaemon();  // stops the daemon
  // Starts pipewire and waits for its socket; false with the reason (for a skip) when it cannot.
  bool Start(std::string& why);
  // Ends the daemon (it can be started again in the same folder).
  void Stop();
  const std::string& RuntimeDir() const { return folder_.path(); }
  // What the daemon printed, for messages.
  std::string Log() const;

 private:
  TempFolder folder_;
  pid_t pid_ = -1;
};

// The output of a program run with the shell, empty when it did not run.
std::string RunCommand(const std::string& command);

}  // namespace varkon::pipewire::testing
