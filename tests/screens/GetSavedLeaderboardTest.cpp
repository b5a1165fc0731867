/*
 * Checks how a leaderboard score gives a player their level back, and how the level picker limits
 * and reads what is typed. A score of n means that level n + 1 is open. Three stored values per
 * mode carry the state, with the mode's number at the end of the key: LevelNumbers2 for the level,
 * MAXLevel for the limit and firstTime for whether the restore is still pending. Tests store these
 * and a level list, open a small level screen, then hand over a score directly or let it arrive
 * from the local services. Once a restore is done, later scores can raise the limit but leave the
 * level alone.
 */
#include "screens/GetSavedLeaderboard.h"

#include "LevelsFixture.h"
#include "platform/DelayedCalls.h"
#include "platform/gameservices/GameServices.h"
#include "screens/GamePref.h"
#include "screens/scenes/LevelPicker.h"

namespace {

using engine::GameObject;
using engine::ui::Text;
using screens::GamePref;
using screens::GetSavedLeaderboard;
namespace gs = platform::gameservices;

// The tests vary only the value; the rank is a fixed filler.
screens::OptionalScore entry(std::int64_t value) {
    screens::ScoreEntry e;
    e.value = value;
    e.rank = 3;
    return e;
}

// The level screen as far as the restore and the picker see it: the level label and the
// picker.
class LevelScreenTest : public LevelsFixture {
protected:
    void openLevelScreen() {
        // Each call builds a new scene and points levelLabel and picker at its objects, so a
        // pointer taken from an earlier screen must not be used afterwards. The label is filled
        // from the stored level while the scene is built, so a test has to store its mode and
        // level first.
        load("NumbersGameScene", [this](engine::Scene&) {
            GameObject* canvas = GameObject::create("CanvasLevel");
            canvas->addComponent<engine::ui::Canvas>();
            GameObject* label = GameObject::create("TextNumLevel", canvas);
            label->rect.anchor = {0.5f, 0.7f};
            levelLabel = label->addComponent<Text>();
            levelLabel->setText(std::to_string(GamePref::getLevelNumbers()));
            picker = screens::scenes::buildLevelPicker(canvas);
        });
        loop->frame();
    }
    [[nodiscard]] engine::ui::InputField* field() const { return picker->inputField.get(); }
    [[nodiscard]] GameObject* object(const char* path) const { return picker->gameObject()->findChild(path); }
    Text* levelLabel = nullptr;
    GetSavedLeaderboard* picker = nullptr;
};

// Score 37 opens level 38, which becomes both the level and the limit of mode 2. That sets
// firstTime2 to 0, so score 40 then moves only the limit, to 41, and score 5, worth level 6,
// changes nothing.
TEST_F(LevelScreenTest, FirstEntryRestoresTheLevelOnce) {
    levelList(2, 100);
    GamePref::saveGameMode(2);
    openLevelScreen();
    GetSavedLeaderboard::saveLevelNumbers(entry(37));
    EXPECT_EQ(engine::Prefs::getInt("MAXLevel2"), 38);
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers22"), 38);
    EXPECT_EQ(engine::Prefs::getInt("firstTime2", 1), 0);
    EXPECT_EQ(levelLabel->text, "38");

    GetSavedLeaderboard::saveLevelNumbers(entry(40));
    EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(), 41);
    EXPECT_EQ(GamePref::getLevelNumbers(), 38) << "later entries only move the limit";
    GetSavedLeaderboard::saveLevelNumbers(entry(5));
    EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(), 41) << "a lower entry never lowers the limit";
    EXPECT_EQ(GamePref::getLevelNumbers(), 38);

    // Mode 1 has nothing stored, so these are the defaults: restore pending, limit 1.
    GamePref::saveGameMode(1);
    EXPECT_EQ(GetSavedLeaderboard::getFirstTime(), 1) << "other modes still wait for their restore";
    EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(), 1);
}

TEST_F(LevelScreenTest, RestoreCases) {
    // The last three fields are what must be stored after the score is handed over. The level
    // moves only if n + 1 is above the stored level and within the list, while the limit takes n +
    // 1 whenever that is higher. A score of 0 or less changes neither and keeps firstTime at 1.
    struct Case {
        const char* why;
        int lines;
        int storedLevel;
        int storedMax; // 0: no "MAXLevel1" yet
        std::int64_t value;
        int maxLevel;
        int level;
        int firstTime;
    };
    const Case cases[] = {
        {"a score of 0 leaves the restore pending", 500, 1, 0, 0, 1, 1, 1},
        {"a negative score counts as none", 500, 1, 0, -3, 1, 1, 1},
        {"beyond the list: the level stays, the restore is done", 500, 1, 0, 900, 901, 1, 0},
        {"the last line", 500, 1, 0, 499, 500, 500, 0},
        {"a 64-bit score is read as 32 bits", 500, 1, 0, (std::int64_t{1} << 32) + 12, 13, 13, 0},
        {"a board behind the stored level leaves it", 500, 50, 0, 10, 11, 50, 0},
        {"a board one behind it leaves it too", 500, 50, 0, 48, 49, 50, 0},
        {"a board at the stored level", 500, 50, 0, 49, 50, 50, 0},
        {"a board ahead of it raises it", 500, 50, 0, 60, 61, 61, 0},
        {"a lower score keeps the higher limit", 500, 1, 61, 10, 61, 11, 0},
        {"a score of 0 keeps the limit too", 500, 1, 61, 0, 61, 1, 1},
    };
    for (const Case& c : cases) {
        // Stored values and the static line cache both outlive a case, so they are emptied before
        // the next list and level are written.
        engine::Prefs::deleteAll();
        screens::CanvasGameNumbers::list.clear();
        levelList(1, c.lines);
        GamePref::saveLevelNumbers(c.storedLevel);
        if (c.storedMax)
            engine::Prefs::setInt("MAXLevel1", c.storedMax);
        openLevelScreen();
        GetSavedLeaderboard::saveLevelNumbers(entry(c.value));
        EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(), c.maxLevel) << c.why;
        EXPECT_EQ(GamePref::getLevelNumbers(), c.level) << c.why;
        EXPECT_EQ(GetSavedLeaderboard::getFirstTime(), c.firstTime) << c.why;
        EXPECT_EQ(levelLabel->text, std::to_string(c.level)) << c.why;
    }
}

// The keys themselves are checked because the getters could not tell the difference: with nothing
// stored they return defaults.
TEST_F(LevelScreenTest, AbsentEntryWritesNothing) {
    levelList(1, 10);
    openLevelScreen();
    GetSavedLeaderboard::saveLevelNumbers(std::nullopt);
    EXPECT_FALSE(engine::Prefs::hasKey("MAXLevel1"));
    EXPECT_FALSE(engine::Prefs::hasKey("firstTime1"));
    EXPECT_FALSE(engine::Prefs::hasKey("LevelNumbers21"));
}

// Storing the level must not depend on a label being there to show it. With the label hidden its
// text stays at "1" while 21 is stored, and in a scene without any label the level is stored just
// the same.
TEST_F(LevelScreenTest, RestoreWithTheLabelGoneStillStores) {
    levelList(1, 100);
    openLevelScreen();
    levelLabel->gameObject()->setActive(false); // the level screen was hidden
    GetSavedLeaderboard::saveLevelNumbers(entry(20));
    EXPECT_EQ(GamePref::getLevelNumbers(), 21);
    EXPECT_EQ(GetSavedLeaderboard::getFirstTime(), 0);
    EXPECT_EQ(levelLabel->text, "1");

    load("Other", [](engine::Scene&) {});
    GetSavedLeaderboard::saveLevelInt(5);
    EXPECT_EQ(GamePref::getLevelNumbers(), 5);
}

// The limit label follows the stored limit while the picker is shown. While it is hidden, score 70
// is stored as limit 71 but the text stays at 61; showing the picker again brings the text up to
// date.
TEST_F(LevelScreenTest, LimitTextShowsTheStoredLimit) {
    engine::Prefs::setInt("MAXLevel1", 38);
    levelList(1, 100);
    openLevelScreen();
    Text* limit = object("TextMaxLevel")->getComponent<Text>();
    EXPECT_EQ(limit->text, "Choose a level from 1 to 38");
    GetSavedLeaderboard::saveLevelNumbers(entry(60));
    EXPECT_EQ(limit->text, "Choose a level from 1 to 61") << "an entry that raises the limit shows at once";
    picker->gameObject()->setActive(false);
    GetSavedLeaderboard::saveLevelNumbers(entry(70));
    EXPECT_EQ(limit->text, "Choose a level from 1 to 61") << "a hidden picker is left alone";
    picker->gameObject()->setActive(true);
    EXPECT_EQ(limit->text, "Choose a level from 1 to 71");
    // Showing the picker a second time must not add another listener, or the typed text would be
    // checked once more per showing.
    EXPECT_EQ(picker->inputField->onValueChanged.listenerCount(), 1u) << "one check, however often shown";
}

// Where the picker allows level 1 alone, its label says so instead of offering a range
// of one; the range comes as soon as a second level opens, by a win or from the board.
TEST_F(LevelScreenTest, OnlyLevelOneOpenIsSaidPlainly) {
    struct Case {
        const char* why;
        int storedLevel;
        int storedLimit; // MAXLevel1; 0 leaves it unset
        const char* shown;
    };
    // The limit in force is the larger of MAXLevel1 and the stored level, so either one reaching 2
    // is enough to switch the text to a range.
    const Case cases[] = {
        {"a new player", 1, 0, "Only level 1 is open"},
        {"a limit of 1 stored", 1, 1, "Only level 1 is open"},
        {"level 2 reached", 2, 0, "Choose a level from 1 to 2"},
        {"a board that opened level 2", 1, 2, "Choose a level from 1 to 2"},
    };
    levelList(1, 100);
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        GamePref::saveLevelNumbers(c.storedLevel);
        if (c.storedLimit > 0)
            engine::Prefs::setInt("MAXLevel1", c.storedLimit);
        openLevelScreen();
        EXPECT_EQ(object("TextMaxLevel")->getComponent<Text>()->text, c.shown) << c.why;
    }
    engine::Prefs::deleteAll();
    openLevelScreen();
    GetSavedLeaderboard::saveLevelNumbers(entry(1));
    EXPECT_EQ(object("TextMaxLevel")->getComponent<Text>()->text, "Choose a level from 1 to 2")
        << "a board entry that opens level 2 shows at once";
}

// A player at level 50 whose board knows less: a limit of 1 or 11 would cut them off
// from the levels they have reached.
TEST_F(LevelScreenTest, TheLimitIsNeverBelowTheStoredLevel) {
    // The stored level 50 outranks the stored limit 11, so 50 is offered and 999 is cut to 50.
    levelList(1, 100);
    GamePref::saveLevelNumbers(50);
    engine::Prefs::setInt("MAXLevel1", 11);
    openLevelScreen();
    Text* limit = object("TextMaxLevel")->getComponent<Text>();
    EXPECT_EQ(limit->text, "Choose a level from 1 to 50");
    EXPECT_EQ(GetSavedLeaderboard::getLevelLimit(), 50);
    tap(object("InputLevel"));
    type("999");
    EXPECT_EQ(field()->text(), "50");

    // Going back to replay a level keeps the way up to 50 open.
    field()->setText("");
    type("7");
    // Going from 50 to 7 must first save 50 as MAXLevel1. Otherwise the limit would drop back to
    // the stored 11, and level 50 could not be chosen again below.
    tap(object("ButtonGo"));
    EXPECT_EQ(GamePref::getLevelNumbers(), 7);
    EXPECT_EQ(levelLabel->text, "7");
    EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(), 50) << "the level left behind is kept as the limit";
    EXPECT_EQ(limit->text, "Choose a level from 1 to 50");
    field()->setText("");
    tap(object("InputLevel"));
    type("50");
    tap(object("ButtonGo"));
    EXPECT_EQ(GamePref::getLevelNumbers(), 50);
    EXPECT_EQ(levelLabel->text, "50");
}

// The cut happens while typing, before ButtonGo is pressed. The visible text also carries the
// caret, so it reads "38|" while text() returns "38".
TEST_F(LevelScreenTest, TypingPastTheLimitIsCutToIt) {
    engine::Prefs::setInt("MAXLevel1", 38);
    levelList(1, 100);
    openLevelScreen();
    tap(object("InputLevel"));
    ASSERT_TRUE(field()->isFocused());
    type("999");
    EXPECT_EQ(field()->text(), "38");
    EXPECT_EQ(object("InputLevel/Text")->getComponent<Text>()->text, "38|");

    tap(object("ButtonGo"));
    EXPECT_EQ(GamePref::getLevelNumbers(), 38);
    EXPECT_EQ(levelLabel->text, "38");
}

TEST_F(LevelScreenTest, TypedLevelWithinTheLimit) {
    engine::Prefs::setInt("MAXLevel1", 38);
    levelList(1, 100);
    openLevelScreen();
    tap(object("InputLevel"));
    type("25");
    engine::Input::pushKey(engine::Key::Backspace);
    // This frame lets the field handle the backspace, turning 25 into 2, before the 7 is typed.
    loop->frame();
    type("7");
    EXPECT_EQ(field()->text(), "27");
    tap(object("ButtonGo"));
    EXPECT_EQ(levelLabel->text, "27");
}

// None of these is above the limit, so the field keeps them as typed. Confirming must then change
// nothing: getLevelInputText() reads "0" and "-5" as 1, yet they must not send the player from
// level 20 to level 1.
TEST_F(LevelScreenTest, ConfirmingSomethingElseThanALevelChangesNothing) {
    engine::Prefs::setInt("MAXLevel1", 38);
    levelList(1, 100);
    for (const char* typed : {"abc", "0", "-5", "", "+", "4x"}) {
        GamePref::saveLevelNumbers(20);
        openLevelScreen();
        tap(object("InputLevel"));
        type(typed);
        EXPECT_EQ(field()->text(), typed);
        tap(object("ButtonGo"));
        EXPECT_EQ(GamePref::getLevelNumbers(), 20) << typed;
        EXPECT_EQ(levelLabel->text, "20") << typed;
        EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(), 38) << typed;
        EXPECT_EQ(object("TextMaxLevel")->getComponent<Text>()->text, "Choose a level from 1 to 38") << typed;
    }
}

TEST_F(LevelScreenTest, ReadingTheField) {
    // A limit this high keeps the cut from altering the texts, so the cases test the reading
    // alone.
    engine::Prefs::setInt("MAXLevel1", 100000);
    levelList(1, 10);
    openLevelScreen();
    struct Case {
        const char* text;
        int read;
    };
    // 0 stands for text that is no number, and a number below 1 is raised to 1. Spaces around the
    // digits and a leading plus are accepted, but a letter after them spoils the whole text.
    // 99999999999 does not fit a 32-bit int and also reads as 0.
    const Case cases[] = {{"12", 12}, {" 7 ", 7}, {"+3", 3}, {"0", 1},          {"-5", 1},
                          {"abc", 0}, {"", 0},    {"4x", 0}, {"99999999999", 0}};
    for (const Case& c : cases) {
        field()->setText(c.text);
        EXPECT_EQ(picker->getLevelInputText(), c.read) << c.text;
    }
}

// Unlike getLevelInputText(), typedLevel() does not bring a number into range: 38 is the last
// level accepted, and 39, 0 and -5 give no level at all.
TEST_F(LevelScreenTest, TypedLevelIsOnlyALevelWithinTheLimit) {
    engine::Prefs::setInt("MAXLevel1", 38);
    levelList(1, 100);
    openLevelScreen();
    struct Case {
        const char* text;
        std::optional<int> level;
    };
    const Case cases[] = {{"1", 1},
                          {"38", 38},
                          {" 12 ", 12},
                          {"39", std::nullopt},
                          {"0", std::nullopt},
                          {"-5", std::nullopt},
                          {"abc", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) {
        field()->onValueChanged.removeAllListeners(); // past the limit too, as another caller could set it
        field()->setText(c.text);
        EXPECT_EQ(picker->typedLevel(), c.level) << c.text;
    }
}

// An answer asked for in one mode and arriving after the player has picked another.
TEST_F(LevelScreenTest, AnAnswerBelongsToTheModeItWasAskedFor) {
    levelList(1, 100);
    levelList(3, 10);
    GamePref::saveGameMode(3);
    GamePref::saveLevelNumbers(4);
    openLevelScreen();
    // The mode passed here decides which list and keys are used. Score 40 gives level 41, which
    // fits mode 1's 100 lines; measured against mode 3's 10 lines it would have been left out and
    // the level would have stayed at 1.
    GetSavedLeaderboard::saveLevelNumbers(1, entry(40));
    EXPECT_EQ(GamePref::getLevelNumbers(1), 41) << "bound by easy's list, not by the current one";
    EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(1), 41);
    EXPECT_EQ(GetSavedLeaderboard::getFirstTime(1), 0);
    EXPECT_EQ(GamePref::getLevelNumbers(), 4) << "the current mode is left alone";
    EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(), 1);
    EXPECT_EQ(GetSavedLeaderboard::getFirstTime(), 1);
    EXPECT_EQ(levelLabel->text, "4") << "the label shows the current mode's level";
    EXPECT_EQ(object("TextMaxLevel")->getComponent<Text>()->text, "Choose a level from 1 to 4");
    EXPECT_EQ(screens::CanvasGameNumbers::list.size(), 10u) << "the cache keeps the current mode's lines";
}

TEST_F(LevelScreenTest, PickerRefusesALevelBeyondTheList) {
    engine::Prefs::setInt("MAXLevel1", 38);
    levelList(1, 30);
    GamePref::saveLevelNumbers(12);
    openLevelScreen();
    tap(object("InputLevel"));
    type("35");
    tap(object("ButtonGo"));
    EXPECT_EQ(GamePref::getLevelNumbers(), 12);
    EXPECT_EQ(levelLabel->text, "12") << "the label shows what stayed stored";
}

// The restore fed by the local game services, as the level screen asks them for the
// player's own entry on the mode board.
class RestoreFromServicesTest : public LevelScreenTest {
protected:
    // The services are static, so they are reset and then given a store inside this test's own
    // directory; no score from another test can reach the board.
    void SetUp() override {
        LevelScreenTest::SetUp();
        platform::DelayedCalls::clear();
        gs::GameServices::reset();
        gs::GameServices::activate(dir / "gameservices.sqlite");
    }
    void TearDown() override {
        gs::GameServices::reset();
        platform::DelayedCalls::clear();
        LevelScreenTest::TearDown();
    }
    // Only the player's own entry is used from the answer. It goes to the one-argument
    // saveLevelNumbers(), which writes to the mode that is current when the answer arrives, so a
    // test must keep its mode until settle() has run.
    static void loadOwnEntry(std::string_view board) {
        gs::GameServices::loadScores(board, gs::LeaderboardStart::PlayerCentered, 1, gs::LeaderboardCollection::Public,
                                     gs::LeaderboardTimeSpan::AllTime, [](const gs::LeaderboardScoreData& data) {
                                         GetSavedLeaderboard::saveLevelNumbers(data.playerScore);
                                     });
    }
    void settle() { loop->runFor(gs::config::kAnswerDelaySeconds + 0.05); }
};

// Signing in and reporting are both answered late, so each is settled before the next step relies
// on it. Score 37 is then on the board when the screen asks, and it becomes level 38.
TEST_F(RestoreFromServicesTest, TheModeBoardsScoreArrivesAndRestoresTheLevel) {
    levelList(2, 100);
    GamePref::saveGameMode(2);
    gs::GameServices::authenticate([](bool) {});
    settle();
    ASSERT_TRUE(gs::GameServices::isAuthenticated());
    gs::GameServices::reportScore(37, gs::config::leaderboard_medium, [](bool) {});
    settle();
    openLevelScreen();
    loadOwnEntry(gs::config::leaderboard_medium);
    EXPECT_EQ(levelLabel->text, "1") << "the answer comes later";
    settle();
    EXPECT_EQ(levelLabel->text, "38");
    EXPECT_EQ(GamePref::getLevelNumbers(), 38);
    EXPECT_EQ(GetSavedLeaderboard::getMAXLevel(), 38);
}

// Without a sign-in there is no entry to restore from. Level 9 stays, no limit is written, and
// firstTime remains 1, so the restore is still pending.
TEST_F(RestoreFromServicesTest, SignedOutTheScreenKeepsTheStoredLevel) {
    levelList(2, 100);
    GamePref::saveGameMode(2);
    GamePref::saveLevelNumbers(9);
    openLevelScreen();
    loadOwnEntry(gs::config::leaderboard_medium);
    settle();
    EXPECT_EQ(levelLabel->text, "9");
    EXPECT_FALSE(engine::Prefs::hasKey("MAXLevel2"));
    EXPECT_EQ(GetSavedLeaderboard::getFirstTime(), 1);
}

} // namespace
