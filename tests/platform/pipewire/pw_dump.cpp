#include "pw_dump.h"

#include <memory>

#include "test_daemon.h"

namespace varkon::pipewire::testing {

bool DumpObjects(Json::Value& objects) {
  const std::string text = RunCommand("timeout 10 pw-dump 2>/dev/null");
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  objects = Json::Value();
  return !text.empty() &&
         reader->parse(text.data(), text.data() + text.size(), &objects, &errors) &&
         objects.isArray();
}

Json::Value FindNodeByName(const Json::Value& objects, const std::string& nodeName) {
  for (const Json::Value& object : objects) {
    if (object["type"].asString() != "PipeWire:Interface:Node") continue;
    if (object["info"]["props"]["node.name"].asString() == nodeName) return object;
  }
  return Json::Value();
}

std::map<std::string, double> NodeControls(const Json::Value& node) {
  std::map<std::string, double> controls;
  for (const Json::Value& props : node["info"]["params"]["Props"]) {
    const Json::Value& params = props["params"];
    for (Json::ArrayIndex i = 0; i + 1 < params.size(); i += 2) {
      if (params[i].isString() && params[i + 1].isNumeric()) {
        controls[params[i].asString()] = params[i + 1].asDouble();
      }
    }
  }
  return controls;
}

}  // namespace varkon::pipewire::testing
