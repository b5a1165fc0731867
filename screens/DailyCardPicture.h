#pragma once

#include "engine/Image.h"
#include "engine/Math.h"
#include "screens/DailyShareCard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace screens {

// The share card as a picture the game draws: the same words as the text card on a white
// card, and a coloured square per line where the text has its symbols (green reached the
// target, amber was taken by a later line, grey was not). No number of the puzzle.
class DailyCardPicture final {
public:
    static constexpr engine::Size kSize{720, 400};
    static constexpr float kSquare = 64; // a line's square, in pixels
    static constexpr float kSquaresY = 250; // the squares' top edge
    static constexpr float kSquareGap = 16;

    [[nodiscard]] static engine::Color colorOf(DailyShareCard::Mark mark);
    // The centre of line i's square, for the tests that read the picture back.
    [[nodiscard]] static engine::Vec2 squareCentre(std::size_t i, std::size_t count);

    // Empty when no picture can be made here.
    [[nodiscard]] static std::optional<engine::ImageData> draw(const DailyShareCard::Words& words, std::int64_t day,
                                                               bool solved,
                                                               const std::vector<DailyShareCard::Mark>& marks,
                                                               int millis);
    // Draws and writes "daily-<day>.png" in the data folder; its path, or empty (logged).
    static std::optional<std::string> save(const DailyShareCard::Words& words, std::int64_t day, bool solved,
                                           const std::vector<DailyShareCard::Mark>& marks, int millis);
};

} // namespace screens
