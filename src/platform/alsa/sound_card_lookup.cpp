#include "platform/alsa/sound_card_lookup.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "device/hidraw_sysfs.h"

namespace varkon {
namespace {

// "card12" -> 12; -1 for anything else under class/sound (controlC0, pcmC0D0p, seq, timer ...).
int CardNumber(const char* name) {
  if (std::string_view(name).substr(0, 4) != "card") return -1;
  const char* digits = name + 4;
  if (*digits == '\0') return -1;
  int number = 0;
  for (const char* c = digits; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || number > 100000) return -1;
    number = number * 10 + (*c - '0');
  }
  return number;
}

// A four-digit hexadecimal sysfs attribute such as "0c76\n".
bool ReadHexId(const std::string& path, uint16_t& value) {
  std::string text;
  if (!ReadFileBounded(path, kSysfsMaxTextSize, text)) return false;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty() || text.size() > 4) return false;
  unsigned parsed = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    parsed = parsed * 16 + static_cast<unsigned>(digit);
  }
  value = static_cast<uint16_t>(parsed);
  return true;
}

// Whether the card's device (a USB interface) belongs to a USB device with this identity.
bool CardHasUsbIdentity(const std::string& cardFolder, uint16_t vendorId, uint16_t productId) {
  char resolved[PATH_MAX];
  if (realpath((cardFolder + "/device").c_str(), resolved) == nullptr) return false;
  std::string interface = resolved;
  const size_t slash = interface.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  const std::string usbDevice = interface.substr(0, slash);
  uint16_t vendor = 0;
  uint16_t product = 0;
  return ReadHexId(usbDevice + "/idVendor", vendor) &&
         ReadHexId(usbDevice + "/idProduct", product) && vendor == vendorId && product == productId;
}

std::string Identity(uint16_t vendorId, uint16_t productId) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", vendorId, productId);
  return text;
}

}  // namespace

int FindUsbSoundCard(uint16_t vendorId, uint16_t productId, const std::string& sysRoot,
                     std::string& error) {
  const std::string folder =
      ResolveHidrawRoot(sysRoot, "VARKON_SYSFS_ROOT", "/sys") + "/class/sound";
  std::vector<int> cards;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const int number = CardNumber(entry->d_name);
      if (number >= 0) cards.push_back(number);
    }
    closedir(dir);
  }
  if (cards.empty()) {
    error = "there are no sound cards (nothing in " + folder + ")";
    return -1;
  }
  std::sort(cards.begin(), cards.end());
  for (int card : cards) {
    if (CardHasUsbIdentity(folder + "/card" + std::to_string(card), vendorId, productId)) {
      error.clear();
      return card;
    }
  }
  error = "no sound card belongs to the USB device " + Identity(vendorId, productId) + " (" +
          std::to_string(cards.size()) + " other sound card" + (cards.size() == 1 ? "" : "s") + ")";
  return -1;
}

std::string SoundCardControlName(int card) {
  return "hw:" + std::to_string(card);
}

}  // namespace varkon
