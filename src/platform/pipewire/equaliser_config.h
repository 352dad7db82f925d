// The headset equaliser as a PipeWire filter-chain: ten peaking filters in series on each of the
// two channels, between a virtual sink the user's streams play into and the headset's own sink.
// This file only builds the text PipeWire is given; it makes no PipeWire calls.
#pragma once

#include <array>
#include <string>

namespace varkon::pipewire {

inline constexpr int kEqualiserBandCount = 10;

// Octave band centres, in Hz, of bands 1-10.
inline constexpr std::array<int, kEqualiserBandCount> kEqualiserBandFrequencies = {
    31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// One octave wide around each centre.
inline constexpr double kEqualiserQ = 1.41;

// Gains beyond this many dB either way are cut to it, so a damaged profile cannot deafen.
inline constexpr int kEqualiserGainLimitDb = 24;

// Node names of the chain's two ends; the input is the sink shown to the user.
inline constexpr const char* kEqualiserNodeName = "varkon-headset-equaliser";
inline constexpr const char* kEqualiserInputNodeName = "varkon-headset-equaliser.input";
inline constexpr const char* kEqualiserOutputNodeName = "varkon-headset-equaliser.output";
inline constexpr const char* kEqualiserDescription = "Varkon headset equaliser";

struct EqualiserSetup {
  std::array<int, kEqualiserBandCount> gains{};  // dB of bands 1-10
  // Off keeps the chain in place with every band at 0 dB (a peaking filter at 0 dB passes the
  // sound unchanged), so switching on and off is a live gain change: no sink appears or
  // disappears under the user's streams. Unload the equaliser to take it away.
  bool enabled = true;
  std::string targetNode;  // node.name of the headset's sink; empty leaves it to the session
};

// The gain band `band` (0-9) really gets: 0 when off, otherwise the setup's gain within the limit.
int EffectiveGainDb(const EqualiserSetup& setup, int band);

// Name of the filter graph's node for band `band` (0-9): "eq_band_1" ... "eq_band_10".
std::string EqualiserBandNodeName(int band);

// Control of band `band`'s gain as the filter-chain names it in its Props: "eq_band_1:Gain".
std::string EqualiserGainControl(int band);

// Arguments of libpipewire-module-filter-chain (SPA-JSON) for the setup.
std::string FilterChainArgs(const EqualiserSetup& setup);

// `text` as a quoted SPA-JSON string.
std::string QuoteSpaJson(const std::string& text);

}  // namespace varkon::pipewire
