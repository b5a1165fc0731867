#pragma once

#include "art/Canvas.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

// One picture of the game: written as resources/images/<name>.png.
struct Picture {
    std::string name;
    std::string role; // what a screen uses it for
    int width = 0;
    int height = 0;
    std::function<void(Canvas&)> draw;
};

// Every picture, in the order the docs list them.
const std::vector<Picture>& pictures();
Rgba8 render(const Picture& picture);

// The app icon painted at side x side pixels from the same drawing as ic_launcher, for the
// desktop's icon theme (hicolor) at each of kDesktopIconSizes.
inline constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
Rgba8 renderAppIcon(int side);

// One sound of the game: written as resources/sounds/<name>.wav.
struct SoundFile {
    std::string name;
    std::string role;
    std::function<std::vector<std::int16_t>()> samples; // mono at kChimeRate
};
const std::vector<SoundFile>& sounds();
std::vector<std::uint8_t> renderSound(const SoundFile& sound);

} // namespace art
