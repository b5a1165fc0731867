// A problem line as the game reads a level or a shared puzzle: NumberGame::parseProblem,
// then setProblem, which takes exactly the parsed values or changes nothing.
#include "FuzzCheck.h"
#include "PlainText.h"
#include "QuietLogs.h"

#include "core/Random.h"
#include "puzzle/NumberGame.h"

#include <string>

namespace {

// Target 24 with the numbers 1 to 6 gives "1 tag 24;1;2;3;4;5;6". The two leading words only fill
// places, since the numbers are the third blank-separated field. A missing solution adds no ";",
// while an empty one leaves a ";" at the end, so the two stay distinct when read back.
std::string canonicalLine(const puzzle::ProblemLine& line) {
    std::string text = "1 tag " + std::to_string(line.winNumber);
    for (int v : line.numbers)
        text += ";" + std::to_string(v);
    if (line.solution)
        text += ";" + *line.solution;
    return text;
}

// The solutions are compared as optionals: a missing one differs from an empty one.
bool sameValues(const puzzle::ProblemLine& a, const puzzle::ProblemLine& b) {
    return a.winNumber == b.winNumber && a.numbers == b.numbers && a.solution == b.solution;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLogs();
    const std::string_view text = fuzz::asText(data, size);

    std::string why;
    const auto line = puzzle::NumberGame::parseProblem(text, &why);
    FUZZ_REQUIRE(line.has_value() == why.empty(), "a refused line says why, an accepted one says nothing");

    const auto plain = fuzz::plainProblem(text);
    // Once this holds, both readings are present or both are absent, so testing line alone is
    // enough before plain is dereferenced below.
    FUZZ_REQUIRE(line.has_value() == plain.has_value(), "accepts exactly the lines of the documented form");
    if (line) {
        FUZZ_REQUIRE(line->winNumber == plain->values[0], "target as written");
        // values[0] is the target, so number i sits at values[i + 1].
        for (std::size_t i = 0; i < line->numbers.size(); ++i)
            FUZZ_REQUIRE(line->numbers[i] == plain->values[i + 1], "numbers as written, in order");
        FUZZ_REQUIRE(line->solution == plain->solution, "solution is the eighth ';'-field");

        // Values are compared, not text: a field written "+07" comes out of canonicalLine as "7".
        const auto again = puzzle::NumberGame::parseProblem(canonicalLine(*line));
        FUZZ_REQUIRE(again && sameValues(*again, *line), "the values written out read back the same");
    }

    // The stream is built from the input's length alone, so a replayed input starts its game from
    // the same argument.
    core::RandomStream rng(size);
    puzzle::NumberGame game(rng);
    // Copies taken before setProblem, for comparing after a refusal.
    const int winBefore = game.winNumber;
    const auto numbersBefore = game.gameNumbers;
    const auto originalBefore = game.gameNumbersOriginal;
    // setProblem gets the raw text, not the canonical line, so its verdict can be held against
    // parseProblem's on the same input.
    const bool taken = game.setProblem(text);
    FUZZ_REQUIRE(taken == line.has_value(), "setProblem takes the lines parseProblem reads");
    if (taken) {
        FUZZ_REQUIRE(game.winNumber == line->winNumber, "setProblem sets the target");
        FUZZ_REQUIRE(game.gameNumbers == line->numbers && game.gameNumbersOriginal == line->numbers,
                     "setProblem sets both the available and the dealt numbers");
        FUZZ_REQUIRE(game.getSolution() == line->solution, "setProblem keeps the solution of a fresh game's line");
        // getProblem's text starts at the target, so the two filler words are put in front to make
        // it the third field. Its solution is not compared here.
        const auto written = puzzle::NumberGame::parseProblem("1 tag " + game.getProblem());
        FUZZ_REQUIRE(written && written->winNumber == game.winNumber && written->numbers == game.gameNumbers,
                     "getProblem writes a line that reads back as the puzzle");
    } else {
        FUZZ_REQUIRE(game.winNumber == winBefore && game.gameNumbers == numbersBefore &&
                         game.gameNumbersOriginal == originalBefore && !game.getSolution(),
                     "a refused line changes nothing");
    }
    return 0;
}
