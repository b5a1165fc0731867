#pragma once

#include "coins/CoinsHelper.h"
#include "engine/MainThreadQueue.h"
#include "platform/DelayedCalls.h"
#include "platform/ads/AdNetwork.h"

#include "GameFixture.h"

#include <string>

// A headless game with the coin texts in its table, a fresh ad network, and helpers to
// run the virtual clock to a moment of game time.
class CoinsFixture : public GameFixture {
protected:
    static constexpr const char* kCoinTable = "tag\ten\tes\n"
                                              "daily_coins\tDaily gift: {n} coins!\t¡Regalo diario: {n} monedas!\n";

    void SetUp() override {
        GameFixture::SetUp();
        writeResource("string", kCoinTable);
        engine::MainThreadQueue::instance().clear();
        platform::DelayedCalls::clear();
        platform::ads::AdNetwork::reset();
        coins::CoinsHelper::forgetHeldCoinsForTests();
    }
    void TearDown() override {
        platform::ads::AdNetwork::reset();
        platform::DelayedCalls::clear();
        GameFixture::TearDown();
    }

    // Frames until game time reaches t seconds since the loop started.
    void runUntil(double t) {
        while (engine::Time::time() < t)
            loop->frame();
    }

    // The count the shared coin label shows.
    [[nodiscard]] static std::string shownCoins() {
        engine::ui::Text* label = coins::CoinsHelper::sharedLabel();
        return label ? label->text : "<no counter>";
    }

    // The balance as a fresh open of the store file reads it.
    int storedBalance() {
        engine::Prefs::close();
        engine::Prefs::open(dir / "prefs.sqlite");
        return engine::Prefs::getInt("game_coins", -999);
    }

    // Leaves the loaded scene for an empty one, through a load at the end of a frame.
    void leaveScene() {
        if (!engine::SceneManager::hasScene("Elsewhere"))
            engine::SceneManager::registerScene("Elsewhere", [](engine::Scene&) {});
        engine::SceneManager::loadScene("Elsewhere");
        loop->frame();
    }

    [[nodiscard]] static std::string textAt(const std::string& path) {
        engine::GameObject* o = scene().find(path);
        auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<none at " + path + ">";
    }
};
