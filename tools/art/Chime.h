#pragma once

#include <cstdint>
#include <vector>

namespace art {

// Mono 16-bit PCM at kChimeRate: two rising bell strikes for an exact result.
inline constexpr int kChimeRate = 44100;
std::vector<std::int16_t> chimeSamples();

// A canonical 44-byte-header RIFF/WAVE file of mono 16-bit PCM.
std::vector<std::uint8_t> wavFile(const std::vector<std::int16_t>& samples, int rate);
// The samples of a file wavFile wrote; empty when the header is not that form.
std::vector<std::int16_t> wavSamples(const std::vector<std::uint8_t>& file);

} // namespace art
