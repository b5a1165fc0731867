#pragma once

#include <cstddef>

// What a notification record may hold, shared by the game's reader and targetsix-notify,
// so the service never serves a record that the game would refuse. Lengths count Unicode
// code points; each is what the dialog shows in full at its smallest size.
//
// The message label is 880 x 360 canvas units at 52: five lines of DejaVu Sans. Of the ten
// languages' letters the widest is Cyrillic Щ (1.1 em); in words of eight of them one word
// fills a line, so 44 characters (five such words and their blanks) is the most that fits
// however the letters fall, at every window size.
namespace core::notification {

inline constexpr std::size_t kFields = 6;
inline constexpr std::size_t kMaxIdChars = 64;
inline constexpr std::size_t kMaxPackageChars = 255;
inline constexpr std::size_t kMaxMessageChars = 44;
inline constexpr std::size_t kMaxPictureIdChars = 128;

} // namespace core::notification
