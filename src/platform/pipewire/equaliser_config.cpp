#include "platform/pipewire/equaliser_config.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace varkon::pipewire {

int EffectiveGainDb(const EqualiserSetup& setup, int band) {
  if (!setup.enabled || band < 0 || band >= kEqualiserBandCount) return 0;
  return std::clamp(setup.gains[band], -kEqualiserGainLimitDb, kEqualiserGainLimitDb);
}

std::string EqualiserBandNodeName(int band) {
  return "eq_band_" + std::to_string(band + 1);
}

std::string EqualiserGainControl(int band) {
  return EqualiserBandNodeName(band) + ":Gain";
}

std::string QuoteSpaJson(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

namespace {

// PipeWire reads numbers in the C locale; to_chars writes them so whatever the program's locale.
std::string Number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
  return std::string(text, end);
}

std::string BandNode(const EqualiserSetup& setup, int band) {
  return "      { type = builtin name = " + EqualiserBandNodeName(band) +
         " label = bq_peaking control = { \"Freq\" = " + Number(kEqualiserBandFrequencies[band]) +
         " \"Q\" = " + Number(kEqualiserQ) + " \"Gain\" = " + Number(EffectiveGainDb(setup, band)) +
         " } }\n";
}

std::string BandLink(int band) {
  return "      { output = \"" + EqualiserBandNodeName(band) + ":Out\" input = \"" +
         EqualiserBandNodeName(band + 1) + ":In\" }\n";
}

}  // namespace

std::string FilterChainArgs(const EqualiserSetup& setup) {
  const std::string description = QuoteSpaJson(kEqualiserDescription);
  std::string args = "{\n";
  args += "  node.name = " + QuoteSpaJson(kEqualiserNodeName) + "\n";
  args += "  node.description = " + description + "\n";
  args += "  media.name = " + description + "\n";
  // The graph below is built once per channel.
  args += "  audio.channels = 2\n";
  args += "  audio.position = [ FL FR ]\n";
  args += "  filter.graph = {\n    nodes = [\n";
  for (int band = 0; band < kEqualiserBandCount; ++band) args += BandNode(setup, band);
  args += "    ]\n    links = [\n";
  for (int band = 0; band + 1 < kEqualiserBandCount; ++band) args += BandLink(band);
  args += "    ]\n  }\n";
  args += "  capture.props = {\n";
  args += "    node.name = " + QuoteSpaJson(kEqualiserInputNodeName) + "\n";
  args += "    media.class = \"Audio/Sink\"\n";
  args += "    audio.position = [ FL FR ]\n";
  args += "  }\n";
  args += "  playback.props = {\n";
  args += "    node.name = " + QuoteSpaJson(kEqualiserOutputNodeName) + "\n";
  args += "    node.passive = true\n";
  args += "    audio.position = [ FL FR ]\n";
  if (!setup.targetNode.empty()) {
    // node.target for older session managers, target.object for current ones.
    const std::string target = QuoteSpaJson(setup.targetNode);
    args += "    node.target = " + target + "\n";
    args += "    target.object = " + target + "\n";
  }
  args += "  }\n}\n";
  return args;
}

}  // namespace varkon::pipewire
