// The main window's side of music lighting: the audio-capture companion kept running and
// announced to (AudioCompanionLink), its spectrum frames reduced to band levels for the active
// keyboard and mouse, the colour sliders' commands, and the selected music style's colour sent
// whenever a companion connects.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/audio_band_reducer.h"
#include "platform/audio_companion_link.h"
#include "platform/ui/owner_calls.h"

class QObject;

namespace varkon {

class CTarnwiseUSBDevice;

// Where the companion is and what it is told.
struct MusicCompanionSetup {
  std::string folder;   // the program's runtime folder (the socket and the lock file)
  std::string program;  // the companion's executable
  std::vector<std::string> arguments;
};

// What the music link needs from the window.
struct MusicLinkHooks {
  // Kinds of all device slots (attached or not), in slot order.
  std::function<std::vector<uint8_t>()> slotKinds;
  // The devices whose transport is open, in screen order.
  std::function<std::vector<CTarnwiseUSBDevice*>()> attachedDevices;
  // The dwData 10 block of the selected music style.
  std::function<std::array<int32_t, 10>()> styleColour;
  // Frames are ignored while this says no (the machine suspends).
  std::function<bool()> accepting;
};

class MusicLink {
 public:
  MusicLink(QObject* owner, MusicCompanionSetup setup, MusicLinkHooks hooks);
  ~MusicLink();

  // The socket and the watchdog (which starts the companion). False with the cause.
  bool Start(std::string& error);
  // The stop sequence; the companion ends with the socket.
  void Stop();
  bool Running() const { return started_; }

  // A colour slider of the music block moved: command 6, 7 or 8 with its value.
  void SendSlider(int32_t command, int32_t value);
  // The selected style's colour to a connected companion.
  void SendStyleColour();

  // Frames received and frames that fed a device, for the window's state.
  uint32_t Frames() const { return frames_; }
  uint32_t KeyboardFeeds() const { return keyboardFeeds_; }
  uint32_t MouseFeeds() const { return mouseFeeds_; }
  const AudioCompanionLink& Link() const { return *link_; }

 private:
  void OnBlock(const AudioDataBlock& block);

  ui::OwnerCalls calls_;
  MusicLinkHooks hooks_;
  std::unique_ptr<AudioCompanionLink> link_;
  AudioSpectrumReducer reducer_;
  bool started_ = false;
  uint32_t frames_ = 0;
  uint32_t keyboardFeeds_ = 0;
  uint32_t mouseFeeds_ = 0;
};

}  // namespace varkon
