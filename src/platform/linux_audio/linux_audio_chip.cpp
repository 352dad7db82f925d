#include "platform/linux_audio/linux_audio_chip.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "devices/audio/audio_properties.h"
#include "platform/alsa/sound_card_lookup.h"
#include "platform/pipewire/headset_sink.h"
#include "platform/pipewire/pipewire_equaliser.h"

namespace varkon {

namespace {

// Handles of the two endpoints: the card's output and its microphone.
constexpr AudioEndpoint kPlayback{0x4C41, 1, 0, 1};
constexpr AudioEndpoint kRecording{0x4C42, 2, 0, 1};
// No voice changer among the features: its on/off is never read back from the card.
constexpr const char* kFeatures = "0,0,0,0,0,0,0";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string FloatText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
  return text;
}

std::optional<float> AsFloat(ChipValue value) {
  if (const float* f = std::get_if<float>(&value))
    return std::isfinite(*f) ? *f : std::optional<float>();
  return static_cast<float>(std::get<int32_t>(value));
}

int32_t AsInt(ChipValue value) {
  if (const int32_t* i = std::get_if<int32_t>(&value)) return *i;
  return static_cast<int32_t>(std::get<float>(value));
}

// The band of "EQ_Slider1" … "EQ_Slider10", or -1.
int EqBandOf(std::string_view name) {
  for (int band = 0; band < kEqBandCount; ++band) {
    if (name == EqSliderProperty(band)) return band;
  }
  return -1;
}

}  // namespace

LinuxAudioSetup LinuxAudioSetupFromEnvironment() {
  LinuxAudioSetup setup;
  setup.mixerName = Env("VARKON_HEADSET_MIXER");
  return setup;
}

LinuxAudioChip::LinuxAudioChip(LinuxAudioSetup setup) : setup_(std::move(setup)) {}

LinuxAudioChip::~LinuxAudioChip() = default;

ChipStatus LinuxAudioChip::Fail(std::string error, ChipStatus status) {
  lastError_ = std::move(error);
  return status;
}

void LinuxAudioChip::CreateDeviceList() {
  mixer_.Close();
  mixerName_ = setup_.mixerName;
  lookupError_.clear();
  if (mixerName_.empty()) {
    const int card =
        FindUsbSoundCard(setup_.vendorId, setup_.productId, setup_.sysRoot, lookupError_);
    if (card >= 0) mixerName_ = SoundCardControlName(card);
  }
  if (!mixerName_.empty() && !mixer_.Open(mixerName_, lookupError_)) mixerName_.clear();
  if (mixerName_.empty()) {
    // A headset that went leaves no equaliser sink behind for the user's sound to fall into.
    equaliser_.reset();
    equaliserTarget_.clear();
    return;
  }
  if (!equaliser_) equaliser_ = std::make_unique<pipewire::PipeWireEqualiser>();
  equaliserWhy_.clear();
  if (!equaliser_->Available(equaliserWhy_) && equaliserWhy_.empty()) {
    equaliserWhy_ = "PipeWire does not answer";
  }
  equaliserTarget_.clear();
  if (equaliserWhy_.empty()) {
    pipewire::HeadsetSinkQuery query;
    query.alsaCardId = mixer_.CardId();
    std::string error;
    // Without the headset's own sink the chain goes where the sound server sends it.
    if (!pipewire::FindHeadsetSink(query, equaliserTarget_, error)) equaliserTarget_.clear();
  }
}

ChipStatus LinuxAudioChip::GetDeviceCount(AudioFlow flow, uint32_t& count) {
  count = 0;
  if (!mixer_.IsOpen()) return ChipStatus::kOk;
  count = flow == AudioFlow::kPlayback || mixer_.HasMicrophone() || mixer_.HasMonitor() ? 1 : 0;
  return ChipStatus::kOk;
}

ChipStatus LinuxAudioChip::GetDeviceById(AudioFlow flow, uint32_t index, AudioEndpoint& endpoint) {
  uint32_t count = 0;
  GetDeviceCount(flow, count);
  if (index >= count) return ChipStatus::kNoSuchEndpoint;
  endpoint = flow == AudioFlow::kPlayback ? kPlayback : kRecording;
  return ChipStatus::kOk;
}

bool LinuxAudioChip::Listed(const AudioEndpoint& endpoint, AudioFlow flow) const {
  if (!mixer_.IsOpen()) return false;
  return endpoint == (flow == AudioFlow::kPlayback ? kPlayback : kRecording);
}

ChipStatus LinuxAudioChip::ReadProperty(const AudioEndpoint& endpoint, std::string_view name,
                                        ChipExtra, std::string& text) {
  using namespace audio_property;
  const bool playback = Listed(endpoint, AudioFlow::kPlayback);
  const bool recording = Listed(endpoint, AudioFlow::kRecording);
  if (!playback && !recording)
    return Fail("the headset's sound card is not there", ChipStatus::kNoSuchEndpoint);
  if (name == kSupportFeature) {
    text = kFeatures;
    return ChipStatus::kOk;
  }
  if (playback) {
    if (name == kEqEnable) {
      text = equaliserOn_ ? "1" : "0";
      return ChipStatus::kOk;
    }
    const int band = EqBandOf(name);
    if (band >= 0) {
      // Gains never set read as no value, so the start-up gives them their default.
      if (!gains_[band]) return ChipStatus::kNoValue;
      text = std::to_string(*gains_[band]);
      return ChipStatus::kOk;
    }
    return ChipStatus::kUnavailable;
  }
  return ReadMixer(name, text);
}

ChipStatus LinuxAudioChip::ReadMixer(std::string_view name, std::string& text) {
  using namespace audio_property;
  std::string error;
  bool on = false;
  float level = 0;
  if (name == kMicMute || name == kMonitorMute) {
    const bool ok = name == kMicMute ? mixer_.GetMicrophoneSwitch(on, error)
                                     : mixer_.GetMonitorSwitch(on, error);
    if (!ok) return Fail(error);
    text = on ? "0" : "1";
    return ChipStatus::kOk;
  }
  if (name == kMicLevel || name == kMonitorLevel) {
    const bool ok = name == kMicLevel ? mixer_.GetMicrophoneLevel(level, error)
                                      : mixer_.GetMonitorLevel(level, error);
    if (!ok) return Fail(error);
    text = FloatText(level);
    return ChipStatus::kOk;
  }
  if (name == kMonitorMaxVolume) {
    if (!mixer_.HasMonitor()) return ChipStatus::kNoSuchProperty;
    text = "100";
    return ChipStatus::kOk;
  }
  return ChipStatus::kUnavailable;
}

ChipStatus LinuxAudioChip::WriteProperty(const AudioEndpoint& endpoint, std::string_view name,
                                         ChipExtra, ChipValue value) {
  const bool playback = Listed(endpoint, AudioFlow::kPlayback);
  const bool recording = Listed(endpoint, AudioFlow::kRecording);
  if (!playback && !recording) {
    return Fail("the headset's sound card is not there", ChipStatus::kNoSuchEndpoint);
  }
  lastError_.clear();
  return playback ? WriteEqualiser(name, value) : WriteMixer(name, value);
}

ChipStatus LinuxAudioChip::WriteMixer(std::string_view name, ChipValue value) {
  using namespace audio_property;
  std::string error;
  bool ok = false;
  if (name == kMicMute) {
    ok = mixer_.SetMicrophoneSwitch(AsInt(value) == 0, error);
  } else if (name == kMonitorMute) {
    ok = mixer_.SetMonitorSwitch(AsInt(value) == 0, error);
  } else if (name == kMicLevel || name == kMonitorLevel) {
    const std::optional<float> level = AsFloat(value);
    if (!level || *level < 0 || *level > 1) return ChipStatus::kOutOfRange;
    ok = name == kMicLevel ? mixer_.SetMicrophoneLevel(*level, error)
                           : mixer_.SetMonitorLevel(*level, error);
  } else {
    return ChipStatus::kUnavailable;
  }
  return ok ? ChipStatus::kOk : Fail(error);
}

ChipStatus LinuxAudioChip::WriteEqualiser(std::string_view name, ChipValue value) {
  const int band = EqBandOf(name);
  if (name != audio_property::kEqEnable && band < 0) return ChipStatus::kUnavailable;
  if (!equaliserWhy_.empty() || !equaliser_) return Fail(equaliserWhy_, ChipStatus::kUnavailable);
  if (band >= 0) {
    const int32_t gain = AsInt(value);
    if (gain < -pipewire::kEqualiserGainLimitDb || gain > pipewire::kEqualiserGainLimitDb) {
      return ChipStatus::kOutOfRange;
    }
    gains_[band] = gain;
  } else {
    equaliserOn_ = AsInt(value) != 0;
  }
  // The chain is loaded only once the user has switched the equaliser on.
  if (!equaliserOn_ && !equaliser_->Loaded()) return ChipStatus::kOk;
  pipewire::EqualiserSetup setup;
  setup.enabled = equaliserOn_;
  for (int i = 0; i < kEqBandCount; ++i) setup.gains[i] = gains_[i].value_or(0);
  setup.targetNode = equaliserTarget_;
  std::string error;
  return equaliser_->Apply(setup, error) ? ChipStatus::kOk : Fail(error);
}

std::string LinuxAudioChip::UnavailableReason(AudioPart part) const {
  if (!mixer_.IsOpen()) {
    return lookupError_.empty() ? "The headset's sound card was not found."
                                : "The headset's sound card was not found: " + lookupError_ + ".";
  }
  switch (part) {
    case AudioPart::kEqualiser:
      return equaliserWhy_.empty() ? std::string()
                                   : "The equaliser needs PipeWire (" + equaliserWhy_ + ").";
    case AudioPart::kMicrophone:
      return mixer_.HasMicrophone() ? std::string()
                                    : "The headset's sound card has no microphone control.";
    case AudioPart::kMonitor:
      return mixer_.HasMonitor() ? std::string()
                                 : "The headset's sound card has no monitor (sidetone) control.";
    case AudioPart::kVoiceChanger:
      return "The voice changer is not available on this system; the choice is kept in the "
             "profile.";
  }
  return {};
}

}  // namespace varkon
