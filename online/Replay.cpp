/*
 * Checks a claimed win by playing its lines again on the level's puzzle, and scores it when it
 * holds. LevelLists turns the level files into lists of problem lines, to be picked by mode and
 * level. replayWin takes a problem line, sets up a private game with it, parses each player line
 * strictly and presses its numbers and sign as a player would. Each move depends on the state left
 * by the lines before it, so they are replayed in sequence, and the first that fails ends the
 * replay with its reason.
 */
#include "online/Replay.h"

#include "core/Random.h"
#include "core/TextLines.h"
#include "puzzle/NumberGame.h"
#include "puzzle/Params.h"

#include <fstream>
#include <sstream>

namespace online {

namespace {

struct Line {
    int value1 = 0;
    int sign = 0;
    int value2 = 0;
    int result = 0;
};

// Gives 0 for anything but the four signs, which parseLine takes as a refusal.
int signCode(std::string_view s) {
    if (s == "+")
        return puzzle::Params::ADDITION;
    if (s == "-")
        return puzzle::Params::SUBSTACTION;
    if (s == "*")
        return puzzle::Params::MULTIPLICATION;
    if (s == "/")
        return puzzle::Params::DIVISION;
    return 0;
}

// "a s b = r" with single blanks, exactly as the game writes it: anything looser would
// let one line be read two ways.
std::optional<Line> parseLine(std::string_view text) {
    // "25 * 8 = 200" gives the parts 25, *, 8, = and 200, so the numbers sit at 0, 2 and 4 and the
    // sign at 1.
    const std::vector<std::string_view> parts = core::splitFields(text, ' ');
    if (parts.size() != 5 || parts[3] != "=")
        return std::nullopt;
    Line line;
    const std::optional<int> a = core::parseInt32(parts[0]);
    const std::optional<int> b = core::parseInt32(parts[2]);
    const std::optional<int> r = core::parseInt32(parts[4]);
    line.sign = signCode(parts[1]);
    // parseInt32 allows blanks and signs; a line of the game has plain positive numbers.
    for (const std::string_view p : {parts[0], parts[2], parts[4]})
        if (p.empty() || p.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
    // Digits alone may still be no int, such as 99999999999, so the parsed values are tested as
    // well.
    if (!a || !b || !r || line.sign == 0)
        return std::nullopt;
    line.value1 = *a;
    line.value2 = *b;
    line.result = *r;
    return line;
}

// A slot holding value, other than skip; -1 when none does.
int slotOf(const puzzle::NumberGame& game, int value, int skip) {
    for (int i = 0; i < puzzle::Params::N_NUMBERS; ++i)
        if (i != skip && game.gameNumbers[static_cast<std::size_t>(i)] == value)
            return i;
    return -1;
}

ReplayResult refuse(std::string why) {
    ReplayResult r;
    r.why = std::move(why);
    return r;
}

} // namespace

// Gives up at the first file that cannot be opened, so a caller never gets lists with a mode
// missing. why may be null and is written only on failure.
std::optional<LevelLists> LevelLists::load(const std::filesystem::path& folder, std::string* why) {
    std::array<std::string, kModes> texts;
    for (int mode = 1; mode <= kModes; ++mode) {
        const std::filesystem::path file = folder / (std::to_string(mode) + ".txt");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            if (why)
                *why = "cannot read " + file.string();
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        texts[static_cast<std::size_t>(mode - 1)] = text.str();
    }
    return fromTexts(texts);
}

LevelLists LevelLists::fromTexts(const std::array<std::string, kModes>& texts) {
    LevelLists lists;
    for (std::size_t m = 0; m < texts.size(); ++m)
        lists.m_lists[m] = core::splitLines(texts[m]);
    return lists;
}

// Modes and levels count from 1, the vectors from 0: mode 2, level 3 is m_lists[1][2]. The pointer
// leads into this object, so it must not outlive it.
const std::string* LevelLists::line(int mode, int level) const {
    // Level 0 has to be caught here: it would pass the size test below and then index one before
    // the start.
    if (mode < 1 || mode > kModes || level < 1)
        return nullptr;
    const std::vector<std::string>& list = m_lists[static_cast<std::size_t>(mode - 1)];
    if (static_cast<std::size_t>(level) > list.size())
        return nullptr;
    return &list[static_cast<std::size_t>(level - 1)];
}

ReplayResult replayWin(std::string_view problemLine, const std::vector<std::string>& lines, long long elapsed) {
    // The upper bound also keeps the cast to int in the scoring call below within range.
    if (elapsed < 0 || elapsed > kMaxElapsed)
        return refuse("the time is out of range");
    if (lines.empty() || lines.size() > kMaxLines)
        return refuse("a win takes 1 to 5 lines");
    const std::optional<puzzle::ProblemLine> problem = puzzle::NumberGame::parseProblem(problemLine);
    if (!problem)
        return refuse("the level has no puzzle to replay");
    // A stream of its own: the shared generator is the game's, and loops replay at once.
    core::RandomStream rng(0);
    puzzle::NumberGame game(rng);
    game.winNumber = problem->winNumber;
    game.gameNumbers = problem->numbers;
    game.gameNumbersOriginal = problem->numbers;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1);
        const std::optional<Line> line = parseLine(lines[i]);
        if (!line)
            return refuse(where + " is not \"a sign b = result\"");
        const puzzle::Operation& current = game.arrayOperations[static_cast<std::size_t>(game.actualLine)];
        // After a line the game holds its result as the next line's first number; any
        // other first number is pressed, which puts the held one back in its slot.
        const bool held = current.positionCursor == puzzle::Params::CURSOR_SIGN && current.value1 == line->value1;
        if (!held) {
            const int first = slotOf(game, line->value1, -1);
            if (first < 0 || !game.putNumber(first))
                return refuse(where + ": " + std::to_string(line->value1) + " is not in play");
        }
        game.putOperation(line->sign);
        // The first number's slot is left out of the search for the second, so "8 + 8 = 16" needs
        // two slots that hold 8.
        const int firstSlot = game.arrayOperations[static_cast<std::size_t>(game.actualLine)].positionValue1;
        const int second = slotOf(game, line->value2, firstSlot);
        if (second < 0)
            return refuse(where + ": " + std::to_string(line->value2) + " is not in play");
        // A completed operation moves actualLine on by one, so the index is kept to read the
        // result from the line just played.
        const int before = game.actualLine;
        if (!game.putNumber(second) || game.actualLine != before + 1)
            return refuse(where + " is not a move the game allows");
        const int result = game.arrayOperations[static_cast<std::size_t>(before)].getResult();
        // "25 * 8 = 201" is refused here, with the reason that it states 201 but gives 200.
        if (result != line->result)
            return refuse(where + " states " + std::to_string(line->result) + " but gives " + std::to_string(result));
        const bool reached = result == game.winNumber;
        const bool last = i + 1 == lines.size();
        // The game stops at the line that reaches the target: lines after it never exist.
        if (reached != last)
            return refuse(reached ? where + " already reaches the target" : "the lines do not reach the target");
    }

    std::vector<puzzle::Operation> complete;
    // Only finished operations go to the scoring; entries of the array that the win did not
    // complete are left out.
    for (const puzzle::Operation& op : game.arrayOperations)
        if (op.positionCursor == puzzle::Params::CURSOR_FINISH)
            complete.push_back(op);
    ReplayResult r;
    r.solved = true;
    r.points = puzzle::NumberGame::getPoints(static_cast<int>(elapsed), complete, game.bestResult, game);
    return r;
}

} // namespace online
