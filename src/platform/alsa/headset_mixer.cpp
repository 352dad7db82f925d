#include "platform/alsa/headset_mixer.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/alsa/mixer_side.h"

namespace varkon {
namespace {

std::string AlsaError(int err) {
  const std::string text = std::string("alsa: ") + snd_strerror(err);
  if (err == -ENODEV) return "the headset's sound card is gone (" + text + ")";
  return text;
}

bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

bool Check(int err, std::string& error) {
  if (err >= 0) return true;
  return Fail(error, AlsaError(err));
}

// As Check, for a level: -ERANGE is the element's empty volume range.
bool CheckLevel(int err, const char* what, std::string& error) {
  if (err == -ERANGE) return Fail(error, std::string("the ") + what + " volume has no range");
  return Check(err, error);
}

// The card's id and name from its control device; empty when it gives none.
void ReadCardInfo(snd_hctl_t* hctl, std::string& id, std::string& name) {
  snd_ctl_card_info_t* info = nullptr;
  if (snd_ctl_card_info_malloc(&info) < 0) return;
  if (snd_ctl_card_info(snd_hctl_ctl(hctl), info) >= 0) {
    const char* cardId = snd_ctl_card_info_get_id(info);
    const char* cardName = snd_ctl_card_info_get_name(info);
    id = cardId != nullptr ? cardId : "";
    name = cardName != nullptr ? cardName : "";
  }
  snd_ctl_card_info_free(info);
}

}  // namespace

HeadsetMixer::~HeadsetMixer() {
  Close();
}

bool HeadsetMixer::Open(const std::string& ctlName, std::string& error) {
  Close();
  snd_mixer_t* mixer = nullptr;
  if (!Check(snd_mixer_open(&mixer, 0), error)) return false;
  snd_hctl_t* hctl = nullptr;
  int err = snd_hctl_open(&hctl, ctlName.c_str(), 0);
  if (err < 0) {
    snd_mixer_close(mixer);
    return Fail(error, "cannot open the mixer \"" + ctlName + "\" (" + AlsaError(err) + ")");
  }
  std::string id;
  std::string name;
  ReadCardInfo(hctl, id, name);
  // The mixer owns the hctl from here on, also when attaching fails.
  err = snd_mixer_attach_hctl(mixer, hctl);
  if (err >= 0) err = snd_mixer_selem_register(mixer, nullptr, nullptr);
  if (err >= 0) err = snd_mixer_load(mixer);
  if (err < 0) {
    snd_mixer_close(mixer);
    return Fail(error, "cannot load the mixer \"" + ctlName + "\" (" + AlsaError(err) + ")");
  }
  std::vector<MixerElementInfo> infos;
  for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e != nullptr;
       e = snd_mixer_elem_next(e)) {
    if (snd_mixer_selem_is_active(e)) infos.push_back(DescribeMixerElement(e));
  }
  mixer_ = mixer;
  elements_ = ChooseHeadsetElements(infos);
  cardId_ = std::move(id);
  cardName_ = std::move(name);
  error.clear();
  return true;
}

void HeadsetMixer::Close() {
  if (mixer_ != nullptr) snd_mixer_close(mixer_);
  mixer_ = nullptr;
  elements_ = HeadsetElements{};
  cardId_.clear();
  cardName_.clear();
}

snd_mixer_elem_t* HeadsetMixer::Element(const MixerControlRef& ref, Part part, const char* what,
                                        std::string& error) {
  const std::string missing = std::string("the headset's sound card has no ") + what +
                              (part == Part::kSwitch ? " switch" : " volume");
  if (mixer_ == nullptr) {
    Fail(error, "the headset's mixer is not open");
    return nullptr;
  }
  if (!ref.found) {
    Fail(error, missing);
    return nullptr;
  }
  // Takes in value changes made elsewhere and notices a card that went away. Elements are
  // looked up afresh each time: an event may have removed the one found before.
  if (!Check(snd_mixer_handle_events(mixer_), error)) return nullptr;
  snd_mixer_selem_id_t* id = nullptr;
  snd_mixer_selem_id_alloca(&id);
  snd_mixer_selem_id_set_name(id, ref.name.c_str());
  snd_mixer_selem_id_set_index(id, ref.index);
  snd_mixer_elem_t* elem = snd_mixer_find_selem(mixer_, id);
  const bool has =
      elem != nullptr && (part == Part::kSwitch ? MixerSideHasSwitch(elem, ref.direction)
                                                : MixerSideHasVolume(elem, ref.direction));
  if (!has) {
    Fail(error, missing);
    return nullptr;
  }
  return elem;
}

bool HeadsetMixer::GetMicrophoneSwitch(bool& on, std::string& error) {
  snd_mixer_elem_t* e = Element(elements_.microphone, Part::kSwitch, "microphone", error);
  return e != nullptr && Check(ReadMixerSwitch(e, elements_.microphone.direction, on), error);
}

bool HeadsetMixer::SetMicrophoneSwitch(bool on, std::string& error) {
  snd_mixer_elem_t* e = Element(elements_.microphone, Part::kSwitch, "microphone", error);
  return e != nullptr && Check(WriteMixerSwitch(e, elements_.microphone.direction, on), error);
}

bool HeadsetMixer::GetMicrophoneLevel(float& level, std::string& error) {
  snd_mixer_elem_t* e = Element(elements_.microphone, Part::kVolume, "microphone", error);
  return e != nullptr &&
         CheckLevel(ReadMixerLevel(e, elements_.microphone.direction, level), "microphone", error);
}

bool HeadsetMixer::SetMicrophoneLevel(float level, std::string& error) {
  if (std::isnan(level)) return Fail(error, "the microphone level is not a number");
  snd_mixer_elem_t* e = Element(elements_.microphone, Part::kVolume, "microphone", error);
  return e != nullptr &&
         CheckLevel(WriteMixerLevel(e, elements_.microphone.direction, level), "microphone", error);
}

bool HeadsetMixer::GetMonitorSwitch(bool& on, std::string& error) {
  snd_mixer_elem_t* e = Element(elements_.monitor, Part::kSwitch, "monitor", error);
  return e != nullptr && Check(ReadMixerSwitch(e, elements_.monitor.direction, on), error);
}

bool HeadsetMixer::SetMonitorSwitch(bool on, std::string& error) {
  snd_mixer_elem_t* e = Element(elements_.monitor, Part::kSwitch, "monitor", error);
  return e != nullptr && Check(WriteMixerSwitch(e, elements_.monitor.direction, on), error);
}

bool HeadsetMixer::GetMonitorLevel(float& level, std::string& error) {
  snd_mixer_elem_t* e = Element(elements_.monitor, Part::kVolume, "monitor", error);
  return e != nullptr &&
         CheckLevel(ReadMixerLevel(e, elements_.monitor.direction, level), "monitor", error);
}

bool HeadsetMixer::SetMonitorLevel(float level, std::string& error) {
  if (std::isnan(level)) return Fail(error, "the monitor level is not a number");
  snd_mixer_elem_t* e = Element(elements_.monitor, Part::kVolume, "monitor", error);
  return e != nullptr &&
         CheckLevel(WriteMixerLevel(e, elements_.monitor.direction, level), "monitor", error);
}

}  // namespace varkon
