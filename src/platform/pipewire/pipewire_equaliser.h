// The headset's equaliser running in PipeWire: a filter-chain loaded into this process (its nodes
// live as long as this object) whose ten band gains change live. Not thread-safe: call it from
// one thread (the UI thread); each call waits at most about the timeout for the daemon.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pipewire/equaliser_config.h"

namespace varkon::pipewire {

class PipeWireEqualiser {
 public:
  explicit PipeWireEqualiser(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
  ~PipeWireEqualiser();  // unloads
  PipeWireEqualiser(const PipeWireEqualiser&) = delete;
  PipeWireEqualiser& operator=(const PipeWireEqualiser&) = delete;

  // A PipeWire daemon answers for this user; otherwise false and why.
  bool Available(std::string& why);

  // The first call (and one with another target node) loads the filter-chain with the setup;
  // later calls set the ten gains on the running chain. False with the cause on failure; a
  // failed update leaves the chain as it was.
  bool Apply(const EqualiserSetup& setup, std::string& error);

  // Removes the chain and disconnects; the next Apply loads it again.
  void Unload();

  bool Loaded() const;
  // Registry id of the chain's input node (the sink the user plays into); 0xffffffff when none.
  uint32_t InputNodeId() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace varkon::pipewire
