// The music-style window: four style tabs "audio_select_tab1".."4", sliders "audio_r_slider",
// "audio_g_slider", "audio_b_slider" (0-9) and name edits "audio_edit_name1".."4"; "okbtn"
// confirms, "closebtn" (and "cancelbtn") cancels. It edits a copy of the music-style record;
// the caller takes the copy back when the window ends with 1.
#pragma once

#include <QString>
#include <string>

#include "app/skin_dialog.h"
#include "profile/audio_style_file.h"

namespace varkon {

inline constexpr const char* kMusicSkinFile = "music.xml";

class CMusicWnd : public SkinDialog {
  Q_OBJECT

 public:
  explicit CMusicWnd(QWidget* parent, const AudioStyleRecord& record = {});

  // Loads the skin and runs the window-init steps. False when the skin cannot be loaded or
  // lacks one of the tabs or sliders.
  bool Create(std::string& error, const std::string& skinFolder = {});

  // 48 to 192 in steps of 24 are taken; anything else becomes 96.
  void SetDpi(int dpi);
  int dpi() const { return dpi_; }
  const AudioStyleRecord& Record() const { return record_; }

 protected:
  bool OnClick(const QString& name) override;
  void OnNotification(const ui::Notification& notification) override;

 private:
  void WindowInit();
  void ShowColour(int style);
  void ShowLevels();
  void TakeName(int style);
  int SelectedStyle() const;

  AudioStyleRecord record_;
  int dpi_ = 96;
  QWidget* tabs_[kAudioStyleCount] = {};
  QWidget* sliders_[3] = {};
  QWidget* edits_[kAudioStyleCount] = {};
};

// Runs the music-style window modally over `owner`; true, with `record` changed, when
// confirmed. False (and `record` unchanged) when cancelled or when the window cannot be made
// (`error` then says why).
bool RunMusicWindow(QWidget* owner, const std::string& skinFolder, int dpi,
                    AudioStyleRecord& record, std::string* error = nullptr);

}  // namespace varkon
