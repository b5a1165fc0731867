#pragma once

#include <string>

namespace puzzle {
class Operation;
}

namespace screens {

// What the game screen says aloud when speech is on, in the current language; every word
// is a tag of the translation table, the numbers are digits the voice reads in its own
// language.
class GameSpeech final {
public:
    // When a puzzle is shown: "Target: 117".
    [[nodiscard]] static std::string target(int winNumber);
    // A finished line: "100 plus 2 is 102". A line without a sign gives its first value.
    [[nodiscard]] static std::string line(const puzzle::Operation& op);
    // The exact result.
    [[nodiscard]] static std::string win();
};

} // namespace screens
