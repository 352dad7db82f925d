#include "companion/file_source.h"

#include <chrono>
#include <vector>

#include "core/debug_out.h"

namespace varkon::companion {
namespace {

constexpr int kMaxChannels = 16;
constexpr int kBlocksPerSecond = 100;       // 10 ms blocks keep the pace close to a real player's
constexpr int kSilentBlocksPerSecond = 20;  // after the end: fewer wake-ups

}  // namespace

FileSource::~FileSource() {
  Stop();
  if (file_ != nullptr) sf_close(file_);
}

bool FileSource::Open(const std::string& path, std::string& error) {
  file_ = sf_open(path.c_str(), SFM_READ, &info_);
  if (file_ == nullptr) {
    error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  if (info_.channels < 1 || info_.channels > kMaxChannels || info_.samplerate < 8000 ||
      info_.samplerate > 192000) {
    error = path + ": unsupported format (" + std::to_string(info_.channels) + " channels, " +
            std::to_string(info_.samplerate) + " Hz)";
    return false;
  }
  return true;
}

bool FileSource::Start(Sink sink, std::string& error) {
  if (file_ == nullptr) {
    error = "no file open";
    return false;
  }
  sink_ = std::move(sink);
  stop_ = false;
  thread_ = std::thread(&FileSource::Run, this);
  return true;
}

void FileSource::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FileSource::ReadBlock(std::span<float> mono) {
  const size_t channels = static_cast<size_t>(info_.channels);
  std::vector<float>& interleaved = interleaved_;
  interleaved.resize(mono.size() * channels);
  sf_count_t got = 0;
  if (!ended_) {
    got = sf_readf_float(file_, interleaved.data(), static_cast<sf_count_t>(mono.size()));
    if (got < static_cast<sf_count_t>(mono.size())) {
      ended_ = true;
      debugOut("audio capture: end of the input file, silence from here on\n");
    }
  }
  for (size_t i = 0; i < mono.size(); ++i) {
    float sum = 0.0f;
    if (static_cast<sf_count_t>(i) < got) {
      for (size_t c = 0; c < channels; ++c) sum += interleaved[i * channels + c];
    }
    mono[i] = sum / static_cast<float>(channels);
  }
}

void FileSource::Run() {
  using Clock = std::chrono::steady_clock;
  const size_t block = static_cast<size_t>(info_.samplerate / kBlocksPerSecond);
  const size_t silentBlock = static_cast<size_t>(info_.samplerate / kSilentBlocksPerSecond);
  std::vector<float> buffer(silentBlock);
  const Clock::time_point start = Clock::now();
  // The file's time 0 on the wall clock, so a sound's way to the lights can be timed from outside.
  debugOut("audio capture: the input's start is at wall clock %lld ms\n",
           static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count()));
  uint64_t delivered = 0;  // samples handed to the sink
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    lock.unlock();
    const std::span<float> mono(buffer.data(), ended_ ? silentBlock : block);
    ReadBlock(mono);
    sink_(mono);  // a file keeps its pace, idle or not
    delivered += mono.size();
    lock.lock();
    // A block is handed over once it would have finished playing.
    const auto due = start + std::chrono::microseconds(delivered * 1000000 /
                                                       static_cast<uint64_t>(info_.samplerate));
    wake_.wait_until(lock, due, [this] { return stop_; });
  }
}

}  // namespace varkon::companion
