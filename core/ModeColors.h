#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace core {

// The colour of each game mode as six-digit RGB hex text, the form the colour helpers
// read. The screens dress themselves in these and the art generator paints the mode
// pictures from them, so the two can never drift apart.
inline constexpr std::array<std::string_view, 5> kModeColorHex = {
    "2196F3", // index 0 is no mode; it stands for "any other value" and is the easy blue
    "2196F3", // 1 easy: blue
    "4CAF50", // 2 medium: green
    "FF9800", // 3 hard: orange
    "9C27B0", // 4 insane: purple
};

// Any mode outside 1..4 takes the easy blue.
constexpr std::string_view modeColorHex(int mode) {
    return mode >= 1 && mode <= 4 ? kModeColorHex[static_cast<std::size_t>(mode)] : kModeColorHex[0];
}

} // namespace core
