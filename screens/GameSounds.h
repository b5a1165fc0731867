#pragma once

namespace screens {

// The sound of each move on the game screen: files in resources/sounds, painted by
// tools/art (a landing coin's is coins::CoinEffect::kLandSound). engine::Sound plays them,
// and the mute switch (MuteKey) silences them with the chime.
namespace sounds {
inline constexpr const char* kTapNumber = "tapNumber";
inline constexpr const char* kTapSign = "tapSign";
inline constexpr const char* kRefused = "refused";
inline constexpr const char* kUndo = "undo";
inline constexpr const char* kClear = "clear";
inline constexpr const char* kLine = "line"; // a finished line that is not the win
} // namespace sounds

} // namespace screens
