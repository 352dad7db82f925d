#include "core/audio_link.h"

#include <gtest/gtest.h>

#include <numeric>

namespace varkon {
namespace {

std::vector<AudioLinkMessage> FeedAll(AudioLinkDecoder& decoder, const std::vector<uint8_t>& bytes,
                                      bool expectOk = true) {
  std::vector<AudioLinkMessage> out;
  EXPECT_EQ(decoder.Feed(bytes, out), expectOk) << decoder.error();
  return out;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(AudioLink, CommandBytesAreLittleEndianWithTheMagicFirst) {
  const std::vector<uint8_t> bytes = EncodeAudioCommand(7, -2);
  const std::vector<uint8_t> expected = {'V',  'K',  'A',  'L',  1,    0,    0,    0,
                                         12,   0,    0,    0,    7,    0,    0,    0,
                                         0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(bytes, expected);
}

TEST(AudioLink, DataBlockBytesCarryDwDataThenTheValues) {
  const std::vector<int32_t> values = {1, -1};
  const std::vector<uint8_t> bytes = EncodeAudioDataBlock(10, values);
  const std::vector<uint8_t> expected = {'V', 'K', 'A', 'L', 2, 0, 0, 0, 12,   0,    0,    0,
                                         10,  0,   0,   0,   1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(bytes, expected);
}

TEST(AudioLink, ASpectrumFrameRoundTrips) {
  std::vector<int32_t> bins(kAudioSpectrumValues);
  std::iota(bins.begin(), bins.end(), -250);
  bins[499] = 0x7FFFFFFF;
  AudioLinkDecoder decoder;
  const auto out = FeedAll(decoder, EncodeAudioDataBlock(kAudioBlockSpectrum, bins));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, AudioLinkType::kDataBlock);
  EXPECT_EQ(out[0].block.dwData, kAudioBlockSpectrum);
  EXPECT_EQ(out[0].block.bytes.size(), 2000u);
  EXPECT_EQ(out[0].block.Values(), bins);
  EXPECT_EQ(decoder.pending(), 0u);
}

TEST(AudioLink, AFrameSplitAtEveryByteComesOutOnceWhole) {
  const std::vector<uint8_t> bytes = EncodeAudioCommand(audio_command::kHello, 123456789012LL);
  AudioLinkDecoder decoder;
  std::vector<AudioLinkMessage> out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_TRUE(decoder.Feed(std::span<const uint8_t>(&bytes[i], 1), out));
    EXPECT_EQ(out.size(), i + 1 == bytes.size() ? 1u : 0u) << "after byte " << i;
  }
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].command.code, 0);
  EXPECT_EQ(out[0].command.argument, 123456789012LL);
}

TEST(AudioLink, ASplitInsideTheHeaderAndInsideThePayload) {
  const std::vector<int32_t> six = {1, 2, 3, 4, 5, 6};
  const std::vector<uint8_t> bytes = EncodeAudioDataBlock(kAudioBlockSummary, six);
  for (size_t cut : {size_t{5}, size_t{12}, size_t{13}, bytes.size() - 1}) {
    AudioLinkDecoder decoder;
    std::vector<AudioLinkMessage> out;
    ASSERT_TRUE(decoder.Feed(std::span(bytes).first(cut), out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(decoder.pending(), cut);
    ASSERT_TRUE(decoder.Feed(std::span(bytes).subspan(cut), out));
    ASSERT_EQ(out.size(), 1u) << "cut at " << cut;
    EXPECT_EQ(out[0].block.Values(), six);
  }
}

TEST(AudioLink, TwoFramesAndAHalfInOneRead) {
  const auto first = EncodeAudioCommand(audio_command::kPrepare, 0);
  const auto second = EncodeAudioCommand(audio_command::kStart, 0);
  const std::vector<int32_t> colour = {9, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  const auto third = EncodeAudioDataBlock(kAudioBlockStyleColour, colour);
  std::vector<uint8_t> bytes = Concat(Concat(first, second), third);
  const size_t half = first.size() + second.size() + third.size() / 2;

  AudioLinkDecoder decoder;
  std::vector<AudioLinkMessage> out;
  ASSERT_TRUE(decoder.Feed(std::span(bytes).first(half), out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].command.code, audio_command::kPrepare);
  EXPECT_EQ(out[1].command.code, audio_command::kStart);
  ASSERT_TRUE(decoder.Feed(std::span(bytes).subspan(half), out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2].block.dwData, kAudioBlockStyleColour);
  EXPECT_EQ(out[2].block.Values(), colour);
}

TEST(AudioLink, ABadMagicBreaksTheStreamForGood) {
  std::vector<uint8_t> bytes = EncodeAudioCommand(1, 0);
  bytes[0] = 'X';
  AudioLinkDecoder decoder;
  FeedAll(decoder, bytes, false);
  EXPECT_TRUE(decoder.failed());
  EXPECT_FALSE(decoder.error().empty());
  // A good frame afterwards is refused too: the reader must drop the connection.
  std::vector<AudioLinkMessage> out;
  EXPECT_FALSE(decoder.Feed(EncodeAudioCommand(1, 0), out));
  EXPECT_TRUE(out.empty());
}

TEST(AudioLink, AGoodFrameBeforeABadOneIsStillHandedOut) {
  std::vector<uint8_t> bad = EncodeAudioCommand(1, 0);
  bad[3] = 'l';
  AudioLinkDecoder decoder;
  const auto out = FeedAll(decoder, Concat(EncodeAudioCommand(3, 0), bad), false);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].command.code, 3);
}

TEST(AudioLink, OversizeLengthIsRejectedFromTheHeaderAlone) {
  // Only the header arrives: the decoder must not wait for (or buffer) 4097 bytes.
  std::vector<uint8_t> header = {'V', 'K', 'A', 'L', 2, 0, 0, 0, 0x01, 0x10, 0, 0};
  AudioLinkDecoder decoder;
  FeedAll(decoder, header, false);
  EXPECT_TRUE(decoder.failed());

  std::vector<uint8_t> huge = {'V', 'K', 'A', 'L', 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  AudioLinkDecoder other;
  FeedAll(other, huge, false);
  EXPECT_TRUE(other.failed());
}

TEST(AudioLink, TheLargestPayloadIsAccepted) {
  std::vector<int32_t> values(kAudioBlockMaxValues, 5);
  const auto bytes = EncodeAudioDataBlock(1, values);
  ASSERT_EQ(bytes.size(), kAudioLinkHeaderBytes + kAudioLinkMaxPayload);
  AudioLinkDecoder decoder;
  const auto out = FeedAll(decoder, bytes);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].block.ValueCount(), kAudioBlockMaxValues);
}

TEST(AudioLink, TheEncoderRefusesWhatNoFrameCanHold) {
  std::vector<int32_t> values(kAudioBlockMaxValues + 1, 5);
  EXPECT_TRUE(EncodeAudioDataBlock(1, values).empty());
  std::vector<uint8_t> out = {1, 2};
  EXPECT_FALSE(AppendAudioDataBlock(1, values, out));
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2}));
}

TEST(AudioLink, ACommandOfTheWrongSizeIsAnError) {
  std::vector<uint8_t> bytes = {'V', 'K', 'A', 'L', 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0};
  AudioLinkDecoder decoder;
  FeedAll(decoder, bytes, false);
  EXPECT_TRUE(decoder.failed());
}

TEST(AudioLink, ADataBlockWithoutDwDataIsAnError) {
  std::vector<uint8_t> bytes = {'V', 'K', 'A', 'L', 2, 0, 0, 0, 2, 0, 0, 0, 1, 0};
  AudioLinkDecoder decoder;
  FeedAll(decoder, bytes, false);
  EXPECT_TRUE(decoder.failed());
}

TEST(AudioLink, AnUnknownTypeIsSkippedAndTheNextFrameStillDecodes) {
  std::vector<uint8_t> unknown = {'V', 'K', 'A', 'L', 9, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
  std::vector<uint8_t> empty = {'V', 'K', 'A', 'L', 9, 0, 0, 0, 0, 0, 0, 0};
  AudioLinkDecoder decoder;
  const auto out =
      FeedAll(decoder, Concat(Concat(unknown, empty), EncodeAudioCommand(audio_command::kBlue, 7)));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].command.code, audio_command::kBlue);
  EXPECT_EQ(out[0].command.argument, 7);
  EXPECT_EQ(decoder.skippedFrames(), 2u);
}

TEST(AudioLink, APartialTrailingValueIsKeptButNeverRead) {
  std::vector<uint8_t> bytes = {'V', 'K', 'A', 'L', 2, 0, 0, 0, 10, 0,    0,
                                0,   2,   0,   0,   0, 7, 0, 0, 0,  0xAA, 0xBB};
  AudioLinkDecoder decoder;
  const auto out = FeedAll(decoder, bytes);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].block.bytes.size(), 6u);
  EXPECT_EQ(out[0].block.ValueCount(), 1u);
  EXPECT_EQ(out[0].block.Value(0), 7);
  EXPECT_EQ(out[0].block.Value(1), 0);
}

TEST(AudioLink, PathsInTheFolder) {
  EXPECT_EQ(AudioSocketPath("/run/user/1000/varkon-korvu-wired"),
            "/run/user/1000/varkon-korvu-wired/audio.sock");
  EXPECT_EQ(AudioCaptureLockPath("/tmp/x"), "/tmp/x/audio-capture.lock");
}

}  // namespace
}  // namespace varkon
