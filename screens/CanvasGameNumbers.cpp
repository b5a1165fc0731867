#include "screens/CanvasGameNumbers.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/TextToSpeechTarvo.h"
#include "applib/Util.h"
#include "coins/CoinsHelper.h"
#include "core/Logs.h"
#include "core/TextLines.h"
#include "engine/BackgroundWork.h"
#include "engine/Device.h"
#include "engine/Page.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Sound.h"
#include "puzzle/Dealt.h"
#include "screens/DailyGame.h"
#include "screens/DisplayText.h"
#include "screens/GamePref.h"
#include "screens/GameSounds.h"
#include "screens/GameSpeech.h"
#include "screens/Settle.h"
#include "screens/WinRecord.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "services/PlayGames.h"
#include "services/PlayGamesLoadScores.h"

#include <algorithm>
#include <cassert>

namespace screens {

using puzzle::Params;

namespace {

// The player's complete lines are a prefix of the records; the last of them, or null.
const puzzle::Operation* lastFinishedLine(const puzzle::NumberGame& game, int* count) {
    const puzzle::Operation* last = nullptr;
    *count = 0;
    for (const puzzle::Operation& op : game.arrayOperations)
        if (op.positionCursor == Params::CURSOR_FINISH) {
            last = &op;
            ++*count;
        }
    return last;
}

} // namespace

std::vector<std::string>& CanvasGameNumbers::getListNivells() {
    if (!list.empty())
        return list;
    const std::optional<std::string> text = engine::Resources::findText(std::to_string(GamePref::getGameMode()));
    if (!text)
        return list;
    for (std::string& line : core::splitLines(*text))
        list.push_back(std::move(line));
    core::Logs::write(core::LogLevel::Info, "Mida list: " + std::to_string(list.size()));
    return list;
}

std::string CanvasGameNumbers::currentLevelLine() {
    const std::vector<std::string>& lines = getListNivells();
    const int level = GamePref::getLevelNumbers();
    if (level >= 1 && static_cast<std::size_t>(level) <= lines.size())
        return lines[static_cast<std::size_t>(level - 1)];
    // The stored level never passes the list's length, but a list can be missing, or
    // replaced by a shorter one after the level was stored: deal rather than trap the player.
    core::Logs::warn("Level " + std::to_string(level) + " of mode " + std::to_string(GamePref::getGameMode()) +
                     " has no line (the list has " + std::to_string(lines.size()) + "): a dealt puzzle instead");
    return {};
}

void CanvasGameNumbers::awake() {
    if (canvasLevel && !canvasLevel->activeSelf()) {
        if (canvasGame)
            canvasGame->setActive(false);
        canvasLevel->setActive(true);
    }
}

void CanvasGameNumbers::onEnable() {
    applib::Util::screenOn();
    timer = getComponent<Timer>();
    assert(timer && "the game screen's clock sits on the same object");
    timer->setEnabled(true);
    puntuation = 0;
    WinRecord::last.reset();
    setPoints();
    isGameOver = false;
    linesHelpShown = 0;
    textHelpShown.clear();
    refusals.reset();

    list.clear();
    getListNivells();
    if (DailyGame::current)
        iniciarNumeros(puzzle::DailyPuzzle::problemLine(DailyGame::puzzleOf(DailyGame::current->day)));
    else
        iniciarNumeros(currentLevelLine());

    if (helpButton) {
        helpButton->gameObject()->setActive(true);
        helpButton->interactable = false;
    }
    timer->startTime();
    if (textBestResult)
        textBestResult->setText("0");
    operationsRefresh();
    buttonsRefresh();
    applib::TextToSpeechTarvo::instance()->read(GameSpeech::target(numberGame->winNumber));

    // mn is replaced before its thread starts, so only this puzzle's solver can release
    // this puzzle's help button. The thread's own reference keeps the solver alive after
    // a later puzzle replaces mn; nobody reads that old answer.
    mn = std::make_shared<puzzle::MachineNumbers>(numberGame->winNumber, numberGame->gameNumbersOriginal);
    thread = std::thread([solver = mn, ticket = engine::BackgroundWork::begin()]() mutable {
        calcularResposta(solver);
        ticket.end();
    });
    thread.detach();

    if (DailyGame::current)
        return; // a daily reaches no board of the modes
    // The entries this game starts from, which the results screen compares with.
    services::PlayGamesLoadScores::initializeScoreGameMode();
    // The global board's entry raises the known total before this callback runs.
    services::PlayGamesLoadScores::loadScoreGoogle(
        services::PlayGames::getLeaderBoardIdGlobal(),
        [self = engine::Ref<CanvasGameNumbers>(this)](const services::OptionalScore& entry) {
            services::PlayGamesLoadScores::setScoreGlobal(entry);
            if (CanvasGameNumbers* screen = self.get())
                screen->showKnownTotal();
        });
    services::PlayGamesLoadScores::loadScoreGoogle(services::PlayGames::getLeaderBoardId(),
                                                   services::PlayGamesLoadScores::setScoreGameMode);
}

void CanvasGameNumbers::onDisable() {
    applib::Util::screenOff();
    if (DailyGame::current && !isGameOver)
        DailyGame::left(playerLines(), playedMillis());
    // A win's reward stays off the counter only while this screen is up: the results
    // screen flies it in, and back during the pause shows it on the menu at once.
    if (WinRecord::last)
        coins::CoinsHelper::releaseCoins(WinRecord::last->held);
}

void CanvasGameNumbers::fixedUpdate() {
    if (!isGameOver && mn && helpButton && !helpButton->interactable && mn->isFinish.load(std::memory_order_acquire))
        helpButton->interactable = true;
}

void CanvasGameNumbers::calcularResposta(const std::shared_ptr<puzzle::MachineNumbers>& solver) {
    solver->findSolutions();
}

void CanvasGameNumbers::iniciarNumeros(const std::string& numbers) {
    numberGame = std::make_shared<puzzle::NumberGame>();
    if (numbers.empty()) {
        dealPuzzle();
    } else if (!numberGame->setProblem(numbers)) {
        core::Logs::warn("Level " + std::to_string(GamePref::getLevelNumbers()) + " of mode " +
                         std::to_string(GamePref::getGameMode()) + " cannot be read: a dealt puzzle instead");
        dealPuzzle();
    }
    OmplirNumerosJoc();
    setButtonsUsable(true);
}

void CanvasGameNumbers::dealPuzzle() {
    // A puzzle ends only on an exact result, so a dealt one must have one.
    if (!puzzle::dealExactlySolvable(*numberGame))
        core::Logs::error("No exactly solvable puzzle dealt; this one may have no exact solution");
}

void CanvasGameNumbers::OmplirNumerosJoc() {
    for (int i = 0; i < Params::N_NUMBERS; ++i)
        if (engine::ui::Text* t = numberLabel(i))
            t->setText(numberGame->getGameNumber(i));
    if (targetNumber)
        targetNumber->setText(std::to_string(numberGame->winNumber));
}

void CanvasGameNumbers::buttonClickNumber(int posButton) {
    if (isGameOver)
        return;
    int linesBefore = 0;
    (void)lastFinishedLine(*numberGame, &linesBefore);
    const puzzle::MoveRefusal why = numberGame->whyRefused(posButton);
    const bool taken = numberGame->putNumber(posButton);
    if (taken)
        buttonsRefresh();
    else
        refuse(posButton, why);
    operationsRefresh();
    if (numberGame->bestResult == numberGame->winNumber)
        finish();
    // One utterance for the line and the win it brings: a second one would cut the first.
    int linesAfter = 0;
    const puzzle::Operation* line = lastFinishedLine(*numberGame, &linesAfter);
    const bool lineDone = linesAfter > linesBefore;
    if (lineDone)
        settleCarriedResult(linesAfter);
    // The win's chime (finishGame) stands for its line's sound.
    if (!isGameOver)
        engine::Sound::play(!taken ? sounds::kRefused : lineDone ? sounds::kLine : sounds::kTapNumber);
    std::string spoken = line && lineDone ? GameSpeech::line(*line) : std::string();
    if (isGameOver)
        spoken += (spoken.empty() ? "" : ". ") + GameSpeech::win();
    if (!spoken.empty())
        applib::TextToSpeechTarvo::instance()->read(spoken);
}

void CanvasGameNumbers::buttonClickUsedNumber(int posButton) {
    if (isGameOver || !numberGame || posButton < 0 || posButton >= Params::N_NUMBERS)
        return;
    if (numberGame->whyRefused(posButton) == puzzle::MoveRefusal::NumberUsed)
        refuse(posButton, puzzle::MoveRefusal::NumberUsed);
}

void CanvasGameNumbers::refuse(int posButton, puzzle::MoveRefusal why) {
    startSequence(paintColorUserNumberWrong(posButton));
    if (const char* tag = refusals.tell(why))
        if (!applib::Util::showToast(this, applib::Idioma::getText(tag), kRefusalToastSeconds))
            refusals.untell(why); // another message was up: this one is told next time
}

void CanvasGameNumbers::buttonClickSigne(int signe) {
    if (isGameOver)
        return;
    numberGame->putOperation(signe);
    // A sign is taken only after a first number; before that the tap is silent, as it is idle.
    const auto& line = numberGame->arrayOperations[static_cast<std::size_t>(numberGame->actualLine)];
    if (line.positionCursor == Params::CURSOR_SECONDVALUE)
        engine::Sound::play(sounds::kTapSign);
    operationsRefresh();
}

void CanvasGameNumbers::buttonBackOneOperation() {
    if (isGameOver) // the won line stays for the results screen
        return;
    engine::Sound::play(sounds::kUndo);
    stepBack();
}

void CanvasGameNumbers::onClickDeleteAll() {
    if (isGameOver)
        return;
    engine::Sound::play(sounds::kClear);
    for (int i = 0; i < kClearAllPresses; ++i)
        stepBack();
}

void CanvasGameNumbers::stepBack() {
    numberGame->goBack();
    buttonsRefresh();
    operationsRefresh();
    bestResultRefresh();
}

void CanvasGameNumbers::settleCarriedResult(int row) {
    if (row >= kRows || static_cast<std::size_t>(row) >= operacions.size())
        return;
    if (engine::ui::Text* t = operacions[static_cast<std::size_t>(row)].get())
        if (auto* settle = t->gameObject()->getComponent<Settle>())
            settle->play(kSettleFromX, kSettleFromScale);
}

void CanvasGameNumbers::operationsRefresh() {
    int lastFilled = -1;
    for (int i = 0; i < kRows && static_cast<std::size_t>(i) < operacions.size(); ++i) {
        const puzzle::Operation& op = numberGame->arrayOperations[static_cast<std::size_t>(i)];
        const std::string sign(DisplayText::sign(op.sign)); // as the sign buttons show it
        std::string row;
        switch (op.positionCursor) {
        case Params::CURSOR_SIGN: row = std::to_string(op.value1); break;
        case Params::CURSOR_SECONDVALUE: row = std::to_string(op.value1) + " " + sign; break;
        case Params::CURSOR_FINISH:
            row = std::to_string(op.value1) + " " + sign + " " + std::to_string(op.value2) + " = " +
                  std::to_string(op.getResult());
            break;
        default: break;
        }
        if (!row.empty())
            lastFilled = i;
        if (engine::ui::Text* t = operacions[static_cast<std::size_t>(i)].get())
            t->setText(std::move(row));
    }
    if (!imageExact)
        return;
    if (numberGame->winNumber == numberGame->bestResult) {
        imageExact->setActive(true);
        if (lastFilled >= 0)
            if (engine::ui::Text* row = operacions[static_cast<std::size_t>(lastFilled)].get()) {
                const engine::Vec3 at = imageExact->position();
                imageExact->setPosition({at.x, row->gameObject()->position().y, 0});
            }
    } else {
        imageExact->setActive(false);
    }
}

void CanvasGameNumbers::buttonsRefresh() {
    for (int i = 0; i < Params::N_NUMBERS; ++i) {
        engine::GameObject* o = numeros[static_cast<std::size_t>(i)].get();
        if (!o)
            continue;
        auto* button = o->getComponent<engine::ui::Button>();
        engine::ui::Text* label = numberLabel(i);
        if (numberGame->gameNumbers[static_cast<std::size_t>(i)] != 0) {
            if (button)
                button->setEnabled(true);
            setNumberPicture(i, spriteBotoNegre);
            if (label)
                label->setText(numberGame->getGameNumber(i));
            paintColorUserNumber(i);
        } else {
            if (label)
                label->setText("");
            if (button)
                button->setEnabled(false);
            setNumberPicture(i, spriteBotoFonsBlau);
        }
    }
    bestResultRefresh();
}

void CanvasGameNumbers::bestResultRefresh() {
    if (textBestResult)
        textBestResult->setText(std::to_string(numberGame->bestResult));
}

void CanvasGameNumbers::paintColorUserNumber(int i) {
    engine::ui::Text* label = numberLabel(i);
    if (!label)
        return;
    const bool computed = label->text != std::to_string(numberGame->getGameNumbersOriginal(i));
    label->color = computed ? colorBlau : engine::Color::black();
}

engine::Sequence CanvasGameNumbers::paintColorUserNumberWrong(int i) {
    setNumberPicture(i, spriteBotoVermell);
    if (engine::ui::Text* label = numberLabel(i))
        label->color = colorVermell;
    engine::Device::vibrate();
    co_await engine::waitSeconds(kFlashSeconds);
    paintColorUserNumber(i);
    // The slot may have been emptied during the flash (back, then this number taken as a
    // first operand): it then keeps the empty picture, not the filled one.
    const bool holds = numberGame->gameNumbers[static_cast<std::size_t>(i)] != 0;
    setNumberPicture(i, holds ? spriteBotoNegre : spriteBotoFonsBlau);
}

void CanvasGameNumbers::onClickDialogHelp() {
    if (isGameOver)
        return;
    if (dialogHelp)
        dialogHelp->setActive(true);
    showButtonsHelp();
    if (textDialogHelp)
        textDialogHelp->setText(textHelpShown);
}

void CanvasGameNumbers::showButtonsHelp() {
    const std::array<engine::GameObject*, 4> buttons{buttonHelp1.get(), buttonHelp2.get(), buttonHelp3.get(),
                                                     buttonHelp4.get()};
    for (engine::GameObject* b : buttons)
        if (b)
            b->setActive(false);
    // Only a finished search may be read: the dialog can be opened (by a handler reached
    // some other way than the help button) while the solver thread still writes its lines.
    const bool finished = mn && mn->isFinish.load(std::memory_order_acquire);
    const std::size_t n = finished ? mn->getBestResult().size() : 0;
    if (buttons[0] && linesHelpShown <= 0)
        buttons[0]->setActive(true);
    if (buttons[1] && n >= 2 && linesHelpShown <= 1)
        buttons[1]->setActive(true);
    if (buttons[2] && n >= 3 && linesHelpShown <= 2)
        buttons[2]->setActive(true);
    if (buttons[3] && n >= 4 && linesHelpShown <= 3)
        buttons[3]->setActive(true);
}

void CanvasGameNumbers::buttonClickShowSolution(int nLinies) {
    if (isGameOver) // nothing left to hint at: no coin is taken
        return;
    // The purchase buttons live in the dialog, which opens only once the help button has
    // been released, that is after this thread has loaded isFinish true; a call before
    // that would read a search still being written, so it does nothing.
    if (!mn || !mn->isFinish.load(std::memory_order_acquire))
        return;
    const int cost = nLinies >= 1 && nLinies <= 3 ? 10 * nLinies : 50;
    // The check and the spend see one state of the store: the same coins cannot be spent twice.
    bool paid = false;
    engine::Prefs::transaction([&] {
        paid = coins::CoinsHelper::haveCoins(cost);
        if (paid) {
            coins::CoinsHelper::downCoins(cost);
            if (!DailyGame::current)
                GamePref::addHintBought(GamePref::getGameMode());
        }
    });
    if (!paid) {
        applib::Util::showToast(this, applib::Idioma::getText(applib::tags::noCoins), kNoCoinsToastSeconds);
        return;
    }

    linesHelpShown = nLinies;
    if (textDialogHelp)
        textDialogHelp->setText("");
    const std::vector<puzzle::Operation>& lines = mn->getBestResult();
    const std::size_t count = nLinies == 4 ? lines.size() : static_cast<std::size_t>(std::max(nLinies, 0));
    std::string text;
    for (std::size_t k = 0; k < count && k < lines.size(); ++k)
        text += DisplayText::lines(lines[k].ToString()) + "\n";
    // A solution without lines means a dealt number is itself the nearest value: say which.
    if (lines.empty())
        text = std::to_string(mn->bestNumber) + "\n";
    if (textDialogHelp)
        textDialogHelp->setText(text);
    textHelpShown = text;
    showButtonsHelp();
}

void CanvasGameNumbers::finish() {
    listOp.clear();
    textUser.clear();
    for (int i = 0; i < kRows; ++i) {
        const puzzle::Operation& op = numberGame->arrayOperations[static_cast<std::size_t>(i)];
        if (op.positionCursor == Params::CURSOR_FINISH) {
            listOp.push_back(op);
            textUser += op.ToString() + "\n";
        }
    }
    bestResult = numberGame->bestResult;
    if (esResultatExacte()) {
        isGameOver = true;
        startSequence(finishGame());
    } else {
        applib::Util::showToast(this, applib::Idioma::getText(applib::tags::stopNextLevelNivells),
                                kNotExactToastSeconds);
    }
}

bool CanvasGameNumbers::esResultatExacte() const {
    if (!targetNumber)
        return false;
    const std::optional<int> target = core::parseInt32(targetNumber->text);
    return target && *target == bestResult;
}

engine::Sequence CanvasGameNumbers::finishGame() {
    if (!isGameOver || isFinish)
        co_return;
    isFinish = true;
    freezeControls();
    correctSound();
    timer->isPauseTime = true;
    if (DailyGame::current) {
        // A daily is timed and its lines counted; it earns no points, coins or level.
        DailyGame::won(playerLines(), playedMillis());
        co_await engine::waitSeconds(kFinishSeconds);
        SceneManagerTarvo::openSceneStatic(SceneManagerTarvo::dailyScene);
        co_return;
    }
    const int userTime = timer->getMilisToFinish();
    calculPunts(userTime);
    // Stored now, not when the results screen shows: leaving during the pause keeps it.
    std::vector<std::string> lines;
    for (const puzzle::Operation& op : listOp)
        lines.push_back(op.ToString());
    WinRecord::last = WinRecord::record(static_cast<float>(userTime), puntuation, lines);
    engine::page::won();
    WinRecord::last->held = coins::CoinsHelper::holdCoins(WinRecord::last->coins);
    WinRecord::last->seconds = timer->getPlayedSeconds();
    showKnownTotal(); // the win's points are in it now
    co_await engine::waitSeconds(kFinishSeconds);
    SceneManagerTarvo::openSceneStatic(SceneManagerTarvo::finishScene);
}

int CanvasGameNumbers::calculPunts(int userTime) {
    const int points = puzzle::NumberGame::getPoints(userTime, listOp, bestResult, *numberGame);
    puntuation += points;
    setPoints();
    return points;
}

void CanvasGameNumbers::setPoints() {
    if (DailyGame::current) {
        if (textAcumulatTitol)
            textAcumulatTitol->setText(applib::Idioma::getText(applib::tags::dailyTitle));
        if (textAcumulat)
            textAcumulat->setText("#" + std::to_string(DailyGame::current->day));
        return;
    }
    if (textAcumulatTitol)
        textAcumulatTitol->setText(applib::Idioma::getText(applib::tags::accumulated));
    if (textAcumulat)
        textAcumulat->gameObject()->setActive(true);
    if (textAcumulatTitol)
        textAcumulatTitol->gameObject()->setActive(true);
    if (GamePref::getGameMode() == GamePref::NUMBERS_NIVELLS_EASY) {
        if (textAcumulat)
            setScoreCulture(*textAcumulat, GamePref::getLevelNumbers());
        if (textAcumulatTitol)
            textAcumulatTitol->setText(applib::Idioma::getText(applib::tags::level));
    } else {
        showKnownTotal();
    }
}

void CanvasGameNumbers::showKnownTotal() {
    // Outside the easy mode the label is the running total of points as this device knows
    // it: signed out or before the board answers it is the total of the wins stored here.
    if (textAcumulat && GamePref::getGameMode() != GamePref::NUMBERS_NIVELLS_EASY)
        setScoreCulture(*textAcumulat, services::PlayGamesLoadScores::getKnownTotal());
}

char CanvasGameNumbers::scoreSeparator(const std::string& idioma) {
    return idioma == applib::Idioma::ENGLISH ? ',' : '.';
}

std::string CanvasGameNumbers::scoreCulture(int i, const std::string& idioma) {
    return core::groupDigits(i, scoreSeparator(idioma));
}

void CanvasGameNumbers::setScoreCulture(engine::ui::Text& t, int i) {
    t.setText(scoreCulture(i, applib::Idioma::getIdioma()));
}

std::vector<std::string> CanvasGameNumbers::playerLines() const {
    std::vector<std::string> lines;
    if (!numberGame)
        return lines;
    for (const puzzle::Operation& op : numberGame->arrayOperations)
        if (op.positionCursor == Params::CURSOR_FINISH)
            lines.push_back(op.ToString());
    return lines;
}

int CanvasGameNumbers::playedMillis() const {
    return timer ? static_cast<int>(std::min(timer->getPlayedSeconds() * 1000.0, 2.0e9)) : 0;
}

void CanvasGameNumbers::correctSound() { engine::Sound::play(kCorrectSound); }

void CanvasGameNumbers::setButtonsUsable(bool usable) {
    if (!panelUserNumbers)
        return;
    for (engine::ui::Button* b : panelUserNumbers->getComponentsInChildren<engine::ui::Button>(true))
        b->interactable = usable;
}

void CanvasGameNumbers::freezeControls() {
    setButtonsUsable(false);
    if (panelSigns)
        for (engine::ui::Button* b : panelSigns->getComponentsInChildren<engine::ui::Button>(true))
            b->interactable = false;
    if (helpButton)
        helpButton->interactable = false;
    for (const engine::Ref<engine::GameObject>& purchase : {buttonHelp1, buttonHelp2, buttonHelp3, buttonHelp4})
        if (engine::GameObject* o = purchase.get())
            if (auto* b = o->getComponent<engine::ui::Button>())
                b->interactable = false;
}

void CanvasGameNumbers::setNumberPicture(int i, const std::shared_ptr<const engine::Sprite>& sprite) {
    if (engine::GameObject* o = numeros[static_cast<std::size_t>(i)].get())
        if (auto* image = o->getComponent<engine::ui::Image>())
            image->sprite = sprite;
}

engine::ui::Text* CanvasGameNumbers::numberLabel(int i) const {
    engine::GameObject* o = numeros[static_cast<std::size_t>(i)].get();
    return o ? o->getComponentInChildren<engine::ui::Text>(true) : nullptr;
}

} // namespace screens
