#pragma once

#include "LevelsFixture.h"
#include "coins/CoinsHelper.h"
#include "engine/Image.h"
#include "engine/Prefs.h"
#include "screens/CanvasGameLevel.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/GamePref.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/SceneBuilders.h"

#include <chrono>
#include <string>
#include <thread>

// The real "NumbersGameScene" on the headless game, with a stand-in results scene so the
// hand-over can be seen, and texts for the tags the game screen shows.
class GameScreenFixture : public LevelsFixture {
protected:
    static constexpr const char* kGameTable =
        "tag\ten\tes\n"
        "accumulated\tTotal points\tPuntos acumulados\n"
        "level\tLevel\tNivel\n"
        "no_coins\tYou don't have enough coins\tNo tienes suficientes monedas\n"
        "stop_next_level_nivells\tReach the target exactly\tConsigue el número exacto\n"
        "play_level\tChoose a level from 1 to #\tElige un nivel del 1 al #\n";

    void SetUp() override {
        LevelsFixture::SetUp();
        writeResource("string", kGameTable);
        // Pictures of distinct colours, so a test can tell which one an image shows.
        std::filesystem::create_directories(dir / "res" / "images");
        const char* names[] = {"spriteBotoVermell", "spriteBotoFonsBlau", "spriteBotoNegre", "imageEasy",
                               "imageMedium", "ImageHard", "ImageInsane"};
        std::uint8_t shade = 0;
        for (const char* name : names) {
            shade = static_cast<std::uint8_t>(shade + 30);
            engine::ImageData pixel{1, 1, {shade, 0, 0, 255}};
            engine::Image::savePng(pixel, (dir / "res" / "images" / (std::string(name) + ".png")).string());
        }
        screens::scenes::registerNumbersGameScene();
        engine::SceneManager::registerScene(screens::SceneManagerTarvo::finishScene, [](engine::Scene&) {
            engine::GameObject::create("Results");
        });
    }

    // One level list for a mode, the given lines each ending in a line feed.
    void lines(int mode, std::initializer_list<std::string> rows) {
        std::string text;
        for (const std::string& r : rows)
            text += r + "\n";
        writeResource(std::to_string(mode), text);
    }

    void open(int mode = 1, int level = 1) {
        engine::Prefs::setInt("game_mode", mode);
        engine::Prefs::setInt("LevelNumbers2" + std::to_string(mode), level);
        ASSERT_TRUE(engine::SceneManager::loadSceneNow(screens::SceneManagerTarvo::numbersScene));
        loop->frame();
    }

    // Opens the scene and presses start.
    void play(int mode = 1, int level = 1) {
        open(mode, level);
        tap(at("Canvas/CanvasLevel/ButtonStart"));
    }

    // Waits (in real time, no frames) for this puzzle's solver to end.
    static void waitForSolver() {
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

    [[nodiscard]] engine::GameObject* at(const std::string& path) {
        engine::GameObject* o = scene().findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    [[nodiscard]] std::string textOf(const std::string& path) {
        engine::GameObject* o = at(path);
        auto* t = o ? o->getComponentInChildren<engine::ui::Text>(true) : nullptr;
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
    [[nodiscard]] std::string toastText() {
        engine::GameObject* t = scene().find("CanvasToast/Toast/TextToast");
        return t ? t->getComponent<engine::ui::Text>()->text : "";
    }

    static constexpr const char* k306 = "x y 306;100;2;3;5;7;8";
};
