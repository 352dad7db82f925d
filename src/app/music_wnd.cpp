#include "app/music_wnd.h"

#include <QLabel>
#include <QLineEdit>

#include "core/debug_out.h"
#include "platform/ui/control_style.h"
#include "platform/ui/control_values.h"
#include "platform/ui/language_text.h"
#include "platform/ui/notifier.h"

namespace varkon {

namespace {

const char* const kTabs[kAudioStyleCount] = {"audio_select_tab1", "audio_select_tab2",
                                             "audio_select_tab3", "audio_select_tab4"};
const char* const kEdits[kAudioStyleCount] = {"audio_edit_name1", "audio_edit_name2",
                                              "audio_edit_name3", "audio_edit_name4"};
const char* const kSliders[3] = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};
const char* const kValues[3] = {"audio_r_value", "audio_g_value", "audio_b_value"};

// Which of `controls` sent `sender`, or -1.
template <size_t N>
int IndexOf(QWidget* const (&controls)[N], const QWidget* sender) {
  for (size_t i = 0; i < N; ++i) {
    if (controls[i] && controls[i] == sender) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

CMusicWnd::CMusicWnd(QWidget* parent, const AudioStyleRecord& record)
    : SkinDialog(parent), record_(record) {
  setObjectName("MusicWnd");
  setWindowTitle(QStringLiteral("  "));
  if (record_.style >= kAudioStyleCount) record_.style = 0;
}

bool CMusicWnd::Create(std::string& error, const std::string& skinFolder) {
  if (!LoadSkin(kMusicSkinFile, error, skinFolder)) return false;
  for (int i = 0; i < kAudioStyleCount; ++i) {
    tabs_[i] = Control(kTabs[i]);
    edits_[i] = Control(kEdits[i]);
    if (!tabs_[i]) error = std::string(kMusicSkinFile) + " has no " + kTabs[i];
  }
  for (int c = 0; c < 3; ++c) {
    sliders_[c] = Control(kSliders[c]);
    if (!sliders_[c]) error = std::string(kMusicSkinFile) + " has no " + kSliders[c];
  }
  if (!error.empty()) return false;
  ApplyTextIds(skinRoot());
  WindowInit();
  return true;
}

void CMusicWnd::SetDpi(int dpi) {
  if (dpi >= 48 && dpi <= 192 && dpi % 24 == 0) {
    dpi_ = dpi;
    return;
  }
  dpi_ = 96;
  debugOut("SET_WND DPI SET ERROR\n");
}

void CMusicWnd::WindowInit() {
  for (QWidget* slider : sliders_) ui::SetRange(slider, 0, kAudioStyleLevelMax);
  for (int i = 0; i < kAudioStyleCount; ++i) {
    if (auto* edit = qobject_cast<QLineEdit*>(edits_[i])) {
      edit->setText(QString::fromStdString(record_.names[static_cast<size_t>(i)]));
    }
  }
  // Selecting the tab raises its notification, which shows the style's colour; a tab the skin
  // already shows selected raises nothing, so the colour is shown here as well.
  ui::SetChecked(tabs_[record_.style], true, true);
  ShowColour(record_.style);
}

int CMusicWnd::SelectedStyle() const {
  for (int i = 0; i < kAudioStyleCount; ++i) {
    if (ui::IsChecked(tabs_[i])) return i;
  }
  return 0;
}

void CMusicWnd::ShowColour(int style) {
  const auto& colour = record_.colours[static_cast<size_t>(style)];
  for (size_t c = 0; c < 3; ++c) ui::SetValue(sliders_[c], colour[c]);
  ShowLevels();
}

void CMusicWnd::ShowLevels() {
  uint32_t argb = 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    const int level = ui::Value(sliders_[c]);
    if (auto* label = qobject_cast<QLabel*>(Control(kValues[c]))) {
      label->setText(QString::number(level));
    }
    argb |= static_cast<uint32_t>(level * 255 / kAudioStyleLevelMax) << (16 - 8 * c);
  }
  if (QWidget* show = Control("audio_colour_show")) ui::SetBackgroundColour(show, argb);
}

void CMusicWnd::TakeName(int style) {
  auto* edit = qobject_cast<QLineEdit*>(edits_[style]);
  if (!edit) return;
  std::string name = edit->text().toStdString();
  if (name.empty()) {
    name = AudioStyleFallbackName(style);
    edit->setText(QString::fromStdString(name));
  }
  record_.names[static_cast<size_t>(style)] = name;
}

void CMusicWnd::OnNotification(const ui::Notification& n) {
  if (n.type == "selectchanged") {
    const int style = IndexOf(tabs_, n.sender);
    if (style < 0 || n.wParam != 1) return;
    record_.style = static_cast<uint8_t>(style);
    ShowColour(style);
  } else if (n.type == "valuechanged" || n.type == "movevaluechanged") {
    const int channel = IndexOf(sliders_, n.sender);
    if (channel < 0) return;
    if (n.type == "valuechanged") {
      record_.colours[static_cast<size_t>(SelectedStyle())][static_cast<size_t>(channel)] =
          static_cast<uint8_t>(ui::Value(sliders_[channel]));
    }
    ShowLevels();
  } else if (n.type == "killfocus") {
    if (const int style = IndexOf(edits_, n.sender); style >= 0) TakeName(style);
  }
}

bool CMusicWnd::OnClick(const QString& name) {
  if (name == QLatin1String("okbtn")) {
    // A name still being typed counts as left: the buttons take no focus from the edit.
    for (int i = 0; i < kAudioStyleCount; ++i) TakeName(i);
    done(1);
    return true;
  }
  if (name == QLatin1String("cancelbtn")) {
    done(0);
    return true;
  }
  return false;
}

bool RunMusicWindow(QWidget* owner, const std::string& skinFolder, int dpi,
                    AudioStyleRecord& record, std::string* error) {
  CMusicWnd window(owner, record);
  std::string failure;
  if (!window.Create(failure, skinFolder)) {
    if (error) *error = failure;
    return false;
  }
  window.SetDpi(dpi);
  window.Centre();
  if (window.exec() != 1) return false;
  record = window.Record();
  return true;
}

}  // namespace varkon
