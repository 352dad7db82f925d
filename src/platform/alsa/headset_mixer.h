// The headset's microphone and monitor (sidetone) switches and levels through the ALSA mixer of
// its sound card. One thread uses one mixer; every call reports failure with a text naming the
// cause, also when the card went away between calls.
#pragma once

#include <string>

#include "platform/alsa/mixer_element_choice.h"

struct _snd_mixer;
struct _snd_mixer_elem;

namespace varkon {

class HeadsetMixer {
 public:
  HeadsetMixer() = default;
  ~HeadsetMixer();
  HeadsetMixer(const HeadsetMixer&) = delete;
  HeadsetMixer& operator=(const HeadsetMixer&) = delete;

  // Opens the mixer of an ALSA control device name ("hw:3", or any name alsa-lib knows) and
  // picks its microphone and monitor elements. Reopening closes the previous mixer first.
  bool Open(const std::string& ctlName, std::string& error);
  void Close();
  bool IsOpen() const { return mixer_ != nullptr; }

  // Which controls the card has (as found when it was opened).
  bool HasMicrophone() const { return elements_.microphone.found; }
  bool HasMonitor() const { return elements_.monitor.found; }
  // The chosen elements, for logs.
  const HeadsetElements& Elements() const { return elements_; }

  // A level is 0.0-1.0 over the element's own volume range (linear in the raw range, set to the
  // nearest raw step, clamped; every channel). A switch is true when sound gets through.
  bool GetMicrophoneSwitch(bool& on, std::string& error);
  bool SetMicrophoneSwitch(bool on, std::string& error);
  bool GetMicrophoneLevel(float& level, std::string& error);
  bool SetMicrophoneLevel(float level, std::string& error);
  bool GetMonitorSwitch(bool& on, std::string& error);
  bool SetMonitorSwitch(bool on, std::string& error);
  bool GetMonitorLevel(float& level, std::string& error);
  bool SetMonitorLevel(float level, std::string& error);

  // The card's id and name (for logs and for matching its PipeWire/PulseAudio node).
  std::string CardId() const { return cardId_; }
  std::string CardName() const { return cardName_; }

 private:
  enum class Part { kSwitch, kVolume };
  // The live element of `ref` that has `part`, after taking in the card's pending events; null
  // with `error` set when the mixer is closed, the card failed or the control is missing.
  _snd_mixer_elem* Element(const MixerControlRef& ref, Part part, const char* what,
                           std::string& error);

  _snd_mixer* mixer_ = nullptr;
  HeadsetElements elements_;
  std::string cardId_;
  std::string cardName_;
};

}  // namespace varkon
