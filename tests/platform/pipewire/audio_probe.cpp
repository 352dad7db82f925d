#include "audio_probe.h"

#include <pipewire/pipewire.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "pw_dump.h"
#include "test_daemon.h"

namespace varkon::pipewire::testing {

namespace {

constexpr double kRate = 48000;
constexpr const char* kToneNode = "varkon-test-tone";
constexpr const char* kMeterNode = "varkon-test-meter";
constexpr const char* kStereoFormat =
    "format = { mediaType = audio mediaSubtype = raw format = F32P rate = 48000 channels = 2 "
    "position = [ FL FR ] }";

// The ports of a stream node appear once it is told how to present them.
bool ConfigurePorts(const std::string& nodeName, const char* direction, std::string& why) {
  Json::Value objects;
  if (!DumpObjects(objects)) {
    why = "pw-dump did not run";
    return false;
  }
  const Json::Value node = FindNodeByName(objects, nodeName);
  if (node.isNull()) {
    why = "no node " + nodeName;
    return false;
  }
  RunCommand("pw-cli set-param " + std::to_string(node["id"].asUInt()) +
             " PortConfig '{ direction = " + direction + " mode = dsp " + kStereoFormat +
             " }' >/dev/null 2>&1");
  return true;
}

bool Link(const std::string& output, const std::string& input, std::string& why) {
  // The ports come a moment after their configuration.
  for (int i = 0; i < 100; ++i) {
    if (RunCommand("pw-link -L '" + output + "' '" + input + "' 2>&1 && echo linked")
            .find("linked") != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  why = "could not link " + output + " to " + input + "; ports: " + RunCommand("pw-link -io");
  return false;
}

}  // namespace

AudioProbe::~AudioProbe() {
  if (loop_ != nullptr) pw_thread_loop_stop(loop_);
  if (tone_ != nullptr) pw_filter_destroy(tone_);
  if (meter_ != nullptr) pw_filter_destroy(meter_);
  if (loop_ != nullptr) pw_thread_loop_destroy(loop_);
}

void AudioProbe::OnToneProcess(void* data, spa_io_position* position) {
  auto* self = static_cast<AudioProbe*>(data);
  const uint32_t frames = position->clock.duration;
  float* left = static_cast<float*>(pw_filter_get_dsp_buffer(self->toneOut_[0], frames));
  float* right = static_cast<float*>(pw_filter_get_dsp_buffer(self->toneOut_[1], frames));
  for (uint32_t i = 0; i < frames; ++i) {
    const float sample = static_cast<float>(0.1 * std::sin(self->phase_));
    self->phase_ += 2 * M_PI * self->frequency_ / kRate;
    if (self->phase_ > 2 * M_PI) self->phase_ -= 2 * M_PI;
    if (left != nullptr) left[i] = sample;
    if (right != nullptr) right[i] = sample;
  }
}

void AudioProbe::OnMeterProcess(void* data, spa_io_position* position) {
  auto* self = static_cast<AudioProbe*>(data);
  const uint32_t frames = position->clock.duration;
  const float* left = static_cast<float*>(pw_filter_get_dsp_buffer(self->meterIn_[0], frames));
  if (left == nullptr) return;
  for (uint32_t i = 0; i < frames; ++i) self->sumSquares_ += double(left[i]) * left[i];
  self->summed_ += frames;
  if (self->summed_ >= kRate / 10) {
    self->level_ = std::sqrt(self->sumSquares_ / self->summed_);
    self->sumSquares_ = 0;
    self->summed_ = 0;
    ++self->blocks_;
  }
}

bool AudioProbe::Start(double frequency, const std::string& sinkNode, const std::string& sourceNode,
                       std::string& why) {
  frequency_ = frequency;
  pw_init(nullptr, nullptr);
  loop_ = pw_thread_loop_new("varkon-test-probe", nullptr);
  static const pw_filter_events toneEvents = [] {
    pw_filter_events events{};
    events.version = PW_VERSION_FILTER_EVENTS;
    events.process = &AudioProbe::OnToneProcess;
    return events;
  }();
  static const pw_filter_events meterEvents = [] {
    pw_filter_events events{};
    events.version = PW_VERSION_FILTER_EVENTS;
    events.process = &AudioProbe::OnMeterProcess;
    return events;
  }();
  pw_thread_loop_lock(loop_);
  tone_ = pw_filter_new_simple(
      pw_thread_loop_get_loop(loop_), kToneNode,
      pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                        PW_KEY_MEDIA_ROLE, "DSP", PW_KEY_NODE_NAME, kToneNode, nullptr),
      &toneEvents, this);
  meter_ = pw_filter_new_simple(
      pw_thread_loop_get_loop(loop_), kMeterNode,
      pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                        PW_KEY_MEDIA_ROLE, "DSP", PW_KEY_NODE_NAME, kMeterNode, nullptr),
      &meterEvents, this);
  const char* names[] = {"FL", "FR"};
  for (int channel = 0; channel < 2; ++channel) {
    const std::string out = std::string("output_") + names[channel];
    const std::string in = std::string("input_") + names[channel];
    toneOut_[channel] = static_cast<Port*>(pw_filter_add_port(
        tone_, PW_DIRECTION_OUTPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, sizeof(Port),
        pw_properties_new(PW_KEY_FORMAT_DSP, "32 bit float mono audio", PW_KEY_PORT_NAME,
                          out.c_str(), nullptr),
        nullptr, 0));
    meterIn_[channel] = static_cast<Port*>(pw_filter_add_port(
        meter_, PW_DIRECTION_INPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, sizeof(Port),
        pw_properties_new(PW_KEY_FORMAT_DSP, "32 bit float mono audio", PW_KEY_PORT_NAME,
                          in.c_str(), nullptr),
        nullptr, 0));
  }
  const bool connected = pw_filter_connect(tone_, PW_FILTER_FLAG_RT_PROCESS, nullptr, 0) == 0 &&
                         pw_filter_connect(meter_, PW_FILTER_FLAG_RT_PROCESS, nullptr, 0) == 0;
  pw_thread_loop_unlock(loop_);
  if (!connected || pw_thread_loop_start(loop_) != 0) {
    why = "the test filters did not connect";
    return false;
  }
  if (!ConfigurePorts(sinkNode, "Input", why) || !ConfigurePorts(sourceNode, "Output", why)) {
    return false;
  }
  for (const char* channel : names) {
    if (!Link(std::string(kToneNode) + ":output_" + channel, sinkNode + ":playback_" + channel,
              why) ||
        !Link(sourceNode + ":output_" + channel, std::string(kMeterNode) + ":input_" + channel,
              why)) {
      return false;
    }
  }
  return true;
}

}  // namespace varkon::pipewire::testing
