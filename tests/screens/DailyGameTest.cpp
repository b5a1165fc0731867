// A daily played on the real game screen: which play is the counted attempt, what a win
// and a leave store, and that a daily touches nothing of the modes.
#include "GameScreenFixture.h"

#include "engine/Outbox.h"
#include "engine/Time.h"
#include "platform/gameservices/OnlineServices.h"

#include "screens/DailyGame.h"
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using screens::DailyGame;
using screens::DailyHistory;

constexpr engine::LocalDateTime kNoon{2027, 1, 13, 12, 0, 0};

class DailyGameTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        engine::SceneManager::registerScene(screens::SceneManagerTarvo::dailyScene,
                                            [](engine::Scene&) { engine::GameObject::create("Daily"); });
        levelList(1, 20);
        engine::Time::setNow(kNoon);
        today = *DailyGame::today();
    }
    void TearDown() override {
        DailyGame::current.reset();
        DailyGame::last.reset();
        engine::Time::clearNow();
        GameScreenFixture::TearDown();
    }

    // Starts a play and runs the frame that opens the game scene and its first frame.
    void start(std::int64_t day) {
        ASSERT_TRUE(DailyGame::play(day));
        loop->frame();
        loop->frame();
        ASSERT_EQ(scene().name(), screens::SceneManagerTarvo::numbersScene);
    }

    // Taps a slot holding value (not the one taken), as a player reads the tiles.
    void tapValue(int value, int taken) {
        const auto& numbers = screens::CanvasGameNumbers::numberGame->gameNumbers;
        for (int i = 0; i < puzzle::Params::N_NUMBERS; ++i)
            if (i != taken && numbers[static_cast<std::size_t>(i)] == value) {
                tapNumber(i);
                return;
            }
        ADD_FAILURE() << "no tile shows " << value;
    }

    // Plays the solver's lines by taps, and runs out the pause before the daily screen.
    void solveByTaps(std::int64_t day) {
        static constexpr std::array<const char*, 5> kSigns{"", "ButtonAddition", "ButtonSubtraction",
                                                           "ButtonMultiplication", "ButtonDivision"};
        for (const puzzle::Operation& op : DailyGame::puzzleOf(day).solution) {
            const puzzle::NumberGame& g = *screens::CanvasGameNumbers::numberGame;
            const puzzle::Operation& open = g.arrayOperations[static_cast<std::size_t>(g.actualLine)];
            if (open.positionCursor != puzzle::Params::CURSOR_SIGN || open.value1 != op.value1)
                tapValue(op.value1, -1);
            tapSign(kSigns[static_cast<std::size_t>(op.sign)]);
            tapValue(op.value2, g.arrayOperations[static_cast<std::size_t>(g.actualLine)].positionValue1);
        }
        loop->runFor(screens::CanvasGameNumbers::kFinishSeconds + 0.2);
    }

    static std::vector<std::string> solutionTexts(std::int64_t day) {
        std::vector<std::string> out;
        for (const puzzle::Operation& op : DailyGame::puzzleOf(day).solution)
            out.push_back(op.ToString());
        return out;
    }

    std::int64_t today = 0;
};

TEST_F(DailyGameTest, TodaysFirstPlayIsTheCountedAttemptFromItsStart) {
    const int coinsBefore = coins::CoinsHelper::getCoins();
    start(today);
    ASSERT_TRUE(DailyGame::current);
    EXPECT_TRUE(DailyGame::current->counted);
    // The level screen is skipped and the day's puzzle is up.
    EXPECT_TRUE(at("Canvas/CanvasGame")->activeInHierarchy());
    EXPECT_FALSE(at("Canvas/CanvasLevel")->activeInHierarchy());
    EXPECT_EQ(textOf("Canvas/CanvasGame/PanelTarget/TextTarget"),
              std::to_string(DailyGame::puzzleOf(today).puzzle.target));
    // Stored unsolved already: quitting now uses the attempt up.
    ASSERT_TRUE(DailyGame::history().resultOf(today));
    EXPECT_FALSE(DailyGame::history().resultOf(today)->solved);

    solveByTaps(today);
    EXPECT_EQ(scene().name(), screens::SceneManagerTarvo::dailyScene);
    const auto r = DailyGame::history().resultOf(today);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->solved);
    EXPECT_EQ(r->texts, solutionTexts(today));
    EXPECT_EQ(r->lines, static_cast<int>(solutionTexts(today).size()));
    EXPECT_GT(r->millis, 0);
    ASSERT_TRUE(DailyGame::last);
    EXPECT_TRUE(DailyGame::last->solved);
    EXPECT_TRUE(DailyGame::last->counted);
    EXPECT_FALSE(DailyGame::current);
    // Nothing of the modes moved: no level, no coins, no win handed to the results screen.
    EXPECT_EQ(screens::GamePref::getLevelNumbers(1), 1);
    EXPECT_EQ(coins::CoinsHelper::getCoins(), coinsBefore);
    EXPECT_FALSE(screens::WinRecord::last);
}

TEST_F(DailyGameTest, ReplaysAndPastDaysStoreNothing) {
    start(today);
    solveByTaps(today);
    const std::string stored = engine::Prefs::getString(DailyGame::kHistoryKey, "");

    struct Case {
        const char* why;
        std::int64_t day;
    };
    const Case kCases[] = {{"today again", today}, {"a past day", today - 3}, {"the first daily", 1}};
    for (const Case& c : kCases) {
        start(c.day);
        EXPECT_FALSE(DailyGame::current->counted) << c.why;
        solveByTaps(c.day);
        EXPECT_EQ(engine::Prefs::getString(DailyGame::kHistoryKey, ""), stored) << c.why;
        ASSERT_TRUE(DailyGame::last) << c.why;
        EXPECT_EQ(DailyGame::last->day, c.day) << c.why;
        EXPECT_TRUE(DailyGame::last->solved) << c.why;
        EXPECT_FALSE(DailyGame::last->counted) << c.why;
    }
    EXPECT_FALSE(DailyGame::play(today + 1)) << "a day yet to come";
}

TEST_F(DailyGameTest, LeavingUnsolvedEndsTheAttempt) {
    struct Case {
        const char* why;
        bool byKey;
    };
    const Case kCases[] = {{"the on-screen back button", false}, {"the back key", true}};
    for (const Case& c : kCases) {
        engine::Prefs::deleteKey(DailyGame::kHistoryKey);
        start(today);
        ASSERT_TRUE(DailyGame::current->counted) << c.why;
        tapValue(DailyGame::puzzleOf(today).puzzle.numbers[0], -1);
        if (c.byKey) {
            engine::Input::pushKey(engine::Key::Escape);
            loop->frame();
        } else {
            tap(at("Canvas/CanvasGame/ButtonBack"));
        }
        loop->frame();
        EXPECT_EQ(scene().name(), screens::SceneManagerTarvo::dailyScene) << c.why;
        ASSERT_TRUE(DailyGame::last) << c.why;
        EXPECT_FALSE(DailyGame::last->solved) << c.why;
        EXPECT_TRUE(DailyGame::last->counted) << c.why;
        ASSERT_TRUE(DailyGame::history().resultOf(today)) << c.why;
        EXPECT_FALSE(DailyGame::history().resultOf(today)->solved) << c.why;
        // Coming back is a replay: the day cannot be solved for the streak any more.
        start(today);
        EXPECT_FALSE(DailyGame::current->counted) << c.why;
        solveByTaps(today);
        EXPECT_FALSE(DailyGame::history().resultOf(today)->solved) << c.why;
    }
}

// With an online service, the solved counted attempt goes to the outbox with its result
// (a service that never answers keeps it there); no other play sends anything.
TEST_F(DailyGameTest, OnlyTheSolvedCountedAttemptIsQueuedForTheService) {
    start(today);
    solveByTaps(today);
    EXPECT_TRUE(engine::Outbox::entries().empty()) << "no service configured";

    engine::Prefs::deleteKey(DailyGame::kHistoryKey);
    platform::gameservices::OnlineServices::configure("http://127.0.0.1:9");
    start(today);
    solveByTaps(today);
    const std::vector<engine::OutboxEntry> queued = engine::Outbox::entries();
    ASSERT_EQ(queued.size(), 1U);
    EXPECT_EQ(queued[0].path, "/v1/daily");
    const nlohmann::json body = nlohmann::json::parse(queued[0].body);
    EXPECT_EQ(body["day"], today);
    EXPECT_EQ(body["lines"], solutionTexts(today));
    EXPECT_EQ(body["time"], DailyGame::history().resultOf(today)->millis) << "the time stored with the result";
    EXPECT_EQ(body["id"], queued[0].id);

    // A replay of today, a past day, and tomorrow's counted attempt left unsolved.
    start(today);
    solveByTaps(today);
    start(today - 2);
    solveByTaps(today - 2);
    engine::Time::setNow({2027, 1, 14, 12, 0, 0});
    start(today + 1);
    ASSERT_TRUE(DailyGame::current->counted);
    engine::Input::pushKey(engine::Key::Escape);
    loop->frame();
    loop->frame();
    EXPECT_EQ(engine::Outbox::entries().size(), 1U) << "nothing more was queued";
    platform::gameservices::OnlineServices::reset();
}

TEST_F(DailyGameTest, HintsBoughtCountForTheModeOnly) {
    coins::CoinsHelper::upCoins(100);
    auto buyOneLine = [this] {
        helpReady();
        tap(at("Canvas/CanvasGame/PanelTarget/ButtonHelp"));
        tap(at("Canvas/CanvasGame/DialogHelp/ImageBackground/Buttons/ButtonHelp1"));
    };
    start(today);
    const int coins = coins::CoinsHelper::getCoins();
    buyOneLine();
    EXPECT_EQ(coins::CoinsHelper::getCoins(), coins - 10) << "the hint was bought";
    EXPECT_EQ(screens::GamePref::getHintsBought(1), 0) << "in the daily";

    DailyGame::current.reset();
    play(1, 1);
    buyOneLine();
    EXPECT_EQ(screens::GamePref::getHintsBought(1), 1);
    EXPECT_EQ(screens::GamePref::getHintsBought(2), 0);
}

} // namespace
