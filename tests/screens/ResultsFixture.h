#pragma once

#include "ServicesFixture.h"
#include "applib/ColorUtil.h"
#include "coins/CoinsHelper.h"
#include "engine/Camera.h"
#include "engine/Clipboard.h"
#include "engine/Image.h"
#include "puzzle/NumberGame.h"
#include "screens/CanvasFinishNumbers.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/GamePref.h"
#include "screens/ModeSuperior.h"
#include "screens/WinRecord.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/SceneBuilders.h"

#include <memory>
#include <string>

// The real "FinishNumbersGameScene" on the headless game, with the local game services
// keeping their SQLite store in the test's data folder, level lists of chosen lengths, and
// the game screen's hand-over set as a won game leaves it: the win recorded in the store
// and handed over, as the game screen does at the moment of the win. The menu is a
// stand-in.
class ResultsFixture : public ServicesFixture {
protected:
    static constexpr const char* kResultsTable =
        "tag\ten\tes\n"
        "result\tResult\tResultado\n"
        "numbers_mode\tNumbers\tNúmeros\n"
        "mode_levels\tLevels\tNiveles\n"
        "compartir_punts\tI play #appname. Beat me!\tJuego a #appname. ¡Supérame!\n"
        "copied_to_clipboard\tCopied\tCopiado\n"
        "level\tLevel\tNivel\n"
        "play_level\tChoose a level from 1 to #\tElige un nivel del 1 al #\n"
        "no_entry_yet\tNo entry yet\tAún sin clasificar\n"
        "not_signed_in\tNot signed in\tSin iniciar sesión\n";

    void SetUp() override {
        ServicesFixture::SetUp();
        writeResource("string", kResultsTable);
        screens::CanvasGameNumbers::list.clear();
        screens::WinRecord::last.reset();
        coins::CoinsHelper::forgetHeldCoinsForTests();
        // The mode pictures, each of its own shade.
        std::filesystem::create_directories(dir / "res" / "images");
        std::uint8_t shade = 0;
        for (const char* name : {"imageEasy", "imageMedium", "ImageHard", "ImageInsane"}) {
            shade = static_cast<std::uint8_t>(shade + 40);
            engine::ImageData pixel{1, 1, {shade, 0, 0, 255}};
            engine::Image::savePng(pixel, (dir / "res" / "images" / (std::string(name) + ".png")).string());
        }
        screens::scenes::registerFinishNumbersGameScene();
        engine::SceneManager::registerScene(screens::SceneManagerTarvo::mainScene,
                                            [](engine::Scene&) { engine::GameObject::create("Menu"); });
    }
    void TearDown() override {
        screens::CanvasGameNumbers::list.clear();
        screens::CanvasGameNumbers::numberGame.reset();
        screens::CanvasGameNumbers::puntuation = 0;
        screens::CanvasGameNumbers::textUser.clear();
        screens::WinRecord::last.reset();
        ServicesFixture::TearDown();
    }

    // n problem lines in the mode's list.
    void levels(int mode, int n) {
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += std::to_string(i) + " x 200;4;7;8;5;10;25;\n";
        writeResource(std::to_string(mode), text);
    }

    // The game screen's hand-over after a win; show() records it.
    void wonGame(int points, float time = 13076, const std::string& line = "1 x 200;4;7;8;5;10;25",
                 const std::string& lines = "25 * 8 = 200\n") {
        auto game = std::make_shared<puzzle::NumberGame>();
        ASSERT_TRUE(game->setProblem(line));
        screens::CanvasGameNumbers::numberGame = game;
        screens::CanvasGameNumbers::puntuation = points;
        screens::CanvasGameNumbers::textUser = lines;
        m_wonTime = time;
    }

    // Records the win of wonGame in mode at level (the level just won), then loads the
    // results scene.
    void show(int mode = 1, int level = 1) {
        engine::Prefs::setInt("game_mode", mode);
        engine::Prefs::setInt("LevelNumbers2" + std::to_string(mode), level);
        screens::WinRecord::last = screens::WinRecord::record(m_wonTime, screens::CanvasGameNumbers::puntuation);
        loadResults();
    }
    // The results scene reached without a win: the hand-over as it is, nothing recorded.
    void showWithoutWin(int mode = 1, int level = 1) {
        engine::Prefs::setInt("game_mode", mode);
        engine::Prefs::setInt("LevelNumbers2" + std::to_string(mode), level);
        screens::GamePref::saveTime(m_wonTime);
        screens::WinRecord::last.reset();
        loadResults();
    }
    void loadResults() {
        ASSERT_TRUE(engine::SceneManager::loadSceneNow(screens::SceneManagerTarvo::finishScene));
        m_shownAt = engine::Time::time();
    }
    // Frames until `seconds` of game time have passed since the show.
    void runUntil(double seconds) {
        while (engine::Time::time() < m_shownAt + seconds)
            loop->frame();
    }
    void leave() {
        engine::SceneManager::loadScene(screens::SceneManagerTarvo::mainScene);
        loop->frame();
    }

    // As the game screen loads them when the level starts.
    void loadPreviousEntries() {
        PlayGamesLoadScores::initializeScoreGameMode();
        PlayGamesLoadScores::loadScoreGoogle(PlayGames::getLeaderBoardIdGlobal(), PlayGamesLoadScores::setScoreGlobal);
        PlayGamesLoadScores::loadScoreGoogle(PlayGames::getLeaderBoardId(), PlayGamesLoadScores::setScoreGameMode);
        settle();
    }
    void reportNow(std::int64_t score, std::string_view board) {
        std::optional<bool> ok;
        GameServices::reportScore(score, board, [&](bool success) { ok = success; });
        settle();
        ASSERT_EQ(ok, std::optional<bool>(true));
    }

    [[nodiscard]] static screens::CanvasFinishNumbers* results() {
        engine::GameObject* canvas = scene().find("Canvas");
        return canvas ? canvas->getComponent<screens::CanvasFinishNumbers>() : nullptr;
    }
    [[nodiscard]] static engine::GameObject* at(const std::string& path) {
        engine::GameObject* o = scene().findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    [[nodiscard]] static engine::ui::Text* label(const std::string& path) {
        engine::GameObject* o = at(path);
        return o ? o->getComponent<engine::ui::Text>() : nullptr;
    }
    [[nodiscard]] static std::string textOf(const std::string& path) {
        engine::ui::Text* t = label(path);
        return t ? t->text : "<no label>";
    }
    [[nodiscard]] static bool shown(const std::string& path) {
        engine::GameObject* o = at(path);
        return o && o->activeInHierarchy();
    }

    static constexpr const char* kModeRow = "Canvas/PanelBoards/RowMode/";
    static constexpr const char* kGlobalRow = "Canvas/PanelBoards/RowGlobal/";
    static constexpr const char* kPack = "Canvas/PanelPoints/paquetCoin";

private:
    double m_shownAt = 0;
    float m_wonTime = 13076;
};
