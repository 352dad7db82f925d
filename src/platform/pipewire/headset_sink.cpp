#include "platform/pipewire/headset_sink.h"

#include <cstdlib>
#include <list>

#include "platform/pipewire/equaliser_config.h"
#include "platform/pipewire/pipewire_connection.h"

namespace varkon::pipewire {

namespace {

// The registry announces only a few properties of each object; the USB identity and the ALSA
// card are in the object's info, read by binding it.
struct InfoReader {
  uint32_t id = 0;
  pw_proxy* proxy = nullptr;
  spa_hook listener{};
  PropertyMap props;
};

void CopyProps(const spa_dict* dict, PropertyMap& props) {
  if (dict == nullptr) return;
  const spa_dict_item* item;
  spa_dict_for_each(item, dict) {
    if (item->key != nullptr && item->value != nullptr) props[item->key] = item->value;
  }
}

void OnNodeInfo(void* data, const pw_node_info* info) {
  CopyProps(info->props, static_cast<InfoReader*>(data)->props);
}

void OnDeviceInfo(void* data, const pw_device_info* info) {
  CopyProps(info->props, static_cast<InfoReader*>(data)->props);
}

bool ReadInfo(PipeWireConnection& connection, const char* type, std::list<InfoReader>& readers) {
  static const pw_node_events nodeEvents = [] {
    pw_node_events events{};
    events.version = PW_VERSION_NODE_EVENTS;
    events.info = &OnNodeInfo;
    return events;
  }();
  static const pw_device_events deviceEvents = [] {
    pw_device_events events{};
    events.version = PW_VERSION_DEVICE_EVENTS;
    events.info = &OnDeviceInfo;
    return events;
  }();
  const bool node = std::string(type) == PW_TYPE_INTERFACE_Node;
  for (const auto& [id, global] : connection.Globals()) {
    if (global.type != type) continue;
    if (node) {
      const auto mediaClass = global.props.find(PW_KEY_MEDIA_CLASS);
      if (mediaClass == global.props.end() || mediaClass->second != "Audio/Sink") continue;
    }
    InfoReader& reader = readers.emplace_back();
    reader.id = id;
    reader.props = global.props;
    reader.proxy = static_cast<pw_proxy*>(pw_registry_bind(
        connection.Registry(), id, type, node ? PW_VERSION_NODE : PW_VERSION_DEVICE, 0));
    if (reader.proxy == nullptr) continue;
    if (node) {
      pw_node_add_listener(reinterpret_cast<pw_node*>(reader.proxy), &reader.listener, &nodeEvents,
                           &reader);
    } else {
      pw_device_add_listener(reinterpret_cast<pw_device*>(reader.proxy), &reader.listener,
                             &deviceEvents, &reader);
    }
  }
  return true;
}

void Release(std::list<InfoReader>& readers) {
  for (InfoReader& reader : readers) {
    if (reader.proxy == nullptr) continue;
    spa_hook_remove(&reader.listener);
    pw_proxy_destroy(reader.proxy);
  }
  readers.clear();
}

}  // namespace

bool FindHeadsetSink(const HeadsetSinkQuery& query, std::string& nodeName, std::string& error,
                     std::chrono::milliseconds timeout) {
  PipeWireConnection connection(timeout);
  if (!connection.Open(error)) return false;
  PipeWireConnection::Lock lock(connection);
  std::list<InfoReader> sinks;
  std::list<InfoReader> devices;
  ReadInfo(connection, PW_TYPE_INTERFACE_Node, sinks);
  ReadInfo(connection, PW_TYPE_INTERFACE_Device, devices);
  std::string why;
  if (!connection.Sync(connection.Deadline(), why)) {
    Release(sinks);
    Release(devices);
    error = "PipeWire did not describe its sinks: " + why;
    return false;
  }
  static const PropertyMap kNone;
  bool found = false;
  for (const InfoReader& sink : sinks) {
    const auto name = sink.props.find(PW_KEY_NODE_NAME);
    // Our own equaliser sink is never the headset.
    if (name == sink.props.end() || name->second == kEqualiserInputNodeName) continue;
    const PropertyMap* device = &kNone;
    const auto deviceId = sink.props.find(PW_KEY_DEVICE_ID);
    if (deviceId != sink.props.end()) {
      const auto id = static_cast<uint32_t>(std::strtoul(deviceId->second.c_str(), nullptr, 10));
      for (const InfoReader& candidate : devices) {
        if (candidate.id == id) device = &candidate.props;
      }
    }
    if (IsHeadsetSink(sink.props, *device, query)) {
      nodeName = name->second;
      found = true;
      break;
    }
  }
  Release(sinks);
  Release(devices);
  if (!found) error = "PipeWire has no sink of the headset";
  return found;
}

}  // namespace varkon::pipewire
