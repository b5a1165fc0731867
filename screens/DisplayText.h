#pragma once

#include <string>
#include <string_view>

namespace screens {

// The forms in which the screens show signs and times to the player: the signs as the
// sign buttons draw them, and decimals with the decimal sign of the game's language (not
// the device's). Operation::ToString keeps the plain "*" and "/" for what is stored and
// compared; only what is shown goes through here.
class DisplayText final {
public:
    // "+", "-", "×", "÷" for the operation codes 1 to 4; empty for any other code.
    [[nodiscard]] static std::string_view sign(int code);
    // Lines in the text form of Operation::ToString with "*" and "/" shown as "×" and "÷":
    // "7 * 5 = 35\n" reads "7 × 5 = 35\n". Only a sign between blanks is replaced.
    [[nodiscard]] static std::string lines(std::string_view text);

    // The decimal sign of a language code: "." for "en", "," for the game's other nine
    // languages; "." for a code that names no language.
    [[nodiscard]] static std::string decimalSign(const std::string& idioma);
    // decimalSign of the game's current language.
    [[nodiscard]] static std::string decimalSign();

    // Seconds and hundredths with the seconds sign: 0.494 reads 0.49", 5 reads 5.00", and
    // with "," 83.456 reads 83,46". Rounded to the nearest hundredth; below 0 reads 0.00".
    [[nodiscard]] static std::string seconds(double seconds, std::string_view decimalSign);
};

} // namespace screens
