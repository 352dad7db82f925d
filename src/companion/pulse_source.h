// What the computer plays, from the sound server (PulseAudio, or PipeWire through
// pipewire-pulse): a record stream on the monitor source of the default output, never on any
// other source, so no microphone is ever opened.
//
// The default output is looked up in the server's information and followed: when the user picks
// another output the stream moves to that output's monitor. The stream is pinned to its source
// (the server may not move it elsewhere); if that source disappears the stream is made again
// for the new default output. When the server is unreachable the source retries every two
// seconds. Everything runs on the source's own thread, in its own main loop.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "companion/sample_source.h"

namespace varkon::companion {

class PulseSource : public SampleSource {
 public:
  static constexpr int kRate = 48000;

  PulseSource() = default;
  ~PulseSource() override;

  int sampleRate() const override { return kRate; }
  bool Start(Sink sink, std::string& error) override;
  void Stop() override;

 private:
  void Run();
  void RunSession();
  void RequestServerInfo();
  void ConnectStream(const char* monitorSource);
  void DropStream();
  void SetFragment(bool idle);

  static void OnContextState(pa_context* context, void* self);
  static void OnSubscription(pa_context* context, pa_subscription_event_type_t type, uint32_t index,
                             void* self);
  static void OnServerInfo(pa_context* context, const pa_server_info* info, void* self);
  static void OnSinkInfo(pa_context* context, const pa_sink_info* info, int eol, void* self);
  static void OnSourceInfo(pa_context* context, const pa_source_info* info, int eol, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnStreamRead(pa_stream* stream, size_t bytes, void* self);

  Sink sink_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // guards mainloop_ against Stop(), and the retry wait
  std::condition_variable wake_;
  pa_mainloop* mainloop_ = nullptr;

  // Session state, used on the source's thread only.
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::string sinkName_;  // the output whose monitor the stream records
  bool sessionFailed_ = false;
  bool idleFragments_ = false;  // the stream delivers in the long pieces of silence
};

}  // namespace varkon::companion
