#include "platform/alsa/mixer_side.h"

#include <cerrno>

#include "platform/alsa/mixer_level.h"

namespace varkon {
namespace {

bool Playback(MixerDirection direction) {
  return direction == MixerDirection::kPlayback;
}

bool HasChannel(snd_mixer_elem_t* elem, MixerDirection direction,
                snd_mixer_selem_channel_id_t channel) {
  return Playback(direction) ? snd_mixer_selem_has_playback_channel(elem, channel) != 0
                             : snd_mixer_selem_has_capture_channel(elem, channel) != 0;
}

// Calls `fn(channel)` for every channel of the side; stops at the first error.
template <typename Fn>
int ForEachChannel(snd_mixer_elem_t* elem, MixerDirection direction, Fn fn) {
  for (int c = SND_MIXER_SCHN_FRONT_LEFT; c <= SND_MIXER_SCHN_LAST; ++c) {
    const auto channel = static_cast<snd_mixer_selem_channel_id_t>(c);
    if (!HasChannel(elem, direction, channel)) continue;
    if (const int err = fn(channel); err < 0) return err;
  }
  return 0;
}

int VolumeRange(snd_mixer_elem_t* elem, MixerDirection direction, long& min, long& max) {
  min = max = 0;
  const int err = Playback(direction) ? snd_mixer_selem_get_playback_volume_range(elem, &min, &max)
                                      : snd_mixer_selem_get_capture_volume_range(elem, &min, &max);
  if (err < 0) return err;
  return max > min ? 0 : -ERANGE;
}

}  // namespace

MixerElementInfo DescribeMixerElement(snd_mixer_elem_t* elem) {
  MixerElementInfo info;
  const char* name = snd_mixer_selem_get_name(elem);
  info.name = name != nullptr ? name : "";
  info.index = snd_mixer_selem_get_index(elem);
  info.captureSwitch = snd_mixer_selem_has_capture_switch(elem) != 0;
  info.captureVolume = snd_mixer_selem_has_capture_volume(elem) != 0;
  info.playbackSwitch = snd_mixer_selem_has_playback_switch(elem) != 0;
  info.playbackVolume = snd_mixer_selem_has_playback_volume(elem) != 0;
  info.commonSwitch = snd_mixer_selem_has_common_switch(elem) != 0;
  info.commonVolume = snd_mixer_selem_has_common_volume(elem) != 0;
  return info;
}

bool MixerSideHasSwitch(snd_mixer_elem_t* elem, MixerDirection direction) {
  if (snd_mixer_selem_has_common_switch(elem)) return true;
  return Playback(direction) ? snd_mixer_selem_has_playback_switch(elem) != 0
                             : snd_mixer_selem_has_capture_switch(elem) != 0;
}

bool MixerSideHasVolume(snd_mixer_elem_t* elem, MixerDirection direction) {
  if (snd_mixer_selem_has_common_volume(elem)) return true;
  return Playback(direction) ? snd_mixer_selem_has_playback_volume(elem) != 0
                             : snd_mixer_selem_has_capture_volume(elem) != 0;
}

int ReadMixerSwitch(snd_mixer_elem_t* elem, MixerDirection direction, bool& on) {
  bool anyOn = false;
  bool anyChannel = false;
  const int err = ForEachChannel(elem, direction, [&](snd_mixer_selem_channel_id_t channel) {
    int value = 0;
    const int e = Playback(direction) ? snd_mixer_selem_get_playback_switch(elem, channel, &value)
                                      : snd_mixer_selem_get_capture_switch(elem, channel, &value);
    anyChannel = true;
    anyOn = anyOn || value != 0;
    return e;
  });
  if (err < 0) return err;
  if (!anyChannel) return -ENOENT;
  on = anyOn;
  return 0;
}

int WriteMixerSwitch(snd_mixer_elem_t* elem, MixerDirection direction, bool on) {
  return Playback(direction) ? snd_mixer_selem_set_playback_switch_all(elem, on ? 1 : 0)
                             : snd_mixer_selem_set_capture_switch_all(elem, on ? 1 : 0);
}

int ReadMixerLevel(snd_mixer_elem_t* elem, MixerDirection direction, float& level) {
  long min = 0;
  long max = 0;
  if (const int err = VolumeRange(elem, direction, min, max); err < 0) return err;
  double sum = 0;
  int channels = 0;
  const int err = ForEachChannel(elem, direction, [&](snd_mixer_selem_channel_id_t channel) {
    long value = 0;
    const int e = Playback(direction) ? snd_mixer_selem_get_playback_volume(elem, channel, &value)
                                      : snd_mixer_selem_get_capture_volume(elem, channel, &value);
    sum += static_cast<double>(value);
    ++channels;
    return e;
  });
  if (err < 0) return err;
  if (channels == 0) return -ENOENT;
  level = RawToLevel(sum / channels, min, max);
  return 0;
}

int WriteMixerLevel(snd_mixer_elem_t* elem, MixerDirection direction, float level) {
  long min = 0;
  long max = 0;
  if (const int err = VolumeRange(elem, direction, min, max); err < 0) return err;
  const long raw = LevelToRaw(level, min, max);
  return Playback(direction) ? snd_mixer_selem_set_playback_volume_all(elem, raw)
                             : snd_mixer_selem_set_capture_volume_all(elem, raw);
}

}  // namespace varkon
