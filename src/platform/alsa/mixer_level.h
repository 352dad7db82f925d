// Levels 0.0-1.0 against an element's raw volume range.
#pragma once

namespace varkon {

// The raw value nearest to `level` (clamped to 0-1) over min..max, linear in the raw range.
// `level` must be a number; max >= min.
long LevelToRaw(float level, long min, long max);

// Where `raw` lies in min..max as 0.0-1.0, clamped; 0 for an empty range.
float RawToLevel(double raw, long min, long max);

}  // namespace varkon
