#include "devices/panels/headset_device.h"

#include <QTimer>
#include <cstdio>

#include "device/device_transport.h"
#include "devices/light_headset_frame.h"
#include "devices/light_pad_effects.h"
#include "editors/voice_control.h"
#include "profile/hs6533_profile_data.h"

namespace varkon {

namespace {

AudioChipLibrary* processChip = nullptr;

QString Reason(AudioPart part) {
  AudioChipLibrary* chip = HeadsetAudioChip();
  if (!chip)
    return QStringLiteral("The headset's sound settings cannot be reached on this system.");
  return QString::fromStdString(chip->UnavailableReason(part));
}

}  // namespace

void SetHeadsetAudioChip(AudioChipLibrary* chip) {
  processChip = chip;
}

AudioChipLibrary* HeadsetAudioChip() {
  return processChip;
}

CTarnwiseHS6533Device::CTarnwiseHS6533Device(QWidget* parent)
    : CPadLightDevice(kKindHeadset,
                      PadLightParts(kKindHeadset, LightDeviceClass::kHeadset, kHeadsetWave,
                                    std::make_unique<CHs6533Profiledata>()),
                      parent),
      audio_(HeadsetAudioChip()) {
  voice_ = std::make_unique<HeadsetVoice>(
      audio_, static_cast<CHs6533Profiledata&>(Pad().ProfileData()), [this] { SaveProfile(); });
}

// The workers call this class's overrides, so they stop before this part of the object goes.
CTarnwiseHS6533Device::~CTarnwiseHS6533Device() {
  StopWorkers();
}

CVoice6533ControlUI* CTarnwiseHS6533Device::VoicePanel() const {
  return voicePanel_.data();
}

CMagicControlUI* CTarnwiseHS6533Device::MagicPanel() const {
  return magicPanel_.data();
}

void CTarnwiseHS6533Device::InitButtons() {
  CPadLightDevice::InitButtons();
  voicePanel_ = findChild<CVoice6533ControlUI*>();
  magicPanel_ = findChild<CMagicControlUI*>();
  if (voicePanel_) voicePanel_->SetKind(Kind());
  if (magicPanel_) magicPanel_->SetKind(Kind());
}

void CTarnwiseHS6533Device::ReadDevice() {
  // The sound starts once the read has loaded the profile, and the panel then shows both.
  Pad().Read([this] {
    soundRetries_ = 0;
    StartSound();
    RefreshPanel();
  });
}

void CTarnwiseHS6533Device::RetrySoundLater() {
  // The headset's sound card may be announced a moment after its HID interface.
  if (audio_.Availability() != AudioAvailability::kNoDevice || soundRetries_ >= kSoundRetries) {
    return;
  }
  ++soundRetries_;
  QTimer::singleShot(kSoundRetryMs, this, [this] {
    if (!TransportOpen() || audio_.Availability() != AudioAvailability::kNoDevice) return;
    StartSound();
    RefreshPanel();
  });
}

void CTarnwiseHS6533Device::StartSound() {
  const ChipStatus status = voice_->StartAndApply();
  micNote_.clear();
  eqNote_.clear();
  magicNote_.clear();
  for (AudioNotice notice : audio_.TakeNotices()) {
    std::fprintf(stderr, "varkon: headset audio: %s\n", AudioNoticeText(notice));
    micNote_ = QString::fromLatin1(AudioNoticeText(notice));
  }
  if (status != ChipStatus::kOk && status != ChipStatus::kUnavailable) {
    micNote_ = QStringLiteral("The headset did not take all of its sound settings: %1.")
                   .arg(QString::fromLatin1(ChipStatusName(status)));
  }
  RetrySoundLater();
}

void CTarnwiseHS6533Device::ReapplySound() {
  if (audio_.Availability() == AudioAvailability::kNotStarted) return;
  NoteResult(voice_->StartAndApply(), "its sound settings", true);
  ShowSound();
}

int CTarnwiseHS6533Device::LoadProfile() {
  const int result = CPadLightDevice::LoadProfile();
  voice_->LoadProfile();
  return result;
}

void CTarnwiseHS6533Device::RefreshPanel() {
  CPadLightDevice::RefreshPanel();
  voice_->ShowSettings();
  ShowSound();
}

void CTarnwiseHS6533Device::LoadDefaultProfile() {
  CPadLightDevice::LoadDefaultProfile();
  voice_->LoadProfile();
  NoteResult(voice_->ApplyToChip(), "the default sound settings", true);
  voice_->ShowSettings();
  ShowSound();
}

void CTarnwiseHS6533Device::SwitchToProfile(int index, std::function<void(int)> done) {
  // The chosen profile's sound reaches the headset too, so what the panel shows is what plays.
  CPadLightDevice::SwitchToProfile(index, [this, done = std::move(done)](int result) {
    NoteResult(voice_->ApplyToChip(), "the profile's sound settings", true);
    ShowSound();
    if (done) done(result);
  });
}

void CTarnwiseHS6533Device::NoteResult(ChipStatus status, const char* what, bool microphone) {
  QString text;
  if (status != ChipStatus::kOk && status != ChipStatus::kUnavailable) {
    text = QStringLiteral("The headset did not take %1: %2.")
               .arg(QString::fromLatin1(what), QString::fromLatin1(ChipStatusName(status)));
  }
  (microphone ? micNote_ : eqNote_) = text;
}

void CTarnwiseHS6533Device::ShowNotes() {
  const bool ready = audio_.Availability() == AudioAvailability::kReady;
  const QString absent =
      audio_.Availability() == AudioAvailability::kNoLibrary
          ? QStringLiteral("The headset's sound settings cannot be reached on this system.")
          : QStringLiteral(
                "The headset's sound card was not found; its settings are kept for "
                "when it is.");
  const auto pick = [&](const QString& failure, AudioPart part) {
    if (!ready) return absent;
    const QString reason = Reason(part);
    return reason.isEmpty() ? failure : reason;
  };
  if (voicePanel_) {
    voicePanel_->ShowEqualiserNote(pick(eqNote_, AudioPart::kEqualiser));
    QString mic = pick(micNote_, AudioPart::kMicrophone);
    const QString noMonitor = ready ? Reason(AudioPart::kMonitor) : QString();
    if (mic.isEmpty()) mic = noMonitor;
    voicePanel_->ShowMicrophoneNote(mic);
    voicePanel_->EnableMicrophone(!ready || Reason(AudioPart::kMicrophone).isEmpty());
    voicePanel_->EnableMonitor(noMonitor.isEmpty());
  }
  if (magicPanel_) {
    const bool offered = audio_.Capture().features.features & kFeatureVoiceChanger;
    QString magic = pick(magicNote_, AudioPart::kVoiceChanger);
    if (ready && magic.isEmpty() && !offered) {
      magic = QStringLiteral(
          "This headset has no voice changer; the choice is kept in the "
          "profile.");
    }
    magicPanel_->ShowNote(magic);
  }
}

void CTarnwiseHS6533Device::ShowSound() {
  const HeadsetSettings& settings = voice_->Settings();
  const VoiceView& view = voice_->View();
  if (magicPanel_) {
    magicPanel_->ShowMagicEnable(settings.magicEnable != 0);
    magicPanel_->ShowMagicType(settings.magicType);
  }
  if (voicePanel_) {
    const MuteFlags& mutes = voice_->Mutes();
    voicePanel_->ShowMicIn(mutes.micMuted == 0);
    voicePanel_->ShowMicInLevel(settings.micInLevel);
    voicePanel_->ShowMonitor(mutes.monitorMuted == 0);
    voicePanel_->ShowMonitorLevel(settings.monitorLevel);
    voicePanel_->ShowEqPreset(view.shownPreset);
    voicePanel_->ClearCustomNames();
    for (const std::string& name : voice_->CustomEqNames()) {
      voicePanel_->AddCustomName(QString::fromStdString(name));
    }
    voicePanel_->SelectCustom(view.selectedCustom);
    voicePanel_->SetNameEdit(QString::fromStdString(view.nameEdit));
    voicePanel_->EnableCustomEq(view.customEnabled);
    for (int band = 0; band < kEqBandCount; ++band) {
      voicePanel_->ShowBand(band, view.sliders[band]);
    }
  }
  ShowNotes();
}

void CTarnwiseHS6533Device::OnEqPreset(int preset) {
  if (preset < 1 || preset > kCustomEqType) return;
  NoteResult(voice_->SelectEqPreset(preset), "the equaliser", false);
  ShowSound();
}

void CTarnwiseHS6533Device::OnEqBand(int band) {
  if (!voicePanel_ || band < 0 || band >= kEqBandCount) return;
  const int shownBefore = voice_->View().shownPreset;
  NoteResult(voice_->SetEqBand(band, voicePanel_->GetBand(band)), "the equaliser band", false);
  // The sliders stay where the user has them; the page turns to the custom equaliser, with
  // none chosen, the first time a band moves.
  if (voice_->View().shownPreset != shownBefore) {
    voicePanel_->ShowEqPreset(voice_->View().shownPreset);
    voicePanel_->SelectCustom(voice_->View().selectedCustom);
    voicePanel_->EnableCustomEq(voice_->View().customEnabled);
  }
  ShowNotes();
}

void CTarnwiseHS6533Device::OnCustomEqChosen() {
  if (!voicePanel_) return;
  const int index = voicePanel_->SelectedCustom();
  if (index < 0) return;
  NoteResult(voice_->SelectCustomEq(index), "the custom equaliser", false);
  ShowSound();
}

bool CTarnwiseHS6533Device::OnSaveCustomEq() {
  if (!voicePanel_) return true;
  const SaveEqResult result = voice_->SaveCustomEq(voicePanel_->GetNameEdit().toStdString());
  if (result == SaveEqResult::kNameUsed) return false;
  if (result == SaveEqResult::kSaved) ShowSound();
  return true;
}

void CTarnwiseHS6533Device::OnDeleteCustomEq() {
  NoteResult(voice_->DeleteCustomEq(), "the equaliser", false);
  ShowSound();
}

void CTarnwiseHS6533Device::OnMicSwitch() {
  NoteResult(voice_->ToggleMicIn(), "the microphone switch", true);
  ShowSound();
}

void CTarnwiseHS6533Device::OnMicLevel() {
  if (!voicePanel_) return;
  NoteResult(voice_->SetMicInLevel(voicePanel_->GetMicInLevel()), "the microphone level", true);
  ShowSound();
}

void CTarnwiseHS6533Device::OnMonitorSwitch() {
  NoteResult(voice_->ToggleMonitor(), "the monitor switch", true);
  ShowSound();
}

void CTarnwiseHS6533Device::OnMonitorLevel() {
  if (!voicePanel_) return;
  NoteResult(voice_->SetMonitorLevel(voicePanel_->GetMonitorLevel()), "the monitor level", true);
  ShowSound();
}

void CTarnwiseHS6533Device::OnVoiceChangerSwitch() {
  if (!magicPanel_) return;
  const ChipStatus status = voice_->SetVoiceChangerEnabled(magicPanel_->IsMagicEnabled());
  magicNote_.clear();
  if (status != ChipStatus::kOk) {
    magicNote_ = QStringLiteral("The headset did not take the voice changer: %1.")
                     .arg(QString::fromLatin1(ChipStatusName(status)));
  }
  ShowSound();
}

void CTarnwiseHS6533Device::OnVoiceChangerKind(int kind) {
  const ChipStatus status = voice_->SelectVoiceChanger(kind);
  magicNote_.clear();
  if (status != ChipStatus::kOk) {
    magicNote_ = QStringLiteral("The headset did not take the voice: %1.")
                     .arg(QString::fromLatin1(ChipStatusName(status)));
  }
  ShowSound();
}

void CTarnwiseHS6533Device::LightPass(uint32_t nowMs) {
  CPadLightDevice::LightPass(nowMs);
  if (!LightControl() || static_cast<int32_t>(nowMs - nextBurstMs_) < 0) return;
  // Bursts keep to the 50 ms cadence on average over the light thread's coarser passes; after
  // a stall the next one is a whole period away rather than a run of catch-ups.
  nextBurstMs_ += kBurstPeriodMs;
  if (static_cast<int32_t>(nowMs - nextBurstMs_) >= 0) nextBurstMs_ = nowMs + kBurstPeriodMs;
  SendBurst();
}

void CTarnwiseHS6533Device::SendBurst() {
  DeviceTransport* transport = Transport();
  if (!transport) return;
  const HeadsetReports reports = BuildHeadsetReports(Engine().colours());
  // A report the headset does not take is dropped; the next burst carries a whole new frame.
  for (const HeadsetReport& report : reports) {
    if (!transport->CableChannel().SetOutputReport(report.data(), report.size())) {
      failedReports_.fetch_add(1);
    }
  }
  bursts_.fetch_add(1);
}

}  // namespace varkon
