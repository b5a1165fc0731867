/*
 * Reads and writes the player's progress in the preference store, building the per-mode keys from
 * the mode number. The overloads without a mode look up the stored mode at each call, so saving
 * another mode redirects them at once. Level writes here are bounded by levelCount, which for the
 * current mode also refills the line list shared through CanvasGameNumbers.
 */
#include "screens/GamePref.h"

#include "applib/ColorUtil.h"
#include "applib/Idioma.h"
#include "core/ModeColors.h"
#include "core/TextLines.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "screens/CanvasGameNumbers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

namespace screens {
namespace {

constexpr const char* kGameMode = "game_mode";
constexpr const char* kLevelPrefix = "LevelNumbers2";
constexpr const char* kTime = "time";

} // namespace

int GamePref::getGameMode() { return engine::Prefs::getInt(kGameMode, NUMBERS_NIVELLS_EASY); }

void GamePref::saveGameMode(int gamemode) { engine::Prefs::setInt(kGameMode, gamemode); }

std::string GamePref::getGameColorHex() { return getGameColorHex(getGameMode()); }

std::string GamePref::getGameColorHex(int gamemode) { return std::string(core::modeColorHex(gamemode)); }

engine::Color GamePref::getGameColor() { return applib::ColorUtil::hexToColor(getGameColorHex()); }

std::string GamePref::levelKey() { return levelKey(getGameMode()); }

std::string GamePref::levelKey(int gamemode) { return kLevelPrefix + std::to_string(gamemode); }

std::string GamePref::bestScoreKey() { return std::to_string(getGameMode()) + applib::Idioma::getIdioma(); }

int GamePref::getBestScore() { return engine::Prefs::getInt(bestScoreKey(), 0); }

int GamePref::getBestScore(int gamemode) {
    // The key has to be composed exactly as in bestScoreKey, mode then language, or the two
    // overloads would read different scores.
    return engine::Prefs::getInt(std::to_string(gamemode) + applib::Idioma::getIdioma(), 0);
}

int GamePref::getHintsBought(int gamemode) {
    // A negative stored count reads as 0, so the next purchase writes 1.
    return std::max(engine::Prefs::getInt("hintsBought" + std::to_string(gamemode), 0), 0);
}

void GamePref::addHintBought(int gamemode) {
    // At INT_MAX the count stays as it is, since adding one would overflow a signed int.
    if (const int n = getHintsBought(gamemode); n < INT_MAX)
        engine::Prefs::setInt("hintsBought" + std::to_string(gamemode), n + 1);
}

void GamePref::saveBestScore(int score) {
    if (getBestScore() < score)
        engine::Prefs::setInt(bestScoreKey(), score);
}

int GamePref::getLevelNumbers() { return getLevelNumbers(getGameMode()); }

int GamePref::getLevelNumbers(int gamemode) { return engine::Prefs::getInt(levelKey(gamemode), 1); }

void GamePref::saveLevelNumbers(int level) { saveLevelNumbers(getGameMode(), level); }

void GamePref::saveLevelNumbers(int gamemode, int level) {
    // With 50 lines, level 50 is stored and 51 is dropped. Another mode's list that is not found
    // counts 0, so no level from 1 up is stored for it.
    if (levelCount(gamemode) >= level)
        engine::Prefs::setInt(levelKey(gamemode), level);
}

int GamePref::levelCount(int gamemode) {
    std::size_t count = 0;
    if (gamemode == getGameMode()) {
        // The cache may hold another mode's lines: refill it for the current mode first.
        CanvasGameNumbers::list.clear();
        count = CanvasGameNumbers::getListNivells().size();
    } else if (const std::optional<std::string> text = engine::Resources::findText(std::to_string(gamemode))) {
        // The cache belongs to the current mode, which the game screen plays from.
        count = core::splitLines(*text).size();
    }
    // A size beyond the int range is capped first, as the cast alone could turn it negative and
    // the bound would then refuse real levels.
    return static_cast<int>(std::min<std::size_t>(count, INT32_MAX));
}

void GamePref::increaseLevelNumbers() { saveLevelNumbers(getLevelNumbers() + 1); }

float GamePref::getTime() { return engine::Prefs::getFloat(kTime, 0.0f); }

void GamePref::saveTime(float time) { engine::Prefs::setFloat(kTime, time); }

} // namespace screens
