// SPA-JSON text read into a tree with SPA's own parser, so the tests see what PipeWire sees.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace varkon::pipewire::testing {

struct SpaValue {
  enum class Kind { kScalar, kString, kObject, kArray } kind = Kind::kScalar;
  std::string text;  // a scalar's text, a string's content
  std::vector<std::pair<std::string, SpaValue>> members;
  std::vector<SpaValue> items;

  // The member `key`, nullptr when absent or not an object.
  const SpaValue* Get(const std::string& key) const;
  // Every member named `key`.
  int Count(const std::string& key) const;
  double Number() const;
};

// False when the text does not parse as one object.
bool ParseSpaJson(const std::string& text, SpaValue& root);

}  // namespace varkon::pipewire::testing
