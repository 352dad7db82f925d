#include "core/audio_link.h"

#include <algorithm>
#include <cstring>

namespace varkon {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutU64(std::vector<uint8_t>& out, uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint64_t GetU64(const uint8_t* p) {
  return uint64_t{GetU32(p)} | uint64_t{GetU32(p + 4)} << 32;
}

void PutHeader(std::vector<uint8_t>& out, AudioLinkType type, size_t length) {
  PutU32(out, kAudioLinkMagic);
  PutU32(out, static_cast<uint32_t>(type));
  PutU32(out, static_cast<uint32_t>(length));
}

}  // namespace

std::string AudioSocketPath(const std::string& folder) {
  return folder + "/" + kAudioSocketName;
}

std::string AudioCaptureLockPath(const std::string& folder) {
  return folder + "/" + kAudioCaptureLockName;
}

int32_t AudioDataBlock::Value(size_t index) const {
  if (index >= ValueCount()) return 0;
  return static_cast<int32_t>(GetU32(&bytes[4 * index]));
}

std::vector<int32_t> AudioDataBlock::Values() const {
  std::vector<int32_t> values(ValueCount());
  for (size_t i = 0; i < values.size(); ++i) values[i] = Value(i);
  return values;
}

std::vector<uint8_t> EncodeAudioCommand(int32_t code, int64_t argument) {
  std::vector<uint8_t> out;
  out.reserve(kAudioLinkHeaderBytes + kAudioCommandPayloadBytes);
  PutHeader(out, AudioLinkType::kCommand, kAudioCommandPayloadBytes);
  PutU32(out, static_cast<uint32_t>(code));
  PutU64(out, static_cast<uint64_t>(argument));
  return out;
}

bool AppendAudioDataBlock(uint32_t dwData, std::span<const int32_t> values,
                          std::vector<uint8_t>& out) {
  if (values.size() > kAudioBlockMaxValues) return false;
  out.reserve(out.size() + kAudioLinkHeaderBytes + 4 + 4 * values.size());
  PutHeader(out, AudioLinkType::kDataBlock, 4 + 4 * values.size());
  PutU32(out, dwData);
  for (int32_t value : values) PutU32(out, static_cast<uint32_t>(value));
  return true;
}

std::vector<uint8_t> EncodeAudioDataBlock(uint32_t dwData, std::span<const int32_t> values) {
  std::vector<uint8_t> out;
  AppendAudioDataBlock(dwData, values, out);
  return out;
}

bool AudioLinkDecoder::CheckHeader() {
  const uint32_t magic = GetU32(buffer_.data());
  const uint32_t length = GetU32(buffer_.data() + 8);
  if (magic != kAudioLinkMagic) {
    error_ = "audio link: bad frame magic";
    return false;
  }
  if (length > kAudioLinkMaxPayload) {
    error_ = "audio link: frame of " + std::to_string(length) + " bytes exceeds the limit";
    return false;
  }
  frameBytes_ = kAudioLinkHeaderBytes + length;
  return true;
}

bool AudioLinkDecoder::TakeFrame(std::vector<AudioLinkMessage>& out) {
  const uint32_t type = GetU32(buffer_.data() + 4);
  const uint8_t* payload = buffer_.data() + kAudioLinkHeaderBytes;
  const size_t length = frameBytes_ - kAudioLinkHeaderBytes;
  AudioLinkMessage message;
  if (type == static_cast<uint32_t>(AudioLinkType::kCommand)) {
    if (length != kAudioCommandPayloadBytes) {
      error_ = "audio link: command of " + std::to_string(length) + " bytes";
      return false;
    }
    message.type = AudioLinkType::kCommand;
    message.command.code = static_cast<int32_t>(GetU32(payload));
    message.command.argument = static_cast<int64_t>(GetU64(payload + 4));
  } else if (type == static_cast<uint32_t>(AudioLinkType::kDataBlock)) {
    if (length < 4) {
      error_ = "audio link: data block without its dwData";
      return false;
    }
    message.type = AudioLinkType::kDataBlock;
    message.block.dwData = GetU32(payload);
    message.block.bytes.assign(payload + 4, payload + length);
  } else {
    ++skipped_;
    return true;
  }
  out.push_back(std::move(message));
  return true;
}

bool AudioLinkDecoder::Feed(std::span<const uint8_t> bytes, std::vector<AudioLinkMessage>& out) {
  if (failed()) return false;
  size_t used = 0;
  while (used < bytes.size()) {
    // Copy no more than the current header or frame needs, so the buffer never overflows.
    const size_t wanted = frameBytes_ == 0 ? kAudioLinkHeaderBytes : frameBytes_;
    const size_t take = std::min(wanted - filled_, bytes.size() - used);
    std::memcpy(buffer_.data() + filled_, bytes.data() + used, take);
    filled_ += take;
    used += take;
    if (filled_ < wanted) break;
    if (frameBytes_ == 0 && !CheckHeader()) return false;
    if (filled_ < frameBytes_) continue;  // the payload follows
    if (!TakeFrame(out)) return false;
    filled_ = 0;
    frameBytes_ = 0;
  }
  return true;
}

}  // namespace varkon
