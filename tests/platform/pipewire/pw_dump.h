// The daemon's objects as another client sees them, through pw-dump.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <map>
#include <string>

namespace varkon::pipewire::testing {

// False when pw-dump did not run or printed no JSON list.
bool DumpObjects(Json::Value& objects);

// The node with this node.name in a dump, a null value when none.
Json::Value FindNodeByName(const Json::Value& objects, const std::string& nodeName);

// The controls a node's Props list in their "params" pairs (name to value).
std::map<std::string, double> NodeControls(const Json::Value& node);

}  // namespace varkon::pipewire::testing
