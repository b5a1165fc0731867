#pragma once

#include "applib/Idioma.h"
#include "core/Logs.h"
#include "engine/AppInfo.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/ResourcePaths.h"
#include "engine/render/NullBackend.h"
#include "platform/StandInTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TempDir.h"

// The player's wish for less motion (engine::page::reducedMotion), as the page passes it
// on, for as long as it lives.
struct LessMotion {
    LessMotion() { setenv("TARGETSIX_REDUCED_MOTION", "1", 1); }
    ~LessMotion() { unsetenv("TARGETSIX_REDUCED_MOTION"); }
    LessMotion(const LessMotion&) = delete;
    LessMotion& operator=(const LessMotion&) = delete;
};

// A headless game for one test: the none backend on the virtual clock, a preference store
// in a fresh SQLite file, a resources folder of the test's own with a small translation
// table, the desktop platform, and every log line captured.
class GameFixture : public ::testing::Test {
protected:
    // English and Spanish texts of the tags these tests look up.
    static constexpr const char* kTable = "tag\ten\tes\n"
                                          "play_level\tChoose a level from 1 to #\tElige un nivel del 1 al #\n"
                                          "only_level_one\tOnly level 1 is open\tSolo el nivel 1 está abierto\n"
                                          "go\tPlay\tJugar\n"
                                          "gs_sign_in_failed\tCould not sign in\tNo se pudo iniciar sesión\n"
                                          "compartir_punts\tI play #appname. Beat me!\tJuego a #appname. ¡Supérame!\n"
                                          "copied_to_clipboard\tCopied to the clipboard\tCopiado al portapapeles\n";

    explicit GameFixture(engine::Size screen = {540, 960}) : m_screen(screen) {}

    void SetUp() override {
        engine::SceneManager::reset();
        engine::Prefs::open(dir / "prefs.sqlite");
        std::filesystem::create_directories(dir / "res");
        engine::ResourcePaths::setRoot(dir / "res");
        writeResource("string", kTable);
        applib::Idioma::forgetTranslationsForTests();
        // A scene's start sets the log's switch for the whole process (the real game's is
        // one), so the fixture puts it back for the tests after this one.
        m_wasDebug = core::Logs::isDebug;
        core::Logs::setSink([this](core::LogLevel, std::string_view line) {
            std::lock_guard lock(m_logMutex);
            m_log.emplace_back(line);
        });
        loop = std::make_unique<engine::GameLoop>(std::make_unique<engine::render::NullBackend>(m_screen));
    }

    void TearDown() override {
        engine::SceneManager::reset();
        loop.reset();
        engine::Time::reset();
        engine::AppInfo::setPlatform(engine::RunningPlatform::LinuxPlayer);
        engine::AppInfo::setInstallerName("");
        applib::Idioma::forgetTranslationsForTests();
        platform::setStandInTextLookup({});
        core::Logs::setSink({});
        core::Logs::isDebug = m_wasDebug;
        engine::ResourcePaths::setRoot({});
        engine::Prefs::close();
    }

    void writeResource(const std::string& name, const std::string& text) {
        writeFile(dir / "res" / (name + ".txt"), text);
    }

    // Registers a scene and loads it at once.
    void load(const std::string& name, engine::SceneBuilder builder) {
        engine::SceneManager::registerScene(name, std::move(builder));
        ASSERT_TRUE(engine::SceneManager::loadSceneNow(name));
    }

    [[nodiscard]] std::vector<std::string> logLines() {
        std::lock_guard lock(m_logMutex);
        return m_log;
    }
    [[nodiscard]] int logCount(const std::string& line) {
        const auto lines = logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    // A press and release at the object's centre, through the real input path.
    void tap(engine::GameObject* object) {
        loop->frame(); // layout first, so the object has its place on screen
        const engine::Vec2 at = engine::ui::EventSystem::screenPosition(object);
        engine::Input::pushPointerMove(at);
        engine::Input::pushPointerDown(at);
        engine::Input::pushPointerUp(at);
        loop->frame();
    }
    void type(const std::string& text) {
        for (char c : text)
            engine::Input::pushText(std::string(1, c));
        loop->frame();
    }

    [[nodiscard]] static engine::Scene& scene() { return engine::SceneManager::activeScene(); }

    TempDir dir;
    std::unique_ptr<engine::GameLoop> loop;

private:
    engine::Size m_screen;
    bool m_wasDebug = true;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};
