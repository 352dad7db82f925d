// The four music styles the audio-capture companion colours its lights with: each a name and a
// red, green and blue from 0 to 9, and which style is selected. They are kept in the user's
// "AudioFile.json" (made from the program's default copy), under "Device" / "AudioLightInfo".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <json/value.h>

namespace varkon {

inline constexpr const char* kAudioStyleFileName = "AudioFile.json";
inline constexpr int kAudioStyleCount = 4;
inline constexpr int kAudioStyleLevelMax = 9;

struct AudioStyleRecord {
  uint8_t style = 0;  // 0-3
  std::array<std::string, 4> names;
  std::array<std::array<uint8_t, 3>, 4> colours{};  // r, g, b of each style, each 0-9
  friend bool operator==(const AudioStyleRecord&, const AudioStyleRecord&) = default;
};

// The name an emptied name edit of style `style` (0-3) falls back to: "第一组" ... "第四组";
// empty for any other style.
std::string AudioStyleFallbackName(int style);

// The music-style document: the "Device" member of the user's "AudioFile.json" (other members
// at the top and under "Device" kept when rewritten).
class AudioStyleFile {
 public:
  // The user copy is <userFolder>/AudioFile.json (the folder is created when missing), the
  // default <defaultFolder>/AudioFile.json. A missing, unreadable or broken user document (no
  // "Device" object) is replaced by the default copy, written to the user path. False when
  // neither gives a document; the record is then empty.
  bool Load(const std::string& userFolder, const std::string& defaultFolder);

  // The record under "AudioLightInfo"; empty (style 0, no names, colours 0) when there is none.
  // A style outside 0-3 reads as 0, a colour outside 0-9 as the nearer end, a name that is not
  // text as empty.
  AudioStyleRecord Record() const;

  // Writes every member of `record` (the style, four names, twelve levels) under "AudioLightInfo"
  // into the document and the document as the user file's "Device" (the rest of the file read again
  // and kept). False when the file could not be written; the document holds the record either way.
  bool Save(const AudioStyleRecord& record);

  // The default file over the user file; its "Device" becomes the document. False (and nothing
  // changed) when the default file holds no document, or when it could not be written.
  bool ResetToDefault();

  const std::string& UserPath() const { return userPath_; }
  const std::string& DefaultPath() const { return defaultPath_; }
  const Json::Value& Document() const { return document_; }

 private:
  std::string userPath_;
  std::string defaultPath_;
  Json::Value document_;  // the "Device" member
};

// The dwData 10 block for the companion: r, g, b of the selected style, then seven zeros; green
// 0 is sent as 1. A style outside 0-3 sends style 0's colour.
std::array<int32_t, 10> StyleColourBlock(const AudioStyleRecord& record);

}  // namespace varkon
