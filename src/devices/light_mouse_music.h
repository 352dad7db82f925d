// The mouse's music effect (position 11): its seven LED groups follow the music levels the
// window hands in, and MouseLightEngine, the mouse's engine with that effect installed.
//
// Levels come from the UI thread about every 60 ms as a 10-value block (bands 1-9 from low to
// high, then a 0); the light thread reads them at its own pace, so every input member is an
// atomic. A group jumps up to its level at once and falls back a little on every step, so
// silence (or levels that stopped coming) fades to the background colour.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "devices/light_engine.h"
#include "devices/light_mouse_effects.h"

namespace varkon {

constexpr uint8_t kMouseMusicPosition = 11;
// The block the window feeds: nine bands, then a 0.
constexpr size_t kMouseMusicLevels = 10;
constexpr size_t kMouseMusicBands = 9;
// A band level of this value or more is full scale.
constexpr int32_t kMouseMusicFullScale = 2000;
// How far a group falls on each step (0-255 scale): from full to dark in about a third of a
// second at the light thread's 16 ms passes.
constexpr uint8_t kMouseMusicFallPerStep = 12;
// Levels not renewed for this long count as silence (the sound source went away).
constexpr uint32_t kMouseMusicStaleMs = 400;

// The effects whose colours the mouse takes as streamed frames.
constexpr bool MouseStreamsLightFrames(int position) {
  return position == kMouseMusicPosition;
}

// Music styles, numbered as the lighting panel's music combo (styles the mouse has no form of
// show the bars).
enum class MouseMusicStyle : uint8_t {
  kBars = 0,         // each group its part of the spectrum
  kMeter = 1,        // the loudness fills the groups from one end
  kRainbowBars = 3,  // bars in the wheel's colours on dark, no user colours
  kPulse = 4,        // the whole mouse from background to foreground with the loudness
};

// The music-light setting of the lighting panel: style, background and foreground colour, and
// multicolour (the wheel's colours instead of the foreground).
struct MouseMusicLight {
  uint8_t style = 0;
  Rgb background;
  Rgb foreground;
  bool multicolour = false;

  // The panel's two words: style | background << 8, and foreground | multicolour << 24.
  static MouseMusicLight FromWords(uint32_t styleAndBackground, uint32_t foregroundAndFlag);
  uint64_t Pack() const;
  static MouseMusicLight Unpack(uint64_t v);
  friend bool operator==(const MouseMusicLight&, const MouseMusicLight&) = default;
};

// A band level as 0-255.
uint8_t MouseBandIntensity(int32_t level);

class MouseMusic {
 public:
  // ---- any thread
  // Keeps the first ten levels (missing ones 0, negative ones 0).
  void FeedLevels(std::span<const int32_t> levels);
  int32_t level(size_t band) const {
    return band < kMouseMusicLevels ? levels_[band].load(std::memory_order_relaxed) : 0;
  }
  // Counts the level sets handed in.
  uint32_t feeds() const { return feeds_.load(std::memory_order_acquire); }
  void SetLight(const MouseMusicLight& light) {
    light_.store(light.Pack(), std::memory_order_relaxed);
  }
  MouseMusicLight light() const {
    return MouseMusicLight::Unpack(light_.load(std::memory_order_relaxed));
  }

  // ---- light thread
  // The effect's start: every group at the background; the levels now held count as fresh.
  void Start(uint32_t nowMs);
  // One step into the engine's buffer; returns the light count.
  size_t Step(LightEngine& engine, const LightState& state, uint32_t nowMs);
  // The shown level of group g (0-255), after the last step.
  uint8_t shown(size_t group) const { return group < shown_.size() ? shown_[group] : 0; }

 private:
  // The level group g aims at: the mean of its bands, the low bands at group 0 when forward.
  uint8_t GroupTarget(size_t group, bool forward, bool silent) const;

  std::array<std::atomic<int32_t>, kMouseMusicLevels> levels_{};
  std::atomic<uint32_t> feeds_{0};
  std::atomic<uint64_t> light_{0};

  // Light thread only.
  std::array<uint8_t, kMouseGroups.size()> shown_{};
  uint8_t loudness_ = 0;
  uint8_t phase_ = 0;
  uint32_t seenFeed_ = 0;
  uint32_t feedMs_ = 0;
};

// The mouse's engine: its effect table (light_mouse_effects.h) with the music effect at
// position 11.
class MouseLightEngine : public LightEngine {
 public:
  // With the mouse class's shared state and pass-counting rule.
  explicit MouseLightEngine(size_t lightCount = 0);
  // With state of the caller's (tests).
  MouseLightEngine(size_t lightCount, LightClassShared& shared, TickRule rule);

  // UI thread: the 10-value block.
  void FeedAudioLevels(std::span<const int32_t> levels) { music_.FeedLevels(levels); }
  void SetAudioLight(const MouseMusicLight& light) { music_.SetLight(light); }
  MouseMusicLight audioLight() const { return music_.light(); }
  MouseMusic& music() { return music_; }

 private:
  void InstallEffects();

  MouseMusic music_;
};

}  // namespace varkon
