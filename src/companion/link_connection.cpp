#include "companion/link_connection.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varkon::companion {
namespace {

constexpr int kSendTimeoutSeconds = 2;

}  // namespace

LinkConnection::~LinkConnection() {
  if (fd_ >= 0) close(fd_);
}

bool LinkConnection::Connect(const std::string& path, std::string& error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    error = "socket path too long: " + path;
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = "cannot connect to " + path + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  timeval timeout{kSendTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  return true;
}

bool LinkConnection::Send(std::span<const uint8_t> bytes) {
  std::lock_guard<std::mutex> lock(writeMutex_);
  if (broken_ || fd_ < 0) return false;
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A partial frame cannot be taken back: the stream is unusable from here on.
      broken_ = true;
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool LinkConnection::broken() const {
  std::lock_guard<std::mutex> lock(writeMutex_);
  return broken_;
}

}  // namespace varkon::companion
