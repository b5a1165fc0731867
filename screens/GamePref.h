#pragma once

#include "engine/Math.h"

#include <string>

namespace screens {

// The player's progress in the preference store: the game mode, each mode's level, the
// best score per mode and language, and the time of the last won level. Composed keys are
// a prefix followed by the mode in decimal ("LevelNumbers21" is mode 1's level). No state
// of its own. Main thread only.
class GamePref final {
public:
    static constexpr int NUMBERS_NIVELLS_EASY = 1;
    static constexpr int NUMBERS_NIVELLS_MEDIUM = 2;
    static constexpr int NUMBERS_NIVELLS_HARD = 3;
    static constexpr int NUMBERS_NIVELLS_INSANE = 4;

    [[nodiscard]] static int getGameMode();
    static void saveGameMode(int gamemode);
    // Blue for easy and for any mode outside 2..4, green, orange, purple.
    [[nodiscard]] static engine::Color getGameColor();
    [[nodiscard]] static std::string getGameColorHex();
    [[nodiscard]] static std::string getGameColorHex(int gamemode); // of any mode, for the menu

    // Under mode then language code ("3es"): a change of language starts at 0.
    [[nodiscard]] static int getBestScore();
    static void saveBestScore(int score); // only a higher score is stored

    [[nodiscard]] static int getLevelNumbers();
    [[nodiscard]] static int getLevelNumbers(int gamemode); // of any mode, for the menu
    // Stored only when the mode's level list has at least level lines (the level bound);
    // otherwise the stored level stays.
    static void saveLevelNumbers(int level);
    // The same for any mode, for an answer that belongs to a mode no longer current.
    static void saveLevelNumbers(int gamemode, int level);
    // The number of levels of a mode, its list's lines. For the current mode the list is
    // read afresh into the cache; another mode's list is read without touching it.
    [[nodiscard]] static int levelCount(int gamemode);
    static void increaseLevelNumbers();

    // Hints bought in a mode ("hintsBought" + mode), for the statistics.
    [[nodiscard]] static int getHintsBought(int gamemode);
    static void addHintBought(int gamemode);
    // The best score of any mode in the current language, for the statistics.
    [[nodiscard]] static int getBestScore(int gamemode);

    [[nodiscard]] static float getTime();
    static void saveTime(float time);

    // The composed keys of the current mode.
    [[nodiscard]] static std::string levelKey();
    [[nodiscard]] static std::string levelKey(int gamemode);
    [[nodiscard]] static std::string bestScoreKey();
};

} // namespace screens
