// The filter-chain arguments read back with SPA's own JSON parser.
#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <set>

#include "platform/pipewire/equaliser_config.h"
#include "spa_json_tree.h"

namespace varkon::pipewire {
namespace {

using testing::ParseSpaJson;
using testing::SpaValue;

struct Band {
  double freq = 0;
  double q = 0;
  double gain = 0;
};

SpaValue Parse(const EqualiserSetup& setup) {
  SpaValue root;
  const std::string args = FilterChainArgs(setup);
  EXPECT_TRUE(ParseSpaJson(args, root)) << args;
  return root;
}

// The peaking filters in the order the links pass the sound through them; empty when the graph
// is not one chain of bq_peaking nodes.
std::vector<Band> ChainInOrder(const SpaValue& root) {
  const SpaValue* graph = root.Get("filter.graph");
  if (graph == nullptr || graph->Get("nodes") == nullptr || graph->Get("links") == nullptr) {
    ADD_FAILURE() << "no filter.graph with nodes and links";
    return {};
  }
  std::map<std::string, Band> bands;
  for (const SpaValue& node : graph->Get("nodes")->items) {
    EXPECT_EQ(node.Get("type")->text, "builtin");
    EXPECT_EQ(node.Get("label")->text, "bq_peaking");
    const SpaValue* control = node.Get("control");
    if (control == nullptr) {
      ADD_FAILURE() << "node without controls";
      return {};
    }
    bands[node.Get("name")->text] = {control->Get("Freq")->Number(), control->Get("Q")->Number(),
                                     control->Get("Gain")->Number()};
  }
  std::map<std::string, std::string> next;  // node -> the node its output feeds
  std::set<std::string> fed;
  for (const SpaValue& link : graph->Get("links")->items) {
    const std::string out = link.Get("output")->text;
    const std::string in = link.Get("input")->text;
    EXPECT_EQ(out.substr(out.find(':')), ":Out");
    EXPECT_EQ(in.substr(in.find(':')), ":In");
    const std::string from = out.substr(0, out.find(':'));
    const std::string to = in.substr(0, in.find(':'));
    EXPECT_TRUE(next.emplace(from, to).second) << from << " feeds two nodes";
    EXPECT_TRUE(fed.insert(to).second) << to << " is fed twice";
  }
  std::vector<std::string> heads;
  for (const auto& [name, band] : bands) {
    if (!fed.count(name)) heads.push_back(name);
  }
  if (heads.size() != 1) {
    ADD_FAILURE() << heads.size() << " nodes take the chain's input";
    return {};
  }
  std::vector<Band> chain;
  std::set<std::string> seen;
  for (std::string name = heads[0]; bands.count(name) && seen.insert(name).second;) {
    chain.push_back(bands[name]);
    const auto link = next.find(name);
    if (link == next.end()) break;
    name = link->second;
  }
  EXPECT_EQ(chain.size(), bands.size()) << "the links do not pass through every filter";
  return chain;
}

TEST(EqualiserArgs, TenPeakingFiltersInSeriesWithTheGainsGiven) {
  EqualiserSetup setup;
  setup.gains = {-13, 18, 0, 5, -5, 1, -1, 12, -12, 7};
  const SpaValue root = Parse(setup);
  const std::vector<Band> chain = ChainInOrder(root);
  ASSERT_EQ(chain.size(), 10u);
  const double centres[] = {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_DOUBLE_EQ(chain[i].freq, centres[i]) << "band " << i + 1;
    EXPECT_DOUBLE_EQ(chain[i].gain, setup.gains[i]) << "band " << i + 1;
    EXPECT_NEAR(chain[i].q, 1.41, 0.05) << "band " << i + 1;
  }
  // Both channels run the graph.
  EXPECT_EQ(root.Get("audio.channels")->Number(), 2);
}

TEST(EqualiserArgs, OffAndOutOfRangeGains) {
  EqualiserSetup off;
  off.gains = {-13, 18, 3, 3, 3, 3, 3, 3, 3, 3};
  off.enabled = false;
  for (const Band& band : ChainInOrder(Parse(off))) EXPECT_EQ(band.gain, 0) << band.freq;

  EqualiserSetup wild;
  wild.gains = {1000, -1000, 24, -24, 25, -25, 0, 0, 0, 0};
  const std::vector<Band> chain = ChainInOrder(Parse(wild));
  ASSERT_EQ(chain.size(), 10u);
  const double expected[] = {24, -24, 24, -24, 24, -24};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(chain[i].gain, expected[i]) << "band " << i + 1;
}

TEST(EqualiserArgs, NamesControlsAsTheRunningChainDoes) {
  // Live updates address "<graph node>:<control>"; the names must be those of the graph's nodes.
  const SpaValue root = Parse(EqualiserSetup{});
  const auto& nodes = root.Get("filter.graph")->Get("nodes")->items;
  ASSERT_EQ(nodes.size(), 10u);
  std::set<std::string> names;
  for (const SpaValue& node : nodes) names.insert(node.Get("name")->text + ":Gain");
  for (int band = 0; band < kEqualiserBandCount; ++band) {
    EXPECT_TRUE(names.count(EqualiserGainControl(band))) << EqualiserGainControl(band);
  }
}

TEST(EqualiserArgs, SinkBeforeTheHeadset) {
  EqualiserSetup setup;
  setup.targetNode = "alsa_output.usb-Varkon_\"Korvu\"\\Headset-00.analog-stereo";
  const SpaValue root = Parse(setup);
  EXPECT_EQ(root.Get("node.description")->text, "Varkon headset equaliser");
  EXPECT_EQ(root.Get("node.name")->text, "varkon-headset-equaliser");
  ASSERT_NE(root.Get("media.name"), nullptr);

  const SpaValue* capture = root.Get("capture.props");
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->Get("node.name")->text, kEqualiserInputNodeName);
  EXPECT_EQ(capture->Get("media.class")->text, "Audio/Sink");
  ASSERT_EQ(capture->Get("audio.position")->items.size(), 2u);
  EXPECT_EQ(capture->Get("audio.position")->items[0].text, "FL");
  EXPECT_EQ(capture->Get("audio.position")->items[1].text, "FR");

  const SpaValue* playback = root.Get("playback.props");
  ASSERT_NE(playback, nullptr);
  EXPECT_EQ(playback->Get("node.passive")->text, "true");
  EXPECT_EQ(playback->Get("audio.position")->items.size(), 2u);
  // The name survives quoting exactly, quotes and backslash included.
  EXPECT_EQ(playback->Get("node.target")->text, setup.targetNode);
  EXPECT_EQ(playback->Get("target.object")->text, setup.targetNode);
  EXPECT_EQ(playback->Get("media.class"), nullptr) << "the output must not be a second sink";

  // Without a known headset the session manager chooses; no empty target is written.
  const SpaValue untargeted = Parse(EqualiserSetup{});
  EXPECT_EQ(untargeted.Get("playback.props")->Get("node.target"), nullptr);
  EXPECT_EQ(untargeted.Get("playback.props")->Get("target.object"), nullptr);
}

TEST(EqualiserArgs, ControlCharactersInATargetStayInsideItsString) {
  EqualiserSetup setup;
  setup.targetNode = "bad\n} capture.props = { media.class = \"Audio/Source\" }";
  const SpaValue root = Parse(setup);
  EXPECT_EQ(root.Get("playback.props")->Get("target.object")->text, setup.targetNode);
  EXPECT_EQ(root.Count("capture.props"), 1);
  EXPECT_EQ(root.Get("capture.props")->Get("media.class")->text, "Audio/Sink");
}

TEST(EqualiserArgs, NumbersIgnoreTheProgramsLocale) {
  // The window sets the user's locale; one with a decimal comma must not reach the numbers.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* comma = nullptr;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      comma = name;
      break;
    }
  }
  if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EqualiserSetup setup;
  setup.gains[0] = -13;
  const std::string args = FilterChainArgs(setup);
  std::setlocale(LC_ALL, previous.c_str());
  SpaValue root;
  ASSERT_TRUE(ParseSpaJson(args, root)) << args;
  const std::vector<Band> chain = ChainInOrder(root);
  ASSERT_EQ(chain.size(), 10u);
  EXPECT_NEAR(chain[0].q, 1.41, 0.005) << comma;
  EXPECT_EQ(chain[0].gain, -13) << comma;
}

}  // namespace
}  // namespace varkon::pipewire
