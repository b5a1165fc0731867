#pragma once

#include "GameFixture.h"
#include "engine/DataDir.h"
#include "engine/MainThreadQueue.h"
#include "platform/DelayedCalls.h"
#include "platform/gameservices/GameServices.h"
#include "platform/gameservices/GameServicesScreens.h"
#include "services/GPSID.h"
#include "services/PlayGames.h"
#include "services/PlayGamesLoadScores.h"

#include <optional>
#include <string>

// A headless game whose data folder is a fresh temp folder, so the local services keep
// their SQLite store there, next to the preference store. Every test starts as a fresh
// process: signed out, no switches, nothing pending, no widgets or entries remembered.
class ServicesFixture : public GameFixture {
protected:
    using GameServices = platform::gameservices::GameServices;
    using GPSID = services::GPSID;
    using PlayGames = services::PlayGames;
    using PlayGamesLoadScores = services::PlayGamesLoadScores;

    void SetUp() override {
        GameFixture::SetUp();
        engine::MainThreadQueue::instance().clear();
        platform::DelayedCalls::clear();
        GameServices::reset();
        engine::DataDir::set(dir.path());
        PlayGames::panelSignInStatic.reset();
        PlayGames::buttonsIsSignInStatic.reset();
        PlayGames::buttonLeaderBoard.reset();
        PlayGames::buttonArchievements.reset();
        PlayGamesLoadScores::scoreGlobalAnterior.reset();
        PlayGamesLoadScores::scoreGameModeAnterior.reset();
    }
    void TearDown() override {
        GameServices::reset();
        platform::DelayedCalls::clear();
        GameFixture::TearDown();
    }

    // Frames until every answer asked for so far has arrived, and those it asked for.
    void settle() { loop->runFor(3 * platform::gameservices::config::kAnswerDelaySeconds + 0.1); }

    [[nodiscard]] std::filesystem::path storePath() const {
        return dir / std::string(platform::gameservices::config::kStoreFileName);
    }
    // The services as a later start finds them: activated on the store in the data folder.
    void activate() { GameServices::activate(storePath()); }
    bool signIn() {
        activate();
        std::optional<bool> ok;
        GameServices::authenticate([&](bool success) { ok = success; });
        settle();
        return ok.value_or(false);
    }

    [[nodiscard]] static int pref(const char* key) { return engine::Prefs::getInt(key, -1); }

    // The title of the services' screen open now; empty when none is.
    [[nodiscard]] static std::string openScreenTitle() {
        engine::GameObject* root = platform::gameservices::GameServicesScreens::root();
        engine::GameObject* title = root ? root->findChild("Panel/Title") : nullptr;
        auto* text = title ? title->getComponent<engine::ui::Text>() : nullptr;
        return text ? text->text : std::string();
    }
    [[nodiscard]] static int steps(std::string_view achievement) {
        return GameServices::achievement(achievement).value().currentSteps;
    }
    [[nodiscard]] static bool unlocked(std::string_view achievement) {
        return GameServices::achievement(achievement).value().unlocked;
    }
};
