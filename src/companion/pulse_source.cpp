#include "companion/pulse_source.h"

#include <chrono>
#include <cstring>

#include "companion/spectrum_analyzer.h"
#include "core/debug_out.h"

namespace varkon::companion {
namespace {

constexpr auto kRetryDelay = std::chrono::seconds(2);
constexpr const char kClientName[] = "Varkon Korvu Wired audio capture";
// While the receiver is idle the server wakes this thread four times a second instead of once a
// frame; sound that comes back shows a quarter of a second late at worst.
constexpr uint32_t kIdleFragmentsPerSecond = 4;

pa_buffer_attr RecordAttributes(bool idle) {
  pa_buffer_attr attr;
  std::memset(&attr, 0xFF, sizeof attr);  // the server's defaults, but for the fragment size
  const uint32_t perSecond = idle ? kIdleFragmentsPerSecond : kFramesPerSecond;
  attr.fragsize = static_cast<uint32_t>(PulseSource::kRate / perSecond * sizeof(float));
  return attr;
}

PulseSource& Self(void* self) {
  return *static_cast<PulseSource*>(self);
}

}  // namespace

PulseSource::~PulseSource() {
  Stop();
}

bool PulseSource::Start(Sink sink, std::string& error) {
  sink_ = std::move(sink);
  stop_ = false;
  thread_ = std::thread(&PulseSource::Run, this);
  return true;
}

void PulseSource::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    if (mainloop_ != nullptr) pa_mainloop_wakeup(mainloop_);
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PulseSource::Run() {
  while (!stop_) {
    RunSession();
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, kRetryDelay, [this] { return stop_.load(); });
  }
}

void PulseSource::RunSession() {
  pa_mainloop* loop = pa_mainloop_new();
  if (loop == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mainloop_ = loop;
  }
  sessionFailed_ = false;
  sinkName_.clear();
  context_ = pa_context_new(pa_mainloop_get_api(loop), kClientName);
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, &PulseSource::OnContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      debugOut("audio capture: no sound server: %s\n", pa_strerror(pa_context_errno(context_)));
      sessionFailed_ = true;
    }
    while (!stop_ && !sessionFailed_) {
      if (pa_mainloop_iterate(loop, 1, nullptr) < 0) break;
    }
    DropStream();
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mainloop_ = nullptr;
  }
  pa_mainloop_free(loop);
}

void PulseSource::OnContextState(pa_context* context, void* self) {
  PulseSource& source = Self(self);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
      debugOut("audio capture: connected to the sound server\n");
      pa_context_set_subscribe_callback(context, &PulseSource::OnSubscription, self);
      if (pa_operation* op =
              pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr)) {
        pa_operation_unref(op);
      }
      source.RequestServerInfo();
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      debugOut("audio capture: sound server connection ended: %s\n",
               pa_strerror(pa_context_errno(context)));
      source.sessionFailed_ = true;
      break;
    default:
      break;
  }
}

void PulseSource::OnSubscription(pa_context*, pa_subscription_event_type_t type, uint32_t,
                                 void* self) {
  // A server change is where the default output changes.
  if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER) {
    Self(self).RequestServerInfo();
  }
}

void PulseSource::RequestServerInfo() {
  if (pa_operation* op = pa_context_get_server_info(context_, &PulseSource::OnServerInfo, this)) {
    pa_operation_unref(op);
  }
}

void PulseSource::OnServerInfo(pa_context* context, const pa_server_info* info, void* self) {
  PulseSource& source = Self(self);
  const std::string sink =
      info != nullptr && info->default_sink_name != nullptr ? info->default_sink_name : "";
  if (sink == source.sinkName_ && source.stream_ != nullptr) return;
  source.DropStream();
  source.sinkName_ = sink;
  if (sink.empty()) {
    debugOut("audio capture: the sound server has no default output\n");
    return;
  }
  if (pa_operation* op =
          pa_context_get_sink_info_by_name(context, sink.c_str(), &PulseSource::OnSinkInfo, self)) {
    pa_operation_unref(op);
  }
}

void PulseSource::OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
  PulseSource& source = Self(self);
  if (eol != 0 || info == nullptr || info->monitor_source_name == nullptr) return;
  // An answer for an output that is no longer the default is dropped.
  if (info->name == nullptr || source.sinkName_ != info->name || source.stream_ != nullptr) return;
  source.ConnectStream(info->monitor_source_name);
}

void PulseSource::ConnectStream(const char* monitorSource) {
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(kRate), 1};
  stream_ = pa_stream_new(context_, "Music lighting", &spec, nullptr);
  if (stream_ == nullptr) return;
  pa_stream_set_state_callback(stream_, &PulseSource::OnStreamState, this);
  pa_stream_set_read_callback(stream_, &PulseSource::OnStreamRead, this);
  // One fragment a frame: the stream wakes this thread once a frame while there is sound.
  idleFragments_ = false;
  const pa_buffer_attr attr = RecordAttributes(false);
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
  debugOut("audio capture: recording %s\n", monitorSource);
  if (pa_stream_connect_record(stream_, monitorSource, &attr, flags) < 0) DropStream();
}

void PulseSource::DropStream() {
  if (stream_ == nullptr) return;
  pa_stream_set_state_callback(stream_, nullptr, nullptr);
  pa_stream_set_read_callback(stream_, nullptr, nullptr);
  pa_stream_disconnect(stream_);
  pa_stream_unref(stream_);
  stream_ = nullptr;
}

void PulseSource::OnStreamState(pa_stream* stream, void* self) {
  PulseSource& source = Self(self);
  switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
      // Make sure of what the server gave us: only a monitor is ever recorded.
      if (pa_operation* op = pa_context_get_source_info_by_index(
              source.context_, pa_stream_get_device_index(stream), &PulseSource::OnSourceInfo,
              self)) {
        pa_operation_unref(op);
      }
      break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
      // Its output went away: record the monitor of whatever is the default now.
      source.DropStream();
      source.sinkName_.clear();
      source.RequestServerInfo();
      break;
    default:
      break;
  }
}

void PulseSource::OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* self) {
  PulseSource& source = Self(self);
  if (eol != 0 || info == nullptr || source.stream_ == nullptr) return;
  if (info->index != pa_stream_get_device_index(source.stream_)) return;
  if (info->monitor_of_sink == PA_INVALID_INDEX) {
    debugOut("audio capture: %s is not a monitor, not recording it\n",
             info->name != nullptr ? info->name : "?");
    source.DropStream();
  }
}

void PulseSource::OnStreamRead(pa_stream* stream, size_t, void* self) {
  PulseSource& source = Self(self);
  const void* data = nullptr;
  size_t bytes = 0;
  while (pa_stream_readable_size(stream) > 0) {
    if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
    // A hole (data == nullptr) has no samples to give.
    bool idle = source.idleFragments_;
    if (data != nullptr && !source.stop_) {
      idle = source.sink_(
          std::span<const float>(static_cast<const float*>(data), bytes / sizeof(float)));
    }
    pa_stream_drop(stream);
    if (idle != source.idleFragments_) source.SetFragment(idle);
  }
}

void PulseSource::SetFragment(bool idle) {
  idleFragments_ = idle;
  if (stream_ == nullptr || pa_stream_get_state(stream_) != PA_STREAM_READY) return;
  const pa_buffer_attr attr = RecordAttributes(idle);
  if (pa_operation* op = pa_stream_set_buffer_attr(stream_, &attr, nullptr, nullptr)) {
    pa_operation_unref(op);
  }
  debugOut("audio capture: %s\n", idle ? "idle, long fragments" : "sound, one fragment a frame");
}

}  // namespace varkon::companion
