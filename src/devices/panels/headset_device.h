// The headset's device object and panel. Its lights follow the preview: every frame of the
// light engine goes to the headset as a burst of 12 output reports at the paint cadence, from
// the light thread, whether or not the window is shown (the lights are on the user's head).
// Its sound (equaliser, microphone, monitor, voice changer) goes through the process's audio
// chip library and is kept in the headset's profile: each time the headset arrives, the machine
// resumes or another profile is chosen, the profile's sound settings are written to the chip.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/audio/headset_voice.h"
#include "devices/panels/pad_light_device.h"

namespace varkon {

class AudioChipLibrary;
class CMagicControlUI;
class CVoice6533ControlUI;

inline constexpr const char* kTarnwiseHS6533DeviceTag = "TarnwiseHS6533Device";

// The audio chip library every headset object of the process uses (set once at start-up,
// before the first headset panel is made; null: no chip library, the sound settings are shown
// as unavailable). It must outlive the headsets.
void SetHeadsetAudioChip(AudioChipLibrary* chip);
AudioChipLibrary* HeadsetAudioChip();

class CTarnwiseHS6533Device : public CPadLightDevice {
  Q_OBJECT

 public:
  // The preview's paint cadence: one burst per 50 ms.
  static constexpr uint32_t kBurstPeriodMs = 50;

  explicit CTarnwiseHS6533Device(QWidget* parent = nullptr);
  ~CTarnwiseHS6533Device() override;

  // The headset needs every frame, seen or not.
  bool StreamsLightFrames() const override { return true; }
  // Bursts sent since the start.
  uint32_t Bursts() const { return bursts_.load(); }
  // Reports the headset did not take (it was going, or gone).
  uint32_t FailedReports() const { return failedReports_.load(); }

  void InitButtons() override;
  // The lights' record as the pad's, then the sound: the chip's start-up and the profile's
  // settings written to it (this runs each time the headset arrives).
  void ReadDevice() override;
  int LoadProfile() override;
  void RefreshPanel() override;
  void LoadDefaultProfile() override;
  void SwitchToProfile(int index, std::function<void(int result)> done = {}) override;
  // After a resume: the chip may have lost its settings while the machine slept.
  void ReapplySound();

  // ---- the sound panels' operations (routed by the main window)
  void OnEqPreset(int preset);
  void OnEqBand(int band);
  void OnCustomEqChosen();
  // False when the name is in use already (the window says so).
  bool OnSaveCustomEq();
  void OnDeleteCustomEq();
  void OnMicSwitch();
  void OnMicLevel();
  void OnMonitorSwitch();
  void OnMonitorLevel();
  void OnVoiceChangerSwitch();
  void OnVoiceChangerKind(int kind);

  const HeadsetVoice& Voice() const { return *voice_; }
  // The chip's start-up has run since the headset arrived.
  bool SoundStarted() const { return audio_.Availability() != AudioAvailability::kNotStarted; }
  CVoice6533ControlUI* VoicePanel() const;
  CMagicControlUI* MagicPanel() const;

 protected:
  void LightPass(uint32_t nowMs) override;

 private:
  void SendBurst();
  // The chip's start-up and the profile's settings written to it; the notes say what failed.
  void StartSound();
  // A headset whose sound card is not there yet is looked for again a few times.
  void RetrySoundLater();
  static constexpr int kSoundRetries = 5;
  static constexpr int kSoundRetryMs = 1000;
  int soundRetries_ = 0;
  // The panels show the voice state and what cannot work here.
  void ShowSound();
  void ShowNotes();
  // A failed chip call of the last operation, for the panel's note; kOk clears it.
  void NoteResult(ChipStatus status, const char* what, bool microphone);

  HeadsetAudio audio_;
  std::unique_ptr<HeadsetVoice> voice_;
  QPointer<CVoice6533ControlUI> voicePanel_;
  QPointer<CMagicControlUI> magicPanel_;
  QString eqNote_, micNote_, magicNote_;

  // Light thread only.
  uint32_t nextBurstMs_ = 0;
  std::atomic<uint32_t> bursts_{0};
  std::atomic<uint32_t> failedReports_{0};
};

}  // namespace varkon
