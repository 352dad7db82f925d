// The program's side of the audio-capture companion: the socket the companion connects to
// ("<folder>/audio.sock"), the commands and data blocks over it, and the watchdog that starts the
// companion again within about a second when it is not running (its lock file
// "<folder>/audio-capture.lock" is free). A companion that connects gets the start sequence
// (0 with the program's pid, 3, 1) at once; Stop sends the stop sequence (2, 4, 5) and closes
// the socket, which ends the companion.
//
// Threads: one I/O thread (accepts, reads, decodes) and the watchdog; both stop on their own stop
// event within the worker bound. Received blocks and connections reach the caller through
// `post`, which must run them on the caller's thread (the UI thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "core/audio_link.h"
#include "core/worker_thread.h"

namespace varkon {

struct AudioCompanionHooks {
  // Runs a call on the owner's thread later.
  std::function<void(std::function<void()>)> post;
  // A data block from the companion (owner's thread).
  std::function<void(const AudioDataBlock& block)> onBlock;
  // A companion connected and was sent the start sequence (owner's thread).
  std::function<void()> onConnected;
  // The companion could not be started; `why` names the cause (owner's thread).
  std::function<void(const std::string& why)> onStartFailed;
};

class AudioCompanionLink {
 public:
  // `program` is the companion's executable, `arguments` what it is given besides
  // "--folder <folder>".
  AudioCompanionLink(std::string folder, std::string program, std::vector<std::string> arguments,
                     AudioCompanionHooks hooks);
  ~AudioCompanionLink();
  AudioCompanionLink(const AudioCompanionLink&) = delete;
  AudioCompanionLink& operator=(const AudioCompanionLink&) = delete;

  // Listens on the socket and starts the I/O thread and the watchdog (which starts the
  // companion). False, with the cause, when the socket cannot be made.
  bool Start(std::string& error);
  // The stop sequence to a connected companion, then the threads stop and the socket goes.
  void Stop();

  // To the connected companion; false when none is connected or the write failed.
  bool SendCommand(int32_t code, int64_t argument);
  bool SendBlock(uint32_t dwData, std::span<const int32_t> values);

  bool Connected() const { return clientFd_.load() >= 0; }
  // Companions started by the watchdog, and connections announced, since Start.
  uint32_t Launches() const { return launches_.load(); }
  uint32_t Announcements() const { return announcements_.load(); }
  // The process id of the companion this program started last, -1 when it has ended.
  int CompanionPid() const { return childPid_.load(); }
  // Whether a companion holds its lock file now.
  bool CompanionRunning() const;

 private:
  void RunIo(StopEvent& stop);
  void RunWatchdog(StopEvent& stop);
  bool Launch(std::string& why);
  void Accept();
  void DropClient();
  bool SendFrame(const std::vector<uint8_t>& frame);
  void Post(std::function<void()> call);

  const std::string folder_;
  const std::string program_;
  const std::vector<std::string> arguments_;
  AudioCompanionHooks hooks_;
  int listenFd_ = -1;
  int wakeFd_ = -1;  // eventfd that ends the I/O thread's poll
  std::atomic<int> clientFd_{-1};
  std::mutex sendMutex_;      // one frame at a time on the client socket
  AudioLinkDecoder decoder_;  // I/O thread only
  std::atomic<int> childPid_{-1};
  std::atomic<uint32_t> launches_{0};
  std::atomic<uint32_t> announcements_{0};
  WorkerThread io_;
  WorkerThread watchdog_;
  bool reportedFailure_ = false;  // watchdog only: a failing start is told once per streak
};

}  // namespace varkon
