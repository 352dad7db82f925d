#include "profile/audio_style_file.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/json_file.h"
#include "support/temp_dir.h"

namespace varkon {
namespace {

class AudioStyleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = dir_.File("user/Varkon Korvu Wired");  // not there yet: Load makes it
    defaults_ = dir_.File("defaults");
    std::filesystem::create_directory(defaults_);
    Json::Value info(Json::objectValue);
    info["nAudioStyle"] = 2;
    info["nStyleName1"] = "Calm";
    info["nStyleR1"] = 7;
    info["nStyleG1"] = 3;
    info["nStyleB1"] = 0;
    Json::Value file(Json::objectValue);
    file["Device"]["AudioLightInfo"] = info;
    file["Version"] = "factory";
    WriteJsonFile(defaults_ + "/AudioFile.json", file);
  }
  std::string UserFile() const { return user_ + "/AudioFile.json"; }
  void WriteUser(const std::string& text) const { std::ofstream(UserFile()) << text; }

  test::TempDir dir_;
  std::string user_;
  std::string defaults_;
};

TEST_F(AudioStyleFileTest, MissingOrBrokenUserFileIsReplacedByTheDefault) {
  for (const char* text :
       {"", "{ not json", "[1, 2]", R"({"Device": 5, "Mine": 1})", R"({"Other": {}})"}) {
    std::filesystem::create_directories(user_);
    if (*text) WriteUser(text);
    AudioStyleFile file;
    ASSERT_TRUE(file.Load(user_, defaults_)) << text;
    EXPECT_EQ(file.UserPath(), UserFile());
    EXPECT_EQ(file.Record().style, 2) << text;
    EXPECT_EQ(file.Record().names[0], "Calm");
    EXPECT_EQ(ReadJsonFile(UserFile()), ReadJsonFile(defaults_ + "/AudioFile.json")) << text;
    std::filesystem::remove_all(user_);
  }
  // Without a default either, there is nothing to load and nothing is written.
  std::filesystem::remove(defaults_ + "/AudioFile.json");
  AudioStyleFile file;
  EXPECT_FALSE(file.Load(user_, defaults_));
  EXPECT_EQ(file.Record(), AudioStyleRecord{});
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
}

TEST_F(AudioStyleFileTest, HostileValuesReadSafely) {
  std::filesystem::create_directories(user_);
  WriteUser(R"({"Device": {"AudioLightInfo": {"nAudioStyle": 300, "nStyleName1": 12,
      "nStyleName2": "二", "nStyleR0": -4, "nStyleG0": 99999999999, "nStyleB0": "7",
      "nStyleR3": 9.8, "nStyleG3": 10}}})");
  AudioStyleFile file;
  ASSERT_TRUE(file.Load(user_, defaults_));
  const AudioStyleRecord record = file.Record();
  EXPECT_EQ(record.style, 0);
  EXPECT_EQ(record.names[0], "");
  EXPECT_EQ(record.names[1], "二");
  EXPECT_EQ(record.colours[0], (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(record.colours[3], (std::array<uint8_t, 3>{9, 9, 0}));

  // A document without "AudioLightInfo" gives the empty record.
  WriteUser(R"({"Device": {"AudioLightInfo": []}})");
  ASSERT_TRUE(file.Load(user_, defaults_));
  EXPECT_EQ(file.Record(), AudioStyleRecord{});
}

TEST_F(AudioStyleFileTest, SaveWritesEveryMemberAndKeepsTheRest) {
  std::filesystem::create_directories(user_);
  WriteUser(R"({"Top": [1, 2], "Device": {"Kept": "yes", "AudioLightInfo": {"Extra": 1}}})");
  AudioStyleFile file;
  ASSERT_TRUE(file.Load(user_, defaults_));
  AudioStyleRecord record;
  record.style = 3;
  record.names = {"A", "第二组", "C", "D"};
  record.colours = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {9, 0, 1}}};
  ASSERT_TRUE(file.Save(record));

  const Json::Value written = ReadJsonFile(UserFile());
  EXPECT_EQ(written["Top"].size(), 2u);
  EXPECT_EQ(written["Device"]["Kept"], "yes");
  const Json::Value& info = written["Device"]["AudioLightInfo"];
  EXPECT_EQ(info.size(), 18u);  // style, 4 names, 12 levels and the one that was there
  EXPECT_EQ(info["nStyleName2"], "第二组");
  EXPECT_EQ(info["nStyleG1"], 5);

  AudioStyleFile again;
  ASSERT_TRUE(again.Load(user_, defaults_));
  EXPECT_EQ(again.Record(), record);

  // Resetting puts the default file back, whole.
  ASSERT_TRUE(again.ResetToDefault());
  EXPECT_EQ(again.Record().names[0], "Calm");
  EXPECT_EQ(ReadJsonFile(UserFile()), ReadJsonFile(defaults_ + "/AudioFile.json"));
  // A default that is gone leaves the user's file alone.
  ASSERT_TRUE(again.Save(record));
  std::filesystem::remove(defaults_ + "/AudioFile.json");
  EXPECT_FALSE(again.ResetToDefault());
  EXPECT_EQ(again.Record(), record);
  EXPECT_EQ(ReadJsonFile(UserFile())["Device"]["AudioLightInfo"]["nAudioStyle"], 3);
}

TEST(AudioStyleColour, BlockCarriesTheSelectedStyleWithGreenNeverZero) {
  AudioStyleRecord record;
  record.colours = {{{0, 0, 0}, {9, 4, 2}, {3, 0, 5}, {1, 1, 1}}};
  record.style = 1;
  EXPECT_EQ(StyleColourBlock(record), (std::array<int32_t, 10>{9, 4, 2, 0, 0, 0, 0, 0, 0, 0}));
  record.style = 2;
  EXPECT_EQ(StyleColourBlock(record), (std::array<int32_t, 10>{3, 1, 5, 0, 0, 0, 0, 0, 0, 0}));
  record.style = 200;  // never read beyond the four styles
  EXPECT_EQ(StyleColourBlock(record), (std::array<int32_t, 10>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(AudioStyleColour, ShippedDefaultHasFourNamedStyles) {
  test::TempDir dir;
  AudioStyleFile file;
  ASSERT_TRUE(file.Load(dir.path(), std::string(VARKON_SOURCE_DIR) + "/resources/DefaultData"));
  for (const std::string& name : file.Record().names) EXPECT_FALSE(name.empty());
}

}  // namespace
}  // namespace varkon
