#include "art/Cues.h"

#include "art/Chime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

namespace {

constexpr double kAttack = 0.003; // seconds: soft enough not to click
constexpr double kToneFade = 0.015; // seconds at each tone's end, so it stops in silence
// A touch of the octave and twelfth gives a wooden tap rather than a bare sine beep.
constexpr double kOvertones[][2] = {{1.0, 1.0}, {2.0, 0.18}, {3.0, 0.06}};

} // namespace

const std::vector<Cue>& cues() {
    // Pitches sit between 300 Hz and 2.7 kHz, under the chime's bells: a number is the
    // lower tap, a sign the higher; the refusal a falling pair low down; undo a short
    // fall, clear a longer one; a finished line two rising plucks, the coin a bright ping.
    static const std::vector<Cue> all = {
        {"tapNumber", "tap on a number", {{0, 784.0, 784.0, 0.075, 0.022, 1.0}}},
        {"tapSign", "tap on a sign", {{0, 1174.7, 1174.7, 0.065, 0.018, 1.0}}},
        {"refused",
         "a move that is refused",
         {{0, 311.1, 311.1, 0.085, 0.06, 1.0}, {0.095, 233.1, 233.1, 0.11, 0.07, 1.0}}},
        {"undo", "back one step", {{0, 880.0, 622.3, 0.11, 0.05, 1.0}}},
        {"clear", "clear all: back to the dealt numbers", {{0, 1046.5, 392.0, 0.22, 0.11, 1.0}}},
        {"line", "a finished line", {{0, 1318.5, 1318.5, 0.12, 0.05, 0.8}, {0.07, 1760.0, 1760.0, 0.18, 0.07, 1.0}}},
        {"coin",
         "a coin landing on the counter",
         {{0, 1975.5, 1975.5, 0.05, 0.02, 0.7}, {0.035, 2637.0, 2637.0, 0.11, 0.04, 1.0}}},
    };
    return all;
}

std::vector<std::int16_t> cueSamples(const Cue& cue) {
    double end = 0;
    for (const CueTone& t : cue.tones)
        end = std::max(end, t.at + t.length);
    const int count = static_cast<int>(std::ceil(end * kChimeRate));
    std::vector<double> mixed(static_cast<std::size_t>(count), 0.0);
    for (const CueTone& tone : cue.tones) {
        const int first = static_cast<int>(tone.at * kChimeRate);
        const int n = std::min(count - first, static_cast<int>(tone.length * kChimeRate));
        double phase = 0; // integrated, so a glide stays continuous
        for (int k = 0; k < n; ++k) {
            const double t = static_cast<double>(k) / kChimeRate;
            const double hz = tone.fromHz + (tone.toHz - tone.fromHz) * t / tone.length;
            const double attack = t < kAttack ? std::sin(t / kAttack * std::numbers::pi / 2) : 1.0;
            const double left = static_cast<double>(n - 1 - k) / kChimeRate;
            const double fade = left < kToneFade ? left / kToneFade : 1.0;
            double v = 0;
            for (const auto& [ratio, amplitude] : kOvertones)
                v += amplitude * std::sin(ratio * phase);
            const auto at = static_cast<std::size_t>(first) + static_cast<std::size_t>(k);
            mixed[at] += tone.gain * attack * fade * std::exp(-t / tone.decay) * v;
            phase += 2 * std::numbers::pi * hz / kChimeRate;
        }
    }
    double peak = 0;
    for (double v : mixed)
        peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> out(mixed.size());
    for (std::size_t i = 0; i < mixed.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(peak > 0 ? mixed[i] / peak * kCuePeak * 32767.0 : 0.0));
    return out;
}

} // namespace art
