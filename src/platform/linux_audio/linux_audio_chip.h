// The headset's audio chip library on Linux. The headset is found as the sound card with its
// USB identity; its microphone and monitor (sidetone) properties go to that card's ALSA mixer,
// its equaliser to a PipeWire filter-chain in front of its output. The other chip properties
// (surround, room effects, the voice changer) have no way to work here and answer
// kUnavailable, never a pretended success. All calls on one thread (the UI thread); a call waits
// at most about a second for PipeWire.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "devices/audio/audio_chip_library.h"
#include "platform/alsa/headset_mixer.h"

namespace varkon {

namespace pipewire {
class PipeWireEqualiser;
}

// Where the headset's mixer is looked for.
struct LinuxAudioSetup {
  uint16_t vendorId = 0x0c76;
  uint16_t productId = 0x1630;
  std::string sysRoot;  // empty: $VARKON_SYSFS_ROOT, else /sys
  // An ALSA control name used instead of the card found by identity ($VARKON_HEADSET_MIXER),
  // for a headset the lookup cannot find and for tests.
  std::string mixerName;
};

// The setup from the environment.
LinuxAudioSetup LinuxAudioSetupFromEnvironment();

class LinuxAudioChip : public AudioChipLibrary {
 public:
  explicit LinuxAudioChip(LinuxAudioSetup setup = LinuxAudioSetupFromEnvironment());
  ~LinuxAudioChip() override;

  ChipStatus Init() override { return ChipStatus::kOk; }
  // Looks for the headset's card again (it may have come or gone) and opens its mixer; without
  // it the equaliser is taken out of the sound path.
  void CreateDeviceList() override;
  ChipStatus GetDeviceCount(AudioFlow flow, uint32_t& count) override;
  ChipStatus GetDeviceById(AudioFlow flow, uint32_t index, AudioEndpoint& endpoint) override;
  ChipStatus ReadProperty(const AudioEndpoint& endpoint, std::string_view name, ChipExtra extra,
                          std::string& text) override;
  ChipStatus WriteProperty(const AudioEndpoint& endpoint, std::string_view name, ChipExtra extra,
                           ChipValue value) override;
  std::string UnavailableReason(AudioPart part) const override;

  // Why the last call that failed did (for logs), empty after a success.
  const std::string& LastError() const { return lastError_; }

 private:
  bool Listed(const AudioEndpoint& endpoint, AudioFlow flow) const;
  ChipStatus ReadMixer(std::string_view name, std::string& text);
  ChipStatus WriteMixer(std::string_view name, ChipValue value);
  ChipStatus WriteEqualiser(std::string_view name, ChipValue value);
  ChipStatus Fail(std::string error, ChipStatus status = ChipStatus::kFailed);

  LinuxAudioSetup setup_;
  HeadsetMixer mixer_;
  std::string mixerName_;
  std::string lookupError_;  // why the headset's card was not found
  std::unique_ptr<pipewire::PipeWireEqualiser> equaliser_;
  std::string equaliserWhy_;  // why PipeWire cannot take the equaliser, empty when it can
  std::string equaliserTarget_;
  bool equaliserOn_ = false;
  std::array<std::optional<int32_t>, 10> gains_{};
  std::string lastError_;
};

}  // namespace varkon
