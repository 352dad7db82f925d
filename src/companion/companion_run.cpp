#include "companion/companion_run.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "companion/command_state.h"
#include "companion/file_source.h"
#include "companion/frame_pacer.h"
#include "companion/instance_lock.h"
#include "companion/link_connection.h"
#include "companion/pulse_source.h"
#include "companion/spectrum_analyzer.h"
#include "core/audio_link.h"
#include "core/debug_out.h"
#include "platform/control_socket.h"

namespace varkon::companion {
namespace {

// The program may still be setting up its socket when it starts the companion.
constexpr auto kConnectPatience = std::chrono::seconds(5);
constexpr int kConnectRetryMs = 100;
constexpr int kPollMs = 500;

void Complain(const std::string& text) {
  std::fprintf(stderr, "varkon-audio-capture: %s\n", text.c_str());
}

// SIGTERM and SIGINT are blocked in every thread and read from a descriptor by the main loop.
int OpenSignalFd() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return signalfd(-1, &set, SFD_CLOEXEC);
}

bool Signalled(int signalFd, int timeoutMs) {
  pollfd entry{signalFd, POLLIN, 0};
  return poll(&entry, 1, timeoutMs) > 0;
}

enum class ConnectResult { kConnected, kSignalled, kFailed };

ConnectResult ConnectWithPatience(LinkConnection& link, const std::string& path, int signalFd,
                                  std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + kConnectPatience;
  while (!link.Connect(path, error)) {
    if (std::chrono::steady_clock::now() >= deadline) return ConnectResult::kFailed;
    if (Signalled(signalFd, kConnectRetryMs)) return ConnectResult::kSignalled;
  }
  return ConnectResult::kConnected;
}

void SendFrame(LinkConnection& link, const SpectrumFrame& frame) {
  std::vector<uint8_t> bytes;
  bytes.reserve(2 * kAudioLinkHeaderBytes + 8 + 4 * (frame.bins.size() + frame.summary.size()));
  AppendAudioDataBlock(kAudioBlockSpectrum, frame.bins, bytes);
  AppendAudioDataBlock(kAudioBlockSummary, frame.summary, bytes);
  link.Send(bytes);
}

// Reads the program's messages until it goes away, a signal arrives or the link breaks.
int ReadCommands(LinkConnection& link, CommandState& state, int signalFd) {
  AudioLinkDecoder decoder;
  std::vector<AudioLinkMessage> messages;
  std::vector<uint8_t> buffer(kAudioLinkMaxPayload);
  while (true) {
    pollfd entries[2] = {{link.fd(), POLLIN, 0}, {signalFd, POLLIN, 0}};
    const int ready = poll(entries, 2, kPollMs);
    if (ready < 0 && errno != EINTR) return kExitOk;
    if (entries[1].revents != 0) {
      debugOut("audio capture: signal, ending\n");
      return kExitOk;
    }
    if (link.broken()) {
      Complain("the program stopped reading; ending");
      return kExitOk;
    }
    if (ready <= 0 || entries[0].revents == 0) continue;
    const ssize_t n = read(link.fd(), buffer.data(), buffer.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      debugOut("audio capture: the program closed the link, ending\n");
      return kExitOk;
    }
    messages.clear();
    if (!decoder.Feed(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n)), messages)) {
      Complain(decoder.error());
      return kExitProtocol;
    }
    for (const AudioLinkMessage& message : messages) state.Apply(message);
  }
}

std::unique_ptr<SampleSource> OpenSource(const CompanionOptions& options, std::string& error) {
  if (options.input.empty()) return std::make_unique<PulseSource>();
  auto file = std::make_unique<FileSource>();
  if (!file->Open(options.input, error)) return nullptr;
  return file;
}

}  // namespace

int RunCompanion(const CompanionOptions& options) {
  const std::string folder = options.folder.empty() ? ControlFolder() : options.folder;
  std::string error;
  if (!EnsurePrivateFolder(folder, error)) {
    Complain(error);
    return kExitFolder;
  }
  InstanceLock lock;
  switch (lock.Acquire(AudioCaptureLockPath(folder), error)) {
    case InstanceLock::Result::kHeld:
      break;
    case InstanceLock::Result::kBusy:
      Complain("already running for " + folder);
      return kExitOk;
    case InstanceLock::Result::kFailed:
      Complain(error);
      return kExitFolder;
  }

  // Before any thread starts, so that all of them inherit the blocked signals.
  const int signalFd = OpenSignalFd();
  if (signalFd < 0) {
    Complain("cannot watch for signals");
    return kExitFolder;
  }
  std::unique_ptr<SampleSource> source = OpenSource(options, error);
  SpectrumAnalyzer analyzer;
  if (source == nullptr || !analyzer.Init(source->sampleRate(), error)) {
    Complain(error);
    close(signalFd);
    return kExitInput;
  }

  LinkConnection link;
  const std::string socketPath = AudioSocketPath(folder);
  switch (ConnectWithPatience(link, socketPath, signalFd, error)) {
    case ConnectResult::kConnected:
      break;
    case ConnectResult::kSignalled:
      close(signalFd);
      return kExitOk;
    case ConnectResult::kFailed:
      Complain(error);
      close(signalFd);
      return kExitNoProgram;
  }
  debugOut("audio capture: connected to %s\n", socketPath.c_str());

  CommandState state;
  FramePacer pacer(
      analyzer, [&state] { return state.sending(); },
      [&link](const SpectrumFrame& frame) { SendFrame(link, frame); });
  auto feed = [&pacer](std::span<const float> samples) {
    pacer.Push(samples);
    return pacer.idle();
  };
  if (!source->Start(feed, error)) {
    Complain(error);
    close(signalFd);
    return kExitInput;
  }
  const int code = ReadCommands(link, state, signalFd);
  source->Stop();
  close(signalFd);
  return code;
}

}  // namespace varkon::companion
