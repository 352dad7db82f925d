// Runs inside the kernel test machine: the headset's sound card as snd-usb-audio makes it of a
// USB audio gadget, found by its USB identity and driven through the ALSA mixer, unplugged and
// plugged again. Prints "KTEST PASS name" or "KTEST FAIL name: why" for each check.
//
// The gadget sits on usbip's virtual UDC, joined to vhci_hcd's host port over a socket pair
// (dummy_hcd has no isochronous endpoints, which USB audio needs).
//
// usage: kernel-headset-test GADGET_FOLDER UDC
#include <alsa/asoundlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/alsa/headset_mixer.h"
#include "platform/alsa/sound_card_lookup.h"

namespace varkon {
namespace {

int failures = 0;

void Report(const char* name, bool ok, const std::string& why) {
  if (ok) {
    std::printf("KTEST PASS %s\n", name);
  } else {
    std::printf("KTEST FAIL %s: %s\n", name, why.c_str());
    ++failures;
  }
  std::fflush(stdout);
}

// Every simple-mixer element of a control device with what it offers, for the log.
void DumpMixer(const std::string& ctlName) {
  snd_mixer_t* mixer = nullptr;
  if (snd_mixer_open(&mixer, 0) < 0) return;
  if (snd_mixer_attach(mixer, ctlName.c_str()) >= 0 &&
      snd_mixer_selem_register(mixer, nullptr, nullptr) >= 0 && snd_mixer_load(mixer) >= 0) {
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e)) {
      long pmin = 0, pmax = 0, cmin = 0, cmax = 0;
      snd_mixer_selem_get_playback_volume_range(e, &pmin, &pmax);
      snd_mixer_selem_get_capture_volume_range(e, &cmin, &cmax);
      std::printf("  %s: '%s',%u pswitch=%d pvolume=%d(%ld..%ld) cswitch=%d cvolume=%d(%ld..%ld)\n",
                  ctlName.c_str(), snd_mixer_selem_get_name(e), snd_mixer_selem_get_index(e),
                  snd_mixer_selem_has_playback_switch(e), snd_mixer_selem_has_playback_volume(e),
                  pmin, pmax, snd_mixer_selem_has_capture_switch(e),
                  snd_mixer_selem_has_capture_volume(e), cmin, cmax);
    }
  }
  snd_mixer_close(mixer);
  std::fflush(stdout);
}

// The playback and capture volume and switch of the first channel of a card's element, as
// "p<volume>/<switch> c<volume>/<switch>"; empty when the element is not there.
std::string ReadElement(const std::string& ctlName, const char* name) {
  std::string text;
  snd_mixer_t* mixer = nullptr;
  if (snd_mixer_open(&mixer, 0) < 0) return text;
  if (snd_mixer_attach(mixer, ctlName.c_str()) >= 0 &&
      snd_mixer_selem_register(mixer, nullptr, nullptr) >= 0 && snd_mixer_load(mixer) >= 0) {
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, name);
    if (snd_mixer_elem_t* e = snd_mixer_find_selem(mixer, id)) {
      long pv = -1, cv = -1;
      int ps = -1, cs = -1;
      snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &pv);
      snd_mixer_selem_get_playback_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &ps);
      snd_mixer_selem_get_capture_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &cv);
      snd_mixer_selem_get_capture_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &cs);
      text = "p" + std::to_string(pv) + "/" + std::to_string(ps) + " c" + std::to_string(cv) + "/" +
             std::to_string(cs);
    }
  }
  snd_mixer_close(mixer);
  return text;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text << "\n";
  out.flush();
  return static_cast<bool>(out);
}

bool CardExists(int card) {
  return access(("/sys/class/sound/card" + std::to_string(card)).c_str(), F_OK) == 0;
}

template <typename Fn>
bool WaitFor(Fn condition) {
  for (int i = 0; i < 100; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Joins the virtual UDC to vhci_hcd's first high-speed port through a fresh socket pair: the
// host then enumerates the gadget as a USB device plugged in.
bool AttachOverUsbip(const std::string& udc, std::string& why) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
    why = "socketpair failed";
    return false;
  }
  const bool device =
      WriteText("/sys/devices/platform/" + udc + "/usbip_sockfd", std::to_string(fds[0]));
  // port, socket, device id, speed (3: high speed)
  const bool host = device && WriteText("/sys/devices/platform/vhci_hcd.0/attach",
                                        "0 " + std::to_string(fds[1]) + " 65538 3");
  close(fds[0]);
  close(fds[1]);
  why = !device ? "the virtual UDC took no socket" : !host ? "vhci_hcd took no socket" : "";
  return device && host;
}

int Run(const std::string& gadget, const std::string& udc) {
  std::string error;
  Report("attach", AttachOverUsbip(udc, error), error);
  int card = -1;
  WaitFor([&] { return (card = FindUsbSoundCard(0x0c76, 0x1630, "/sys", error)) >= 0; });
  if (card < 0) card = FindUsbSoundCard(0x0c76, 0x1630, "/sys", error);
  Report("find_card", card >= 0, error);
  if (card < 0) return 1;
  for (int c = 0; c < 8; ++c) {
    if (CardExists(c)) DumpMixer(SoundCardControlName(c));
  }

  HeadsetMixer mixer;
  const bool opened = mixer.Open(SoundCardControlName(card), error);
  Report("open_card", opened && mixer.HasMicrophone(),
         opened ? "no microphone on " + mixer.CardName() : error);
  if (!opened) return 1;
  std::printf("  card %d: id '%s', name '%s', microphone '%s', monitor '%s'\n", card,
              mixer.CardId().c_str(), mixer.CardName().c_str(),
              mixer.Elements().microphone.name.c_str(), mixer.Elements().monitor.name.c_str());

  float level = -1;
  bool ok = mixer.SetMicrophoneLevel(0.5f, error) && mixer.GetMicrophoneLevel(level, error);
  Report("microphone_level", ok && level > 0.45f && level < 0.55f,
         ok ? "read back " + std::to_string(level) : error);

  bool on = true;
  ok = mixer.SetMicrophoneSwitch(false, error) && mixer.GetMicrophoneSwitch(on, error) && !on &&
       mixer.SetMicrophoneSwitch(true, error) && mixer.GetMicrophoneSwitch(on, error) && on;
  Report("microphone_switch", ok, error);

  // The gadget's own card (on the gadget side) is another card: never taken for the headset.
  int other = -1;
  for (int c = 0; c < 8; ++c) {
    if (c != card && CardExists(c)) other = c;
  }
  Report("other_card", other >= 0, "only the headset's card");

  // What the host's mixer set went over USB to the device: the gadget's card shows the
  // microphone's (its playback side's) volume and mute as the host set them.
  if (other >= 0) {
    const std::string gadgetCard = SoundCardControlName(other);
    ok = mixer.SetMicrophoneLevel(0.3f, error) && mixer.SetMicrophoneSwitch(false, error);
    const std::string muted = ReadElement(gadgetCard, "PCM");
    ok = ok && mixer.SetMicrophoneLevel(0.8f, error) && mixer.SetMicrophoneSwitch(true, error);
    const std::string loud = ReadElement(gadgetCard, "PCM");
    std::printf("  device side: after 0.3 muted '%s', after 0.8 on '%s'\n", muted.c_str(),
                loud.c_str());
    Report("reached_device", ok && muted.rfind("p30/0 ", 0) == 0 && loud.rfind("p80/1 ", 0) == 0,
           ok ? "device side: '" + muted + "' then '" + loud + "'" : error);
  }

  // Unplugged: the card goes away under the open mixer; every call fails and nothing crashes.
  WriteText(gadget + "/UDC", "");
  const bool gone = WaitFor([&] { return !CardExists(card); });
  bool anySucceeded = false;
  std::string lastError;
  for (int i = 0; i < 3; ++i) {
    anySucceeded |= mixer.SetMicrophoneLevel(0.25f, error);
    lastError = error;
    anySucceeded |= mixer.GetMicrophoneLevel(level, error);
    anySucceeded |= mixer.SetMicrophoneSwitch(false, error);
    anySucceeded |= mixer.GetMicrophoneSwitch(on, error);
  }
  std::printf("  unplugged: %s\n", lastError.c_str());
  mixer.Close();
  const int lost = FindUsbSoundCard(0x0c76, 0x1630, "/sys", error);
  Report("unplugged", gone && !anySucceeded && lost == -1,
         std::string(gone ? "" : "the card stayed; ") + (anySucceeded ? "a call succeeded; " : "") +
             "last error: " + lastError + "; lookup: " + error);

  WriteText(gadget + "/UDC", udc);
  std::string why;
  if (!AttachOverUsbip(udc, why)) std::printf("  re-attach: %s\n", why.c_str());
  int again = -1;
  WaitFor([&] { return (again = FindUsbSoundCard(0x0c76, 0x1630, "/sys", error)) >= 0; });
  ok = again >= 0 && mixer.Open(SoundCardControlName(again), error) &&
       mixer.SetMicrophoneLevel(1.0f, error) && mixer.GetMicrophoneLevel(level, error) &&
       level == 1.0f;
  Report("replugged", ok, error);
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace varkon

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kernel-headset-test GADGET_FOLDER UDC\n");
    return 2;
  }
  return varkon::Run(argv[1], argv[2]);
}
