/*
 * Checks the per-mode progress kept in the preferences and the cached level list that bounds it.
 * The current mode selects the key for level and best score, and a level is stored only if that
 * mode's list has a line for it. The list cache is static and shared by the calls, so the order of
 * changing mode, writing a list and reading it matters in these tests.
 */
#include "screens/GamePref.h"

#include "LevelsFixture.h"
#include "applib/ColorUtil.h"

namespace {

using screens::CanvasGameNumbers;
using screens::GamePref;

class GamePrefTest : public LevelsFixture {};

TEST_F(GamePrefTest, FreshInstall) {
    EXPECT_EQ(GamePref::getGameMode(), 1);
    for (int mode = 1; mode <= 4; ++mode) {
        GamePref::saveGameMode(mode);
        EXPECT_EQ(GamePref::getLevelNumbers(), 1) << mode;
        EXPECT_EQ(GamePref::getBestScore(), 0) << mode;
    }
    EXPECT_EQ(GamePref::getTime(), 0.0f);
}

// Modes outside 1 to 4 take the colour of mode 1, and so does a missing "game_mode" key, since the
// mode then reads as 1.
TEST_F(GamePrefTest, ModeColours) {
    struct Case {
        int mode;
        const char* hex;
    };
    const Case cases[] = {{1, "2196F3"}, {2, "4CAF50"}, {3, "FF9800"}, {4, "9C27B0"},
                          {7, "2196F3"}, {0, "2196F3"}, {-3, "2196F3"}};
    for (const Case& c : cases) {
        GamePref::saveGameMode(c.mode);
        EXPECT_EQ(applib::ColorUtil::colorToHex(GamePref::getGameColor()), c.hex) << c.mode;
        EXPECT_EQ(GamePref::getGameColor().a, 1.0f);
    }
    engine::Prefs::deleteKey("game_mode");
    EXPECT_EQ(applib::ColorUtil::colorToHex(GamePref::getGameColor()), "2196F3");
}

// The digit 2 belongs to the prefix: "LevelNumbers2" followed by mode 4 gives "LevelNumbers24".
// Both lists have to exist first, because a level without a line in its list would not be stored.
TEST_F(GamePrefTest, KeysAreAPrefixAndTheModeInDecimal) {
    levelList(2, 50);
    levelList(4, 50);
    GamePref::saveGameMode(2);
    GamePref::saveLevelNumbers(12);
    GamePref::saveGameMode(4);
    GamePref::saveLevelNumbers(30);
    EXPECT_EQ(engine::Prefs::getInt("game_mode"), 4);
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers22"), 12);
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers24"), 30);
    EXPECT_FALSE(engine::Prefs::hasKey("LevelNumbers21"));
    GamePref::saveTime(12345.5f);
    EXPECT_EQ(engine::Prefs::typeOf("time"), engine::Prefs::Type::Float);
    EXPECT_EQ(GamePref::getTime(), 12345.5f);
}

// The cases run in order on one stored value. A refused level leaves the previous one in place
// rather than being cut to the maximum: 121 leaves 120, and 100000 leaves the 7 saved just before
// it.
TEST_F(GamePrefTest, LevelBoundIsTheLengthOfTheModesList) {
    levelList(1, 120);
    struct Case {
        const char* why;
        int save;
        int stored;
    };
    const Case cases[] = {
        {"the last line", 120, 120},
        {"one past the last line is refused", 121, 120},
        {"within the list", 7, 7},
        {"far past it", 100000, 7},
    };
    for (const Case& c : cases) {
        GamePref::saveLevelNumbers(c.save);
        EXPECT_EQ(GamePref::getLevelNumbers(), c.stored) << c.why;
    }
    GamePref::increaseLevelNumbers();
    EXPECT_EQ(GamePref::getLevelNumbers(), 8);
    GamePref::saveLevelNumbers(120);
    GamePref::increaseLevelNumbers();
    EXPECT_EQ(GamePref::getLevelNumbers(), 120) << "the level stays on the last line";
}

// With mode 1's 5 lines still cached, level 30 of mode 2 would be refused. Saving therefore has to
// bring in the current mode's 40 lines, and they stay in the cache afterwards.
TEST_F(GamePrefTest, BoundUsesTheCurrentModesListEvenWithAStaleCache) {
    levelList(1, 5);
    levelList(2, 40);
    ASSERT_EQ(CanvasGameNumbers::getListNivells().size(), 5u); // mode 1 fills the cache
    GamePref::saveGameMode(2);
    GamePref::saveLevelNumbers(30);
    EXPECT_EQ(GamePref::getLevelNumbers(), 30);
    EXPECT_EQ(CanvasGameNumbers::list.size(), 40u);
}

// A level stored for a mode that is not the current one (a board's late answer) is bound
// by that mode's list, and the cache keeps the current mode's lines for the game screen.
TEST_F(GamePrefTest, AnotherModesLevelIsBoundByItsOwnList) {
    levelList(1, 5);
    levelList(2, 40);
    GamePref::saveLevelNumbers(3);
    EXPECT_EQ(GamePref::levelCount(2), 40);
    // Naming the mode makes its own 40 lines the bound; against the current mode's 5 lines level
    // 30 would be refused.
    GamePref::saveLevelNumbers(2, 30);
    EXPECT_EQ(GamePref::getLevelNumbers(2), 30);
    GamePref::saveLevelNumbers(2, 41);
    EXPECT_EQ(GamePref::getLevelNumbers(2), 30) << "one past mode 2's last line";
    EXPECT_EQ(GamePref::getLevelNumbers(), 3);
    EXPECT_EQ(CanvasGameNumbers::list.size(), 5u);
    EXPECT_EQ(GamePref::levelCount(4), 0) << "no list, no level";
}

// A level number is a line number, so blank lines have to be counted, with either line ending. The
// text splits into 4 lines, the second and third empty, which makes 4 the last level and 5 one too
// many.
TEST_F(GamePrefTest, BlankLinesAreLevelsOfTheirOwn) {
    writeResource("3", "101;101;25;3;4;5;6;7;\r\n\r\n\n103;103;25;3;4;5;6;7;");
    GamePref::saveGameMode(3);
    GamePref::saveLevelNumbers(4);
    EXPECT_EQ(GamePref::getLevelNumbers(), 4);
    GamePref::saveLevelNumbers(5);
    EXPECT_EQ(GamePref::getLevelNumbers(), 4);
}

// The getter returns a reference to the static cache and reads the resource only while that cache
// is empty. Neither a longer list nor another mode changes the 3 lines, and the count is logged
// just once.
TEST_F(GamePrefTest, LoaderFillsTheCacheOnceAndLogsTheCount) {
    core::Logs::isDebug = false; // the count is written whatever the debug switch says
    levelList(1, 3);
    std::vector<std::string>& first = CanvasGameNumbers::getListNivells();
    EXPECT_EQ(&first, &CanvasGameNumbers::list) << "the cache itself";
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2], "103;103;25;3;4;5;6;7;");
    levelList(1, 9);
    EXPECT_EQ(CanvasGameNumbers::getListNivells().size(), 3u) << "a full cache is not reloaded";
    GamePref::saveGameMode(2);
    EXPECT_EQ(CanvasGameNumbers::getListNivells().size(), 3u) << "nor refilled for another mode";
    core::Logs::isDebug = true;
    EXPECT_EQ(logCount("Mida list: 3"), 1);
}

TEST_F(GamePrefTest, MissingListRefusesEveryLevelAndLogsNothing) {
    GamePref::saveGameMode(4);
    EXPECT_TRUE(CanvasGameNumbers::getListNivells().empty());
    GamePref::saveLevelNumbers(1);
    EXPECT_FALSE(engine::Prefs::hasKey("LevelNumbers24"));
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("Mida list"), std::string::npos) << line;

    // An existing but empty list differs from a missing one: it gives no levels either, but its
    // count of 0 is logged. The cache is still empty here, so this call does read the resource.
    writeResource("4", "");
    EXPECT_TRUE(CanvasGameNumbers::getListNivells().empty());
    EXPECT_EQ(logCount("Mida list: 0"), 1);
}

// The key is the mode followed by the language, as in "1en". An equal or lower score changes
// nothing, and switching to "es" starts again from 0 while the English 500 stays stored.
TEST_F(GamePrefTest, BestScoreOnlyRisesAndIsKeptPerModeAndLanguage) {
    GamePref::saveBestScore(500);
    EXPECT_EQ(engine::Prefs::getInt("1en"), 500);
    GamePref::saveBestScore(500);
    GamePref::saveBestScore(499);
    EXPECT_EQ(GamePref::getBestScore(), 500);

    applib::Idioma::saveIdioma("es");
    EXPECT_EQ(GamePref::getBestScore(), 0);
    GamePref::saveBestScore(10);
    EXPECT_EQ(engine::Prefs::getInt("1es"), 10);
    EXPECT_EQ(engine::Prefs::getInt("1en"), 500);

    GamePref::saveGameMode(3);
    GamePref::saveBestScore(7);
    EXPECT_EQ(engine::Prefs::getInt("3es"), 7);
    GamePref::saveBestScore(-4);
    EXPECT_EQ(GamePref::getBestScore(), 7);
}

} // namespace
