/*
 * Drives the number game's screen the way a player would, from stored mode and level to taps and
 * the texts that result. A test writes its level list with lines(), then calls open() for the
 * level screen or play() to press start as well; the tap and text helpers after that find objects
 * by their path in the scene. Service answers and the solver finish later than the call that
 * starts them, so settle(), waitForSolver() and helpReady() bridge the gap. The services, queued
 * calls, last win and held coins are static and shared between tests, which is why set-up resets
 * them.
 */
#pragma once

#include "LevelsFixture.h"
#include "coins/CoinsHelper.h"
#include "engine/Image.h"
#include "engine/Prefs.h"
#include "engine/Sprite.h"
#include "platform/DelayedCalls.h"
#include "platform/gameservices/GameServices.h"
#include "screens/CanvasGameLevel.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/GamePref.h"
#include "screens/WinRecord.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/SceneBuilders.h"
#include "services/PlayGamesLoadScores.h"

#include <chrono>
#include <string>
#include <thread>

// The real "NumbersGameScene" on the headless game, with a stand-in results scene so the
// hand-over can be seen, and texts for the tags the game screen shows.
class GameScreenFixture : public LevelsFixture {
protected:
    // Tabs separate the columns and the first row names them, so a new text needs its tag, the
    // English and the Spanish in that order. Tests compare labels with the English column word for
    // word.
    static constexpr const char* kGameTable =
        "tag\ten\tes\n"
        "accumulated\tTotal points\tPuntos acumulados\n"
        "level\tLevel\tNivel\n"
        "no_coins\tYou don't have enough coins\tNo tienes suficientes monedas\n"
        "stop_next_level_nivells\tReach the target exactly\tConsigue el número exacto\n"
        "play_level\tChoose a level from 1 to #\tElige un nivel del 1 al #\n"
        "help_title\tBuy a hint\tComprar una pista\n"
        "help_title_bought\tYour hint\tTu pista\n"
        "refused_used\tThat number is already used\tEse número ya está usado\n"
        "refused_subtraction\tA subtraction must give a positive number\tUna resta debe dar un número positivo\n"
        "refused_division\tThat division is not exact\tEsa división no es exacta\n"
        "guide_number\tTap a number\tToca un número\n"
        "guide_sign\tNow a sign\tAhora un signo\n"
        "guide_second\tThen a second number\tLuego otro número\n"
        "guide_result\tIts result is a new number to play with\tSu resultado es un número nuevo para seguir\n";

    // The base goes first because the rest builds on it, writeResource included. The resets then
    // drop what an earlier test in the same process may have left in static state, before the
    // scenes are registered and a test opens one.
    void SetUp() override {
        LevelsFixture::SetUp();
        platform::DelayedCalls::clear();
        GameServices::reset();
        services::PlayGamesLoadScores::scoreGlobalAnterior.reset();
        services::PlayGamesLoadScores::scoreGameModeAnterior.reset();
        writeResource("string", kGameTable);
        screens::scenes::registerNumbersGameScene();
        screens::WinRecord::last.reset();
        coins::CoinsHelper::forgetHeldCoinsForTests();
        engine::SceneManager::registerScene(screens::SceneManagerTarvo::finishScene,
                                            [](engine::Scene&) { engine::GameObject::create("Results"); });
    }

    // The store that signIn() opens lies under the base's dir, so the services let go of it before
    // the base tears down.
    void TearDown() override {
        GameServices::reset();
        platform::DelayedCalls::clear();
        LevelsFixture::TearDown();
    }

    using GameServices = platform::gameservices::GameServices;
    // Frames until every answer asked for so far has arrived.
    void settle() { loop->runFor(3 * platform::gameservices::config::kAnswerDelaySeconds + 0.1); }
    // The local services on a store of this test's own, signed in.
    void signIn() {
        // Authentication answers through a callback after a delay, so its outcome is read from
        // isAuthenticated() once settle() has run the frames.
        GameServices::activate(dir / "gameservices.sqlite");
        GameServices::authenticate([](bool) {});
        settle();
        ASSERT_TRUE(GameServices::isAuthenticated());
    }
    void report(std::int64_t score, std::string_view board) {
        GameServices::reportScore(score, board, [](bool) {});
        settle();
    }

    // One level list for a mode, the given lines each ending in a line feed.
    void lines(int mode, std::initializer_list<std::string> rows) {
        std::string text;
        for (const std::string& r : rows)
            text += r + "\n";
        // The resource is named by the mode's number alone, so mode 1 reads its levels from "1".
        writeResource(std::to_string(mode), text);
    }

    void open(int mode = 1, int level = 1) {
        // Both values must be stored before the scene loads, as it starts from them. The 2 belongs
        // to the key's name and the mode follows it: mode 1 uses "LevelNumbers21".
        engine::Prefs::setInt("game_mode", mode);
        engine::Prefs::setInt("LevelNumbers2" + std::to_string(mode), level);
        // A failed ASSERT leaves only this helper, not the test: play() would still go on to its
        // tap.
        ASSERT_TRUE(engine::SceneManager::loadSceneNow(screens::SceneManagerTarvo::numbersScene));
        dress();
        loop->frame();
    }

    // Pictures of its own for every role, so a test can tell which one an image shows
    // whether or not the art is found (and the sprite cache keeps a picture once missed).
    void dress() {
        // A single opaque black pixel is enough, since the pictures are told apart by object and
        // name, not by looks.
        auto picture = [](const char* name) {
            auto pixels = std::make_shared<const engine::ImageData>(engine::ImageData{1, 1, {0, 0, 0, 255}});
            return std::make_shared<const engine::Sprite>(pixels, engine::Vec2{0.5f, 0.5f}, name);
        };
        screens::CanvasGameNumbers* g = game();
        g->spriteBotoVermell = picture("spriteBotoVermell");
        g->spriteBotoFonsBlau = picture("spriteBotoFonsBlau");
        g->spriteBotoNegre = picture("spriteBotoNegre");
        auto* level = at("Canvas/CanvasLevel")->getComponent<screens::CanvasGameLevel>();
        level->imageEasy = picture("imageEasy");
        level->imageMedium = picture("imageMedium");
        level->ImageHard = picture("ImageHard");
        level->ImageInsane = picture("ImageInsane");
    }

    // Opens the scene and presses start.
    void play(int mode = 1, int level = 1) {
        open(mode, level);
        tap(at("Canvas/CanvasLevel/ButtonStart"));
    }

    // Waits (in real time, no frames) for this puzzle's solver to end.
    static void waitForSolver() {
        // The deadline of 20 seconds turns a solver that hangs into a failed test instead of a run
        // that does not end. The acquire load pairs with a releasing store, so results written
        // before the flag can be read after it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!screens::CanvasGameNumbers::mn->isFinish.load(std::memory_order_acquire) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(screens::CanvasGameNumbers::mn->isFinish.load(std::memory_order_acquire));
    }

    // Solver done and the help button released by the fixed step.
    void helpReady() {
        waitForSolver();
        loop->runFrames(2);
        ASSERT_TRUE(game()->helpButton->interactable);
    }

    // A missing object is recorded as a failure but still returned as null, so a caller that uses
    // the result directly needs the path to exist.
    [[nodiscard]] engine::GameObject* at(const std::string& path) {
        engine::GameObject* o = scene().findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    [[nodiscard]] std::string textOf(const std::string& path) {
        engine::GameObject* o = at(path);
        auto* t = o ? o->getComponentInChildren<engine::ui::Text>(true) : nullptr;
        // The marker differs from an empty string, so a row with no text yet is not confused with
        // a missing label.
        return t ? t->text : "<no label>";
    }
    [[nodiscard]] screens::CanvasGameNumbers* game() {
        return at("Canvas")->getComponent<screens::CanvasGameNumbers>();
    }
    [[nodiscard]] screens::Timer* clock() { return at("Canvas")->getComponent<screens::Timer>(); }

    void tapNumber(int slot) { tap(at("Canvas/CanvasGame/PanelUserNumbers/Number" + std::to_string(slot))); }
    void tapSign(const char* name) { tap(at(std::string("Canvas/CanvasGame/PanelSigns/") + name)); }
    [[nodiscard]] std::string row(int i) { return textOf("Canvas/CanvasGame/PanelLines/Line" + std::to_string(i)); }
    [[nodiscard]] std::string numberText(int slot) {
        return textOf("Canvas/CanvasGame/PanelUserNumbers/Number" + std::to_string(slot));
    }
    // No toast is a normal state here, so its absence gives an empty string without failing the
    // test, unlike at().
    [[nodiscard]] std::string toastText() {
        engine::GameObject* t = scene().find("CanvasToast/Toast/TextToast");
        return t ? t->getComponent<engine::ui::Text>()->text : "";
    }

    // After the target 306 come the six numbers in slot order: Number0 shows 100 and Number5 shows
    // 8. One solution is 100 + 2 = 102, then 102 * 3 = 306.
    static constexpr const char* k306 = "x y 306;100;2;3;5;7;8";
};
