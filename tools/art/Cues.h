#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace art {

// The short, quiet sounds of play, one per kind of move (the name of its file). Each is a
// few plucked or gliding tones at kChimeRate, mono, well under the chime's loudness so a
// run of taps never tires the ear, and each starts and ends in silence.
inline constexpr double kCuePeak = 0.30; // of full scale; the chime's is 0.55
inline constexpr double kCueMaxSeconds = 0.30;

struct CueTone {
    double at; // seconds from the start of the cue
    double fromHz; // pitch at the start of the tone
    double toHz; // pitch at its end: a glide when it differs
    double length; // seconds
    double decay; // seconds to fall to 1/e
    double gain;
};

struct Cue {
    std::string_view name;
    std::string_view role;
    std::vector<CueTone> tones;
};

const std::vector<Cue>& cues();
std::vector<std::int16_t> cueSamples(const Cue& cue);

} // namespace art
