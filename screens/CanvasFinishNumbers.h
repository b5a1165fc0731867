#pragma once

#include "coins/CoinEffect.h"
#include "coins/CoinsHelper.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/ModeSuperior.h"
#include "services/PlayGamesLoadScores.h"

#include <string>

namespace screens {

// The results screen, shown once per won level (each win loads its scene anew). The game
// screen stored the win when it happened (WinRecord); this screen only shows and reports
// it: the reward's coins fly from the pack to the counter, the won level goes to the mode
// board and the points to the global one, the achievements step on; and it shows the
// puzzle, the player's lines, the time, the points, and the player's board entries before
// and after.
//
// The game screen hands over through WinRecord::last, which this screen takes, and
// CanvasGameNumbers' statics (puntuation, numberGame, textUser) and the stored time; the
// entries before come from PlayGamesLoadScores. A scene reached without a win pays,
// advances and reports nothing. Hiding or leaving the screen shows at once any coin that
// has not landed.
class CanvasFinishNumbers final : public engine::Component {
public:
    static constexpr double kCoinPause = 0.1; // seconds between two coins of the burst

    engine::Ref<engine::ui::Text> textCoins; // "+10"; the same label as textCoinDown
    engine::Ref<engine::ui::Text> textCifras;
    engine::Ref<engine::ui::Text> textTemps;
    engine::Ref<engine::ui::Text> textObjectiu;
    engine::Ref<engine::ui::Text> textPunts;
    engine::Ref<engine::ui::Text> textUserAnswer;
    engine::Ref<engine::ui::Text> textScoreValue;
    engine::Ref<engine::ui::Text> textScoreValueGlobal;
    engine::Ref<engine::ui::Text> textScoreRank;
    engine::Ref<engine::ui::Text> textScoreRankGlobal;
    engine::Ref<engine::ui::Text> textMode;
    std::string coinEffectPref = coins::CoinEffect::kTemplate;
    engine::Ref<engine::GameObject> coinsNewCoins; // kept outside the pack: coins fly on when it hides
    engine::Ref<engine::GameObject> coinsUpMeter;
    engine::Ref<engine::GameObject> paquetCoin;
    engine::Ref<engine::GameObject> imageRankUpGlobal;
    engine::Ref<engine::GameObject> imageValueUpGlobal;
    engine::Ref<engine::GameObject> imageRankUp;
    engine::Ref<engine::GameObject> imageValueUp;
    engine::Ref<engine::GameObject> imageLoad; // a WaitMarker: it moves while it is up
    engine::Ref<engine::GameObject> imageLoadGlobal;
    // Across a board's score and rank: why there is no entry to show (none yet, not signed in).
    engine::Ref<engine::ui::Text> textNoEntry;
    engine::Ref<engine::ui::Text> textNoEntryGlobal;
    engine::Ref<engine::ui::Text> textCoinDown;
    engine::Ref<engine::ui::Image> imageMode;
    engine::Ref<ModeSuperior> modeSuperior;
    engine::Color colorTaronja = engine::Color::rgba8(239, 108, 0);

    void onEnable() override; // the show
    void start() override; // the mode colour behind the screen
    void onDisable() override; // the reward's completion: its coins show at once

    void actualitzarResultatsGameMode(const services::OptionalScore& entry);
    void actualitzarResultatsGLobal(const services::OptionalScore& entry);

    void openAchivements();
    void openLeaderBoard();
    void openLeaderBoardGlobal();
    void sharePoints();
    void buttonClickSiguiente();

    engine::Sequence createCoinsEffect();

    // Whole numbers grouped in threes: "," in English, "." in every other language.
    [[nodiscard]] static std::string numberText(int value);
    // The real play time of a stored elapsed-time value (see Timer::getMilisToFinish):
    // whole seconds counted times 1000 plus the hundredths left in the running second,
    // so 1051 is 0.49 s of play and 3001 is 2.99 s. A running second is counted from its
    // start, hence e - h / 100.
    [[nodiscard]] static double elapsedSeconds(float time);
    // Seconds a board answer may take before the screen stops waiting for it: a refused
    // report never answers the screen.
    static constexpr double kAnswerWaitSeconds = 10;

    [[nodiscard]] int getFinishCoins() const { return finishCoins; }

private:
    // The callback that passes a board's new entry to this screen while it still exists.
    services::ScoreCallback toScreen(void (CanvasFinishNumbers::*show)(const services::OptionalScore&));
    // One board's row of the screen.
    struct Row {
        engine::ui::Text* value;
        engine::ui::Text* rank;
        engine::ui::Text* noEntry;
        engine::GameObject* valueUp;
        engine::GameObject* rankUp;
        engine::GameObject* load;
    };
    [[nodiscard]] Row modeRow() const;
    [[nodiscard]] Row globalRow() const;
    void showNewEntry(const services::OptionalScore& entry, const services::OptionalScore& previous, const Row& row);
    // The row says why it has no entry (a tag's text) in place of its score and rank.
    static void showNote(const Row& row, const char* tag);
    engine::Sequence stopWaiting();

    bool m_signedOut = false; // at the show: no board can answer with an entry

    int coinsToUp = 0; // the reward the shown win stored
    int finishCoins = 0; // the balance the reward brought the purse to; 0 without a reward
    coins::CoinsHold held; // the reward's coins still to land
};

} // namespace screens
