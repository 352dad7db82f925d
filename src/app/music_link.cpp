#include "app/music_link.h"

#include <cstdio>

#include "device/device_catalogue.h"
#include "devices/panels/usb_device.h"

namespace varkon {

MusicLink::MusicLink(QObject* owner, MusicCompanionSetup setup, MusicLinkHooks hooks)
    : calls_(owner), hooks_(std::move(hooks)) {
  AudioCompanionHooks link;
  link.post = calls_.Poster();
  link.onBlock = [this](const AudioDataBlock& block) { OnBlock(block); };
  link.onConnected = [this] { SendStyleColour(); };
  link.onStartFailed = [](const std::string& why) {
    std::fprintf(stderr, "varkon: music lighting: %s\n", why.c_str());
  };
  link_ = std::make_unique<AudioCompanionLink>(std::move(setup.folder), std::move(setup.program),
                                               std::move(setup.arguments), std::move(link));
}

MusicLink::~MusicLink() {
  Stop();
  calls_.Close();
}

bool MusicLink::Start(std::string& error) {
  started_ = link_->Start(error);
  return started_;
}

void MusicLink::Stop() {
  if (!started_) return;
  started_ = false;
  link_->Stop();
}

void MusicLink::SendSlider(int32_t command, int32_t value) {
  link_->SendCommand(command, value);
}

void MusicLink::SendStyleColour() {
  if (!hooks_.styleColour) return;
  const std::array<int32_t, 10> block = hooks_.styleColour();
  link_->SendBlock(kAudioBlockStyleColour, block);
}

void MusicLink::OnBlock(const AudioDataBlock& block) {
  if (hooks_.accepting && !hooks_.accepting()) return;
  const std::vector<CTarnwiseUSBDevice*> devices =
      hooks_.attachedDevices ? hooks_.attachedDevices() : std::vector<CTarnwiseUSBDevice*>();
  CTarnwiseUSBDevice* keyboard = nullptr;
  CTarnwiseUSBDevice* mouse = nullptr;
  for (CTarnwiseUSBDevice* device : devices) {
    if (!keyboard && device->Kind() == kKindKeyboard) keyboard = device;
    if (!mouse && device->Kind() == kKindMouse) mouse = device;
  }
  if (block.dwData == kAudioBlockSummary) {
    // The six values go to the keyboard unchanged; only as many as came are read.
    std::array<int, 6> summary{};
    for (size_t i = 0; i < summary.size(); ++i) summary[i] = block.Value(i);
    if (keyboard) keyboard->FeedAudioSummary(summary);
    return;
  }
  if (block.dwData != kAudioBlockSpectrum) return;
  ++frames_;
  const std::vector<uint8_t> kinds = hooks_.slotKinds ? hooks_.slotKinds() : std::vector<uint8_t>();
  SpectrumTargets targets = CountSpectrumSlots(kinds);
  targets.activeKeyboard = keyboard != nullptr;
  targets.activeMouse = mouse != nullptr;
  // The reducer copies at most its 2000-byte buffer from the block.
  const SpectrumLevels levels = reducer_.ReducePayload(block.bytes, targets);
  if (levels.feedKeyboard && keyboard) {
    keyboard->FeedAudioLevels(levels.keyboard);
    ++keyboardFeeds_;
  }
  if (levels.feedMouse && mouse) {
    mouse->FeedAudioLevels(levels.mouse);
    ++mouseFeeds_;
  }
}

}  // namespace varkon
