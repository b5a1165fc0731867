#include "art/Chime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace art {

namespace {

struct Partial {
    double ratio; // of the strike's fundamental
    double amplitude;
    double decay; // seconds to fall to 1/e
};

// A bell's overtones are not harmonic; the 2.76 and 5.40 ratios give the metallic colour,
// and their quick decay leaves a clean tone ringing on.
constexpr Partial kPartials[] = {
    {1.00, 1.00, 0.42},
    {2.00, 0.30, 0.22},
    {2.76, 0.18, 0.10},
    {5.40, 0.07, 0.04},
};

struct Strike {
    double at; // seconds
    double frequency; // Hz
    double gain;
};

// C6 then G6: a rising fifth reads as "right".
constexpr Strike kStrikes[] = {
    {0.000, 1046.50, 0.85},
    {0.110, 1567.98, 1.00},
};

constexpr double kLength = 1.20; // seconds
constexpr double kAttack = 0.004; // seconds: soft enough not to click
constexpr double kFadeOut = 0.06; // seconds at the end, so the file ends in silence
constexpr double kPeak = 0.55; // of full scale

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
unsigned get32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (static_cast<unsigned>(in[at + 3]) << 24);
}

} // namespace

std::vector<std::int16_t> chimeSamples() {
    const int count = static_cast<int>(kLength * kChimeRate);
    std::vector<double> mixed(static_cast<std::size_t>(count), 0.0);
    for (const Strike& s : kStrikes) {
        for (int i = static_cast<int>(s.at * kChimeRate); i < count; ++i) {
            const double t = static_cast<double>(i) / kChimeRate - s.at;
            const double attack = t < kAttack ? std::sin(t / kAttack * std::numbers::pi / 2) : 1.0;
            double v = 0;
            for (const Partial& p : kPartials)
                v += p.amplitude * std::exp(-t / p.decay) * std::sin(2 * std::numbers::pi * s.frequency * p.ratio * t);
            mixed[static_cast<std::size_t>(i)] += s.gain * attack * v;
        }
    }
    double peak = 0;
    for (double v : mixed)
        peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> out(mixed.size());
    for (int i = 0; i < count; ++i) {
        const double left = static_cast<double>(count - 1 - i) / kChimeRate;
        const double fade = left < kFadeOut ? left / kFadeOut : 1.0;
        out[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(mixed[static_cast<std::size_t>(i)] / peak * kPeak * fade * 32767.0));
    }
    return out;
}

std::vector<std::uint8_t> wavFile(const std::vector<std::int16_t>& samples, int rate) {
    const unsigned dataBytes = static_cast<unsigned>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : {'R', 'I', 'F', 'F'})
        out.push_back(static_cast<std::uint8_t>(c));
    put32(out, 36 + dataBytes);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
        out.push_back(static_cast<std::uint8_t>(c));
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<unsigned>(rate));
    put32(out, static_cast<unsigned>(rate) * 2); // bytes per second
    put16(out, 2); // bytes per frame
    put16(out, 16); // bits per sample
    for (char c : {'d', 'a', 't', 'a'})
        out.push_back(static_cast<std::uint8_t>(c));
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::vector<std::int16_t> wavSamples(const std::vector<std::uint8_t>& file) {
    if (file.size() < 44 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 36, "data", 4) != 0)
        return {};
    const std::size_t bytes = std::min<std::size_t>(get32(file, 40), file.size() - 44);
    std::vector<std::int16_t> out(bytes / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(file[44 + 2 * i] | (file[45 + 2 * i] << 8));
    return out;
}

} // namespace art
