#include "devices/light_mouse_music.h"

#include <algorithm>

namespace varkon {
namespace {

constexpr size_t kGroups = kMouseGroups.size();
// Wheel entries: green for quiet, red for loud.
constexpr uint8_t kQuietHue = 64;

Rgb Mix(Rgb from, Rgb to, uint8_t amount) {
  auto channel = [amount](uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a + (static_cast<int>(b) - a) * amount / 255);
  };
  return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

Rgb LoudnessHue(uint8_t amount) {
  return Wheel(kQuietHue - amount * kQuietHue / 255);
}

void PaintGroup(ColourBuffer& out, const MouseGroup& group, LightColour c) {
  for (size_t j = 0; j < group.count && j < group.leds.size(); ++j) {
    if (group.leds[j] < out.size()) out.Set(group.leds[j], c);
  }
}

// Up at once, down by the fall step.
uint8_t Follow(uint8_t shown, uint8_t target) {
  const uint8_t fallen = shown > kMouseMusicFallPerStep ? shown - kMouseMusicFallPerStep : 0;
  return std::max(target, fallen);
}

}  // namespace

MouseMusicLight MouseMusicLight::FromWords(uint32_t styleAndBackground,
                                           uint32_t foregroundAndFlag) {
  return Unpack(uint64_t{styleAndBackground} | uint64_t{foregroundAndFlag} << 32);
}

uint64_t MouseMusicLight::Pack() const {
  return uint64_t{style} | uint64_t{background.r} << 8 | uint64_t{background.g} << 16 |
         uint64_t{background.b} << 24 | uint64_t{foreground.r} << 32 |
         uint64_t{foreground.g} << 40 | uint64_t{foreground.b} << 48 |
         uint64_t{multicolour ? 1u : 0u} << 56;
}

MouseMusicLight MouseMusicLight::Unpack(uint64_t v) {
  MouseMusicLight light;
  light.style = static_cast<uint8_t>(v);
  light.background = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                      static_cast<uint8_t>(v >> 24)};
  light.foreground = {static_cast<uint8_t>(v >> 32), static_cast<uint8_t>(v >> 40),
                      static_cast<uint8_t>(v >> 48)};
  light.multicolour = (v >> 56) != 0;
  return light;
}

uint8_t MouseBandIntensity(int32_t level) {
  if (level <= 0) return 0;
  if (level >= kMouseMusicFullScale) return 255;
  return static_cast<uint8_t>(int64_t{level} * 255 / kMouseMusicFullScale);
}

void MouseMusic::FeedLevels(std::span<const int32_t> levels) {
  for (size_t b = 0; b < kMouseMusicLevels; ++b) {
    const int32_t v = b < levels.size() ? levels[b] : 0;
    levels_[b].store(v > 0 ? v : 0, std::memory_order_relaxed);
  }
  feeds_.fetch_add(1, std::memory_order_release);
}

void MouseMusic::Start(uint32_t nowMs) {
  shown_.fill(0);
  loudness_ = 0;
  seenFeed_ = feeds();
  feedMs_ = nowMs;
}

uint8_t MouseMusic::GroupTarget(size_t group, bool forward, bool silent) const {
  if (silent) return 0;
  // Nine bands over seven groups: the low bands at the group the direction starts from.
  const size_t g = forward ? group : kGroups - 1 - group;
  const size_t first = g * kMouseMusicBands / kGroups;
  const size_t end = (g + 1) * kMouseMusicBands / kGroups;
  unsigned sum = 0;
  for (size_t b = first; b < end; ++b) sum += MouseBandIntensity(level(b));
  return static_cast<uint8_t>(sum / (end - first));
}

size_t MouseMusic::Step(LightEngine& engine, const LightState& state, uint32_t nowMs) {
  const uint32_t feed = feeds();
  if (feed != seenFeed_) {
    seenFeed_ = feed;
    feedMs_ = nowMs;
  }
  const bool silent = nowMs - feedMs_ > kMouseMusicStaleMs;
  const bool forward = state.Forward();
  unsigned sum = 0;
  for (size_t b = 0; b < kMouseMusicBands && !silent; ++b) sum += MouseBandIntensity(level(b));
  loudness_ = Follow(loudness_, static_cast<uint8_t>(sum / kMouseMusicBands));
  for (size_t g = 0; g < kGroups; ++g) {
    shown_[g] = Follow(shown_[g], GroupTarget(g, forward, silent));
  }
  phase_ = static_cast<uint8_t>((phase_ + 1) % kWheelSize);

  const MouseMusicLight light = this->light();
  const uint8_t level = Brightness(state.brightness);
  ColourBuffer& out = engine.colours();
  switch (static_cast<MouseMusicStyle>(light.style)) {
    case MouseMusicStyle::kMeter: {
      // The meter fills from the group the direction starts from, the last lit group partly.
      const unsigned fill = unsigned{loudness_} * kGroups;
      for (size_t i = 0; i < kGroups; ++i) {
        const unsigned below = 255u * i;
        const auto amount = static_cast<uint8_t>(fill <= below ? 0 : std::min(fill - below, 255u));
        const Rgb top = light.multicolour
                            ? LoudnessHue(static_cast<uint8_t>(255 * i / (kGroups - 1)))
                            : light.foreground;
        const size_t g = forward ? i : kGroups - 1 - i;
        PaintGroup(out, kMouseGroups[g], LightColour(Mix(light.background, top, amount), level));
      }
      break;
    }
    case MouseMusicStyle::kPulse: {
      const Rgb top = light.multicolour ? Wheel(phase_) : light.foreground;
      out.Fill(LightColour(Mix(light.background, top, loudness_), level));
      break;
    }
    case MouseMusicStyle::kRainbowBars:
      for (size_t g = 0; g < kGroups; ++g) {
        const Rgb hue = Wheel(phase_ + g * kWheelSize / kGroups);
        PaintGroup(out, kMouseGroups[g], LightColour(hue, ScaleLevel(shown_[g], level)));
      }
      break;
    case MouseMusicStyle::kBars:
    default:
      for (size_t g = 0; g < kGroups; ++g) {
        const Rgb top = light.multicolour ? LoudnessHue(shown_[g]) : light.foreground;
        PaintGroup(out, kMouseGroups[g], LightColour(Mix(light.background, top, shown_[g]), level));
      }
      break;
  }
  return out.size();
}

MouseLightEngine::MouseLightEngine(size_t lightCount)
    : LightEngine(LightDeviceClass::kMouse, lightCount) {
  InstallEffects();
}

MouseLightEngine::MouseLightEngine(size_t lightCount, LightClassShared& shared, TickRule rule)
    : LightEngine(lightCount, shared, rule) {
  InstallEffects();
}

void MouseLightEngine::InstallEffects() {
  LightEffectTable table = MouseEffectTable();
  LightEffect music;
  // Every counted pass: the groups move at the light thread's pace whatever the speed.
  music.thresholds.fill(1);
  music.start = [this](LightEngine&, const LightState&, uint32_t now) { music_.Start(now); };
  music.step = [this](LightEngine& e, const LightState& s, uint32_t now) {
    music_.Step(e, s, now);
  };
  table.Set(kMouseMusicPosition, std::move(music));
  SetEffectTable(std::move(table));
}

}  // namespace varkon
