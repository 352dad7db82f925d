// The equaliser against a real pipewire daemon started for each test; skipped where none can run.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "audio_probe.h"
#include "platform/pipewire/headset_sink.h"
#include "platform/pipewire/pipewire_equaliser.h"
#include "pw_dump.h"
#include "test_daemon.h"

namespace varkon::pipewire {
namespace {

using testing::DumpObjects;
using testing::FindNodeByName;
using testing::NodeControls;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::TestDaemon;
using Clock = std::chrono::steady_clock;

class PipeWireDaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!daemon_.Start(why)) GTEST_SKIP() << "no PipeWire daemon can run here: " << why;
    runtime_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", daemon_.RuntimeDir());
    pipewireRuntime_ = std::make_unique<ScopedEnv>("PIPEWIRE_RUNTIME_DIR", daemon_.RuntimeDir());
    Json::Value objects;
    if (!DumpObjects(objects)) GTEST_SKIP() << "pw-dump does not run here";
  }

  // The equaliser's input node as pw-dump shows it once `ready` holds, waiting up to 3 s for the
  // daemon to catch up; the last dump's node otherwise.
  template <typename Ready>
  Json::Value WaitForNode(Ready ready) {
    Json::Value node;
    for (const auto until = Clock::now() + std::chrono::seconds(3); Clock::now() < until;) {
      Json::Value objects;
      if (DumpObjects(objects)) {
        node = FindNodeByName(objects, kEqualiserInputNodeName);
        if (ready(node)) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return node;
  }

  static bool GainsAre(const Json::Value& node, const EqualiserSetup& setup) {
    if (node.isNull()) return false;
    const auto controls = NodeControls(node);
    for (int band = 0; band < kEqualiserBandCount; ++band) {
      const auto control = controls.find(EqualiserGainControl(band));
      if (control == controls.end() || control->second != EffectiveGainDb(setup, band)) {
        return false;
      }
    }
    return true;
  }

  static std::string Describe(const Json::Value& node) {
    return node.isNull() ? "no node" : node["info"]["params"].toStyledString();
  }

  TestDaemon daemon_;
  std::unique_ptr<ScopedEnv> runtime_;
  std::unique_ptr<ScopedEnv> pipewireRuntime_;
};

TEST_F(PipeWireDaemonTest, LoadsUpdatesLiveAndUnloads) {
  PipeWireEqualiser equaliser;
  std::string error;
  ASSERT_TRUE(equaliser.Available(error)) << error;

  EqualiserSetup setup;
  setup.gains = {-13, 18, 0, 2, -2, 4, -4, 6, -6, 8};
  setup.targetNode = "test-headset-sink";
  ASSERT_TRUE(equaliser.Apply(setup, error)) << error << "\n" << daemon_.Log();
  EXPECT_TRUE(equaliser.Loaded());
  const uint32_t id = equaliser.InputNodeId();

  Json::Value node = WaitForNode([&](const Json::Value& n) { return GainsAre(n, setup); });
  ASSERT_FALSE(node.isNull()) << "the equaliser's sink is not in the daemon";
  EXPECT_EQ(node["id"].asUInt(), id);
  EXPECT_EQ(node["info"]["props"]["media.class"].asString(), "Audio/Sink");
  EXPECT_TRUE(GainsAre(node, setup)) << Describe(node);
  EXPECT_EQ(NodeControls(node)["eq_band_6:Freq"], 1000);
  Json::Value objects;
  ASSERT_TRUE(DumpObjects(objects));
  const Json::Value output = FindNodeByName(objects, kEqualiserOutputNodeName);
  ASSERT_FALSE(output.isNull());
  EXPECT_EQ(output["info"]["props"]["target.object"].asString(), "test-headset-sink");

  // New gains reach the same node, nothing rebuilt.
  setup.gains = {5, 4, 3, 2, 1, 0, -1, -2, -3, -13};
  ASSERT_TRUE(equaliser.Apply(setup, error)) << error;
  EXPECT_EQ(equaliser.InputNodeId(), id);
  node = WaitForNode([&](const Json::Value& n) { return GainsAre(n, setup); });
  EXPECT_EQ(node["id"].asUInt(), id);
  EXPECT_TRUE(GainsAre(node, setup)) << Describe(node);

  // Off is flat, on the same node.
  setup.enabled = false;
  ASSERT_TRUE(equaliser.Apply(setup, error)) << error;
  node = WaitForNode([&](const Json::Value& n) { return GainsAre(n, setup); });
  EXPECT_EQ(node["id"].asUInt(), id);
  EXPECT_TRUE(GainsAre(node, setup)) << Describe(node);

  equaliser.Unload();
  EXPECT_FALSE(equaliser.Loaded());
  node = WaitForNode([](const Json::Value& n) { return n.isNull(); });
  EXPECT_TRUE(node.isNull()) << "the equaliser's sink outlived Unload";
}

// The level the meter settles at after a change: the mean of two fresh 100 ms blocks, after the
// blocks already under way have passed.
double SettledLevel(const testing::AudioProbe& probe) {
  const long start = probe.Blocks();
  for (const auto until = Clock::now() + std::chrono::seconds(3);
       Clock::now() < until && probe.Blocks() < start + 3;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return probe.Blocks() >= start + 3 ? probe.Level() : 0;
}

TEST_F(PipeWireDaemonTest, EachBandShapesTheSoundAtItsFrequency) {
  PipeWireEqualiser equaliser;
  std::string error;
  EqualiserSetup setup;
  setup.targetNode = "test-headset-sink";
  ASSERT_TRUE(equaliser.Apply(setup, error)) << error;
  testing::AudioProbe probe;
  ASSERT_TRUE(probe.Start(1000, kEqualiserInputNodeName, kEqualiserOutputNodeName, error)) << error;

  const double flat = SettledLevel(probe);
  ASSERT_NEAR(flat, 0.1 / std::sqrt(2.0), 0.01) << "a flat equaliser changes a 1 kHz tone";

  setup.gains[5] = 12;  // the 1 kHz band
  ASSERT_TRUE(equaliser.Apply(setup, error)) << error;
  EXPECT_NEAR(SettledLevel(probe) / flat, std::pow(10, 12 / 20.0), 0.4);

  setup.gains[5] = -13;
  ASSERT_TRUE(equaliser.Apply(setup, error)) << error;
  EXPECT_NEAR(SettledLevel(probe) / flat, std::pow(10, -13 / 20.0), 0.05);

  // Five octaves away, the 31 Hz band leaves the tone alone.
  setup.gains[5] = 0;
  setup.gains[0] = 18;
  ASSERT_TRUE(equaliser.Apply(setup, error)) << error;
  EXPECT_NEAR(SettledLevel(probe) / flat, 1.0, 0.05);

  setup.enabled = false;
  setup.gains[5] = 12;
  ASSERT_TRUE(equaliser.Apply(setup, error)) << error;
  EXPECT_NEAR(SettledLevel(probe) / flat, 1.0, 0.02) << "switched off, the bands still act";
}

TEST_F(PipeWireDaemonTest, AnotherTargetRebuildsAndTheObjectsEndRemovesIt) {
  std::string error;
  {
    PipeWireEqualiser equaliser;
    EqualiserSetup setup;
    setup.targetNode = "test-headset-sink";
    ASSERT_TRUE(equaliser.Apply(setup, error)) << error;
    setup.targetNode = "test-speakers";
    setup.gains[0] = 3;
    ASSERT_TRUE(equaliser.Apply(setup, error)) << error;
    Json::Value objects;
    ASSERT_TRUE(DumpObjects(objects));
    const Json::Value output = FindNodeByName(objects, kEqualiserOutputNodeName);
    EXPECT_EQ(output["info"]["props"]["target.object"].asString(), "test-speakers");
    const Json::Value node = WaitForNode([&](const Json::Value& n) { return GainsAre(n, setup); });
    EXPECT_TRUE(GainsAre(node, setup)) << Describe(node);
  }
  const Json::Value node = WaitForNode([](const Json::Value& n) { return n.isNull(); });
  EXPECT_TRUE(node.isNull()) << "the equaliser's sink outlived its object";
}

TEST_F(PipeWireDaemonTest, FindsTheHeadsetsSink) {
  std::string name;
  std::string error;
  ASSERT_TRUE(FindHeadsetSink(HeadsetSinkQuery{}, name, error)) << error;
  EXPECT_EQ(name, "test-headset-sink");

  HeadsetSinkQuery other;
  other.productId = "0x1631";
  EXPECT_FALSE(FindHeadsetSink(other, name, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(PipeWireDaemonTest, RecoversWhenTheDaemonRestarts) {
  // The chain goes with the daemon; the next Apply connects again and loads it anew.
  PipeWireEqualiser equaliser;
  std::string error;
  ASSERT_TRUE(equaliser.Apply(EqualiserSetup{}, error)) << error;
  daemon_.Stop();
  std::string why;
  ASSERT_TRUE(daemon_.Start(why)) << why;

  EqualiserSetup setup;
  setup.gains[9] = -7;
  bool applied = false;
  // The old connection may take a moment to notice the daemon is gone.
  for (int i = 0; i < 20 && !applied; ++i) {
    applied = equaliser.Apply(setup, error);
    if (!applied) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(applied) << error;
  const Json::Value node = WaitForNode([&](const Json::Value& n) { return GainsAre(n, setup); });
  EXPECT_TRUE(GainsAre(node, setup)) << Describe(node);
}

TEST(PipeWireNoDaemon, NotAvailableAndApplyFailsWithTheCause) {
  TempFolder empty;
  ScopedEnv runtime("XDG_RUNTIME_DIR", empty.path());
  ScopedEnv pipewireRuntime("PIPEWIRE_RUNTIME_DIR", empty.path());
  PipeWireEqualiser equaliser;
  std::string why;
  EXPECT_FALSE(equaliser.Available(why));
  EXPECT_NE(why.find("PipeWire does not run for this user"), std::string::npos) << why;
  EXPECT_NE(why.find(empty.path() + "/pipewire-0"), std::string::npos) << why;
  std::string error;
  EXPECT_FALSE(equaliser.Apply(EqualiserSetup{}, error));
  EXPECT_NE(error.find("PipeWire"), std::string::npos) << error;
  EXPECT_FALSE(equaliser.Loaded());
}

TEST(PipeWireNoDaemon, ADaemonThatNeverAnswersHoldsTheCallerAboutASecond) {
  // A socket that takes connections and says nothing.
  TempFolder folder;
  const std::string path = folder.path() + "/pipewire-0";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  ScopedEnv runtime("XDG_RUNTIME_DIR", folder.path());
  ScopedEnv pipewireRuntime("PIPEWIRE_RUNTIME_DIR", folder.path());

  PipeWireEqualiser equaliser(std::chrono::milliseconds(500));
  std::string why;
  auto start = Clock::now();
  EXPECT_FALSE(equaliser.Available(why));
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_NE(why.find("no answer"), std::string::npos) << why;

  start = Clock::now();
  std::string error;
  EXPECT_FALSE(equaliser.Apply(EqualiserSetup{}, error));
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_FALSE(error.empty());
  close(listener);
}

}  // namespace
}  // namespace varkon::pipewire
