#pragma once

#include <array>
#include <string_view>

// Configuration of the local rewarded-video network.
namespace platform::ads::config {

// The placements the network serves; a load of any other name fails.
inline constexpr std::array<std::string_view, 2> kPlacements{"Rewarded_Android", "Rewarded_iOS"};
// Seconds from a load request to its answer, and from initialize() to its answer.
inline constexpr double kLoadDelaySeconds = 0.5;
// Length of the countdown "video".
inline constexpr double kVideoSeconds = 5.0;

} // namespace platform::ads::config
