#include "platform/alsa/mixer_element_choice.h"

#include <gtest/gtest.h>

namespace varkon {
namespace {

MixerElementInfo Capture(const std::string& name, unsigned index = 0) {
  MixerElementInfo e;
  e.name = name;
  e.index = index;
  e.captureSwitch = e.captureVolume = true;
  return e;
}

MixerElementInfo Playback(const std::string& name) {
  MixerElementInfo e;
  e.name = name;
  e.playbackSwitch = e.playbackVolume = true;
  return e;
}

MixerElementInfo Both(const std::string& name) {
  MixerElementInfo e = Capture(name);
  e.playbackSwitch = e.playbackVolume = true;
  return e;
}

std::string Describe(const MixerControlRef& ref) {
  if (!ref.found) return "-";
  return ref.name + "," + std::to_string(ref.index) +
         (ref.direction == MixerDirection::kPlayback ? " playback" : " capture");
}

struct Layout {
  const char* card;
  std::vector<MixerElementInfo> elements;
  const char* microphone;
  const char* monitor;
};

TEST(ChooseHeadsetElements, PicksMicrophoneAndMonitorOnTheLayoutsHeadsetsHave) {
  MixerElementInfo agc;  // "Auto Gain Control": a switch without direction, no microphone
  agc.name = "Auto Gain Control";
  agc.commonSwitch = true;
  MixerElementInfo sidetoneCommon;
  sidetoneCommon.name = "Sidetone";
  sidetoneCommon.commonVolume = sidetoneCommon.playbackSwitch = true;
  MixerElementInfo micVolumeOnly;
  micVolumeOnly.name = "Mic";
  micVolumeOnly.captureVolume = true;

  const std::vector<Layout> layouts = {
      {"usb audio headset", {Playback("PCM"), Both("Mic"), agc}, "Mic,0 capture", "Mic,0 playback"},
      {"mic before its rivals",
       {Capture("Capture"), Capture("Headset"), Both("Mic")},
       "Mic,0 capture",
       "Mic,0 playback"},
      {"headset: its playback side is the earphones",
       {Both("Headset"), Playback("Sidetone")},
       "Headset,0 capture",
       "Sidetone,0 playback"},
      {"headset without sidetone", {Both("Headset")}, "Headset,0 capture", "-"},
      {"capture only", {Playback("Master"), Capture("Capture")}, "Capture,0 capture", "-"},
      {"sidetone without direction",
       {Capture("Headset"), sidetoneCommon},
       "Headset,0 capture",
       "Sidetone,0 playback"},
      {"separate mic playback",
       {Capture("Headset"), Playback("Mic")},
       "Headset,0 capture",
       "Mic,0 playback"},
      {"mic named otherwise",
       {Playback("Speaker"), Both("USB Mic")},
       "USB Mic,0 capture",
       "USB Mic,0 playback"},
      {"any capture element", {Playback("Speaker"), Capture("Line", 1)}, "Line,1 capture", "-"},
      {"a volume alone is a microphone", {micVolumeOnly}, "Mic,0 capture", "-"},
      {"sidetone is never the microphone", {Capture("Sidetone")}, "-", "Sidetone,0 capture"},
      {"no capture at all", {Playback("Master"), agc}, "-", "-"},
      {"first of equals", {Capture("Mic", 1), Capture("Mic", 0)}, "Mic,1 capture", "-"},
      {"empty card", {}, "-", "-"},
  };
  for (const Layout& layout : layouts) {
    const HeadsetElements chosen = ChooseHeadsetElements(layout.elements);
    EXPECT_EQ(Describe(chosen.microphone), layout.microphone) << layout.card;
    EXPECT_EQ(Describe(chosen.monitor), layout.monitor) << layout.card;
  }
}

}  // namespace
}  // namespace varkon
