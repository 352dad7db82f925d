// Reads and writes one side (playback or capture) of a simple-mixer element: its switch on all
// channels and its volume as a 0.0-1.0 level. The results are alsa-lib error codes (0 or a
// negative errno).
#pragma once

#include <alsa/asoundlib.h>

#include "platform/alsa/mixer_element_choice.h"

namespace varkon {

// What alsa-lib says one element can do.
MixerElementInfo DescribeMixerElement(snd_mixer_elem_t* elem);

bool MixerSideHasSwitch(snd_mixer_elem_t* elem, MixerDirection direction);
bool MixerSideHasVolume(snd_mixer_elem_t* elem, MixerDirection direction);

// On when any channel lets sound through.
int ReadMixerSwitch(snd_mixer_elem_t* elem, MixerDirection direction, bool& on);
int WriteMixerSwitch(snd_mixer_elem_t* elem, MixerDirection direction, bool on);
// The mean of the channels' levels; -ERANGE when the element's range is empty.
int ReadMixerLevel(snd_mixer_elem_t* elem, MixerDirection direction, float& level);
// Every channel to the raw value nearest `level` (clamped to 0-1).
int WriteMixerLevel(snd_mixer_elem_t* elem, MixerDirection direction, float level);

}  // namespace varkon
