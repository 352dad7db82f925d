#include <gtest/gtest.h>

#include "platform/pipewire/headset_sink.h"

namespace varkon::pipewire {
namespace {

using Props = std::map<std::string, std::string>;

TEST(HeadsetSinkMatch, ByUsbIdentityOnTheNodeOrItsDevice) {
  const HeadsetSinkQuery query;
  const Props sink = {{"media.class", "Audio/Sink"}, {"node.name", "alsa_output.usb-x"}};
  const Props headset = {{"device.vendor.id", "0x0c76"}, {"device.product.id", "0x1630"}};
  EXPECT_TRUE(IsHeadsetSink(sink, headset, query));

  Props onNode = sink;
  onNode.insert(headset.begin(), headset.end());
  EXPECT_TRUE(IsHeadsetSink(onNode, {}, query));
  onNode["device.vendor.id"] = "0x0C76";  // case of the hex digits does not matter
  EXPECT_TRUE(IsHeadsetSink(onNode, {}, query));

  // The headset's microphone, another product of the maker, another maker.
  Props source = onNode;
  source["media.class"] = "Audio/Source";
  EXPECT_FALSE(IsHeadsetSink(source, {}, query));
  EXPECT_FALSE(IsHeadsetSink(
      sink, {{"device.vendor.id", "0x0c76"}, {"device.product.id", "0x1631"}}, query));
  EXPECT_FALSE(IsHeadsetSink(
      sink, {{"device.vendor.id", "0x0c77"}, {"device.product.id", "0x1630"}}, query));
  EXPECT_FALSE(
      IsHeadsetSink(sink, {{"device.vendor.id", "junk"}, {"device.product.id", ""}}, query));
  EXPECT_FALSE(IsHeadsetSink(sink, {}, query));
}

TEST(HeadsetSinkMatch, ByAlsaCard) {
  HeadsetSinkQuery query;
  query.alsaCardId = "Headset";
  const Props byPath = {{"media.class", "Audio/Sink"},
                        {"api.alsa.path", "front:CARD=Headset,DEV=0"}};
  EXPECT_TRUE(IsHeadsetSink(byPath, {}, query));
  EXPECT_TRUE(
      IsHeadsetSink({{"media.class", "Audio/Sink"}}, {{"api.alsa.card.id", "Headset"}}, query));
  // A card whose id only begins with the headset's is another card.
  const Props longer = {{"media.class", "Audio/Sink"}, {"api.alsa.path", "front:CARD=Headset2"}};
  EXPECT_FALSE(IsHeadsetSink(longer, {}, query));
}

}  // namespace
}  // namespace varkon::pipewire
