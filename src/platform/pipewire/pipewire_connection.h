// A client connection to the user's PipeWire daemon, run on its own thread loop. Every round trip
// waits at most until a deadline, so a daemon that stops answering never holds the caller long.
// The registry's globals are mirrored as they come and go.
#pragma once

#include <pipewire/pipewire.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <string>

namespace varkon::pipewire {

using PropertyMap = std::map<std::string, std::string>;

struct RegistryGlobal {
  std::string type;  // PW_TYPE_INTERFACE_Node ...
  PropertyMap props;
};

class PipeWireConnection {
 public:
  explicit PipeWireConnection(std::chrono::milliseconds timeout);
  ~PipeWireConnection();
  PipeWireConnection(const PipeWireConnection&) = delete;
  PipeWireConnection& operator=(const PipeWireConnection&) = delete;

  // Starts the thread loop, connects and waits for the first round trip (so the registry is
  // complete). False with the cause when no daemon answers in time.
  bool Open(std::string& error);
  void Close();
  bool IsOpen() const { return core_ != nullptr; }

  // Holds the thread loop's lock; everything below needs it.
  class Lock {
   public:
    explicit Lock(const PipeWireConnection& connection);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pw_thread_loop* loop_;
  };

  // The moment the timeout from now ends, for Sync and WaitForNode.
  timespec Deadline() const;
  // A round trip to the daemon: every request sent before it has been handled.
  bool Sync(const timespec& deadline, std::string& error);
  // Id of a node global with this node.name whose object.serial is not in `old`, waiting for it
  // until the deadline; SPA_ID_INVALID when it did not come. (Ids are reused, serials are not.)
  uint32_t WaitForNode(const std::string& nodeName, const std::set<std::string>& old,
                       const timespec& deadline, std::string& error);
  uint32_t FindNode(const std::string& nodeName, const std::set<std::string>& old = {}) const;
  // object.serial of every node global with this node.name.
  std::set<std::string> NodeSerials(const std::string& nodeName) const;

  // The daemon went away or refused the connection; the connection must be opened again.
  bool Broken() const { return broken_; }
  // Error the daemon reported for the proxy `id` since the last call, empty when none.
  std::string TakeError(uint32_t id);

  const std::map<uint32_t, RegistryGlobal>& Globals() const { return globals_; }
  pw_context* Context() const { return context_; }
  pw_registry* Registry() const { return registry_; }
  std::chrono::milliseconds Timeout() const { return timeout_; }

 private:
  static void OnCoreDone(void* data, uint32_t id, int seq);
  static void OnCoreError(void* data, uint32_t id, int seq, int res, const char* message);
  static void OnGlobal(void* data, uint32_t id, uint32_t permissions, const char* type,
                       uint32_t version, const spa_dict* props);
  static void OnGlobalRemove(void* data, uint32_t id);
  timespec After(std::chrono::nanoseconds delay) const;
  // Waits for a signal from the loop; false when the deadline passed.
  bool Wait(const timespec& deadline);

  std::chrono::milliseconds timeout_;
  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_registry* registry_ = nullptr;
  spa_hook coreListener_{};
  spa_hook registryListener_{};
  int doneSeq_ = -1;
  std::atomic<bool> broken_ = false;  // set on the loop thread, read without the lock
  std::string brokenReason_;
  std::map<uint32_t, std::string> errors_;
  std::map<uint32_t, RegistryGlobal> globals_;
};

// Where the daemon's socket is looked for, for messages.
std::string PipeWireSocketPath();

}  // namespace varkon::pipewire
