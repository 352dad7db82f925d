// The companion's lock file, held for its whole life. The program tests whether it is held to
// know that the companion runs; a second companion finds it held and leaves.
#pragma once

#include <string>

namespace varkon::companion {

class InstanceLock {
 public:
  enum class Result { kHeld, kBusy, kFailed };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Opens (creating, mode 0600) and locks `path` without waiting.
  Result Acquire(const std::string& path, std::string& error);

 private:
  int fd_ = -1;
};

// Creates the runtime folder (mode 0700) when it is missing; false when it is not a folder of
// this user that only this user can enter.
bool EnsurePrivateFolder(const std::string& folder, std::string& error);

}  // namespace varkon::companion
