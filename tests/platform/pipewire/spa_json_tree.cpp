#include "spa_json_tree.h"

#include <spa/utils/json.h>

#include <cstdlib>

namespace varkon::pipewire::testing {

namespace {

bool ParseValue(spa_json& iter, const char* value, int length, SpaValue& out);

bool ParseContainer(spa_json& iter, const char* value, SpaValue& out) {
  spa_json sub;
  spa_json_enter(&iter, &sub);
  const bool object = *value == '{';
  out.kind = object ? SpaValue::Kind::kObject : SpaValue::Kind::kArray;
  while (true) {
    std::string key;
    if (object) {
      const char* name;
      const int got = spa_json_next(&sub, &name);
      if (got == 0) return true;
      if (got < 0 || spa_json_is_container(name, got)) return false;
      std::string buffer(got + 1, '\0');
      if (spa_json_parse_stringn(name, got, buffer.data(), got + 1) < 0) return false;
      key = buffer.c_str();
    }
    const char* item;
    const int length = spa_json_next(&sub, &item);
    if (length == 0) return !object;  // an object's key without a value
    if (length < 0) return false;
    SpaValue child;
    if (!ParseValue(sub, item, length, child)) return false;
    if (object) {
      out.members.emplace_back(key, std::move(child));
    } else {
      out.items.push_back(std::move(child));
    }
  }
}

bool ParseValue(spa_json& iter, const char* value, int length, SpaValue& out) {
  if (spa_json_is_container(value, length)) return ParseContainer(iter, value, out);
  if (spa_json_is_string(value, length)) {
    std::string buffer(length + 1, '\0');
    if (spa_json_parse_stringn(value, length, buffer.data(), length + 1) < 0) return false;
    out.kind = SpaValue::Kind::kString;
    out.text = buffer.c_str();
    return true;
  }
  out.kind = SpaValue::Kind::kScalar;
  out.text.assign(value, length);
  return true;
}

}  // namespace

const SpaValue* SpaValue::Get(const std::string& key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

int SpaValue::Count(const std::string& key) const {
  int count = 0;
  for (const auto& member : members) count += member.first == key ? 1 : 0;
  return count;
}

double SpaValue::Number() const {
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0' && !text.empty() ? number : -1e300;
}

bool ParseSpaJson(const std::string& text, SpaValue& root) {
  spa_json iter;
  spa_json_init(&iter, text.data(), text.size());
  const char* value;
  const int length = spa_json_next(&iter, &value);
  if (length <= 0 || *value != '{') return false;
  if (!ParseValue(iter, value, length, root)) return false;
  // Nothing may follow the object.
  return spa_json_next(&iter, &value) == 0;
}

}  // namespace varkon::pipewire::testing
