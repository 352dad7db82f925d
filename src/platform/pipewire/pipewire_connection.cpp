#include "platform/pipewire/pipewire_connection.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace varkon::pipewire {

namespace {

void InitPipeWireOnce() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// `a` is later than `b`.
bool Later(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Why connecting failed, from the socket's state; PipeWire's own errno (EHOSTDOWN) says little.
std::string NoConnectionReason(int error) {
  const std::string path = PipeWireSocketPath();
  if (path.find('/') == std::string::npos) return "XDG_RUNTIME_DIR is not set";
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "there is no socket at " + path;
  return "connecting to " + path + " failed (" + std::strerror(error) + ")";
}

}  // namespace

std::string PipeWireSocketPath() {
  const char* remote = std::getenv("PIPEWIRE_REMOTE");
  if (remote == nullptr || *remote == '\0') remote = "pipewire-0";
  if (remote[0] == '/') return remote;
  const char* dir = std::getenv("PIPEWIRE_RUNTIME_DIR");
  if (dir == nullptr || *dir == '\0') dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir == nullptr || *dir == '\0') return remote;
  return std::string(dir) + "/" + remote;
}

PipeWireConnection::PipeWireConnection(std::chrono::milliseconds timeout) : timeout_(timeout) {}

PipeWireConnection::~PipeWireConnection() {
  Close();
}

PipeWireConnection::Lock::Lock(const PipeWireConnection& connection) : loop_(connection.loop_) {
  if (loop_ != nullptr) pw_thread_loop_lock(loop_);
}

PipeWireConnection::Lock::~Lock() {
  if (loop_ != nullptr) pw_thread_loop_unlock(loop_);
}

bool PipeWireConnection::Open(std::string& error) {
  Close();
  InitPipeWireOnce();
  loop_ = pw_thread_loop_new("varkon-pipewire", nullptr);
  if (loop_ == nullptr) {
    error = std::string("PipeWire's thread loop could not be made: ") + std::strerror(errno);
    return false;
  }
  context_ = pw_context_new(pw_thread_loop_get_loop(loop_),
                            pw_properties_new(PW_KEY_CONFIG_NAME, "client.conf", nullptr), 0);
  if (context_ == nullptr) {
    error = std::string("PipeWire's client context could not be made: ") + std::strerror(errno);
    Close();
    return false;
  }
  if (pw_thread_loop_start(loop_) < 0) {
    error = "PipeWire's thread loop did not start";
    Close();
    return false;
  }
  bool ok = false;
  {
    Lock lock(*this);
    core_ = pw_context_connect(
        context_, pw_properties_new(PW_KEY_APP_NAME, "Varkon Korvu Wired", nullptr), 0);
    if (core_ == nullptr) {
      error = "PipeWire does not run for this user: " + NoConnectionReason(errno);
    } else {
      static const pw_core_events coreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.done = &PipeWireConnection::OnCoreDone;
        events.error = &PipeWireConnection::OnCoreError;
        return events;
      }();
      static const pw_registry_events registryEvents = [] {
        pw_registry_events events{};
        events.version = PW_VERSION_REGISTRY_EVENTS;
        events.global = &PipeWireConnection::OnGlobal;
        events.global_remove = &PipeWireConnection::OnGlobalRemove;
        return events;
      }();
      pw_core_add_listener(core_, &coreListener_, &coreEvents, this);
      registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
      if (registry_ != nullptr) {
        pw_registry_add_listener(registry_, &registryListener_, &registryEvents, this);
      }
      std::string why;
      ok = registry_ != nullptr && Sync(Deadline(), why);
      if (!ok) error = "PipeWire at " + PipeWireSocketPath() + " is not usable: " + why;
    }
  }
  if (!ok) Close();
  return ok;
}

void PipeWireConnection::Close() {
  if (loop_ != nullptr) {
    Lock lock(*this);
    if (registry_ != nullptr) {
      spa_hook_remove(&registryListener_);
      pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
      registry_ = nullptr;
    }
    if (core_ != nullptr) {
      spa_hook_remove(&coreListener_);
      pw_core_disconnect(core_);
      core_ = nullptr;
    }
  }
  if (loop_ != nullptr) pw_thread_loop_stop(loop_);
  if (context_ != nullptr) pw_context_destroy(context_);
  if (loop_ != nullptr) pw_thread_loop_destroy(loop_);
  context_ = nullptr;
  loop_ = nullptr;
  globals_.clear();
  errors_.clear();
  broken_ = false;
  brokenReason_.clear();
  doneSeq_ = -1;
}

// Deadlines are on the thread loop's own clock, the one its timed waits read.
timespec PipeWireConnection::After(std::chrono::nanoseconds delay) const {
  timespec time{};
  pw_thread_loop_get_time(loop_, &time, delay.count());
  return time;
}

timespec PipeWireConnection::Deadline() const {
  return After(timeout_);
}

bool PipeWireConnection::Wait(const timespec& deadline) {
  if (!Later(deadline, After({}))) return false;
  timespec until = deadline;
  return pw_thread_loop_timed_wait_full(loop_, &until) == 0;
}

bool PipeWireConnection::Sync(const timespec& deadline, std::string& error) {
  if (core_ == nullptr || broken_) {
    error = broken_ ? brokenReason_ : "not connected to PipeWire";
    return false;
  }
  const int seq = pw_core_sync(core_, PW_ID_CORE, 0);
  if (seq < 0) {
    error = std::string("the request to PipeWire was not sent: ") + std::strerror(-seq);
    return false;
  }
  while (doneSeq_ != seq) {
    if (broken_) {
      error = brokenReason_;
      return false;
    }
    if (!Wait(deadline) && doneSeq_ != seq) {
      error = "no answer within " + std::to_string(timeout_.count()) + " ms";
      return false;
    }
  }
  return true;
}

namespace {

bool IsNodeNamed(const RegistryGlobal& global, const std::string& nodeName) {
  if (global.type != PW_TYPE_INTERFACE_Node) return false;
  const auto name = global.props.find(PW_KEY_NODE_NAME);
  return name != global.props.end() && name->second == nodeName;
}

std::string SerialOf(const RegistryGlobal& global) {
  const auto serial = global.props.find(PW_KEY_OBJECT_SERIAL);
  return serial == global.props.end() ? std::string() : serial->second;
}

}  // namespace

uint32_t PipeWireConnection::FindNode(const std::string& nodeName,
                                      const std::set<std::string>& old) const {
  for (const auto& [id, global] : globals_) {
    if (IsNodeNamed(global, nodeName) && !old.count(SerialOf(global))) return id;
  }
  return SPA_ID_INVALID;
}

std::set<std::string> PipeWireConnection::NodeSerials(const std::string& nodeName) const {
  std::set<std::string> serials;
  for (const auto& [id, global] : globals_) {
    if (IsNodeNamed(global, nodeName)) serials.insert(SerialOf(global));
  }
  return serials;
}

uint32_t PipeWireConnection::WaitForNode(const std::string& nodeName,
                                         const std::set<std::string>& old, const timespec& deadline,
                                         std::string& error) {
  while (true) {
    if (!Sync(deadline, error)) return SPA_ID_INVALID;
    const uint32_t id = FindNode(nodeName, old);
    if (id != SPA_ID_INVALID) return id;
    if (!Later(deadline, After({}))) {
      error = "PipeWire did not show the node " + nodeName + " within " +
              std::to_string(timeout_.count()) + " ms";
      return SPA_ID_INVALID;
    }
    // The daemon registers a client's node once it has its ports; give it a moment.
    const timespec pause = After(std::chrono::milliseconds(10));
    Wait(Later(deadline, pause) ? pause : deadline);
  }
}

std::string PipeWireConnection::TakeError(uint32_t id) {
  const auto found = errors_.find(id);
  if (found == errors_.end()) return {};
  std::string message = found->second;
  errors_.erase(found);
  return message;
}

void PipeWireConnection::OnCoreDone(void* data, uint32_t id, int seq) {
  auto* self = static_cast<PipeWireConnection*>(data);
  if (id == PW_ID_CORE) self->doneSeq_ = seq;
  pw_thread_loop_signal(self->loop_, false);
}

void PipeWireConnection::OnCoreError(void* data, uint32_t id, int seq, int res,
                                     const char* message) {
  auto* self = static_cast<PipeWireConnection*>(data);
  std::string text = message != nullptr ? message : "";
  if (text.empty()) text = std::strerror(-res);
  if (id == PW_ID_CORE && res == -EPIPE) {
    self->broken_ = true;
    self->brokenReason_ = "the connection to PipeWire was lost";
  } else {
    // Other errors on the core (a message for an object already gone) leave it usable.
    self->errors_[id] = text;
  }
  pw_thread_loop_signal(self->loop_, false);
}

void PipeWireConnection::OnGlobal(void* data, uint32_t id, uint32_t permissions, const char* type,
                                  uint32_t version, const spa_dict* props) {
  auto* self = static_cast<PipeWireConnection*>(data);
  RegistryGlobal global;
  global.type = type != nullptr ? type : "";
  if (props != nullptr) {
    const spa_dict_item* item;
    spa_dict_for_each(item, props) {
      if (item->key != nullptr && item->value != nullptr) global.props[item->key] = item->value;
    }
  }
  self->globals_[id] = std::move(global);
  pw_thread_loop_signal(self->loop_, false);
}

void PipeWireConnection::OnGlobalRemove(void* data, uint32_t id) {
  auto* self = static_cast<PipeWireConnection*>(data);
  self->globals_.erase(id);
  pw_thread_loop_signal(self->loop_, false);
}

}  // namespace varkon::pipewire
