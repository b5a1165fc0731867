#pragma once

#include <cstddef>

// What a notification record may hold, shared by the game's reader and targetsix-notify,
// so the service never serves a record that the game would refuse. Lengths count Unicode
// code points; each is what the dialog shows in full at its smallest size.
//
// The message label is 880 x 360 canvas units at 52: five lines of DejaVu Sans, which hold
// about 150 characters of ordinary text in each of the ten languages (measured with
// SDL_ttf; a message of the widest letters, Cyrillic Щ in long words, holds about 44).
// The cap bounds what the dialog lays out, so a long answer cannot stall a start; the
// label clips what does not fit, so a rare text of wide letters loses its last words
// and never covers the menu.
namespace core::notification {

inline constexpr std::size_t kFields = 6;
inline constexpr std::size_t kMaxIdChars = 64;
inline constexpr std::size_t kMaxPackageChars = 255;
inline constexpr std::size_t kMaxMessageChars = 150;
inline constexpr std::size_t kMaxPictureIdChars = 128;

} // namespace core::notification
