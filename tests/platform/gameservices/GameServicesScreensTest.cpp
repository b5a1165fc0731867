/*
 * Drives the leaderboard and achievement screens as a player would and reads the outcome back from
 * the scene's object tree. The fixture lays a full-screen game button beneath them, so a tap that
 * leaks through a screen shows up in gameClicks. Apart from the signed-out case, the tests sign
 * in, set up scores or achievement progress where needed, open a screen and compare what they find
 * by path under its root. Taps travel through the input queue and need a frame to arrive, whereas
 * the back key is played by calling closeTopmost directly.
 */
#include "gameservices/GameServicesFixture.h"

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "platform/Overlay.h"
#include "platform/StandInTexts.h"
#include "platform/gameservices/GameServicesScreens.h"

#include <climits>
#include <functional>
#include <regex>
#include <set>

namespace {

using namespace gameservicestest;
using engine::GameObject;
using gs::GameServices;
using gs::GameServicesScreens;

// Lookups start at the root of whichever screen is up at that moment, so tests keep paths rather
// than object pointers, which would go stale when one screen replaces another.
class GameServicesScreensTest : public GameServicesTest {
protected:
    void SetUp() override {
        GameServicesTest::SetUp();
        // A full-screen button of the game, under wherever the services' screen opens.
        GameObject* canvas = GameObject::create("GameCanvas");
        canvas->addComponent<engine::ui::Canvas>();
        GameObject* under = GameObject::create("GameButton", canvas);
        // Stretching makes the button cover the corners too, which the tap at {5, 5} relies on.
        under->rect.stretch = true;
        under->addComponent<engine::ui::Image>();
        // The listener holds a bare pointer to the fixture, so the button must get no clicks once
        // the test object is gone.
        under->addComponent<engine::ui::Button>()->onClick.addListener([this] { ++gameClicks; });
        loop->frame();
    }
    void TearDown() override {
        // Both settings live outside the fixture. Left installed, they would reach later tests,
        // which expect English texts and numbers with commas.
        platform::setStandInTextLookup({});
        platform::setStandInNumberFormat({});
        GameServicesTest::TearDown();
    }
    // A press and release at the object's place on screen, through the real input path.
    void tap(const GameObject* o) {
        // A failed ASSERT leaves only this helper: the calling test carries on with its next line,
        // without a tap.
        ASSERT_NE(o, nullptr);
        tapAt(engine::ui::EventSystem::screenPosition(o));
    }
    // Queues press and release together and then runs one frame, so the click has taken effect by
    // the time this returns.
    void tapAt(engine::Vec2 screen) {
        engine::Input::pushPointerDown(screen);
        engine::Input::pushPointerUp(screen);
        loop->frame();
    }
    // Null means either that no screen is up or that the path is not there. A check that a row is
    // absent therefore proves something only beside one that shows the screen is open.
    GameObject* find(const std::string& path) const {
        GameObject* root = GameServicesScreens::root();
        return root ? root->findChild(path) : nullptr;
    }
    // A missing object or Text component gives "<missing path>" instead of an empty string. The
    // failure then names the path, and an expected "" passes only if the text object really exists
    // and is empty.
    std::string text(const std::string& path) const {
        GameObject* o = find(path);
        auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    // Clicks that reached the game's own button; each test gets a fresh fixture, so it starts at
    // zero.
    int gameClicks = 0;
};

TEST_F(GameServicesScreensTest, TheBackKeyClosesTheOpenScreen) {
    ASSERT_TRUE(signIn());
    for (const auto& open : {std::function<bool()>(GameServices::showLeaderboardsUI),
                             std::function<bool()>(GameServices::showAchievementsUI)}) {
        ASSERT_TRUE(open());
        loop->frame();
        ASSERT_TRUE(GameServicesScreens::isOpen());
        ASSERT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
        EXPECT_FALSE(GameServicesScreens::isOpen());
        loop->frame();
        // The return value tells whether there was something to close. A true here would mean that
        // the closed screen still catches the back key.
        EXPECT_FALSE(platform::overlay::ClosesOnBack::closeTopmost()) << "nothing left over the game";
    }
}

TEST_F(GameServicesScreensTest, NoScreenOpensWhileSignedOut) {
    EXPECT_FALSE(GameServices::showLeaderboardsUI());
    EXPECT_FALSE(GameServices::showLeaderboardUI(cfg::leaderboard_easy));
    EXPECT_FALSE(GameServices::showAchievementsUI());
    loop->frame();
    EXPECT_FALSE(GameServicesScreens::isOpen());
    // Searching the scene by name as well catches a root object that was created although isOpen
    // denies it.
    EXPECT_EQ(engine::SceneManager::activeScene().find(GameServicesScreens::kRootName), nullptr);
}

TEST_F(GameServicesScreensTest, TheBoardListShowsThePlayersEntriesAndOpensABoard) {
    ASSERT_TRUE(signIn());
    // One more than the rival at index 3 puts the player behind indexes 0 to 2, hence rank 4. This
    // needs rivals listed from the highest down, and the third more than one point ahead of the
    // fourth.
    const std::int64_t score = cfg::kBoards[0].rivals[3].value + 1; // fourth on easy
    ASSERT_EQ(report(score, cfg::leaderboard_easy), true);
    ASSERT_TRUE(GameServices::showLeaderboardsUI());
    loop->frame();

    GameObject* root = engine::SceneManager::activeScene().find(GameServicesScreens::kRootName);
    ASSERT_EQ(root, GameServicesScreens::root());
    EXPECT_EQ(root->getComponent<engine::ui::Canvas>()->sortingOrder, GameServicesScreens::kSortingOrder);
    EXPECT_EQ(text("Panel/Title"), "Leaderboards");
    for (const cfg::Board& b : cfg::kBoards)
        EXPECT_EQ(text("Panel/Board" + std::string(b.key) + "/Name"), b.title);
    EXPECT_EQ(text("Panel/BoardEasy/Value"), "Level " + std::to_string(score));
    EXPECT_EQ(text("Panel/BoardEasy/Rank"), "#4");
    // The score was reported to the easy board alone, so the other board must still count as
    // unplayed: a placeholder value and an empty rank.
    EXPECT_EQ(text("Panel/BoardGlobal/Value"), "No score yet");
    EXPECT_EQ(text("Panel/BoardGlobal/Rank"), "");

    tap(find("Panel/BoardEasy"));
    loop->frame();
    EXPECT_EQ(text("Panel/Title"), "Easy mode");
    EXPECT_EQ(text("Panel/Row4/Name"), cfg::kPlayerName);
    EXPECT_EQ(text("Panel/Row4/Rank"), "#4");
    EXPECT_EQ(text("Panel/Row1/Name"), cfg::kBoards[0].rivals[0].name);
    EXPECT_EQ(text("Panel/Row7/Rank"), "#7");
    // Six rivals and the player fill rows 1 to 7, so there is no eighth.
    EXPECT_EQ(find("Panel/Row8"), nullptr);
    EXPECT_EQ(text("Panel/Note"), "");
    // The tapped row also lay over the game's button; zero shows that the screen kept the tap to
    // itself.
    EXPECT_EQ(gameClicks, 0);
}

// A board opened from the list leads back to the list, by its close button and by the back
// key alike, and the list then closes; a board opened by itself (from the results screen)
// closes at once.
TEST_F(GameServicesScreensTest, ABoardOpenedFromTheListLeadsBackToIt) {
    ASSERT_TRUE(signIn());
    struct Case {
        const char* why;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"the close button", [this] { tap(find("Panel/ButtonClose")); }},
        {"the back key", [] { ASSERT_TRUE(platform::overlay::ClosesOnBack::closeTopmost()); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GameServices::showLeaderboardsUI());
        loop->frame();
        tap(find("Panel/BoardMedium"));
        loop->frame();
        ASSERT_EQ(text("Panel/Title"), "Medium mode") << c.why;
        // The same action is used at both depths: the first call goes from the board to the list,
        // the second closes the list.
        c.leave();
        loop->frame();
        ASSERT_TRUE(GameServicesScreens::isOpen()) << c.why;
        EXPECT_EQ(text("Panel/Title"), "Leaderboards") << c.why;
        EXPECT_NE(find("Panel/BoardMedium"), nullptr) << c.why;
        c.leave();
        loop->frame();
        EXPECT_FALSE(GameServicesScreens::isOpen()) << c.why << ": the list closes";

        // This board opens right after one reached through the list, so the test also fails if the
        // way back to the list is remembered too long.
        ASSERT_TRUE(GameServices::showLeaderboardUI(cfg::leaderboard_easy));
        loop->frame();
        ASSERT_EQ(text("Panel/Title"), "Easy mode") << c.why;
        c.leave();
        loop->frame();
        EXPECT_FALSE(GameServicesScreens::isOpen()) << c.why << ": a board opened alone";
    }
    EXPECT_EQ(gameClicks, 0);
}

TEST_F(GameServicesScreensTest, ABoardWithoutThePlayerSaysSo) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(GameServices::showLeaderboardUI(cfg::leaderboard_global));
    loop->frame();
    EXPECT_EQ(text("Panel/Title"), "Total points");
    // The expected text goes through the same number function as the screen, so the check holds
    // whatever the rival's value is.
    EXPECT_EQ(text("Panel/Row1/Value"), platform::standInNumber(cfg::kBoards[4].rivals[0].value));
    EXPECT_EQ(find("Panel/Row7"), nullptr);
    EXPECT_EQ(text("Panel/Note"), "You have no score on this board yet");
    // The test is signed in, so the refusal has to come from the id itself.
    EXPECT_FALSE(GameServices::showLeaderboardUI("T6LB00000000000099"));
}

TEST_F(GameServicesScreensTest, TheAchievementScreenShowsEachState) {
    ASSERT_TRUE(signIn());
    // These two calls set up the states checked below: three steps leave the first achievement
    // partly done, and 100 percent unlocks another. Untouched ones read "0 / total" if they count
    // steps and "Locked" if they don't.
    ASSERT_EQ(increment(cfg::achievement_easy, 3), true);
    ASSERT_EQ(progress(cfg::achievement_50_levels, 100), true);
    ASSERT_TRUE(GameServices::showAchievementsUI());
    loop->frame();
    EXPECT_EQ(text("Panel/Title"), "Achievements");
    EXPECT_EQ(text("Panel/Summary"), "1 of 9 unlocked");
    // Object names count from 1 and kAchievements from 0, so Achievement1 is entry 0.
    EXPECT_EQ(text("Panel/Achievement1/State"), "3 / " + std::to_string(cfg::kAchievements[0].totalSteps));
    EXPECT_EQ(text("Panel/Achievement2/State"), "0 / " + std::to_string(cfg::kAchievements[1].totalSteps));
    EXPECT_EQ(text("Panel/Achievement5/State"), "Unlocked");
    EXPECT_EQ(text("Panel/Achievement9/State"), "Locked");
    EXPECT_EQ(text("Panel/Achievement1/Name"), "Master of Easy");
    EXPECT_EQ(text("Panel/Achievement1/Description"), "Win 100 levels in Easy mode");
    EXPECT_EQ(text("Panel/Achievement9/Name"), "Level 2000");
    EXPECT_EQ(text("Panel/Achievement9/Description"), "Win a level beyond level 2000");
}

// On a landscape canvas the tall screens put their rows in two columns, under the same
// names, so that they fit its height at their own size; on a portrait one, one column.
TEST_F(GameServicesScreensTest, ALandscapeCanvasGetsTheRowsInTwoColumns) {
    struct Case {
        const char* screen;
        std::function<bool()> open;
        std::vector<std::string> rows; // in reading order
    };
    std::vector<std::string> achievements;
    achievements.reserve(cfg::kAchievements.size());
    for (std::size_t i = 1; i <= cfg::kAchievements.size(); ++i)
        achievements.push_back("Panel/Achievement" + std::to_string(i));
    std::vector<std::string> boards;
    boards.reserve(cfg::kBoards.size());
    for (const cfg::Board& b : cfg::kBoards)
        boards.push_back("Panel/Board" + std::string(b.key));
    // No score is reported in this test, so the easy board has its six rivals and no seventh row.
    const std::vector<Case> cases{
        {"achievements", GameServices::showAchievementsUI, achievements},
        {"boards", GameServices::showLeaderboardsUI, boards},
        {"a board",
         [] { return GameServices::showLeaderboardUI(cfg::leaderboard_easy); },
         {"Panel/Row1", "Panel/Row2", "Panel/Row3", "Panel/Row4", "Panel/Row5", "Panel/Row6"}},
    };
    ASSERT_TRUE(signIn());
    GameObject* cameraObject = GameObject::create("Camera");
    auto* camera = cameraObject->addComponent<engine::Camera>();
    for (const bool landscape : {false, true}) {
        // The shape is switched through the camera, not a real window. The frame that follows runs
        // before a screen opens, so each one is built for this shape from the start.
        camera->canvasReference = landscape ? engine::ui::Canvas::kLandscapeReference : engine::ui::Canvas::kReference;
        loop->frame();
        // Nothing is closed between cases; opening a screen replaces the one that is up.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.screen) + (landscape ? " in landscape" : " in portrait"));
            ASSERT_TRUE(c.open());
            loop->frame();
            const GameObject* panel = find("Panel");
            ASSERT_NE(panel, nullptr);
            EXPECT_LE(panel->rectSize().x, engine::ui::Canvas::reference().x);
            // The width has to fit outright, but the height may exceed the canvas by up to 200
            // units.
            EXPECT_LE(panel->rectSize().y, engine::ui::Canvas::reference().y + 200)
                << "a frame would shrink the panel far below its size";
            std::size_t left = 0;
            for (std::size_t i = 0; i < c.rows.size(); ++i) {
                const GameObject* r = find(c.rows[i]);
                ASSERT_NE(r, nullptr) << c.rows[i];
                // The sign of x tells the column: negative is left, positive is right, and exactly
                // 0 is the single portrait column.
                const float x = r->localPosition.x;
                if (!landscape) {
                    EXPECT_EQ(x, 0) << c.rows[i];
                    continue;
                }
                left += x < 0 ? 1 : 0;
                // Rounding up gives the left column the odd row: nine achievements put indexes 0
                // to 4 left and 5 to 8 right, while six rows split three and three.
                EXPECT_TRUE(i < (c.rows.size() + 1) / 2 ? x < 0 : x > 0) << c.rows[i] << " at " << x;
                const GameObject* above = i > 0 ? find(c.rows[i - 1]) : nullptr;
                // Only neighbours in the same column are compared. The first row on the right
                // follows the last one on the left in reading order but sits higher up, so that
                // pair is skipped. Within a column y falls from row to row.
                if (above && (above->localPosition.x < 0) == (x < 0)) {
                    EXPECT_LT(r->localPosition.y, above->localPosition.y) << c.rows[i] << " under " << c.rows[i - 1];
                }
            }
            if (landscape) {
                EXPECT_EQ(left, (c.rows.size() + 1) / 2) << "the larger half on the left";
            }
        }
    }
}

// A resize or full screen while a screen is up lays it out again for the new shape, once
// no dialog is up over it.
TEST_F(GameServicesScreensTest, TurningTheWindowLaysTheOpenScreenOutAgain) {
    ASSERT_TRUE(signIn());
    auto* camera = GameObject::create("Camera")->addComponent<engine::Camera>();
    // Changes the shape under an open screen and gives it two frames to react.
    const auto turn = [&](bool landscape) {
        camera->canvasReference = landscape ? engine::ui::Canvas::kLandscapeReference : engine::ui::Canvas::kReference;
        loop->frame();
        loop->frame();
    };
    // The last row is the telling one, as it moves to the right column in landscape. A missing row
    // yields -1, which satisfies neither the check for 0 nor the one for a positive x.
    const auto lastRowX = [&] {
        const GameObject* r = find("Panel/Achievement9");
        return r ? r->localPosition.x : -1.f;
    };
    loop->frame();
    ASSERT_TRUE(GameServices::showAchievementsUI());
    loop->frame();
    EXPECT_EQ(lastRowX(), 0);

    turn(true);
    EXPECT_GT(lastRowX(), 0) << "in the right column";
    EXPECT_EQ(find("Panel")->rectSize().x, GameServicesScreens::kWidePanelWidth);
    turn(false);
    EXPECT_EQ(lastRowX(), 0);

    // A child of the screen's root with its own ClosesOnBack plays the dialog, and while it exists
    // the new layout has to wait.
    GameObject* dialog = GameObject::create("Dialog", GameServicesScreens::root());
    dialog->addComponent<platform::overlay::ClosesOnBack>();
    turn(true);
    EXPECT_EQ(lastRowX(), 0) << "kept while the dialog is up";
    // The shape does not change again after this, so the layout that follows must be the one put
    // off earlier.
    GameObject::destroy(dialog);
    loop->frame();
    loop->frame();
    EXPECT_GT(lastRowX(), 0);
    EXPECT_TRUE(GameServicesScreens::isOpen());
}

TEST_F(GameServicesScreensTest, TheScreenTakesEveryTapUntilClosed) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(GameServices::showAchievementsUI());
    loop->frame();
    tapAt({5, 5}); // the shade in a corner, over the game's button
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(GameServicesScreens::isOpen());

    tap(find("Panel/ButtonClose"));
    // The screen counts as closed within the tap's own frame, while its root object is looked for
    // only after one more.
    EXPECT_FALSE(GameServicesScreens::isOpen());
    loop->frame();
    EXPECT_EQ(engine::SceneManager::activeScene().find(GameServicesScreens::kRootName), nullptr);
    // Closing must remove the screen's root and leave other objects of the scene alone.
    EXPECT_NE(engine::SceneManager::activeScene().find("SceneThing"), nullptr);
    // The same point now reaches the game, which proves that the earlier zero was the screen's
    // doing and not a tap that missed the button.
    tapAt({5, 5});
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(GameServicesScreensTest, OneScreenAtATimeAndSigningOutClosesIt) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(GameServices::showLeaderboardsUI());
    loop->frame();
    ASSERT_TRUE(GameServices::showAchievementsUI());
    loop->frame();
    // Roots are counted by name because a plain find returns a single object and would not reveal
    // a second one.
    int roots = 0;
    for (GameObject* o : engine::SceneManager::activeScene().rootObjects())
        roots += o->name == GameServicesScreens::kRootName ? 1 : 0;
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(text("Panel/Title"), "Achievements");
    GameServices::signOut();
    loop->frame();
    EXPECT_FALSE(GameServicesScreens::isOpen());
    EXPECT_EQ(engine::SceneManager::activeScene().find(GameServicesScreens::kRootName), nullptr);
}

TEST_F(GameServicesScreensTest, TheScreenEndsWithItsScene) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(GameServices::showLeaderboardsUI());
    // The new scene is built empty, so the screen can't lean on anything the old one held.
    engine::SceneManager::registerScene("Next", [](engine::Scene&) {});
    engine::SceneManager::loadScene("Next");
    loop->frame();
    EXPECT_FALSE(GameServicesScreens::isOpen());
    EXPECT_TRUE(GameServices::showLeaderboardsUI()); // and opens again over the new one
    loop->frame();
    EXPECT_EQ(GameServicesScreens::root()->scene()->name(), "Next");
}

// Every text a screen shows either went through the lookup or needs no language: numbers,
// ranks, progress counts and the rivals' names.
TEST_F(GameServicesScreensTest, EveryTextGoesThroughTheLookup) {
    // Wrapping each tag in marks makes every looked-up text recognisable by its first character.
    platform::setStandInTextLookup([](std::string_view tag) { return "«" + std::string(tag) + "»"; });
    std::set<std::string> rivals;
    for (const cfg::Board& b : cfg::kBoards)
        for (const cfg::Rival& r : b.rivals)
            rivals.insert(std::string(r.name));
    // Must match the whole text, so "#4" and "1,234" pass but a single letter fails. The empty
    // string passes too, which covers blank ranks and notes.
    const std::regex neutral(R"([#0-9, /]*)");
    ASSERT_TRUE(signIn());
    // This progress brings the player's row and the partly done and unlocked states onto the
    // screens, so that their texts are checked as well.
    ASSERT_EQ(report(50, cfg::leaderboard_easy), true);
    ASSERT_EQ(increment(cfg::achievement_easy, 3), true);
    ASSERT_EQ(progress(cfg::achievement_50_levels, 100), true);
    const std::pair<const char*, std::function<void()>> screens[] = {
        {"boards", [] { GameServicesScreens::openBoards(); }},
        {"a board with the player", [] { GameServicesScreens::openBoard(cfg::leaderboard_easy); }},
        {"a board without", [] { GameServicesScreens::openBoard(cfg::leaderboard_global); }},
        {"achievements", [] { GameServicesScreens::openAchievements(); }},
    };
    for (const auto& [name, open] : screens) {
        open();
        loop->frame();
        ASSERT_TRUE(GameServicesScreens::isOpen()) << name;
        int looked = 0;
        for (const engine::ui::Text* t : GameServicesScreens::root()->getComponentsInChildren<engine::ui::Text>()) {
            const bool marked = t->text.starts_with("«");
            looked += marked ? 1 : 0;
            // The player's own name is not among the rivals, so it has to come from the lookup.
            EXPECT_TRUE(marked || rivals.count(t->text) || std::regex_match(t->text, neutral))
                << name << ", " << t->gameObject()->name << ": \"" << t->text << "\"";
        }
        // Without this minimum the loop would also pass on a screen that has no texts at all.
        EXPECT_GE(looked, 2) << name << ": the title and the close button at least";
    }
    EXPECT_EQ(text("Panel/Achievement1/Name"), "«ach_easy»");
    EXPECT_EQ(text("Panel/ButtonClose/Text"), "«close»");
}

// The lookup fills a text's "{n}" and "{total}" the way the English text has them.
TEST_F(GameServicesScreensTest, LookedUpTextsGetTheirNumbers) {
    platform::setStandInTextLookup([](std::string_view tag) -> std::string {
        if (tag == "gs_level_value")
            return "{n}. szint";
        // The total comes first here, unlike in English, so the numbers must be filled in by name
        // and not by position: 1 of 9 becomes "9 közül 1 feloldva".
        if (tag == "gs_unlocked_count")
            return "{total} közül {n} feloldva";
        if (tag == "ach_levels")
            return "{n}. szint";
        if (tag == "you")
            return "Te";
        // A tag handed back unchanged counts as untranslated and the English text is used, as with
        // "No score yet" and the achievement description below.
        return std::string(tag);
    });
    ASSERT_TRUE(signIn());
    ASSERT_EQ(report(1234, cfg::leaderboard_easy), true);
    ASSERT_EQ(progress(cfg::achievement_50_levels, 100), true);
    // No frame runs between opening and reading here, so the texts must be in place as soon as the
    // open call returns.
    GameServicesScreens::openBoards();
    EXPECT_EQ(text("Panel/BoardEasy/Value"), "1,234. szint");
    EXPECT_EQ(text("Panel/BoardMedium/Value"), "No score yet");
    GameServicesScreens::openBoard(cfg::leaderboard_easy);
    // A score of 1234 leads the easy board, which puts the player in the first row.
    EXPECT_EQ(text("Panel/Row1/Name"), "Te");
    GameServicesScreens::openAchievements();
    EXPECT_EQ(text("Panel/Summary"), "9 közül 1 feloldva");
    EXPECT_EQ(text("Panel/Achievement6/Name"), "200. szint");
    EXPECT_EQ(text("Panel/Achievement6/Description"), "Win a level beyond level 200");
}

// The game installs its own way of writing scores, and every value on the screens takes it.
TEST_F(GameServicesScreensTest, ValuesAreWrittenAsTheGameWritesThem) {
    ASSERT_TRUE(signIn());
    ASSERT_EQ(report(10298, cfg::leaderboard_global), true);
    // Searches all seven possible rows, so the test does not depend on the player's rank. A row
    // that is absent reads "<missing ...>" and can't match.
    auto playerRow = [&](const std::string& value) {
        for (int row = 1; row <= 7; ++row)
            if (text("Panel/Row" + std::to_string(row) + "/Value") == value)
                return true;
        return false;
    };
    GameServicesScreens::openBoard(cfg::leaderboard_global);
    EXPECT_TRUE(playerRow("10,298")) << "the default commas";

    platform::setStandInNumberFormat([](long long v) { return "<" + std::to_string(v) + ">"; });
    // Opened anew after the format changed; the test does not ask a screen already up to rewrite
    // its values.
    GameServicesScreens::openBoard(cfg::leaderboard_global);
    EXPECT_TRUE(playerRow("<10298>")) << "the installed format";
    GameServicesScreens::openBoards();
    // The format replaces only the number, and the list still adds the board's unit around it.
    EXPECT_EQ(text("Panel/BoardGlobal/Value"), "<10298> points");
}

} // namespace
