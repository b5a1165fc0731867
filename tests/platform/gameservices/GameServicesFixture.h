/*
 * Turns the callback style of the local game services into plain return values for tests. A helper
 * makes one request, runs the loop until the answer is due and returns what the callback stored,
 * so tests read as a sequence of steps. The services are process-wide and keep their data in a
 * store file, so every test gets a reset and a temp folder of its own.
 */
#pragma once

#include "Probe.h"
#include "TempDir.h"
#include "engine/DataDir.h"
#include "engine/MainThreadQueue.h"
#include "platform/DelayedCalls.h"
#include "platform/gameservices/GameServices.h"

#include <optional>
#include <string>

namespace gameservicestest {

namespace gs = platform::gameservices;
namespace cfg = platform::gameservices::config;

// A headless loop with the local services activated on a fresh store in a temp folder.
class GameServicesTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::MainThreadQueue::instance().clear();
        platform::DelayedCalls::clear();
        gs::GameServices::reset();
        // Set before the services are activated, so that anything they place in the data folder
        // goes to the temp folder.
        engine::DataDir::set(dir.path());
        // Named with its class because the load() of this fixture hides the one that opens a
        // scene.
        EngineTest::load("S", [](engine::Scene&) { engine::GameObject::create("SceneThing"); });
        gs::GameServices::activate(storePath());
    }
    void TearDown() override {
        // The services are reset first, while the engine and the store's folder still exist.
        gs::GameServices::reset();
        platform::DelayedCalls::clear();
        EngineTest::TearDown();
    }
    [[nodiscard]] std::filesystem::path storePath() const { return dir / std::string(cfg::kStoreFileName); }

    // Frames until every pending answer has arrived.
    void settle() { loop->runFor(cfg::kAnswerDelaySeconds + 0.05); }

    bool signIn() {
        std::optional<bool> result;
        gs::GameServices::authenticate([&](bool ok) { result = ok; });
        // The callback writes to a local by reference, so the answer has to arrive before this
        // function returns. The same holds for the helpers below.
        settle();
        // No answer at all reads as a refusal here; the other helpers return an empty optional to
        // keep the two apart.
        return result.value_or(false);
    }
    // The answer of one report, after it has arrived; empty when none came.
    std::optional<bool> report(std::int64_t score, std::string_view board) {
        std::optional<bool> result;
        gs::GameServices::reportScore(score, board, [&](bool ok) { result = ok; });
        settle();
        return result;
    }
    std::optional<bool> increment(std::string_view id, int steps) {
        std::optional<bool> result;
        gs::GameServices::incrementAchievement(id, steps, [&](bool ok) { result = ok; });
        // An optional holding false means the services refused, an empty one that they never
        // answered.
        settle();
        return result;
    }
    std::optional<bool> progress(std::string_view id, double percent) {
        std::optional<bool> result;
        gs::GameServices::reportProgress(id, percent, [&](bool ok) { result = ok; });
        settle();
        return result;
    }
    std::optional<gs::LeaderboardScoreData>
    load(std::string_view board, gs::LeaderboardStart start, int rows,
         gs::LeaderboardCollection collection = gs::LeaderboardCollection::Public) {
        std::optional<gs::LeaderboardScoreData> out;
        // The callback copies the data out, so the caller keeps it after the request is over.
        gs::GameServices::loadScores(board, start, rows, collection, gs::LeaderboardTimeSpan::AllTime,
                                     [&](const gs::LeaderboardScoreData& d) { out = d; });
        settle();
        return out;
    }
    // The player's own entry, as the game asks for it: one row around the player.
    std::optional<gs::LeaderboardScoreData> loadPlayer(std::string_view board) {
        return load(board, gs::LeaderboardStart::PlayerCentered, 1);
    }

    // A member, so it is destroyed after TearDown has run and the services have let go of the
    // store.
    TempDir dir;
};

} // namespace gameservicestest
