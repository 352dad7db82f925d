#include "platform/pipewire/pipewire_equaliser.h"

#include <pipewire/impl.h>

#include <cerrno>
#include <cstring>

#include "platform/pipewire/equaliser_props.h"
#include "platform/pipewire/pipewire_connection.h"

namespace varkon::pipewire {

struct PipeWireEqualiser::Impl {
  explicit Impl(std::chrono::milliseconds timeout) : connection(timeout) {}

  bool EnsureOpen(std::string& error);
  bool Load(const EqualiserSetup& setup, std::string& error);
  bool SetGains(const EqualiserSetup& setup, std::string& error);
  void UnloadLocked();

  static void OnModuleDestroy(void* data);
  static void OnNodeRemoved(void* data);
  static void OnNodeDestroy(void* data);

  PipeWireConnection connection;
  pw_impl_module* module = nullptr;
  spa_hook moduleListener{};
  pw_proxy* node = nullptr;
  spa_hook nodeListener{};
  uint32_t nodeId = SPA_ID_INVALID;
  std::string target;
};

bool PipeWireEqualiser::Impl::EnsureOpen(std::string& error) {
  if (connection.IsOpen() && !connection.Broken()) return true;
  if (connection.IsOpen()) {
    {
      PipeWireConnection::Lock lock(connection);
      UnloadLocked();
    }
    connection.Close();
  }
  return connection.Open(error);
}

bool PipeWireEqualiser::Impl::Load(const EqualiserSetup& setup, std::string& error) {
  const timespec deadline = connection.Deadline();
  const std::string args = FilterChainArgs(setup);
  // A chain just unloaded may still be listed; its node must not be taken for the new one's.
  const std::set<std::string> oldNodes = connection.NodeSerials(kEqualiserInputNodeName);
  module = pw_context_load_module(connection.Context(), "libpipewire-module-filter-chain",
                                  args.c_str(), nullptr);
  if (module == nullptr) {
    error = std::string("PipeWire's filter-chain module did not load: ") + std::strerror(errno);
    return false;
  }
  static const pw_impl_module_events moduleEvents = [] {
    pw_impl_module_events events{};
    events.version = PW_VERSION_IMPL_MODULE_EVENTS;
    events.destroy = &Impl::OnModuleDestroy;
    return events;
  }();
  pw_impl_module_add_listener(module, &moduleListener, &moduleEvents, this);
  target = setup.targetNode;

  std::string why;
  const uint32_t id = connection.WaitForNode(kEqualiserInputNodeName, oldNodes, deadline, why);
  if (id == SPA_ID_INVALID) {
    error = "the equaliser did not start in PipeWire: " + why;
    UnloadLocked();
    return false;
  }
  node = static_cast<pw_proxy*>(
      pw_registry_bind(connection.Registry(), id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
  if (node == nullptr) {
    error = std::string("the equaliser's node could not be reached: ") + std::strerror(errno);
    UnloadLocked();
    return false;
  }
  static const pw_proxy_events nodeEvents = [] {
    pw_proxy_events events{};
    events.version = PW_VERSION_PROXY_EVENTS;
    events.removed = &Impl::OnNodeRemoved;
    events.destroy = &Impl::OnNodeDestroy;
    return events;
  }();
  pw_proxy_add_listener(node, &nodeListener, &nodeEvents, this);
  nodeId = id;
  return true;
}

bool PipeWireEqualiser::Impl::SetGains(const EqualiserSetup& setup, std::string& error) {
  const timespec deadline = connection.Deadline();
  uint8_t buffer[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod* props = BuildGainProps(builder, setup);
  if (props == nullptr) {
    error = "the equaliser's gains did not fit their message";
    return false;
  }
  const uint32_t proxyId = pw_proxy_get_id(node);
  connection.TakeError(proxyId);
  pw_node_set_param(reinterpret_cast<pw_node*>(node), SPA_PARAM_Props, 0, props);
  std::string why;
  if (!connection.Sync(deadline, why)) {
    error = "the equaliser's gains were not taken: " + why;
    return false;
  }
  if (node == nullptr) {
    error = "the equaliser's node went away";
    return false;
  }
  const std::string refused = connection.TakeError(proxyId);
  if (!refused.empty()) {
    error = "PipeWire refused the equaliser's gains: " + refused;
    return false;
  }
  return true;
}

void PipeWireEqualiser::Impl::UnloadLocked() {
  if (node != nullptr) pw_proxy_destroy(node);  // clears node through OnNodeDestroy
  if (module != nullptr) {
    spa_hook_remove(&moduleListener);
    pw_impl_module* loaded = module;
    module = nullptr;
    pw_impl_module_destroy(loaded);
  }
  nodeId = SPA_ID_INVALID;
  target.clear();
}

void PipeWireEqualiser::Impl::OnModuleDestroy(void* data) {
  // The chain ended on its own (its connection failed, for one).
  auto* self = static_cast<Impl*>(data);
  spa_hook_remove(&self->moduleListener);
  self->module = nullptr;
}

void PipeWireEqualiser::Impl::OnNodeRemoved(void* data) {
  auto* self = static_cast<Impl*>(data);
  if (self->node != nullptr) pw_proxy_destroy(self->node);
}

void PipeWireEqualiser::Impl::OnNodeDestroy(void* data) {
  auto* self = static_cast<Impl*>(data);
  spa_hook_remove(&self->nodeListener);
  self->node = nullptr;
  self->nodeId = SPA_ID_INVALID;
}

PipeWireEqualiser::PipeWireEqualiser(std::chrono::milliseconds timeout)
    : impl_(std::make_unique<Impl>(timeout)) {}

PipeWireEqualiser::~PipeWireEqualiser() {
  Unload();
}

bool PipeWireEqualiser::Available(std::string& why) {
  if (impl_->connection.IsOpen() && !impl_->connection.Broken()) {
    PipeWireConnection::Lock lock(impl_->connection);
    std::string error;
    if (impl_->connection.Sync(impl_->connection.Deadline(), error)) return true;
    why = "PipeWire does not answer: " + error;
    return false;
  }
  PipeWireConnection probe(impl_->connection.Timeout());
  return probe.Open(why);
}

bool PipeWireEqualiser::Apply(const EqualiserSetup& setup, std::string& error) {
  if (!impl_->EnsureOpen(error)) return false;
  PipeWireConnection::Lock lock(impl_->connection);
  // The target is a property of the chain's output, fixed when it loads.
  if (impl_->module == nullptr || impl_->node == nullptr || impl_->target != setup.targetNode) {
    impl_->UnloadLocked();
    return impl_->Load(setup, error);
  }
  return impl_->SetGains(setup, error);
}

void PipeWireEqualiser::Unload() {
  if (!impl_->connection.IsOpen()) return;
  {
    PipeWireConnection::Lock lock(impl_->connection);
    impl_->UnloadLocked();
    // Let the daemon drop the chain's nodes before the connection goes.
    std::string ignored;
    impl_->connection.Sync(impl_->connection.Deadline(), ignored);
  }
  impl_->connection.Close();
}

// The loop thread clears both when the chain ends on its own.
bool PipeWireEqualiser::Loaded() const {
  PipeWireConnection::Lock lock(impl_->connection);
  return impl_->module != nullptr;
}

uint32_t PipeWireEqualiser::InputNodeId() const {
  PipeWireConnection::Lock lock(impl_->connection);
  return impl_->nodeId;
}

}  // namespace varkon::pipewire
