/*
 * Plays the number puzzle's game scene as a player would, with taps, keys and virtual time, and
 * checks the labels, stored preferences, sounds and scene changes that follow. A test usually
 * writes a level list, opens or plays a level through the fixture's helpers, presses number slots
 * and signs, and reads the rows back. The level k306 deals 100, 2, 3, 5, 7 and 8 into slots 0 to 5
 * with target 306, so slot 0, plus, slot 1, times, slot 2 is the winning sequence that many tests
 * repeat. Service answers, flashes and scene changes need the loop to run before they can be
 * checked. Results sit in static members of CanvasGameNumbers and in Prefs, which is why some
 * checks still work after the scene has been left.
 */
#include "GameScreenFixture.h"

#include "applib/ColorUtil.h"
#include "applib/Idioma.h"
#include "applib/Motion.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Sound.h"
#include "engine/Time.h"
#include "puzzle/MachineNumbers.h"
#include "screens/GameSounds.h"
#include "screens/Settle.h"
#include "screens/WinRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <utility>

using screens::CanvasGameNumbers;

namespace {

// The helper is a member and not a free function because it uses the fixture's loop and scene().
// Its body stands further down, beside the help dialog tests that call it.
class GameScreenTest : public GameScreenFixture {
protected:
    void expectCardFitsItsContent(const std::string& state);
};

// Matches a part of a line, case-sensitively, so a caller can name a few words of a warning and
// ignore the rest. An empty list gives false.
bool loggedContaining(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// --- Level screen -----------------------------------------------------------------------

struct ModeCase {
    // Shown by SCOPED_TRACE when a check fails, so that the failing row of the table can be told
    // from the others.
    const char* why;
    int mode;
    // Compared exactly with the sprite's name, so the mixed capitals (imageEasy, ImageHard) have
    // to stay as they are.
    const char* picture;
    // Six hex digits without a leading hash, the form given to ColorUtil::hexToColor.
    const char* colour;
};
const ModeCase kModes[] = {
    {"easy", 1, "imageEasy", "2196F3"},
    {"medium", 2, "imageMedium", "4CAF50"},
    {"hard on a fresh install", 3, "ImageHard", "FF9800"},
    {"insane", 4, "ImageInsane", "9C27B0"},
    {"a stored mode outside 1..4 is dressed as easy", 7, "imageEasy", "2196F3"},
};

TEST_F(GameScreenTest, LevelScreenWearsTheModesPictureAndColour) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.why);
        lines(c.mode, {k306});
        // The scene is opened afresh for each mode, so a picture or colour left by the previous
        // case cannot satisfy the checks.
        open(c.mode, 1);
        EXPECT_TRUE(at("Canvas/CanvasLevel")->activeInHierarchy());
        EXPECT_FALSE(at("Canvas/CanvasGame")->activeInHierarchy());
        EXPECT_EQ(textOf("Canvas/CanvasLevel/ImageNumber/TextNumLevel"), "1");
        auto* level = at("Canvas/CanvasLevel")->getComponent<screens::CanvasGameLevel>();
        // Checks that the screen's own reference points at the Image on ButtonImage's scene
        // object, so the sprite checks below concern the picture really on screen.
        EXPECT_EQ(level->imageButton.get(), at("Canvas/CanvasLevel/ImageButton")->getComponent<engine::ui::Image>());
        EXPECT_EQ(level->imageButton->sprite, level->modePicture(c.mode));
        // Two null sprites would pass the comparison above, and the name is read through this
        // pointer next, so a null has to stop the test here.
        ASSERT_NE(level->imageButton->sprite, nullptr);
        EXPECT_EQ(level->imageButton->sprite->name(), c.picture);
        EXPECT_EQ(level->imageNumber->color, applib::ColorUtil::hexToColor(c.colour));
        EXPECT_FALSE(game()->enabled()) << "the game screen waits for start";
    }
}

// The screen is kept lit while the game scene is up, and let go when it is left, from
// either of its screens.
TEST_F(GameScreenTest, TheScreenMaySleepAgainOnceTheGameSceneIsLeft) {
    // An empty scene is enough: the back buttons need a registered target to load, and the test
    // looks at no more than its name.
    engine::SceneManager::registerScene(screens::SceneManagerTarvo::mainScene, [](engine::Scene&) {});
    lines(1, {k306});
    for (bool played : {false, true}) {
        SCOPED_TRACE(played ? "left from the game screen" : "left from the level screen");
        // Reset on each pass, so the never-sleep value read after open() was set by that opening
        // and is not a leftover.
        engine::Screen::setSleepTimeout(engine::Screen::kSystemSetting);
        open();
        EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);
        if (played) {
            tap(at("Canvas/CanvasLevel/ButtonStart"));
            EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep) << "start keeps it lit";
            tap(at("Canvas/CanvasGame/ButtonBack"));
        } else {
            tap(at("Canvas/CanvasLevel/ButtonBack"));
        }
        // The timeout is checked after the scene has really changed; if the tap did not leave, the
        // next check would say nothing about leaving.
        ASSERT_EQ(engine::SceneManager::activeScene().name(), screens::SceneManagerTarvo::mainScene);
        EXPECT_EQ(engine::Screen::sleepTimeout(), 1);
    }
}

// The picker's play button plays the level typed, as start plays the stored one.
TEST_F(GameScreenTest, ThePickersPlayButtonStartsThePickedLevel) {
    // Three levels with three different targets (306, 117, 125), so the target on screen tells
    // which one was started. Level 3 is the stored one: had the picker been ignored, 125 would
    // show and not 117.
    lines(1, {k306, "x y 117;5;8;4;7;3;50", "x y 125;100;4;25;3;2;10"});
    open(1, 3);
    const std::string picker = "Canvas/CanvasLevel/PanelPicker/LevelPicker/";
    tap(at(picker + "InputLevel"));
    // Letters are no level number, so the play button must leave the level screen up.
    type("abc");
    tap(at(picker + "ButtonGo"));
    EXPECT_TRUE(at("Canvas/CanvasLevel")->activeSelf()) << "no level typed: nothing starts";
    tap(at(picker + "InputLevel"));
    // One Backspace for each of the three letters typed above, so the field is empty before the 2
    // goes in.
    for (int i = 0; i < 3; ++i)
        engine::Input::pushKey(engine::Key::Backspace);
    type("2");
    tap(at(picker + "ButtonGo"));
    EXPECT_FALSE(at("Canvas/CanvasLevel")->activeSelf());
    EXPECT_TRUE(at("Canvas/CanvasGame")->activeSelf());
    // The picked level replaces the stored 3, so the game and the preferences agree on what is
    // being played.
    EXPECT_EQ(screens::GamePref::getLevelNumbers(), 2);
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextTarget"), "117") << "level 2's puzzle";
}

TEST_F(GameScreenTest, StartHandsOverToTheGameScreenInTheModeColour) {
    // A level's number is its position in the list: the two empty strings fill levels 1 and 2,
    // which makes k306 level 3.
    lines(3, {"", "", k306});
    open(3, 3);
    EXPECT_EQ(textOf("Canvas/CanvasLevel/ImageNumber/TextNumLevel"), "3");
    tap(at("Canvas/CanvasLevel/ButtonStart"));
    EXPECT_FALSE(at("Canvas/CanvasLevel")->activeInHierarchy());
    EXPECT_TRUE(at("Canvas/CanvasGame")->activeInHierarchy());
    EXPECT_TRUE(game()->isActiveAndEnabled());
    EXPECT_EQ(engine::Camera::main()->backgroundColor, applib::ColorUtil::hexToColor("FF9800"));
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextTarget"), "306");
    // Slots keep the order of the level's line. Later tests rely on it: tapNumber(0) presses 100,
    // tapNumber(1) presses 2 and tapNumber(2) presses 3.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(numberText(i), std::to_string(std::array{100, 2, 3, 5, 7, 8}[static_cast<std::size_t>(i)]));
}

TEST_F(GameScreenTest, ARestoreArrivingOnTheLevelScreenSetsTheLevelThatIsPlayed) {
    lines(2, {"", "", "", "", k306}); // level 5
    signIn();
    // The level restored is one past the reported score: a 4 on the medium board gives level 5.
    report(4, platform::gameservices::config::leaderboard_medium);
    open(2, 1);
    EXPECT_EQ(textOf("Canvas/CanvasLevel/ImageNumber/TextNumLevel"), "1") << "the answer comes later";
    // Runs the loop until the board's answer has come in; until then the stored level 1 is what
    // shows.
    settle();
    EXPECT_EQ(textOf("Canvas/CanvasLevel/ImageNumber/TextNumLevel"), "5");
    tap(at("Canvas/CanvasLevel/ButtonStart"));
    // Level 5 is the one line with a puzzle. Starting level 1 would have met an empty line, for
    // which the game deals a puzzle of its own.
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextTarget"), "306");
}

TEST_F(GameScreenTest, SignedOutTheLevelScreenKeepsTheStoredLevel) {
    lines(2, {"", "", k306});
    open(2, 3);
    settle();
    EXPECT_EQ(textOf("Canvas/CanvasLevel/ImageNumber/TextNumLevel"), "3");
    // No restore took place, so no level was recorded for mode 2 either; a key written here would
    // mean that a refused answer had been stored.
    EXPECT_FALSE(engine::Prefs::hasKey("MAXLevel2"));
}

TEST_F(GameScreenTest, TheGameStartsFromTheBoardsEntriesOfTheMomentItIsShown) {
    lines(3, {k306});
    signIn();
    report(12, platform::gameservices::config::leaderboard_hard);
    // The two boards get different values, 12 and 45000, so entries stored the wrong way round
    // would be noticed.
    report(45000, platform::gameservices::config::leaderboard_global);
    // An entry left from an earlier game must not pass for this one's.
    services::PlayGamesLoadScores::scoreGameModeAnterior = platform::gameservices::Score{};
    play(3, 1);
    // Checked before settle(), while the new answer is still on its way. Later the field would be
    // filled again and the clearing could not be seen.
    EXPECT_FALSE(services::PlayGamesLoadScores::scoreGameModeAnterior) << "cleared when the game starts";
    settle();
    // Both entries may be empty, so each is asserted before its value is read through it.
    ASSERT_TRUE(services::PlayGamesLoadScores::scoreGameModeAnterior);
    EXPECT_EQ(services::PlayGamesLoadScores::scoreGameModeAnterior->value, 12);
    ASSERT_TRUE(services::PlayGamesLoadScores::scoreGlobalAnterior);
    EXPECT_EQ(services::PlayGamesLoadScores::scoreGlobalAnterior->value, 45000);
}

// --- Set-up and the solver thread -------------------------------------------------------

TEST_F(GameScreenTest, HelpButtonIsReleasedByTheFirstFixedStepAfterTheSolverEnds) {
    lines(1, {k306});
    play();
    // Nothing has been worked out yet, and the label writes that as 0 and not as an empty text.
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextBestResult"), "0");
    engine::GameObject* help = at("Canvas/CanvasGame/PanelTarget/ButtonHelp");
    EXPECT_TRUE(help->activeInHierarchy());
    // Read in this order, a released button with a search still running would be a fault;
    // the search itself may well have ended during the start's frames.
    const bool released = game()->helpButton->interactable;
    const bool finished = CanvasGameNumbers::mn->isFinish.load(std::memory_order_acquire);
    // Reads as "released implies finished". The one failing pair is a released button with an
    // unfinished search; a finished search with the button still held is allowed, since no fixed
    // step may have run yet.
    EXPECT_TRUE(!released || finished) << "released before the search ended";
    waitForSolver();
    // A frame of the virtual clock (1/60 s) may hold no fixed step (0.02 s); two always do.
    loop->runFrames(2);
    EXPECT_TRUE(game()->helpButton->interactable);
}

TEST_F(GameScreenTest, EachPuzzleGetsItsOwnSolverAndTheOldOneOutlivesTheSwap) {
    lines(1, {k306});
    play();
    // A weak pointer, so that the test itself does not keep the first solver alive and hide a
    // lifetime mistake.
    std::weak_ptr<puzzle::MachineNumbers> first = CanvasGameNumbers::mn;
    // Showing the screen again sets up a new puzzle while the first search may still run.
    game()->setEnabled(false);
    game()->setEnabled(true);
    // If the first solver is already gone, lock() gives null, which differs from the new one. A
    // new solver allocated at the old address therefore cannot be mistaken for the old object.
    EXPECT_NE(CanvasGameNumbers::mn.get(), first.lock().get());
    // Read before another frame runs, so no fixed step has had the chance to release the button
    // again.
    EXPECT_FALSE(game()->helpButton->interactable) << "a new puzzle starts with the help button held";
    helpReady();
    // Read after helpReady(), because the search writes bestNumber on its own thread while it
    // runs.
    EXPECT_EQ(CanvasGameNumbers::mn->bestNumber, 306);
}

// --- Moves on the screen ----------------------------------------------------------------

TEST_F(GameScreenTest, WinningByTapsFreezesScoresAndOpensTheResults) {
    lines(1, {k306});
    play();
    // Puts a second on the clock before the first press, so that the stored time can be checked
    // against a lower bound of 1000 below.
    loop->runFor(1.0);
    tapNumber(0);
    tapSign("ButtonAddition");
    tapNumber(1);
    EXPECT_EQ(row(0), "100 + 2 = 102");
    // A finished line carries its result into the next row as first operand, which is why the next
    // press can be a sign straight away.
    EXPECT_EQ(row(1), "102");
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextBestResult"), "102");
    // A number that has been used leaves its slot blank.
    EXPECT_EQ(numberText(0), "");
    EXPECT_FALSE(at("Canvas/CanvasGame/PanelLines/ImageExact")->activeSelf());
    tapSign("ButtonMultiplication");
    EXPECT_EQ(row(1), "102 \u00D7") << "the sign as its button shows it";
    tapNumber(2);
    EXPECT_EQ(row(1), "102 \u00D7 3 = 306");
    EXPECT_EQ(row(2), "306");

    engine::GameObject* exact = at("Canvas/CanvasGame/PanelLines/ImageExact");
    EXPECT_TRUE(exact->activeSelf());
    // The mark stands beside row 2, where the 306 is carried, although the line that reached it is
    // row 1.
    EXPECT_FLOAT_EQ(exact->position().y, at("Canvas/CanvasGame/PanelLines/Line2")->position().y)
        << "beside the last row written, the carried result";

    CanvasGameNumbers* g = game();
    EXPECT_TRUE(g->isGameOver);
    EXPECT_TRUE(clock()->isPauseTime);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(at("Canvas/CanvasGame/PanelUserNumbers/Number" + std::to_string(i))
                         ->getComponent<engine::ui::Button>()
                         ->interactable);
    // The stored text writes a plain * where the row on screen shows the multiplication sign, and
    // ends each line with a newline.
    EXPECT_EQ(CanvasGameNumbers::textUser, "100 + 2 = 102\n102 * 3 = 306\n") << "the lines' text form";
    EXPECT_EQ(CanvasGameNumbers::bestResult, 306);
    const float time = screens::GamePref::getTime();
    EXPECT_FLOAT_EQ(time, static_cast<float>(clock()->getMilisToFinish()));
    EXPECT_GT(time, 1000.f);
    // Exact in two lines: 15000 less a fifth, less 0.05 per unit of time.
    const int expected = std::max(5000, 12000 - static_cast<int>(0.05 * time));
    // With 2000 on the clock the win gives 12000 - 100 = 11900. The floor of 5000 takes over from
    // 140000 on, where the deduction reaches 7000.
    EXPECT_EQ(CanvasGameNumbers::puntuation, expected);

    // The two waits bracket the pause after a win: the puzzle is still up 1.4 s later, and the
    // results are there 0.2 s after that.
    loop->runFor(1.4);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), screens::SceneManagerTarvo::numbersScene);
    loop->runFor(0.2);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), screens::SceneManagerTarvo::finishScene);
    // The puzzle is held by a static member, so the results scene can still read it after the game
    // scene has gone.
    EXPECT_EQ(CanvasGameNumbers::numberGame->winNumber, 306) << "the puzzle outlives its scene";
}

// The stored progress, as a fresh open of the store file reads it.
struct Progress {
    // In all four fields -1 means that the key was not in the store, which tells "never written"
    // from a stored 0.
    int level;
    int coins;
    int best;
    int knownTotal;
    // Compares the four fields together, so one EXPECT_EQ covers the whole stored state.
    friend bool operator==(const Progress&, const Progress&) = default;
};
// GoogleTest prints a value through its stream operator; without this a failed comparison would
// show raw bytes.
std::ostream& operator<<(std::ostream& out, const Progress& p) {
    return out << "level " << p.level << ", coins " << p.coins << ", best " << p.best << ", known total "
               << p.knownTotal;
}

TEST_F(GameScreenTest, TheWinIsStoredTheMomentItHappensAndBackDuringThePauseKeepsIt) {
    // The menu stand-in shows the purse, as the real menu does.
    engine::SceneManager::registerScene(screens::SceneManagerTarvo::mainScene, [](engine::Scene&) {
        engine::GameObject* counter = engine::GameObject::create("TextCoins");
        counter->addComponent<coins::CoinsHelper>()->TextCoins = counter->addComponent<engine::ui::Text>();
    });
    // Closing and reopening the store makes the values come from the file. Read from the open
    // store, a value not yet written out could pass as saved.
    auto storedProgress = [this] {
        engine::Prefs::close();
        engine::Prefs::open(dir / "prefs.sqlite");
        return Progress{engine::Prefs::getInt("LevelNumbers21", -1), engine::Prefs::getInt("game_coins", -1),
                        engine::Prefs::getInt(screens::GamePref::bestScoreKey(), -1),
                        engine::Prefs::getInt(services::PlayGamesLoadScores::kKnownTotal, -1)};
    };
    // Set before the scene opens, so the coin label starts at 40 and the reward can be told from
    // it.
    engine::Prefs::setInt("game_coins", 40);
    lines(1, {k306, k306});
    play();
    // Before the win the best score and the known total have no entry at all, hence the two -1.
    EXPECT_EQ(storedProgress(), (Progress{1, 40, -1, -1}));
    tapNumber(0);
    tapSign("ButtonAddition");
    tapNumber(1);
    tapSign("ButtonMultiplication");
    tapNumber(2);
    ASSERT_TRUE(game()->isGameOver);
    const int points = CanvasGameNumbers::puntuation;
    ASSERT_GE(points, 2);
    // Level 1 becomes 2 and the purse goes from 40 to 50. As this is the first win stored, best
    // score and known total both equal its points.
    EXPECT_EQ(storedProgress(), (Progress{2, 50, points, points})) << "stored before the pause";
    EXPECT_FLOAT_EQ(screens::GamePref::getTime(), static_cast<float>(clock()->getMilisToFinish()));
    // The purse already holds 50, while the label on this screen stays at 40 on purpose.
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelCoins/TextCoins"), "40") << "the reward flies in on the results";
    ASSERT_TRUE(screens::WinRecord::last.has_value());
    EXPECT_EQ(screens::WinRecord::last->wonLevel, 1);
    EXPECT_EQ(screens::WinRecord::last->coins, 10);

    // Half a second lies well inside the pause, so the results screen has not opened when Escape
    // arrives.
    loop->runFor(0.5);
    engine::Input::pushKey(engine::Key::Escape);
    loop->runFrames(2);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), screens::SceneManagerTarvo::mainScene);
    // The menu's counter reads the purse anew, so the reward appears there although the results
    // screen was skipped.
    EXPECT_EQ(scene().find("TextCoins")->getComponent<engine::ui::Text>()->text, "50");
    // Longer than the rest of the pause: a change to the results still waiting would fire now and
    // take the player off the menu.
    loop->runFor(2);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), screens::SceneManagerTarvo::mainScene);
    // A second storing would show as 60 coins and a known total of twice the points.
    EXPECT_EQ(storedProgress(), (Progress{2, 50, points, points})) << "kept, and not stored twice";
}

TEST_F(GameScreenTest, RefusedNumberFlashesRedForHalfASecond) {
    lines(1, {k306});
    play();
    CanvasGameNumbers* g = game();
    tapNumber(2); // 3
    tapSign("ButtonSubtraction");
    // Taken after the sign press, so the difference counts the refused press alone.
    const int shakes = engine::Device::vibrationCount();
    tapNumber(3); // 3 - 5 is refused
    EXPECT_EQ(row(0), "3 -");
    EXPECT_EQ(engine::Device::vibrationCount(), shakes + 1);
    auto* image = at("Canvas/CanvasGame/PanelUserNumbers/Number3")->getComponent<engine::ui::Image>();
    auto* label = at("Canvas/CanvasGame/PanelUserNumbers/Number3/Text")->getComponent<engine::ui::Text>();
    // If both sprites were the same object, the checks for red and for black would pass without
    // any flash.
    ASSERT_NE(g->spriteBotoVermell, g->spriteBotoNegre);
    EXPECT_EQ(image->sprite, g->spriteBotoVermell);
    EXPECT_EQ(label->color, g->colorVermell);
    EXPECT_EQ(label->text, "5") << "the puzzle is unchanged";
    // The label is still red at 0.4 s and back to normal at 0.6 s, which brackets the half second.
    loop->runFor(0.4);
    EXPECT_EQ(label->color, g->colorVermell);
    loop->runFor(0.2);
    EXPECT_EQ(image->sprite, g->spriteBotoNegre);
    EXPECT_EQ(label->color, engine::Color::black());
    // The refused press left "3 -" open on the line, so an allowed number can complete it without
    // starting again.
    tapNumber(1); // 3 - 2 is allowed
    EXPECT_EQ(row(0), "3 - 2 = 1");
}

// Each kind of refusal says why once per puzzle, in the player's language, beside the
// flash; a new puzzle tells again. Target 306 from 100 2 3 5 7 8.
TEST_F(GameScreenTest, ARefusedPressSaysWhyOncePerKindAndPuzzle) {
    struct Refused {
        const char* why;
        const char* sign; // chosen before the press, on the line 3 ...
        // The slot pressed, not the number in it: slot 3 holds the 5, and slot 2 held the 3 that
        // opened the line.
        int slot;
        const char* en;
        const char* es;
    };
    // Against an opening 3, the 5 gives 3 - 5 = -2 and 3 / 5, which is no whole number; slot 2 is
    // empty because its 3 is already on the line.
    const Refused kinds[] = {
        {"a difference that is not positive", "ButtonSubtraction", 3, "A subtraction must give a positive number",
         "Una resta debe dar un número positivo"},
        {"a division that is not exact", "ButtonDivision", 3, "That division is not exact",
         "Esa división no es exacta"},
        {"the emptied slot of the first operand", "ButtonAddition", 2, "That number is already used",
         "Ese número ya está usado"},
    };
    // The second language also needs its reasons told afresh, which shows that a new puzzle
    // forgets what the last one had said.
    for (const char* language : {"en", "es"}) {
        applib::Idioma::changeLanguageStatic(language);
        lines(1, {k306});
        play();
        tapNumber(2); // 3
        for (const Refused& k : kinds) {
            // A refused press leaves the 3 waiting for its second operand, so each sign simply
            // replaces the one before. That is why the row reads "3 +" at the end.
            tapSign(k.sign);
            const int shakes = engine::Device::vibrationCount();
            tapNumber(k.slot);
            EXPECT_EQ(engine::Device::vibrationCount(), shakes + 1) << k.why << ": the flash stays";
            // Wrapped in a string_view because comparing two char pointers would compare addresses
            // and not the text.
            EXPECT_EQ(toastText(), std::string_view(language) == "en" ? k.en : k.es) << k.why;
            // Waits until the message has gone; otherwise the silent second press could not be
            // told from the first message still showing.
            loop->runFor(CanvasGameNumbers::kRefusalToastSeconds + 0.1);
            EXPECT_EQ(toastText(), "") << k.why;
            tapNumber(k.slot);
            EXPECT_EQ(engine::Device::vibrationCount(), shakes + 2) << k.why;
            EXPECT_EQ(toastText(), "") << k.why << ": told once in a puzzle";
            // Lets the flash run out, so that the next kind starts from a button in its normal
            // state.
            loop->runFor(CanvasGameNumbers::kFlashSeconds + 0.1);
        }
        EXPECT_EQ(row(0), "3 +") << "no refused press changed the line";
    }
    // A reason that meets another message on screen is kept for the next refusal.
    applib::Idioma::changeLanguageStatic("en");
    play();
    tapNumber(0);
    tapSign("ButtonAddition");
    tapNumber(1); // 100 + 2 = 102
    // Puts up a message of another kind. The refusals below meet it on screen first, and then come
    // again after it has gone.
    game()->finish();
    ASSERT_EQ(toastText(), "Reach the target exactly");
    tapNumber(0);
    // The press was refused, but its reason neither replaces the message nor counts as told.
    EXPECT_EQ(toastText(), "Reach the target exactly");
    loop->runFor(CanvasGameNumbers::kNotExactToastSeconds + 0.1);
    tapNumber(0);
    // The same press now gives its reason, which it could not do had the covered one been marked
    // as told.
    EXPECT_EQ(toastText(), "That number is already used");
}

TEST_F(GameScreenTest, ComputedResultsShowInBlueAndEmptySlotsCannotBePressed) {
    lines(1, {k306});
    play();
    tapNumber(4); // 7
    tapSign("ButtonSubtraction");
    // Slots 4 and 3 are now empty and the carried 2 waits in row 1 without a sign, so the next
    // number can take its place.
    tapNumber(3); // 5: 7 - 5 = 2 carried into line 1
    tapNumber(5); // 8 replaces the carried 2, which lands in slot 3
    EXPECT_EQ(numberText(3), "2");
    // Slot 1 also shows a 2, but a dealt one: the colour follows where a number came from and not
    // its value.
    auto* computed = at("Canvas/CanvasGame/PanelUserNumbers/Number3/Text")->getComponent<engine::ui::Text>();
    EXPECT_EQ(computed->color, game()->colorBlau);
    auto* dealt = at("Canvas/CanvasGame/PanelUserNumbers/Number1/Text")->getComponent<engine::ui::Text>();
    EXPECT_EQ(dealt->color, engine::Color::black());
    // Slot 4 held the 7 and nothing has been put back there.
    auto* empty = at("Canvas/CanvasGame/PanelUserNumbers/Number4");
    EXPECT_FALSE(empty->getComponent<engine::ui::Button>()->enabled());
    EXPECT_EQ(empty->getComponent<engine::ui::Image>()->sprite, game()->spriteBotoFonsBlau);
    // Kept before the tap, so the check is about nothing changing, whatever the row says.
    const std::string before = row(1);
    tapNumber(4);
    EXPECT_EQ(row(1), before) << "a tap on an empty slot does nothing";
}

TEST_F(GameScreenTest, ClearAllAfterFiveLinesRestoresTheDealtPuzzle) {
    // Six small numbers whose sum is 12 stay far from 899, so none of the five lines can win and
    // freeze the board before clear-all is pressed.
    lines(1, {"x y 899;1;1;2;2;3;3"});
    play();
    // Five complete lines, each chained on the carried result: 1+1, +2, +2, +3, +3.
    tapNumber(0);
    tapSign("ButtonAddition");
    tapNumber(1);
    // Each line uses up two numbers and gives one back, so six numbers allow five lines. The
    // running results are 2, 4, 6, 9 and 12.
    for (int slot : {2, 3, 4, 5}) {
        tapSign("ButtonAddition");
        tapNumber(slot);
    }
    EXPECT_EQ(row(4), "9 + 3 = 12");
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextBestResult"), "12");
    tap(at("Canvas/CanvasGame/PanelSigns/ButtonDeleteAll"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row(i), "") << i;
    // Back in the order of the level's line, not merely the same six values in some order.
    const std::array<int, 6> dealt{1, 1, 2, 2, 3, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(numberText(i), std::to_string(dealt[static_cast<std::size_t>(i)]));
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextBestResult"), "0");
    // The puzzle object itself goes back to its first line, not just the texts on screen.
    EXPECT_EQ(CanvasGameNumbers::numberGame->actualLine, 0);
}

TEST_F(GameScreenTest, BackUndoesOnePressAtATime) {
    lines(1, {k306});
    play();
    tapNumber(0);
    tapSign("ButtonAddition");
    tapNumber(1);
    EXPECT_EQ(row(1), "102");
    tap(at("Canvas/CanvasGame/PanelSigns/ButtonBackOne"));
    // The first undo takes back the carrying alone: the 102 leaves row 1 and lands in slot 1,
    // emptied by the second operand.
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(numberText(1), "102");
    tap(at("Canvas/CanvasGame/PanelSigns/ButtonBackOne"));
    // The second undo opens the finished line: the 2 returns to its slot, and the 100 and the sign
    // stay.
    EXPECT_EQ(row(0), "100 +");
    EXPECT_EQ(numberText(1), "2");
    // With the one finished line opened again no result is left, so the best falls back to 0.
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextBestResult"), "0");
}

// --- Sounds and motion --------------------------------------------------------------------

// Every sound the game asks for, in order, while the test runs.
class SoundsHeard {
public:
    // Unmutes first so that sounds reach the sink at all. The name arrives as a view, so it is
    // copied into a string that can outlast the call.
    SoundsHeard() {
        engine::Sound::setMuted(false);
        engine::Sound::setSink([this](std::string_view name) { m_names.emplace_back(name); });
    }
    // The sink holds this object's address, so it has to be taken out before the object goes, or
    // the next sound would write into a dead list.
    ~SoundsHeard() { engine::Sound::setSink({}); }
    // A copy would not be the object the sink writes to, and destroying it would switch off
    // listening for the original.
    SoundsHeard(const SoundsHeard&) = delete;
    SoundsHeard& operator=(const SoundsHeard&) = delete;
    // Hands over the names and leaves an empty list, so each call returns what was heard since the
    // one before.
    std::vector<std::string> take() { return std::exchange(m_names, {}); }

private:
    std::vector<std::string> m_names;
};

TEST_F(GameScreenTest, EachMoveSoundsItsOwnWayAndTheWinOnlyChimes) {
    lines(1, {k306});
    play();
    // Lets the opening frames pass before listening starts, so the list holds the sounds of the
    // steps and not of the start.
    loop->runFor(0.2);
    SoundsHeard heard;
    using V = std::vector<std::string>;
    namespace s = screens::sounds;
    // The expected sounds are listed in order and must match completely; an empty list means
    // silence.
    struct Step {
        const char* why;
        std::function<void()> act;
        V sounds;
    };
    // The steps share one puzzle and run in this order, each starting from the board the last one
    // left. Moving or dropping one changes what the later ones do.
    const Step steps[] = {
        {"a sign before any number is idle and silent", [&] { tapSign("ButtonAddition"); }, {}},
        {"a number", [&] { tapNumber(2); }, {s::kTapNumber}},
        {"a sign", [&] { tapSign("ButtonSubtraction"); }, {s::kTapSign}},
        {"3 - 5 is refused", [&] { tapNumber(3); }, {s::kRefused}},
        {"3 - 2 finishes a line", [&] { tapNumber(1); }, {s::kLine}},
        {"undo", [&] { tap(at("Canvas/CanvasGame/PanelSigns/ButtonBackOne")); }, {s::kUndo}},
        {"clear all is one sound, not one per step",
         [&] { tap(at("Canvas/CanvasGame/PanelSigns/ButtonDeleteAll")); },
         {s::kClear}},
        {"100 + 2",
         [&] {
             tapNumber(0);
             tapSign("ButtonAddition");
             tapNumber(1);
         },
         {s::kTapNumber, s::kTapSign, s::kLine}},
        {"x 3 reaches 306: the chime alone",
         [&] {
             tapSign("ButtonMultiplication");
             tapNumber(2);
         },
         {s::kTapSign, CanvasGameNumbers::kCorrectSound}},
        {"after the win nothing sounds",
         [&] {
             tap(at("Canvas/CanvasGame/PanelSigns/ButtonBackOne"));
             tap(at("Canvas/CanvasGame/PanelSigns/ButtonDeleteAll"));
         },
         {}},
    };
    // take() empties the list even after a mismatch, so one wrong step does not spoil the
    // comparison of the next.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(heard.take(), step.sounds) << step.why;
    }
}

TEST_F(GameScreenTest, MutedTheMovesAreSilent) {
    lines(1, {k306});
    play();
    SoundsHeard heard;
    // Comes after the listener is made, since its constructor turns the sound on.
    engine::Sound::setMuted(true);
    tapNumber(0);
    tapSign("ButtonAddition");
    tapNumber(1);
    tap(at("Canvas/CanvasGame/PanelSigns/ButtonBackOne"));
    // The setting is static and not part of the scene, so it is put back by hand.
    engine::Sound::setMuted(false);
    EXPECT_TRUE(heard.take().empty());
    // The undo lifts the carried 102 out of row 1 into slot 1 and leaves the finished line as it
    // was.
    EXPECT_EQ(row(0), "100 + 2 = 102") << "the moves themselves went on";
    EXPECT_EQ(numberText(1), "102") << "and the undo";
}

TEST_F(GameScreenTest, AFinishedLinesResultSettlesIntoItsRowUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        applib::Motion::setReduced(reduced);
        lines(1, {k306});
        play();
        engine::GameObject* carried = at("Canvas/CanvasGame/PanelLines/Line1");
        // The resting place is read before any press, while the row is still where the layout put
        // it.
        const engine::Vec3 rest = carried->localPosition;
        const engine::Vec3 restScale = carried->localScale;
        tapNumber(0);
        tapSign("ButtonAddition");
        tapNumber(1);
        ASSERT_EQ(row(1), "102");
        // Holds in both passes: even at the start of the motion the row has no vertical offset.
        EXPECT_EQ(carried->localPosition.y, rest.y) << "only across: the row's height stays its own";
        if (reduced) {
            // With reduced motion the row is in place at once, before any further frame is run by
            // the test.
            EXPECT_EQ(carried->localPosition, rest);
            EXPECT_EQ(carried->localScale, restScale);
        } else {
            EXPECT_GT(carried->localPosition.x, rest.x + 300) << "it comes from the right";
            EXPECT_GT(carried->localScale.x, restScale.x * 1.2f) << "and larger";
            // An even motion would have half of the way left at this moment; less than half means
            // that it starts fast and slows down.
            loop->runFor(screens::Settle::kSeconds / 2);
            EXPECT_GT(carried->localPosition.x, rest.x);
            EXPECT_LT(carried->localPosition.x, rest.x + CanvasGameNumbers::kSettleFromX / 2)
                << "more than half-way by half time";
        }
        // In the full motion this makes one and a half times its length. The exact comparisons
        // that follow need the row to end on its resting values, not merely near them.
        loop->runFor(screens::Settle::kSeconds);
        EXPECT_EQ(carried->localPosition, rest);
        EXPECT_EQ(carried->localScale, restScale);
        EXPECT_EQ(at("Canvas/CanvasGame/PanelLines/Line0")->localPosition.x, rest.x) << "the finished row stays";
    }
}

TEST_F(GameScreenTest, FinishWithoutTheExactTargetOnlySaysSo) {
    lines(1, {k306});
    play();
    tapNumber(0);
    tapSign("ButtonAddition");
    tapNumber(1);
    // Called directly with 102 on the board, which is short of 306.
    game()->finish();
    EXPECT_EQ(toastText(), "Reach the target exactly");
    EXPECT_FALSE(game()->isGameOver);
    EXPECT_FALSE(clock()->isPauseTime);
    // Longer than the pause that follows a win, so a change to the results screen wrongly begun
    // would show.
    loop->runFor(2);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), screens::SceneManagerTarvo::numbersScene);
}

TEST_F(GameScreenTest, RunningOutOfTimeChangesOnlyTheClockAndTheWinStillScores) {
    lines(1, {k306});
    // Opened without starting, because the clock's length has to be changed before the start
    // button sets it running.
    open();
    clock()->timeSeconds = 2;
    tap(at("Canvas/CanvasLevel/ButtonStart"));
    tapNumber(0);
    tapSign("ButtonAddition");
    const std::string rowBefore = row(0);
    // Well past the 2 seconds allowed, with a line half written.
    loop->runFor(3.5);
    EXPECT_TRUE(clock()->isTimeFinish);
    // The display stops at zero and does not go negative, although the measured time goes on.
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTime/TextTime"), "0.0\"");
    EXPECT_EQ(row(0), rowBefore);
    EXPECT_EQ(numberText(1), "2");
    EXPECT_TRUE(at("Canvas/CanvasGame/PanelUserNumbers/Number1")->getComponent<engine::ui::Button>()->interactable);
    tapNumber(1);
    tapSign("ButtonMultiplication");
    tapNumber(2);
    EXPECT_TRUE(game()->isGameOver);
    EXPECT_GE(CanvasGameNumbers::puntuation, 5000);
    // The time stored for the win passes 3000 although the limit was 2000, so the measuring does
    // not stop with the display.
    EXPECT_GE(screens::GamePref::getTime(), 3000.f);
}

// --- Hints --------------------------------------------------------------------------------

TEST_F(GameScreenTest, HintWithEnoughCoinsThenTooFew) {
    // Enough for one line at 10 coins, after which the 15 left do not pay for two lines.
    engine::Prefs::setInt("game_coins", 25);
    lines(1, {k306});
    play();
    helpReady();
    tap(at("Canvas/CanvasGame/PanelTarget/ButtonHelp"));
    EXPECT_TRUE(at("Canvas/CanvasGame/DialogHelp")->activeInHierarchy());
    // The answer is 100 + 2 = 102, 102 * 3 = 306: two lines, so two buttons.
    EXPECT_TRUE(at("Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp1")->activeSelf());
    EXPECT_TRUE(at("Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp2")->activeSelf());
    EXPECT_FALSE(at("Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp3")->activeSelf());
    EXPECT_FALSE(at("Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp4")->activeSelf());

    // From here on one line of the answer is bought, and its button goes since it has nothing more
    // to offer.
    tap(at("Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp1"));
    EXPECT_EQ(coins::CoinsHelper::getCoins(), 15);
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelCoins/TextCoins"), "15");
    EXPECT_EQ(textOf("Canvas/CanvasGame/DialogHelp/ImageBackground/TextDialogHelp"), "100 + 2 = 102\n");
    EXPECT_FALSE(at("Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp1")->activeSelf());

    tap(at("Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp2"));
    EXPECT_EQ(toastText(), "You don't have enough coins");
    EXPECT_EQ(coins::CoinsHelper::getCoins(), 15);
    EXPECT_EQ(textOf("Canvas/CanvasGame/DialogHelp/ImageBackground/TextDialogHelp"), "100 + 2 = 102\n");
    // A refused purchase changes neither the purse, nor the text, nor the count of lines shown.
    EXPECT_EQ(game()->linesHelpShown, 1);

    // Closed and opened again, the dialog shows what was bought.
    tap(at("Canvas/CanvasGame/DialogHelp/ImageBackground/ButtonClose"));
    EXPECT_FALSE(at("Canvas/CanvasGame/DialogHelp")->activeInHierarchy());
    tap(at("Canvas/CanvasGame/PanelTarget/ButtonHelp"));
    EXPECT_EQ(textOf("Canvas/CanvasGame/DialogHelp/ImageBackground/TextDialogHelp"), "100 + 2 = 102\n");
}

TEST_F(GameScreenTest, FourLineSolutionOffersEveryButtonAndEachPurchaseHidesTheSmallerOnes) {
    // Covers the 30 coins for three lines and the 50 for all four, one after the other.
    engine::Prefs::setInt("game_coins", 200);
    lines(1, {"x y 812;100;75;50;25;9;8"});
    play();
    helpReady();
    // Everything below counts on four lines; with a shorter answer fewer buttons would be on
    // offer.
    ASSERT_EQ(CanvasGameNumbers::mn->getBestResult().size(), 4u);
    tap(at("Canvas/CanvasGame/PanelTarget/ButtonHelp"));
    const std::string buttons = "Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp";
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(at(buttons + std::to_string(n))->activeSelf()) << n;
    // Buying three lines at once also makes the offers for one and two lines pointless, so those
    // go as well.
    tap(at(buttons + "3"));
    // 200 - 30 = 170.
    EXPECT_EQ(coins::CoinsHelper::getCoins(), 170);
    EXPECT_EQ(textOf("Canvas/CanvasGame/DialogHelp/ImageBackground/TextDialogHelp"),
              "100 \u00D7 8 = 800\n800 + 9 = 809\n75 \u00F7 25 = 3\n");
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(at(buttons + std::to_string(n))->activeSelf()) << n;
    EXPECT_TRUE(at(buttons + "4")->activeSelf());
    tap(at(buttons + "4"));
    // 170 - 50 = 120: the 30 coins already paid are not taken off the price of the full answer.
    EXPECT_EQ(coins::CoinsHelper::getCoins(), 120) << "each purchase is charged in full";
    EXPECT_EQ(textOf("Canvas/CanvasGame/DialogHelp/ImageBackground/TextDialogHelp"),
              "100 \u00D7 8 = 800\n800 + 9 = 809\n75 \u00F7 25 = 3\n809 + 3 = 812\n");
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(at(buttons + std::to_string(n))->activeSelf()) << n;
}

// Rows the purse cannot pay are grey (and still say why when pressed); the title tells
// a bought hint from one still to buy. Coins that arrive while the dialog is up turn a
// grey row back.
TEST_F(GameScreenTest, TheHelpDialogGreysWhatThePurseCannotPayAndNamesABoughtHint) {
    engine::Prefs::setInt("game_coins", 25);
    lines(1, {"x y 812;100;75;50;25;9;8"});
    play();
    helpReady();
    tap(at("Canvas/CanvasGame/PanelTarget/ButtonHelp"));
    const std::string card = "Canvas/CanvasGame/DialogHelp/ImageBackground/";
    // The colour of a row that can be paid; anything else counts as grey below.
    const engine::Color modeColour = screens::GamePref::getGameColor();
    auto rowColour = [&](int n) {
        return at(card + "Buttons/ButtonHelp" + std::to_string(n))
            ->getComponent<engine::ui::Button>()
            ->colors.normalColor;
    };
    // What is done to the dialog in one step, and what it has to show afterwards.
    struct Step {
        const char* why;
        int buy; // the row tapped first, 0 none
        int coins; // then the purse is set to this, -1 left alone
        const char* title;
        std::array<bool, 4> payable;
    };
    // One dialog goes through the steps in order, with the purse at 25, 25, 15 and 60. Row 1 is
    // bought in the third step, yet its colour still follows the purse.
    const Step steps[] = {
        {"25 coins pay one and two lines", 0, -1, "Buy a hint", {true, true, false, false}},
        {"a row too dear refuses and stays grey", 3, -1, "Buy a hint", {true, true, false, false}},
        {"one line bought leaves 15", 1, -1, "Your hint", {true, false, false, false}},
        {"coins that arrive turn the rows back", 0, 60, "Your hint", {true, true, true, true}},
    };
    for (const Step& s : steps) {
        if (s.buy > 0)
            tap(at(card + "Buttons/ButtonHelp" + std::to_string(s.buy)));
        // upCoins adds to the purse, so the difference is passed: from 15 to 60 it is 45.
        if (s.coins >= 0)
            coins::CoinsHelper::upCoins(s.coins - coins::CoinsHelper::getCoins());
        // Gives the dialog a frame to take up the new purse before its colours are read.
        loop->frame();
        EXPECT_EQ(textOf(card + "TextTitle"), s.title) << s.why;
        for (int n = 1; n <= 4; ++n) {
            const bool greyed = rowColour(n) != modeColour;
            // payable counts from 0 and the rows from 1. A price stays written on grey rows too.
            EXPECT_EQ(!greyed, s.payable[static_cast<std::size_t>(n - 1)]) << s.why << ", row " << n;
            EXPECT_FALSE(textOf(card + "Buttons/ButtonHelp" + std::to_string(n) + "/TextCost").empty())
                << s.why << ", row " << n << " says its price";
        }
    }
    EXPECT_EQ(coins::CoinsHelper::getCoins(), 60);
}

// The help card holds what it shows and no empty room: its children lie inside it, one
// under the other, with no more than the card's padding above the first, below the last
// and between two.
void GameScreenTest::expectCardFitsItsContent(const std::string& state) {
    SCOPED_TRACE(state);
    loop->frame(); // the layout of what the last press changed
    engine::GameObject* card = scene().findPath("Canvas/CanvasGame/DialogHelp/ImageBackground");
    ASSERT_NE(card, nullptr);
    const engine::Rect box = card->worldRect();
    // Hidden children take no room in the layout, so they are left out of the measuring.
    std::vector<engine::Rect> parts;
    for (engine::GameObject* child : card->children())
        if (child->activeSelf())
            parts.push_back(child->worldRect());
    // The buttons lie one level deeper than the other parts and are checked against their own
    // container, with half a unit allowed for rounding. Without this a container too small for its
    // buttons would go unnoticed.
    if (engine::GameObject* buttons = card->findChild("Buttons"); buttons && buttons->activeSelf())
        for (engine::GameObject* b : buttons->children())
            if (b->activeSelf()) {
                const engine::Rect r = b->worldRect();
                const engine::Rect stack = buttons->worldRect();
                EXPECT_GE(r.y, stack.y - 0.5f) << b->name;
                EXPECT_LE(r.y + r.h, stack.y + stack.h + 0.5f) << b->name;
            }
    // Needed before front() and back(), which must not be called on an empty list. A failed ASSERT
    // leaves this helper and not the test that called it.
    ASSERT_GE(parts.size(), 2u) << "at least the title and the close button";
    // Sorted from the top down. World y grows upwards and a rect's y is its lower edge, so y + h
    // is its top.
    std::sort(parts.begin(), parts.end(), [](const engine::Rect& a, const engine::Rect& b) { return a.y > b.y; });
    constexpr float kRoom = 80; // padding, and spacing between two parts
    EXPECT_LE(box.y + box.h - (parts.front().y + parts.front().h), kRoom) << "above the title";
    EXPECT_GE(box.y + box.h, parts.front().y + parts.front().h);
    EXPECT_LE(parts.back().y - box.y, kRoom) << "below the close button";
    EXPECT_GE(parts.back().y, box.y);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // The lower edge of the part above less the top of this one: with 500 above and a part
        // from 300 to 450 below it, the gap is 50. A negative gap is an overlap.
        const float gap = parts[i - 1].y - (parts[i].y + parts[i].h);
        EXPECT_GE(gap, 0) << "part " << i << " overlaps the one above";
        EXPECT_LE(gap, kRoom) << "part " << i;
    }
}

TEST_F(GameScreenTest, TheHelpCardIsAsTallAsItsContent) {
    engine::Prefs::setInt("game_coins", 200);
    lines(1, {"x y 812;100;75;50;25;9;8"});
    play();
    helpReady();
    tap(at("Canvas/CanvasGame/PanelTarget/ButtonHelp"));
    expectCardFitsItsContent("four purchases on offer, nothing bought");
    // A copy of the height, taken before the purchases, since the card shrinks while the test goes
    // on.
    const float full = at("Canvas/CanvasGame/DialogHelp/ImageBackground")->worldRect().h;
    const std::string buttons = "Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp";
    tap(at(buttons + "3"));
    expectCardFitsItsContent("three lines bought, one purchase left");
    tap(at(buttons + "4"));
    expectCardFitsItsContent("the whole solution, no purchase left");
    // With nothing left to sell the container itself is hidden; left active but empty, it could
    // still take up room on the card.
    EXPECT_FALSE(at("Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons")->activeSelf());
    EXPECT_LT(at("Canvas/CanvasGame/DialogHelp/ImageBackground")->worldRect().h, full)
        << "four lines take less than four buttons";
}

TEST_F(GameScreenTest, TheBackKeyClosesTheHelpDialogBeforeItLeavesThePuzzle) {
    // The second Escape leaves the puzzle, and that needs a registered scene to go to.
    engine::SceneManager::registerScene(screens::SceneManagerTarvo::mainScene, [](engine::Scene&) {});
    lines(1, {k306});
    play();
    helpReady();
    tap(at("Canvas/CanvasGame/PanelTarget/ButtonHelp"));
    ASSERT_TRUE(at("Canvas/CanvasGame/DialogHelp")->activeInHierarchy());
    // The same key does two things: with the dialog up it closes it, and without it the scene is
    // left.
    engine::Input::pushKey(engine::Key::Escape);
    loop->runFrames(2);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), screens::SceneManagerTarvo::numbersScene);
    EXPECT_FALSE(at("Canvas/CanvasGame/DialogHelp")->activeInHierarchy());
    // A press that gets through shows that the dialog is really out of the way and not merely
    // hidden from view.
    tapNumber(0);
    EXPECT_EQ(row(0), "100") << "the board takes presses again";
    engine::Input::pushKey(engine::Key::Escape);
    loop->runFrames(2);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), screens::SceneManagerTarvo::mainScene);
}

TEST_F(GameScreenTest, TheOpenDialogKeepsTheBoardOutOfReach) {
    lines(1, {k306});
    play();
    helpReady();
    tap(at("Canvas/CanvasGame/PanelTarget/ButtonHelp"));
    tap(at("Canvas/CanvasGame/PanelUserNumbers/Number0"));
    // Had the press gone through to the board, the row would read "100".
    EXPECT_EQ(row(0), "");
}

// --- Frozen once won -----------------------------------------------------------------------

// The pause between the win and the results screen: nothing may undo the won line or spend
// coins, whether pressed or called by other means.
TEST_F(GameScreenTest, EveryControlFreezesOnceTheTargetIsReached) {
    // More than the 50 coins of the dearest hint, so a refusal below comes from the freeze and not
    // from the purse.
    engine::Prefs::setInt("game_coins", 260);
    lines(1, {k306});
    play();
    // The help button has been released before the win, so the win has to lock it again and cannot
    // just leave it held.
    helpReady();
    tapNumber(0);
    tapSign("ButtonAddition");
    tapNumber(1);
    tapSign("ButtonMultiplication");
    tapNumber(2);
    ASSERT_TRUE(game()->isGameOver);
    // Read after the win, whose reward is already in the purse. The variable may share the
    // namespace's name, because a name before :: is looked up among namespaces and types, not
    // variables.
    const int coins = coins::CoinsHelper::getCoins();

    const std::string signs = "Canvas/CanvasGame/PanelSigns/";
    const std::string purchases = "Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp";
    std::vector<std::string> controls{"Canvas/CanvasGame/PanelTarget/ButtonHelp"};
    for (const char* sign : {"ButtonAddition", "ButtonSubtraction", "ButtonMultiplication", "ButtonDivision",
                             "ButtonBackOne", "ButtonDeleteAll"})
        controls.push_back(signs + sign);
    for (int i = 0; i < 6; ++i)
        controls.push_back("Canvas/CanvasGame/PanelUserNumbers/Number" + std::to_string(i));
    for (int n = 1; n <= 4; ++n)
        controls.push_back(purchases + std::to_string(n));
    for (const std::string& path : controls)
        EXPECT_FALSE(at(path)->getComponent<engine::ui::Button>()->interactable) << path;
    // The one control checked to be still open, so the freeze must not be a blanket lock on the
    // buttons of the screen.
    EXPECT_TRUE(at("Canvas/CanvasGame/ButtonBack")->getComponent<engine::ui::Button>()->interactable)
        << "leaving for the menu stays open, as the back key does";

    struct Reach {
        const char* why;
        std::function<void(CanvasGameNumbers&)> call;
    };
    // The first three go through the buttons, which are no longer interactable. The others call
    // the methods directly, so the methods have to refuse by themselves.
    const Reach reaches[] = {
        {"clear-all pressed", [this](CanvasGameNumbers&) { tap(at("Canvas/CanvasGame/PanelSigns/ButtonDeleteAll")); }},
        {"back pressed", [this](CanvasGameNumbers&) { tap(at("Canvas/CanvasGame/PanelSigns/ButtonBackOne")); }},
        {"help pressed", [this](CanvasGameNumbers&) { tap(at("Canvas/CanvasGame/PanelTarget/ButtonHelp")); }},
        {"clear-all", [](CanvasGameNumbers& g) { g.onClickDeleteAll(); }},
        {"back", [](CanvasGameNumbers& g) { g.buttonBackOneOperation(); }},
        {"a sign", [](CanvasGameNumbers& g) { g.buttonClickSigne(puzzle::Params::ADDITION); }},
        {"a number", [](CanvasGameNumbers& g) { g.buttonClickNumber(3); }},
        {"the help dialog", [](CanvasGameNumbers& g) { g.onClickDialogHelp(); }},
        {"one line", [](CanvasGameNumbers& g) { g.buttonClickShowSolution(1); }},
        {"the whole solution", [](CanvasGameNumbers& g) { g.buttonClickShowSolution(4); }},
    };
    // The board is checked in full after each attempt, so a failure names the call that caused it
    // and not a later one.
    for (const Reach& r : reaches) {
        r.call(*game());
        EXPECT_EQ(row(0), "100 + 2 = 102") << r.why;
        EXPECT_EQ(row(1), "102 \u00D7 3 = 306") << r.why;
        EXPECT_EQ(row(2), "306") << r.why;
        EXPECT_EQ(numberText(3), "5") << r.why;
        EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextBestResult"), "306") << r.why;
        EXPECT_TRUE(at("Canvas/CanvasGame/PanelLines/ImageExact")->activeSelf()) << r.why;
        EXPECT_EQ(coins::CoinsHelper::getCoins(), coins) << r.why;
        EXPECT_EQ(game()->linesHelpShown, 0) << r.why;
        EXPECT_FALSE(at("Canvas/CanvasGame/DialogHelp")->activeSelf()) << r.why;
    }
    // The fixed step releases the help button once the solver is done, but not after a win.
    loop->runFor(0.5);
    // The controls belong to the game scene, so it has to be up still; half a second stays within
    // the pause.
    ASSERT_EQ(engine::SceneManager::activeScene().name(), screens::SceneManagerTarvo::numbersScene);
    EXPECT_FALSE(game()->helpButton->interactable);
}

// --- The accumulated label ------------------------------------------------------------------

struct AccumulatedCase {
    // The text that names a failing case; the other fields are the mode, level and language to
    // set, and the title and value expected.
    const char* why;
    int mode;
    int level;
    const char* language;
    const char* title;
    const char* value;
};
const AccumulatedCase kAccumulated[] = {
    {"easy shows the level, grouped the English way", 1, 1234, "en", "Level", "1,234"},
    {"grouped with a point in every other language", 1, 1234, "es", "Nivel", "1.234"},
    {"no grouping under a thousand", 1, 999, "en", "Level", "999"},
    {"other modes keep the title; signed out the total is the one stored here", 3, 1234, "en", "Total points", "0"},
};

TEST_F(GameScreenTest, AccumulatedLabelByMode) {
    for (const AccumulatedCase& c : kAccumulated) {
        SCOPED_TRACE(c.why);
        // The language is saved before the scene opens, since title and separator are chosen from
        // it when the label is written.
        applib::Idioma::saveIdioma(c.language);
        // Makes the list long enough to hold the stored level, here as many as 1234.
        levelList(c.mode, c.level);
        play(c.mode, c.level);
        EXPECT_EQ(textOf("Canvas/CanvasGame/Accumulated/TextAcumulatTitol"), c.title);
        EXPECT_EQ(textOf("Canvas/CanvasGame/Accumulated/TextAcumulat"), c.value);
    }
}

TEST_F(GameScreenTest, AccumulatedLabelShowsTheRunningTotalOutsideEasy) {
    signIn();
    // The total arrives with the service's answer, so it is reported and settled before the first
    // of the two games starts.
    report(45678, platform::gameservices::config::leaderboard_global);
    settle();
    struct Case {
        int mode;
        const char* value;
    };
    // The same total is known in both cases: hard shows it, easy shows the level instead.
    for (const Case& c : {Case{3, "45,678"}, Case{1, "5"}}) {
        levelList(c.mode, 5);
        play(c.mode, 5);
        settle();
        EXPECT_EQ(textOf("Canvas/CanvasGame/Accumulated/TextAcumulat"), c.value) << c.mode;
    }
}

// A player who is not signed in still has a running total: the wins stored on this device.
TEST_F(GameScreenTest, SignedOutTheTotalIsTheOneStoredHereAndAWinRaisesItAtOnce) {
    // Stands for the wins of earlier games on this device; without a sign-in it is the one source
    // for the total.
    engine::Prefs::setInt(services::PlayGamesLoadScores::kKnownTotal, 45678);
    lines(2, {k306});
    play(2, 1);
    EXPECT_EQ(textOf("Canvas/CanvasGame/Accumulated/TextAcumulat"), "45,678");
    settle();
    EXPECT_EQ(textOf("Canvas/CanvasGame/Accumulated/TextAcumulat"), "45,678") << "a refused load changes nothing";
    tapNumber(0);
    tapSign("ButtonAddition");
    tapNumber(1);
    tapSign("ButtonMultiplication");
    tapNumber(2);
    ASSERT_TRUE(game()->isGameOver);
    // The points are added to the stored total on the spot: a win of 11900 would turn 45678 into
    // 57,578.
    EXPECT_EQ(textOf("Canvas/CanvasGame/Accumulated/TextAcumulat"),
              CanvasGameNumbers::scoreCulture(45678 + CanvasGameNumbers::puntuation, "en"));
}

TEST(ScoreCulture, GroupsThousandsByLanguage) {
    EXPECT_EQ(CanvasGameNumbers::scoreCulture(0, "en"), "0");
    // The smallest number that needs a separator; 999 stays without one.
    EXPECT_EQ(CanvasGameNumbers::scoreCulture(1000, "en"), "1,000");
    EXPECT_EQ(CanvasGameNumbers::scoreCulture(1234567, "ru"), "1.234.567");
    // The sign does not count as a digit: the groups run from the right, 345 and then 12, with no
    // separator next to the minus.
    EXPECT_EQ(CanvasGameNumbers::scoreCulture(-12345, "en"), "-12,345");
    // The smallest int, written as a subtraction because 2147483648 does not fit an int. Its
    // positive counterpart does not fit either, so plain negation inside the formatter would
    // overflow.
    EXPECT_EQ(CanvasGameNumbers::scoreCulture(-2147483647 - 1, "es"), "-2.147.483.648");
}

// --- Levels that cannot be played as written ------------------------------------------------

struct BadLevelCase {
    const char* why;
    // Written out whole, newlines included, because the broken form of the list is the very thing
    // under test.
    const char* list; // null: no list at all
    int level;
    const char* logged; // part of the warning; null: none expected
};
// Two blanks have to come before the numbers ("x y 306"), so the line starting with 306 cannot be
// read. An empty line is a valid way to ask for a dealt puzzle, and so it logs nothing.
const BadLevelCase kBadLevels[] = {
    {"an empty line deals, as it should, without a warning", "x y 306;100;2;3;5;7;8\n\n", 2, nullptr},
    {"a line that cannot be parsed", "x y 306;100;2;3;5;7;8\nx y 306;100;two;3;5;7;8\n", 2, "cannot be read"},
    {"a line with too few blanks", "306;100;2;3;5;7;8\n", 1, "cannot be read"},
    {"a missing list", nullptr, 1, "has no line"},
    {"a list shorter than the stored level", "x y 306;100;2;3;5;7;8\n", 5, "has no line"},
};

TEST_F(GameScreenTest, UnplayableLevelsDealAPuzzleAndSaySo) {
    for (const BadLevelCase& c : kBadLevels) {
        SCOPED_TRACE(c.why);
        // The cases share one file, so the previous list is removed first; otherwise the case
        // without a list would play the one before it.
        std::filesystem::remove(dir / "res" / "2.txt");
        if (c.list)
            writeResource("2", c.list);
        // The log keeps growing over the cases, so the lines already there are counted and skipped
        // below.
        const std::size_t before = logLines().size();
        play(2, c.level);
        const auto all = logLines();
        const std::vector<std::string> fresh(all.begin() + static_cast<long>(before), all.end());
        if (c.logged)
            EXPECT_TRUE(loggedContaining(fresh, c.logged));
        else
            EXPECT_FALSE(loggedContaining(fresh, "a dealt puzzle instead"));

        // Whatever was wrong with the list, the puzzle now in play has to keep the rules of a
        // dealt one: a target from 101 to 899 and one to three big numbers.
        const puzzle::NumberGame& g = *CanvasGameNumbers::numberGame;
        EXPECT_GE(g.winNumber, 101);
        EXPECT_LE(g.winNumber, 899);
        std::multiset<int> small;
        int big = 0;
        // Numbers from 10 up count as big, the 10 included; allowed are 1 to 9 and then 10, 25,
        // 50, 75 and 100.
        for (int v : g.gameNumbersOriginal) {
            if (v >= 10)
                ++big;
            else
                small.insert(v);
            EXPECT_TRUE((v >= 1 && v <= 9) || v == 10 || v == 25 || v == 50 || v == 75 || v == 100) << v;
        }
        EXPECT_GE(big, 1);
        EXPECT_LE(big, 3);
        // The screen must show the dealt puzzle, not remains of the line that could not be used.
        EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextTarget"), std::to_string(g.winNumber));
        EXPECT_EQ(numberText(0), std::to_string(g.gameNumbersOriginal[0]));
        // A dealt puzzle is searched like a listed one and must release the help button in the
        // end, before the next case replaces it.
        helpReady();
    }
}

} // namespace
