/*
 * Checks how the level screen merges the level a leaderboard remembers with the one stored on the
 * device. Each test signs in, reports a score, opens the screen and lets the pending answer arrive
 * with settle(), then reads the stored values and the labels.
 */
#include "screens/CanvasGameLevel.h"

#include "GameScreenFixture.h"
#include "screens/GetSavedLeaderboard.h"

namespace {

using screens::GamePref;
using screens::GetSavedLeaderboard;
namespace config = platform::gameservices::config;

class LevelScreenRestoreTest : public GameScreenFixture {
protected:
    [[nodiscard]] std::string levelLabel() { return textOf("Canvas/CanvasLevel/ImageNumber/TextNumLevel"); }
    [[nodiscard]] std::string limitLabel() { return textOf("Canvas/CanvasLevel/PanelPicker/LevelPicker/TextMaxLevel"); }
};

// The easy board's answer is still on its way when the player goes back and opens hard.
TEST_F(LevelScreenRestoreTest, AnAnswerLandsInTheModeItWasAskedFor) {
    levelList(1, 100);
    levelList(3, 100);
    signIn();
    report(40, config::leaderboard_easy);
    open(1, 1);
    open(3, 2);
    settle();
    EXPECT_EQ(levelLabel(), "2");
    EXPECT_EQ(GamePref::getLevelNumbers(3), 2);
    EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(3), 1);
    EXPECT_EQ(GetSavedLeaderboard::getFirstTime(3), 1) << "hard's own restore is still to come";
    // A reported score is the last level finished, so 40 on the easy board restores level 41,
    // although hard is the mode on screen by then.
    EXPECT_EQ(GamePref::getLevelNumbers(1), 41);
    EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(1), 41);
    EXPECT_EQ(GetSavedLeaderboard::getFirstTime(1), 0);
}

// A player who reached level 50 on this device while the board kept an older score.
TEST_F(LevelScreenRestoreTest, AFirstRestoreBelowTheStoredLevelKeepsIt) {
    std::string list;
    for (int level = 1; level <= 100; ++level)
        list += level == 50 ? std::string(k306) + "\n" : "\n";
    writeResource("1", list);
    signIn();
    report(10, config::leaderboard_easy);
    open(1, 50);
    settle();
    EXPECT_EQ(levelLabel(), "50");
    EXPECT_EQ(GamePref::getLevelNumbers(), 50);
    EXPECT_EQ(GetSavedLeaderboard::getFirstTime(), 0);
    EXPECT_EQ(limitLabel(), "Choose a level from 1 to 50");
    tap(at("Canvas/CanvasLevel/PanelPicker/LevelPicker/ButtonGo"));
    EXPECT_EQ(levelLabel(), "50") << "an empty field plays on from where the player is";
    tap(at("Canvas/CanvasLevel/ButtonStart"));
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextTarget"), "306") << "line 50 is played";
}

} // namespace
