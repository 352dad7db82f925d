#include <strings.h>

#include "platform/pipewire/headset_sink.h"

namespace varkon::pipewire {

namespace {

using Props = std::map<std::string, std::string>;

const std::string* Find(const Props& props, const char* key) {
  const auto found = props.find(key);
  return found == props.end() ? nullptr : &found->second;
}

// USB ids are written "0x0c76" by PipeWire's ALSA monitor; compare them as numbers so "0C76" or
// "0x0C76" match too.
bool SameId(const std::string* value, const std::string& wanted) {
  if (value == nullptr || value->empty() || wanted.empty()) return false;
  try {
    return std::stoul(*value, nullptr, 16) == std::stoul(wanted, nullptr, 16);
  } catch (...) {
    return false;
  }
}

bool HasUsbIdentity(const Props& props, const HeadsetSinkQuery& query) {
  return SameId(Find(props, "device.vendor.id"), query.vendorId) &&
         SameId(Find(props, "device.product.id"), query.productId);
}

bool OnCard(const Props& props, const std::string& cardId) {
  for (const char* key : {"api.alsa.card.id", "alsa.id", "alsa.card_name"}) {
    const std::string* value = Find(props, key);
    if (value != nullptr && *value == cardId) return true;
  }
  // The path of the card's PCM, "hw:CARD=Headset,DEV=0" or "front:CARD=Headset".
  const std::string* path = Find(props, "api.alsa.path");
  if (path == nullptr) return false;
  const std::string card = "CARD=" + cardId;
  const size_t at = path->find(card);
  return at != std::string::npos &&
         (at + card.size() == path->size() || (*path)[at + card.size()] == ',');
}

}  // namespace

bool IsHeadsetSink(const Props& node, const Props& device, const HeadsetSinkQuery& query) {
  const std::string* mediaClass = Find(node, "media.class");
  if (mediaClass == nullptr || *mediaClass != "Audio/Sink") return false;
  if (!query.alsaCardId.empty() &&
      (OnCard(node, query.alsaCardId) || OnCard(device, query.alsaCardId))) {
    return true;
  }
  return HasUsbIdentity(node, query) || HasUsbIdentity(device, query);
}

}  // namespace varkon::pipewire
