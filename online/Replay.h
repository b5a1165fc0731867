#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

// The level lists the game plays ("1.txt" to "4.txt"), read once when the service starts,
// so that a submission names its puzzle by mode and level and never sends it.
class LevelLists {
public:
    static constexpr int kModes = 4;

    static std::optional<LevelLists> load(const std::filesystem::path& folder, std::string* why);
    static LevelLists fromTexts(const std::array<std::string, kModes>& texts);

    // The problem line of a level, or nullptr for a mode or level outside the lists.
    [[nodiscard]] const std::string* line(int mode, int level) const;

private:
    std::array<std::vector<std::string>, kModes> m_lists;
};

// The most lines a puzzle takes: six numbers, five combinations.
inline constexpr std::size_t kMaxLines = 5;
// An elapsed-time value past this is no game anyone played (about 11 days).
inline constexpr long long kMaxElapsed = 1'000'000'000;

struct ReplayResult {
    bool solved = false;
    int points = 0;
    std::string why; // when not solved
};

// Plays the player's lines ("25 * 8 = 200", the form the game shows and stores) on the
// puzzle of problemLine through the game's own move engine, and scores the win with the
// game's own rule. Solved only when the last line is the first to reach the target, every
// line is a move the game accepts and each stated result is the one the move gives.
[[nodiscard]] ReplayResult replayWin(std::string_view problemLine, const std::vector<std::string>& lines,
                                     long long elapsed);

} // namespace online
