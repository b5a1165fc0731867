#pragma once

#include "art/Canvas.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace art {

std::vector<std::uint8_t> encodePng(const Rgba8& image);
// Null when the bytes are no PNG or JPEG.
std::optional<Rgba8> decodeImage(const std::vector<std::uint8_t>& bytes);

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path);
bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace art
