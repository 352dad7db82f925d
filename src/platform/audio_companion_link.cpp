#include "platform/audio_companion_link.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/debug_out.h"

extern char** environ;

namespace varkon {

namespace {

constexpr std::chrono::milliseconds kWatchdogPeriod{1000};
// A companion that was just started gets this long to take its lock before it is checked again.
constexpr std::chrono::milliseconds kLaunchGrace{500};

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool SendAll(int fd, const uint8_t* data, size_t size) {
  size_t sent = 0;
  while (sent < size) {
    const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A companion that stopped reading is given a moment, then dropped.
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 1500) <= 0) return false;
      continue;
    }
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

AudioCompanionLink::AudioCompanionLink(std::string folder, std::string program,
                                       std::vector<std::string> arguments,
                                       AudioCompanionHooks hooks)
    : folder_(std::move(folder)),
      program_(std::move(program)),
      arguments_(std::move(arguments)),
      hooks_(std::move(hooks)) {}

AudioCompanionLink::~AudioCompanionLink() {
  Stop();
}

void AudioCompanionLink::Post(std::function<void()> call) {
  if (hooks_.post) hooks_.post(std::move(call));
}

bool AudioCompanionLink::Start(std::string& error) {
  if (listenFd_ >= 0) return true;
  if (mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot make " + folder_ + ": " + std::strerror(errno);
    return false;
  }
  const std::string path = AudioSocketPath(folder_);
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    error = "the socket path is too long: " + path;
    return false;
  }
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // The program is the only instance (its control socket says so): a socket left behind by a
  // program that is gone is replaced.
  unlink(path.c_str());
  if (listenFd_ < 0 ||
      bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 4) != 0) {
    error = "cannot listen on " + path + ": " + std::strerror(errno);
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  io_.Start([this](StopEvent& stop) { RunIo(stop); });
  watchdog_.Start([this](StopEvent& stop) { RunWatchdog(stop); });
  return true;
}

void AudioCompanionLink::Stop() {
  if (listenFd_ < 0) return;
  watchdog_.Stop();
  // The stop sequence, then the socket closes: the companion ends by itself.
  for (int32_t code :
       {audio_command::kStopFirst, audio_command::kStopSecond, audio_command::kStopThird}) {
    SendCommand(code, 0);
  }
  io_.Stop(kWorkerStopBound, [this] {
    const uint64_t one = 1;
    if (wakeFd_ >= 0 && write(wakeFd_, &one, sizeof one) < 0) debugOut("audio link: wake failed\n");
  });
  DropClient();
  close(listenFd_);
  listenFd_ = -1;
  unlink(AudioSocketPath(folder_).c_str());
  if (wakeFd_ >= 0) close(wakeFd_);
  wakeFd_ = -1;
  // A companion this program started is reaped (it ends on the closed socket).
  const pid_t child = childPid_.exchange(-1);
  if (child > 0) {
    for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(child, nullptr, WNOHANG) == 0) {
      kill(child, SIGTERM);
      waitpid(child, nullptr, 0);
    }
  }
}

bool AudioCompanionLink::CompanionRunning() const {
  const int fd = open(AudioCaptureLockPath(folder_).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The lock is free exactly when no companion runs.
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return !free;
}

bool AudioCompanionLink::Launch(std::string& why) {
  std::vector<std::string> words = {program_, "--folder", folder_};
  words.insert(words.end(), arguments_.begin(), arguments_.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int result = posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (result != 0) {
    why = "cannot start " + program_ + ": " + std::strerror(result);
    return false;
  }
  childPid_.store(pid);
  launches_.fetch_add(1);
  return true;
}

void AudioCompanionLink::RunWatchdog(StopEvent& stop) {
  while (!stop.Wait(kWatchdogPeriod)) {
    // A companion that ended is reaped, so it leaves no zombie behind.
    const pid_t child = childPid_.load();
    if (child > 0 && waitpid(child, nullptr, WNOHANG) == child) childPid_.store(-1);
    if (CompanionRunning()) {
      reportedFailure_ = false;
      continue;
    }
    std::string why;
    if (!Launch(why)) {
      // Said once per run of failures, not every second.
      if (!reportedFailure_ && hooks_.onStartFailed) {
        Post([this, why] { hooks_.onStartFailed(why); });
      }
      reportedFailure_ = true;
      continue;
    }
    reportedFailure_ = false;
    if (stop.Wait(kLaunchGrace)) break;
  }
  debugOut("AudioDaemonThreadPrc stop\n");
}

void AudioCompanionLink::Accept() {
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  // Only the companion of this user's runtime folder can reach the socket; a newer connection
  // replaces an older one (a companion started again).
  DropClient();
  decoder_ = AudioLinkDecoder();
  clientFd_.store(fd);
  const bool announced = SendCommand(audio_command::kHello, getpid()) &&
                         SendCommand(audio_command::kPrepare, 0) &&
                         SendCommand(audio_command::kStart, 0);
  if (!announced) return;
  announcements_.fetch_add(1);
  if (hooks_.onConnected) Post([this] { hooks_.onConnected(); });
}

void AudioCompanionLink::DropClient() {
  std::lock_guard<std::mutex> lock(sendMutex_);
  const int fd = clientFd_.exchange(-1);
  if (fd >= 0) close(fd);
}

void AudioCompanionLink::RunIo(StopEvent& stop) {
  std::vector<uint8_t> buffer(8192);
  std::vector<AudioLinkMessage> messages;
  while (!stop.IsSignalled()) {
    pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}, {clientFd_.load(), POLLIN, 0}};
    const nfds_t count = fds[2].fd >= 0 ? 3 : 2;
    if (poll(fds, count, 1000) < 0 && errno != EINTR) break;
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) Accept();
    if (count < 3 || !(fds[2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t n = recv(fds[2].fd, buffer.data(), buffer.size(), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    messages.clear();
    if (n <= 0 || !decoder_.Feed({buffer.data(), static_cast<size_t>(n)}, messages)) {
      if (n > 0) debugOut("audio link: %s\n", decoder_.error().c_str());
      DropClient();
      continue;
    }
    for (AudioLinkMessage& message : messages) {
      if (message.type != AudioLinkType::kDataBlock || !hooks_.onBlock) continue;
      Post([this, block = std::move(message.block)] { hooks_.onBlock(block); });
    }
  }
}

bool AudioCompanionLink::SendFrame(const std::vector<uint8_t>& frame) {
  if (frame.empty()) return false;
  std::lock_guard<std::mutex> lock(sendMutex_);
  const int fd = clientFd_.load();
  return fd >= 0 && SendAll(fd, frame.data(), frame.size());
}

bool AudioCompanionLink::SendCommand(int32_t code, int64_t argument) {
  return SendFrame(EncodeAudioCommand(code, argument));
}

bool AudioCompanionLink::SendBlock(uint32_t dwData, std::span<const int32_t> values) {
  return SendFrame(EncodeAudioDataBlock(dwData, values));
}

}  // namespace varkon
