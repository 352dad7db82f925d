#include "profile/audio_style_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/json_file.h"
#include "profile/data_folders.h"
#include "profile/json_access.h"

namespace varkon {

namespace {

constexpr const char* kDevice = "Device";
constexpr const char* kInfo = "AudioLightInfo";
constexpr const char* kStyle = "nAudioStyle";
constexpr const char* kNames[kAudioStyleCount] = {"nStyleName1", "nStyleName2", "nStyleName3",
                                                  "nStyleName4"};
// "nStyleR0", "nStyleG0", "nStyleB0" ... "nStyleB3".
constexpr const char* kColours[kAudioStyleCount][3] = {{"nStyleR0", "nStyleG0", "nStyleB0"},
                                                       {"nStyleR1", "nStyleG1", "nStyleB1"},
                                                       {"nStyleR2", "nStyleG2", "nStyleB2"},
                                                       {"nStyleR3", "nStyleG3", "nStyleB3"}};
constexpr const char* kFallbackNames[kAudioStyleCount] = {"第一组", "第二组", "第三组", "第四组"};

uint8_t Level(int value) {
  return static_cast<uint8_t>(std::clamp(value, 0, kAudioStyleLevelMax));
}

size_t SafeStyle(int style) {
  return style >= 0 && style < kAudioStyleCount ? static_cast<size_t>(style) : 0;
}

// The file's "Device" member, or null when the file holds none.
Json::Value DeviceOf(const Json::Value& file) {
  const Json::Value& device = Member(file, kDevice);
  return device.isObject() ? device : Json::Value();
}

}  // namespace

std::string AudioStyleFallbackName(int style) {
  return style >= 0 && style < kAudioStyleCount ? kFallbackNames[style] : std::string();
}

bool AudioStyleFile::Load(const std::string& userFolder, const std::string& defaultFolder) {
  userPath_ = userFolder.empty() ? std::string() : JoinPath(userFolder, kAudioStyleFileName);
  defaultPath_ =
      defaultFolder.empty() ? std::string() : JoinPath(defaultFolder, kAudioStyleFileName);
  if (!userFolder.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(userFolder, ignored);
  }
  document_ = userPath_.empty() ? Json::Value() : DeviceOf(ReadJsonFileNoThrow(userPath_));
  if (!document_.isNull()) return true;
  const Json::Value defaults =
      defaultPath_.empty() ? Json::Value() : ReadJsonFileNoThrow(defaultPath_);
  document_ = DeviceOf(defaults);
  if (document_.isNull()) return false;
  if (!userPath_.empty()) WriteJsonFile(userPath_, defaults);
  return true;
}

AudioStyleRecord AudioStyleFile::Record() const {
  AudioStyleRecord record;
  const Json::Value& info = Member(document_, kInfo);
  if (!info.isObject()) return record;
  const int style = IntMember(info, kStyle);
  record.style = static_cast<uint8_t>(SafeStyle(style));
  for (size_t s = 0; s < kAudioStyleCount; ++s) {
    record.names[s] = StringMember(info, kNames[s]);
    for (size_t c = 0; c < 3; ++c) record.colours[s][c] = Level(IntMember(info, kColours[s][c]));
  }
  return record;
}

bool AudioStyleFile::Save(const AudioStyleRecord& record) {
  Json::Value& info = MakeObjectMember(document_, kInfo);
  info[kStyle] = static_cast<int>(SafeStyle(record.style));
  for (size_t s = 0; s < kAudioStyleCount; ++s) {
    info[kNames[s]] = record.names[s];
    for (size_t c = 0; c < 3; ++c)
      info[kColours[s][c]] = static_cast<int>(Level(record.colours[s][c]));
  }
  if (userPath_.empty()) return false;
  Json::Value file = ReadJsonFileNoThrow(userPath_);
  if (!file.isObject()) file = Json::Value(Json::objectValue);
  file[kDevice] = document_;
  return WriteJsonFileChecked(userPath_, file);
}

bool AudioStyleFile::ResetToDefault() {
  const Json::Value defaults =
      defaultPath_.empty() ? Json::Value() : ReadJsonFileNoThrow(defaultPath_);
  const Json::Value device = DeviceOf(defaults);
  if (device.isNull()) return false;
  document_ = device;
  return !userPath_.empty() && WriteJsonFileChecked(userPath_, defaults);
}

std::array<int32_t, 10> StyleColourBlock(const AudioStyleRecord& record) {
  const std::array<uint8_t, 3>& colour = record.colours[SafeStyle(record.style)];
  std::array<int32_t, 10> block{};
  block[0] = colour[0];
  block[1] = colour[1] == 0 ? 1 : colour[1];
  block[2] = colour[2];
  return block;
}

}  // namespace varkon
