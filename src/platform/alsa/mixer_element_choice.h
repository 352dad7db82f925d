// Which simple-mixer elements of a headset's sound card are its microphone and its monitor
// (sidetone), chosen from what each element can do and its name.
#pragma once

#include <string>
#include <vector>

namespace varkon {

// What one simple-mixer element offers, as alsa-lib reports it.
struct MixerElementInfo {
  std::string name;
  unsigned index = 0;
  bool captureSwitch = false;
  bool captureVolume = false;
  bool playbackSwitch = false;
  bool playbackVolume = false;
  // A switch or volume without a direction in its name ("Sidetone Volume").
  bool commonSwitch = false;
  bool commonVolume = false;
};

enum class MixerDirection { kPlayback, kCapture };

// One side (playback or capture) of one element.
struct MixerControlRef {
  bool found = false;
  std::string name;
  unsigned index = 0;
  MixerDirection direction = MixerDirection::kCapture;
};

struct HeadsetElements {
  MixerControlRef microphone;
  MixerControlRef monitor;
};

// The microphone: a capture element named "Mic", else "Headset", else "Capture", else one whose
// name says mic or headset, else any other capture element. The monitor: the playback side of a
// microphone element named like "Mic" (USB audio names the microphone's mix into the output after
// the microphone), else an element named like "Sidetone", else another "Mic" element's playback
// side. A "Headset" element's playback side is the earphones, never the monitor.
HeadsetElements ChooseHeadsetElements(const std::vector<MixerElementInfo>& elements);

}  // namespace varkon
