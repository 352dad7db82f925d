#include "platform/alsa/mixer_level.h"

#include <algorithm>
#include <cmath>

namespace varkon {

long LevelToRaw(float level, long min, long max) {
  const double clamped = std::clamp(static_cast<double>(level), 0.0, 1.0);
  const double span = static_cast<double>(max) - static_cast<double>(min);
  return min + std::lround(clamped * span);
}

float RawToLevel(double raw, long min, long max) {
  if (max <= min) return 0.0f;
  const double level =
      (raw - static_cast<double>(min)) / (static_cast<double>(max) - static_cast<double>(min));
  return static_cast<float>(std::clamp(level, 0.0, 1.0));
}

}  // namespace varkon
