#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"
#include "puzzle/Operation.h"
#include "screens/RefusalNotice.h"
#include "screens/Timer.h"

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace screens {

// The game screen's controller: one puzzle from the current level's line, played press by
// press on six number buttons, four signs, back and clear-all; hints bought from the
// solver's answer; on an exact result the screen freezes, scores, stores the win at once
// (WinRecord) and opens the results scene after a pause. It sits disabled on an always-active object while the level screen is up; the
// level screen enables it, and each enabling sets up a new puzzle.
//
// Threads: each set-up starts a solver thread that owns a shared reference to its
// MachineNumbers, so replacing mn never frees a running search. The thread is detached:
// never joined, never stopped. The main thread reads the answer only after it has loaded
// mn->isFinish true (acquire), in fixedUpdate, which releases the help button; the help
// dialog, the only reader of the answer, opens only through that button.
//
// Static fields carry the outcome to the results screen and outlive the scene.
class CanvasGameNumbers final : public engine::Component {
public:
    static constexpr double kFlashSeconds = 0.5;
    static constexpr double kFinishSeconds = 1.5;
    static constexpr float kNoCoinsToastSeconds = 1.5f;
    static constexpr float kNotExactToastSeconds = 1.f;
    static constexpr float kRefusalToastSeconds = 2.f;
    static constexpr int kRows = 5; // line rows shown: all records but the last
    static constexpr int kClearAllPresses = 20; // 17 always reach the dealt puzzle
    static constexpr const char* kCorrectSound = "correct";
    // A finished line's result settles into the next row from the right, larger. The row
    // grows about its centre, which pulls its left-aligned text 0.3 x 400 units back left:
    // the result starts about 360 units right of its place, near where "= result" stood.
    static constexpr float kSettleFromX = 480;
    static constexpr float kSettleFromScale = 1.3f;

    engine::Ref<engine::GameObject> dialogHelp;
    engine::Ref<engine::GameObject> canvasLevel;
    engine::Ref<engine::GameObject> canvasGame;
    engine::Ref<engine::ui::Text> textAcumulatTitol;
    engine::Ref<engine::GameObject> buttonHelp1;
    engine::Ref<engine::GameObject> buttonHelp2;
    engine::Ref<engine::GameObject> buttonHelp3;
    engine::Ref<engine::GameObject> buttonHelp4;
    engine::Ref<engine::GameObject> panelUserNumbers;
    engine::Ref<engine::GameObject> panelSigns; // the sign, back and clear-all buttons
    engine::Ref<engine::GameObject> imageExact;
    engine::Ref<engine::ui::Text> textBestResult;
    engine::Ref<engine::ui::Text> targetNumber;
    engine::Ref<engine::ui::Text> textAcumulat;
    engine::Ref<engine::ui::Text> textDialogHelp;
    // By slot; each holds a Button, an Image and a Text child.
    std::array<engine::Ref<engine::GameObject>, puzzle::Params::N_NUMBERS> numeros;
    std::vector<engine::Ref<engine::ui::Text>> operacions;
    engine::Ref<engine::ui::Button> helpButton;
    std::shared_ptr<const engine::Sprite> spriteBotoVermell;
    std::shared_ptr<const engine::Sprite> spriteBotoFonsBlau;
    std::shared_ptr<const engine::Sprite> spriteBotoNegre;
    engine::Color colorVermell = engine::Color::rgba8(211, 47, 47);
    engine::Color colorBlau = engine::Color::rgba8(25, 118, 210);
    engine::Ref<Timer> timer;
    bool isGameOver = false; // won: from then on every control of the screen is frozen
    int linesHelpShown = 0; // 0 none, 1..3 lines, 4 the whole solution
    std::string textHelpShown;
    std::thread thread; // detached once started
    std::vector<puzzle::Operation> listOp;
    bool isFinish = false;
    RefusalNotice refusals; // the kinds of refusal told during this puzzle

    static inline std::shared_ptr<puzzle::NumberGame> numberGame;
    static inline int puntuation = 0;
    static inline std::vector<std::string> list;
    static inline std::shared_ptr<puzzle::MachineNumbers> mn;
    static inline int bestResult = 0;
    static inline std::string textUser;

    void awake() override;
    void onEnable() override; // the set-up of a new puzzle
    void onDisable() override;
    void fixedUpdate() override;

    void buttonClickNumber(int posButton);
    // A press on the number of an emptied slot, whose button is disabled: the refusal's
    // flash and the toast that says why. A slot that holds a number is left to its button.
    void buttonClickUsedNumber(int posButton);
    void buttonClickSigne(int signe);
    void buttonBackOneOperation();
    void onClickDeleteAll();
    void onClickDialogHelp();
    void buttonClickShowSolution(int nLinies);
    void finish();
    void correctSound();

    // The solver thread's body.
    static void calcularResposta(const std::shared_ptr<puzzle::MachineNumbers>& solver);
    // A dealt puzzle for an empty line; a line that cannot be parsed is logged and dealt.
    void iniciarNumeros(const std::string& numbers);
    void dealPuzzle();
    void OmplirNumerosJoc();
    void operationsRefresh();
    void buttonsRefresh();
    void bestResultRefresh();
    void paintColorUserNumber(int i);
    engine::Sequence paintColorUserNumberWrong(int i);
    void showButtonsHelp();
    [[nodiscard]] bool esResultatExacte() const;
    engine::Sequence finishGame();
    int calculPunts(int userTime);
    void setPoints();
    // "N0": thousands grouped with "," in English, "." in every other language.
    static void setScoreCulture(engine::ui::Text& t, int i);
    [[nodiscard]] static std::string scoreCulture(int i, const std::string& idioma);
    // The thousands separator of scoreCulture in that language.
    [[nodiscard]] static char scoreSeparator(const std::string& idioma);

    // The cache, filled from the text resource named by the current mode when empty. A
    // cache that is not emptied first keeps the lines of the mode that filled it; callers
    // needing the current mode's lines clear it before calling. A missing resource leaves
    // it empty.
    static std::vector<std::string>& getListNivells();

    // The line of the current level, or empty (a dealt puzzle) when the list is missing or
    // shorter than the level; that case is logged.
    [[nodiscard]] static std::string currentLevelLine();

    // The player's complete lines as the game shows them, and the time played so far.
    [[nodiscard]] std::vector<std::string> playerLines() const;
    [[nodiscard]] int playedMillis() const;

private:
    void setButtonsUsable(bool usable);
    void stepBack(); // one step back, silent: undo and clear-all both come here
    void settleCarriedResult(int row);
    // The wrong-number flash, and the toast with the reason the first time its kind is
    // refused in this puzzle.
    void refuse(int posButton, puzzle::MoveRefusal why);
    // Every control that changes the puzzle or spends coins stops taking presses, and
    // shows it; the handlers refuse on their own too, whoever calls them.
    void freezeControls();
    void showKnownTotal();
    void setNumberPicture(int i, const std::shared_ptr<const engine::Sprite>& sprite);
    [[nodiscard]] engine::ui::Text* numberLabel(int i) const;
};

} // namespace screens
