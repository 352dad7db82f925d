#include "editors/voice_control.h"

#include <QComboBox>

#include "platform/ui/control_find.h"
#include "platform/ui/control_properties.h"
#include "platform/ui/control_values.h"
#include "platform/ui/notifier.h"

namespace varkon {

namespace {

constexpr int kPresetOptions = 13;
constexpr int kVoiceKinds = 4;
constexpr int kBands = 10;

std::string Numbered(const char* prefix, int n) {
  return prefix + std::to_string(n);
}

void ShowNoteIn(QWidget* label, const QString& text) {
  if (!label) return;
  ui::SetText(label, text);
  // The note has room for two lines; a longer cause (a long socket path) is read on hover.
  label->setToolTip(text);
  label->setVisible(!text.isEmpty());
}

}  // namespace

QWidget* NamedControls::operator()(const std::string& name) const {
  QPointer<QWidget>& found = found_[name];
  if (found.isNull()) found = ui::FindControl(owner_, QString::fromStdString(name));
  return found.data();
}

CVoice6533ControlUI::CVoice6533ControlUI(QWidget* parent) : QWidget(parent) {}

void CVoice6533ControlUI::ShowEqPreset(int preset) {
  for (int n = 1; n <= kPresetOptions; ++n) {
    ui::SetChecked(control_(Numbered("6533_eq_option_", n)), false);
  }
  if (preset >= 1 && preset <= kPresetOptions) {
    ui::SetChecked(control_(Numbered("6533_eq_option_", preset)), true);
  }
  shownPreset_ = preset >= 1 && preset <= kPresetOptions ? preset : 0;
}

void CVoice6533ControlUI::EnableCustomEq(bool on) {
  if (QWidget* layout = control_("custom_eq_option_layout")) layout->setEnabled(on);
}

void CVoice6533ControlUI::ShowBand(int band, int gain) {
  if (band < 0 || band >= kBands) return;
  ui::SetValue(control_(Numbered("6533_eq_hz_slider_", band)), gain);
}

int CVoice6533ControlUI::GetBand(int band) const {
  QWidget* slider =
      band >= 0 && band < kBands ? control_(Numbered("6533_eq_hz_slider_", band)) : nullptr;
  return slider ? ui::Value(slider) : -1;
}

void CVoice6533ControlUI::ShowMicIn(bool on) {
  ui::SetChecked(control_("6533_MicIn_option"), on);
}

void CVoice6533ControlUI::ShowMonitor(bool on) {
  ui::SetChecked(control_("6533_MicMoniter_option"), on);
}

void CVoice6533ControlUI::ShowMicInLevel(int level) {
  ui::SetValue(control_("6533_MicIn_slider"), level);
}

int CVoice6533ControlUI::GetMicInLevel() const {
  QWidget* slider = control_("6533_MicIn_slider");
  return slider ? ui::Value(slider) : -1;
}

void CVoice6533ControlUI::ShowMonitorLevel(int level) {
  ui::SetValue(control_("6533_MicMoniter_slider"), level);
}

int CVoice6533ControlUI::GetMonitorLevel() const {
  QWidget* slider = control_("6533_MicMoniter_slider");
  return slider ? ui::Value(slider) : -1;
}

void CVoice6533ControlUI::EnableMicrophone(bool on) {
  for (const char* name : {"6533_MicIn_option", "6533_MicIn_slider"}) {
    if (QWidget* control = control_(name)) control->setEnabled(on);
  }
}

void CVoice6533ControlUI::EnableMonitor(bool on) {
  for (const char* name : {"6533_MicMoniter_option", "6533_MicMoniter_slider"}) {
    if (QWidget* control = control_(name)) control->setEnabled(on);
  }
}

void CVoice6533ControlUI::SetNameEdit(const QString& text) {
  if (QWidget* edit = control_("custom_eq_name_edit")) ui::SetText(edit, text);
}

QString CVoice6533ControlUI::GetNameEdit() const {
  QWidget* edit = control_("custom_eq_name_edit");
  return edit ? ui::Text(edit) : QString();
}

void CVoice6533ControlUI::AddCustomName(const QString& name) {
  ui::AddComboItem(control_("custom_eq_name_combo"), name, name);
}

int CVoice6533ControlUI::CustomCount() const {
  QWidget* combo = control_("custom_eq_name_combo");
  return combo ? ui::ComboCount(combo) : 0;
}

int CVoice6533ControlUI::SelectedCustom() const {
  QWidget* combo = control_("custom_eq_name_combo");
  return combo ? ui::ComboIndex(combo) : -1;
}

QString CVoice6533ControlUI::CustomNameAt(int index) const {
  QWidget* combo = control_("custom_eq_name_combo");
  return combo ? ui::ComboItemText(combo, index) : QString();
}

void CVoice6533ControlUI::SelectCustom(int index) {
  if (auto* combo = qobject_cast<QComboBox*>(control_("custom_eq_name_combo"))) {
    if (index >= 0) {
      ui::SetComboIndex(combo, index);
    } else {
      ui::QuietNotifications quiet;
      combo->setCurrentIndex(-1);
    }
  }
  SetNameEdit(QString());
}

void CVoice6533ControlUI::RemoveCustomAt(int index) {
  ui::RemoveComboItem(control_("custom_eq_name_combo"), index);
}

void CVoice6533ControlUI::ClearCustomNames() {
  ui::ClearCombo(control_("custom_eq_name_combo"));
}

void CVoice6533ControlUI::ShowEqualiserNote(const QString& text) {
  ShowNoteIn(control_("6533_eq_note_text"), text);
}

void CVoice6533ControlUI::ShowMicrophoneNote(const QString& text) {
  ShowNoteIn(control_("6533_mic_note_text"), text);
}

CMagicControlUI::CMagicControlUI(QWidget* parent) : QWidget(parent) {}

void CMagicControlUI::ShowMagicEnable(bool on) {
  ui::SetChecked(control_("magic_enable_option"), on);
  EnableMagicTypes(on);
}

void CMagicControlUI::EnableMagicTypes(bool on) {
  if (QWidget* layout = control_("magic_option_layout")) layout->setEnabled(on);
}

bool CMagicControlUI::IsMagicEnabled() const {
  return ui::IsChecked(control_("magic_enable_option"));
}

void CMagicControlUI::ShowMagicType(int kind) {
  for (int n = 1; n <= kVoiceKinds; ++n) {
    ui::SetChecked(control_(Numbered("magic_option_", n)), false);
  }
  if (kind >= 1 && kind <= kVoiceKinds) {
    ui::SetChecked(control_(Numbered("magic_option_", kind)), true);
  }
  shownType_ = kind >= 1 && kind <= kVoiceKinds ? kind : 0;
}

void CMagicControlUI::ShowNote(const QString& text) {
  ShowNoteIn(control_("magic_note_text"), text);
}

}  // namespace varkon
