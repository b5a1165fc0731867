#pragma once

#include <cstddef>

// What a notification record may hold, shared by the game's reader and targetsix-notify,
// so the service never serves a record that the game would refuse. Lengths count Unicode
// code points; each is what the dialog shows in full at its smallest size.
namespace core::notification {

inline constexpr std::size_t kFields = 6;
inline constexpr std::size_t kMaxIdChars = 64;
inline constexpr std::size_t kMaxPackageChars = 255;
inline constexpr std::size_t kMaxMessageChars = 280;
inline constexpr std::size_t kMaxPictureIdChars = 128;

} // namespace core::notification
