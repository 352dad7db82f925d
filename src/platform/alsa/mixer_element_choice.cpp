#include "platform/alsa/mixer_element_choice.h"

#include <cctype>
#include <limits>

namespace varkon {
namespace {

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool Contains(const std::string& lowerName, const char* word) {
  return lowerName.find(word) != std::string::npos;
}

bool HasCapture(const MixerElementInfo& e) {
  return e.captureSwitch || e.captureVolume;
}
bool HasPlayback(const MixerElementInfo& e) {
  return e.playbackSwitch || e.playbackVolume;
}
bool HasCommon(const MixerElementInfo& e) {
  return e.commonSwitch || e.commonVolume;
}

// Lower is better; -1 when the element is no microphone.
int MicrophoneRank(const MixerElementInfo& e) {
  if (!HasCapture(e)) return -1;
  const std::string name = Lower(e.name);
  if (Contains(name, "sidetone")) return -1;
  if (name == "mic") return 0;
  if (name == "headset") return 1;
  if (name == "capture") return 2;
  if (Contains(name, "mic")) return 3;
  if (Contains(name, "headset")) return 4;
  return 5;
}

MixerControlRef Ref(const MixerElementInfo& e, MixerDirection direction) {
  return MixerControlRef{true, e.name, e.index, direction};
}

// The first element with the lowest rank (elements come in the card's order).
template <typename RankFn>
const MixerElementInfo* Best(const std::vector<MixerElementInfo>& elements, RankFn rank) {
  const MixerElementInfo* best = nullptr;
  int bestRank = std::numeric_limits<int>::max();
  for (const MixerElementInfo& e : elements) {
    const int r = rank(e);
    if (r >= 0 && r < bestRank) {
      best = &e;
      bestRank = r;
    }
  }
  return best;
}

}  // namespace

HeadsetElements ChooseHeadsetElements(const std::vector<MixerElementInfo>& elements) {
  HeadsetElements chosen;
  const MixerElementInfo* mic = Best(elements, MicrophoneRank);
  if (mic != nullptr) chosen.microphone = Ref(*mic, MixerDirection::kCapture);

  if (mic != nullptr && Contains(Lower(mic->name), "mic") && HasPlayback(*mic)) {
    chosen.monitor = Ref(*mic, MixerDirection::kPlayback);
    return chosen;
  }
  const MixerElementInfo* sidetone = Best(elements, [](const MixerElementInfo& e) {
    if (!Contains(Lower(e.name), "sidetone")) return -1;
    if (HasPlayback(e) || HasCommon(e)) return 0;
    return HasCapture(e) ? 1 : -1;
  });
  if (sidetone != nullptr) {
    const bool playback = HasPlayback(*sidetone) || HasCommon(*sidetone);
    chosen.monitor =
        Ref(*sidetone, playback ? MixerDirection::kPlayback : MixerDirection::kCapture);
    return chosen;
  }
  const MixerElementInfo* micPlayback = Best(elements, [](const MixerElementInfo& e) {
    const std::string name = Lower(e.name);
    if (!HasPlayback(e) || !Contains(name, "mic")) return -1;
    return name == "mic" ? 0 : 1;
  });
  if (micPlayback != nullptr) chosen.monitor = Ref(*micPlayback, MixerDirection::kPlayback);
  return chosen;
}

}  // namespace varkon
