#include "screens/GamePref.h"

#include "applib/ColorUtil.h"
#include "applib/Idioma.h"
#include "core/ModeColors.h"
#include "engine/Prefs.h"
#include "screens/CanvasGameNumbers.h"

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

std::string GamePref::levelKey() { return kLevelPrefix + std::to_string(getGameMode()); }

std::string GamePref::bestScoreKey() { return std::to_string(getGameMode()) + applib::Idioma::getIdioma(); }

int GamePref::getBestScore() { return engine::Prefs::getInt(bestScoreKey(), 0); }

void GamePref::saveBestScore(int score) {
    if (getBestScore() < score)
        engine::Prefs::setInt(bestScoreKey(), score);
}

int GamePref::getLevelNumbers() { return getLevelNumbers(getGameMode()); }

int GamePref::getLevelNumbers(int gamemode) {
    return engine::Prefs::getInt(kLevelPrefix + std::to_string(gamemode), 1);
}

void GamePref::saveLevelNumbers(int level) {
    // The cache may hold another mode's lines: refill it for the current mode first.
    CanvasGameNumbers::list.clear();
    const auto count = static_cast<long long>(CanvasGameNumbers::getListNivells().size());
    if (count >= level)
        engine::Prefs::setInt(levelKey(), level);
}

void GamePref::increaseLevelNumbers() { saveLevelNumbers(getLevelNumbers() + 1); }

float GamePref::getTime() { return engine::Prefs::getFloat(kTime, 0.0f); }

void GamePref::saveTime(float time) { engine::Prefs::setFloat(kTime, time); }

} // namespace screens
