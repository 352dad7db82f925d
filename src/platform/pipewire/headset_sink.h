// Finding the headset's own output among PipeWire's sinks: by its ALSA card, or by its USB
// identity on the node or on the device the node belongs to.
#pragma once

#include <chrono>
#include <map>
#include <string>

namespace varkon::pipewire {

struct HeadsetSinkQuery {
  std::string vendorId = "0x0c76";
  std::string productId = "0x1630";
  std::string alsaCardId;  // the card's id (as in /proc/asound/cards), empty for any
};

// True when a node with `node`'s properties is a sink of the headset. `device` holds the
// properties of the device the node names in device.id (empty when unknown).
bool IsHeadsetSink(const std::map<std::string, std::string>& node,
                   const std::map<std::string, std::string>& device, const HeadsetSinkQuery& query);

// node.name of the headset's sink in the running daemon. False with the cause when no daemon
// answers or no sink matches.
bool FindHeadsetSink(const HeadsetSinkQuery& query, std::string& nodeName, std::string& error,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

}  // namespace varkon::pipewire
