// The headset's sound panels: the equaliser with the microphone and its monitor
// (CVoice6533ControlUI), and the voice changer (CMagicControlUI). They only show what the
// headset object hands them and read back their sliders and edits; the headset owns the state
// and routes the notifications of their controls.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <string>

namespace varkon {

inline constexpr const char* kVoice6533ControlClass = "Voice6533Control";
inline constexpr const char* kVoice6533ControlTag = "Voice6533ControlUI";
inline constexpr const char* kVoice6533ControlSkin = "XML\\CustomControlXML\\Voice6533Control.xml";
inline constexpr const char* kVoice6533ControlItem = "Voice6533ControlItem";
inline constexpr const char* kMagicControlClass = "MagicControl";
inline constexpr const char* kMagicControlTag = "MagicControlUI";
inline constexpr const char* kMagicControlSkin = "XML\\CustomControlXML\\MagicControl.xml";
inline constexpr const char* kMagicControlItem = "MagicControlItem";

// Sub-controls looked up by name under a panel on first use; a missing one makes its
// operation do nothing.
class NamedControls {
 public:
  explicit NamedControls(QWidget* owner) : owner_(owner) {}
  QWidget* operator()(const std::string& name) const;

 private:
  QWidget* owner_;
  mutable std::map<std::string, QPointer<QWidget>> found_;
};

class CVoice6533ControlUI : public QWidget {
  Q_OBJECT

 public:
  explicit CVoice6533ControlUI(QWidget* parent = nullptr);

  void SetKind(int kind) { deviceKind_ = kind; }
  int Kind() const { return deviceKind_; }

  // Options 1-13 (13: the custom equaliser); any other number selects none.
  void ShowEqPreset(int preset);
  int ShownPreset() const { return shownPreset_; }
  void EnableCustomEq(bool on);
  void ShowBand(int band, int gain);
  int GetBand(int band) const;  // -1 when the slider is missing
  // The options show "on" without raising a notification.
  void ShowMicIn(bool on);
  void ShowMonitor(bool on);
  void ShowMicInLevel(int level);
  int GetMicInLevel() const;
  void ShowMonitorLevel(int level);
  int GetMonitorLevel() const;
  // The switch and slider of each can be used (a card without the control has them off).
  void EnableMicrophone(bool on);
  void EnableMonitor(bool on);
  void SetNameEdit(const QString& text);
  QString GetNameEdit() const;
  // The custom equalisers' list; names are shown as typed.
  void AddCustomName(const QString& name);
  int CustomCount() const;
  int SelectedCustom() const;
  QString CustomNameAt(int index) const;
  // Selects quietly (-1 none) and clears the name edit.
  void SelectCustom(int index);
  void RemoveCustomAt(int index);
  void ClearCustomNames();
  // What cannot work here or what went wrong last, under the panel; empty hides it. The two
  // lines are the equaliser's and the microphone's.
  void ShowEqualiserNote(const QString& text);
  void ShowMicrophoneNote(const QString& text);

 private:
  int deviceKind_ = 0;
  int shownPreset_ = 0;
  NamedControls control_{this};
};

class CMagicControlUI : public QWidget {
  Q_OBJECT

 public:
  explicit CMagicControlUI(QWidget* parent = nullptr);

  void SetKind(int kind) { deviceKind_ = kind; }
  int Kind() const { return deviceKind_; }
  // Quietly, then the kinds follow the switch.
  void ShowMagicEnable(bool on);
  void EnableMagicTypes(bool on);
  bool IsMagicEnabled() const;
  // Kinds 1-4; any other number selects none.
  void ShowMagicType(int kind);
  int ShownType() const { return shownType_; }
  void ShowNote(const QString& text);

 private:
  int deviceKind_ = 0;
  int shownType_ = 0;
  NamedControls control_{this};
};

}  // namespace varkon
