#include "companion/fake_program.h"

#include <poll.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

namespace varkon::test {

FakeProgram::FakeProgram(const std::string& folder) {
  const std::string path = AudioSocketPath(folder);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  listenFd_ = fd;
}

FakeProgram::~FakeProgram() {
  CloseConnection();
  CloseListener();
}

bool FakeProgram::Accept(int timeoutMs) {
  if (!ConnectionPending(timeoutMs)) return false;
  fd_ = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  connected_ = std::chrono::steady_clock::now();
  return fd_ >= 0;
}

bool FakeProgram::ConnectionPending(int timeoutMs) const {
  if (listenFd_ < 0) return false;
  pollfd entry{listenFd_, POLLIN, 0};
  return poll(&entry, 1, timeoutMs) > 0;
}

bool FakeProgram::SendRaw(const std::vector<uint8_t>& bytes) {
  return fd_ >= 0 &&
         send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool FakeProgram::SendCommand(int32_t code, int64_t argument) {
  return SendRaw(EncodeAudioCommand(code, argument));
}

bool FakeProgram::SendStartSequence() {
  return SendCommand(audio_command::kHello, getpid()) && SendCommand(audio_command::kPrepare, 0) &&
         SendCommand(audio_command::kStart, 0);
}

bool FakeProgram::SendStopSequence() {
  return SendCommand(audio_command::kStopFirst, 0) && SendCommand(audio_command::kStopSecond, 0) &&
         SendCommand(audio_command::kStopThird, 0);
}

double FakeProgram::Elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - connected_).count();
}

long FakeProgram::Read(int ms, std::vector<ReceivedFrame>& frames) {
  if (fd_ < 0) return 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  long total = 0;
  uint8_t buffer[8192];
  std::vector<AudioLinkMessage> messages;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{fd_, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    total += n;
    messages.clear();
    if (!decoder_.Feed(std::span<const uint8_t>(buffer, static_cast<size_t>(n)), messages)) {
      return -1;
    }
    for (const AudioLinkMessage& m : messages) {
      if (m.type != AudioLinkType::kDataBlock) continue;
      if (m.block.dwData == kAudioBlockSpectrum) {
        frames.push_back({Elapsed(), m.block.Values(), {}});
      } else if (m.block.dwData == kAudioBlockSummary && !frames.empty()) {
        frames.back().summary = m.block.Values();
      }
    }
  }
  return total;
}

void FakeProgram::CloseConnection() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void FakeProgram::CloseListener() {
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = -1;
}

bool WriteWav(const std::string& path, int rate, const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const sf_count_t written =
      sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  return written == static_cast<sf_count_t>(samples.size());
}

std::vector<float> SineBursts(int rate, double seconds, double hz, double amplitude, int periodMs,
                              int onMs) {
  constexpr double kPi = 3.14159265358979323846;
  std::vector<float> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    const int ms = static_cast<int>(i * 1000 / rate);
    const bool on = periodMs == 0 || ms % periodMs < onMs;
    samples[i] = on ? static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * i / rate)) : 0.0f;
  }
  return samples;
}

}  // namespace varkon::test
