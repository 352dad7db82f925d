// Finds the ALSA card of a USB audio device by the USB identity behind the card in sysfs.
#pragma once

#include <cstdint>
#include <string>

namespace varkon {

// The ALSA card number of the sound card whose USB device has this identity, found through
// <sysRoot>/class/sound/cardN/device (the USB interface, links resolved) and the idVendor and
// idProduct of the interface's parent, the USB device. An empty `sysRoot` means
// $VARKON_SYSFS_ROOT when set, else "/sys". With several matching cards the lowest number wins.
// -1 when there is none; `error` then says why.
int FindUsbSoundCard(uint16_t vendorId, uint16_t productId, const std::string& sysRoot,
                     std::string& error);

// The ALSA control device name of a card number ("hw:3").
std::string SoundCardControlName(int card);

}  // namespace varkon
