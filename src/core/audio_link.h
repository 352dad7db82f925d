// The link between the program and its audio-capture companion (varkon-audio-capture).
//
// The program listens on the Unix stream socket "<runtime folder>/audio.sock"; the companion
// connects to it. Both sides send frames:
//
//   header  uint32 magic (the bytes "VKAL"), uint32 type, uint32 payload length
//   payload `length` bytes, at most kAudioLinkMaxPayload
//
// All numbers are little-endian.
//   type 1, command:    int32 code, int64 argument (program -> companion)
//   type 2, data block: uint32 dwData, then int32 values (both ways)
//
// Commands: 0 hello (argument: the program's pid), 3 and 1 complete the start sequence, after
// which the companion sends frames; 2, 4, 5 is the stop sequence; 6, 7, 8 carry the red, green
// and blue slider values.
// Data blocks: dwData 1 (companion -> program) one spectrum frame of up to 500 magnitudes, index 0
// the lowest frequency; dwData 2 (companion -> program) six summary values (see
// AudioSummaryIndex); dwData 10 (program -> companion) the selected music style's red, green,
// blue, then seven zeros.
//
// The decoder takes the bytes as they arrive and hands out whole messages. Anything it cannot
// trust (a wrong magic, a length above the limit, a command of the wrong size) ends the decoding
// with an error text; the reader then drops the connection.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varkon {

constexpr const char kAudioSocketName[] = "audio.sock";
constexpr const char kAudioCaptureLockName[] = "audio-capture.lock";

// "<folder>/audio.sock" and "<folder>/audio-capture.lock".
std::string AudioSocketPath(const std::string& folder);
std::string AudioCaptureLockPath(const std::string& folder);

constexpr uint32_t kAudioLinkMagic = 0x4C414B56;  // "VKAL" read as little-endian
constexpr size_t kAudioLinkHeaderBytes = 12;
constexpr size_t kAudioLinkMaxPayload = 4096;
constexpr size_t kAudioCommandPayloadBytes = 12;
// The values a data block can hold after its dwData.
constexpr size_t kAudioBlockMaxValues = (kAudioLinkMaxPayload - 4) / 4;

enum class AudioLinkType : uint32_t { kCommand = 1, kDataBlock = 2 };

namespace audio_command {
constexpr int32_t kHello = 0;
constexpr int32_t kStart = 1;
constexpr int32_t kStopFirst = 2;
constexpr int32_t kPrepare = 3;
constexpr int32_t kStopSecond = 4;
constexpr int32_t kStopThird = 5;
constexpr int32_t kRed = 6;
constexpr int32_t kGreen = 7;
constexpr int32_t kBlue = 8;
}  // namespace audio_command

constexpr uint32_t kAudioBlockSpectrum = 1;
constexpr uint32_t kAudioBlockSummary = 2;
constexpr uint32_t kAudioBlockStyleColour = 10;
constexpr size_t kAudioSpectrumValues = 500;
constexpr size_t kAudioSummaryValues = 6;
constexpr size_t kAudioStyleColourValues = 10;

// The six values of the dwData 2 block, each 0-1000 except the beat flag (0 or 1).
enum AudioSummaryIndex : size_t {
  kSummaryBass = 0,    // level of 20-250 Hz
  kSummaryMid = 1,     // level of 250 Hz-4 kHz
  kSummaryTreble = 2,  // level of 4-16 kHz
  kSummaryPeak = 3,    // highest sample of the frame, per mille of full scale
  kSummaryBeat = 4,    // 1 when the bass jumped well above its recent average
  kSummaryLevel = 5,   // loudness of the frame
};

struct AudioCommand {
  int32_t code = 0;
  int64_t argument = 0;
};

// A data block keeps its payload as it came (little-endian int32 values), so a receiver can copy
// it into a fixed buffer with a bounded copy. A trailing partial value is kept but never read.
struct AudioDataBlock {
  uint32_t dwData = 0;
  std::vector<uint8_t> bytes;

  size_t ValueCount() const { return bytes.size() / 4; }
  int32_t Value(size_t index) const;  // 0 beyond the end
  std::vector<int32_t> Values() const;
};

struct AudioLinkMessage {
  AudioLinkType type = AudioLinkType::kCommand;
  AudioCommand command;  // type kCommand
  AudioDataBlock block;  // type kDataBlock
};

// Whole frames ready to write. Empty when the values do not fit in one frame.
std::vector<uint8_t> EncodeAudioCommand(int32_t code, int64_t argument);
std::vector<uint8_t> EncodeAudioDataBlock(uint32_t dwData, std::span<const int32_t> values);
// Appends the frame to `out`; false (and `out` unchanged) when the values do not fit.
bool AppendAudioDataBlock(uint32_t dwData, std::span<const int32_t> values,
                          std::vector<uint8_t>& out);

class AudioLinkDecoder {
 public:
  // Takes the next bytes of the stream and appends every message they complete to `out`. Frames
  // of an unknown type are skipped. False once the stream is broken (see error()); from then on
  // every call is refused.
  bool Feed(std::span<const uint8_t> bytes, std::vector<AudioLinkMessage>& out);

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // Bytes of an incomplete frame held for the next call.
  size_t pending() const { return filled_; }
  size_t skippedFrames() const { return skipped_; }

 private:
  bool CheckHeader();
  bool TakeFrame(std::vector<AudioLinkMessage>& out);

  std::array<uint8_t, kAudioLinkHeaderBytes + kAudioLinkMaxPayload> buffer_{};
  size_t filled_ = 0;
  size_t frameBytes_ = 0;  // size of the current frame once its header is read, else 0
  size_t skipped_ = 0;
  std::string error_;
};

}  // namespace varkon
