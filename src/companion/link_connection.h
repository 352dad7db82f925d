// The companion's end of the audio socket: connects to the program and writes whole frames.
// Reading is left to the owner (poll on fd()); writing may come from the capture thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>

namespace varkon::companion {

class LinkConnection {
 public:
  LinkConnection() = default;
  ~LinkConnection();
  LinkConnection(const LinkConnection&) = delete;
  LinkConnection& operator=(const LinkConnection&) = delete;

  // One attempt to connect to the socket at `path`.
  bool Connect(const std::string& path, std::string& error);

  // Writes all of `bytes` or marks the link broken. A program that stops reading for longer than
  // the send time-out breaks the link rather than stalling the capture.
  bool Send(std::span<const uint8_t> bytes);
  bool broken() const;

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  mutable std::mutex writeMutex_;
  bool broken_ = false;
};

}  // namespace varkon::companion
