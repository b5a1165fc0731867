/*
 * Fills the results screen from what the game left behind, then keeps two board rows up to date as
 * answers arrive. onEnable does nearly all the work in a fixed order: it takes the win, holds and
 * flies its coins, writes the labels and the entries from before the game, and only then contacts
 * the boards. The answers come back through the toScreen callbacks to showNewEntry, which compares
 * them with those earlier entries. m_signedOut, set before any request, decides whether an empty
 * answer needs a note. The coin hold is shared between the burst and onDisable.
 */
#include "screens/CanvasFinishNumbers.h"

#include "applib/CameraFitting.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/Util.h"
#include "coins/CoinsEffect.h"
#include "coins/CoinsHelper.h"
#include "core/TextReplace.h"
#include "engine/AppInfo.h"
#include "platform/gameservices/GameServices.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/DisplayText.h"
#include "screens/GamePref.h"
#include "screens/WinRecord.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "services/PlayGames.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace screens {

using services::OptionalScore;
using services::PlayGames;
using services::PlayGamesLoadScores;

// The language is read at each call: 12345 gives "12,345" in English and "12.345" otherwise.
std::string CanvasFinishNumbers::numberText(int value) {
    return CanvasGameNumbers::scoreCulture(value, applib::Idioma::getIdioma());
}

double CanvasFinishNumbers::elapsedSeconds(float time) {
    // Zero, negative and NaN times all count as 0; a fraction is cut off.
    const auto value = static_cast<long long>(time > 0 ? time : 0);
    const long long counted = value / 1000;
    // The hundredths never exceed 100; a larger remainder is no value the clock makes.
    const long long left = std::min<long long>(value % 1000, 100);
    // 12030 gives 12 - 0.30 = 11.70. A remainder of 500 is cut to 100, so 2500 gives 2 - 1 = 1.
    // With no whole second counted, 50 would give -0.5, which the lower bound turns into 0.
    return std::max(0.0, static_cast<double>(counted) - static_cast<double>(left) / 100);
}

void CanvasFinishNumbers::onEnable() {
    // Taken, so a second show of this screen cannot fly or report the same win again.
    const std::optional<WinRecord> win = std::exchange(WinRecord::last, std::nullopt);
    const int points = CanvasGameNumbers::puntuation;
    if (textPunts)
        textPunts->setText(numberText(points));

    // Zero stands for no win as well as for a win without coins; both take the branch that hides
    // the pack.
    coinsToUp = win ? win->coins : 0;
    if (coinsToUp > 0) {
        finishCoins = coins::CoinsHelper::getCoins();
        // The hold is kept in a member because onDisable must be able to release it if the screen
        // goes before the burst ends. It has to be set before createCoinsEffect, which passes held
        // and coinsToUp on as they are at that moment.
        held = coins::CoinsHelper::holdCoins(coinsToUp);
        if (textCoins)
            textCoins->setText("+" + std::to_string(coinsToUp));
        startSequence(createCoinsEffect());
    } else if (paquetCoin) {
        paquetCoin->setActive(false);
    }

    if (textMode)
        textMode->setText(ModeSuperior::getTitolMode());
    // The sprite is replaced only when the header has a picture for the mode; otherwise the image
    // keeps the one it has.
    if (ModeSuperior* header = modeSuperior.get(); header && imageMode)
        if (auto picture = header->modePicture(GamePref::getGameMode()))
            imageMode->sprite = std::move(picture);

    // Both notes start hidden, and this must come before the signed-out branch below, which may
    // show them again.
    if (textNoEntry)
        textNoEntry->gameObject()->setActive(false);
    if (textNoEntryGlobal)
        textNoEntryGlobal->gameObject()->setActive(false);
    // The entries from before the game fill the rows first, so there is something to read while
    // the boards answer. A later answer overwrites them in showNewEntry.
    if (const OptionalScore& mode = PlayGamesLoadScores::scoreGameModeAnterior) {
        if (textScoreValue)
            textScoreValue->setText(numberText(static_cast<std::int32_t>(mode->value)));
        if (textScoreRank)
            textScoreRank->setText(numberText(mode->rank));
    }
    if (const OptionalScore& global = PlayGamesLoadScores::scoreGlobalAnterior) {
        if (textScoreValueGlobal)
            textScoreValueGlobal->setText(numberText(static_cast<std::int32_t>(global->value)));
        if (textScoreRankGlobal)
            textScoreRankGlobal->setText(numberText(global->rank));
    }

    if (textTemps) {
        // The seconds stored with the win come first; the saved clock value is decoded only when
        // the win is absent or carries none.
        const double played = win && win->seconds ? *win->seconds : elapsedSeconds(GamePref::getTime());
        textTemps->setText(DisplayText::seconds(played, DisplayText::decimalSign()));
    }
    if (const auto& game = CanvasGameNumbers::numberGame) {
        if (textObjectiu)
            textObjectiu->setText(std::to_string(game->winNumber));
        if (textCifras)
            textCifras->setText(game->getGameNumbersstring());
    }
    if (textUserAnswer)
        textUserAnswer->setText(DisplayText::lines(CanvasGameNumbers::textUser));

    // Signed out, every report is refused and every load finds nothing: no answer will
    // bring an entry, so nothing is awaited, and a row without an entry to show says why.
    m_signedOut = !platform::gameservices::GameServices::isAuthenticated();
    // A row with an earlier entry keeps showing it and only loses its wait marker; a row without
    // one gets the note.
    if (m_signedOut) {
        for (const auto& [row, previous] : {std::pair{modeRow(), PlayGamesLoadScores::scoreGameModeAnterior},
                                            std::pair{globalRow(), PlayGamesLoadScores::scoreGlobalAnterior}}) {
            if (!previous)
                showNote(row, applib::tags::notSignedIn);
            else if (row.load)
                row.load->setActive(false);
        }
    } else {
        startSequence(stopWaiting());
    }

    const int won = win ? win->wonLevel : 0;
    if (win) {
        PlayGames::unlockArchievementFinish();
        PlayGames::unlockArchievementCifras(won);
    }
    // A level of at least 1 implies that win is set, so it can be read below without a test. The
    // requests come last: even an answer given during the call would find the labels filled and
    // m_signedOut set.
    if (won >= 1) {
        PlayGamesLoadScores::GooglePlayPujarResultat(won, PlayGames::getLeaderBoardId(),
                                                     toScreen(&CanvasFinishNumbers::actualitzarResultatsGameMode));
        PlayGamesLoadScores::GooglePlayPujarResultat(win->points, PlayGames::getLeaderBoardIdGlobal(),
                                                     toScreen(&CanvasFinishNumbers::actualitzarResultatsGLobal));
    } else {
        // Without a won level the boards are only read, through the same callbacks, so the rows
        // are still brought up to date.
        PlayGamesLoadScores::loadScoreGoogle(PlayGames::getLeaderBoardId(),
                                             toScreen(&CanvasFinishNumbers::actualitzarResultatsGameMode));
        PlayGamesLoadScores::loadScoreGoogle(PlayGames::getLeaderBoardIdGlobal(),
                                             toScreen(&CanvasFinishNumbers::actualitzarResultatsGLobal));
    }
}

void CanvasFinishNumbers::start() { applib::AspectUtility::setColorbackground(GamePref::getGameColor()); }

void CanvasFinishNumbers::onDisable() { coins::CoinsHelper::releaseCoins(held); }

// The member pointer lets one wrapper serve both boards.
services::ScoreCallback CanvasFinishNumbers::toScreen(void (CanvasFinishNumbers::*show)(const OptionalScore&)) {
    // Answers may come after the scene has gone; the Ref then reads empty.
    return [screen = engine::Ref<CanvasFinishNumbers>(this), show](const OptionalScore& entry) {
        if (CanvasFinishNumbers* s = screen.get())
            (s->*show)(entry);
    };
}

// The pointers are raw and any of them may be null, so users test each one. Build a Row when it is
// needed and don't keep it: it doesn't notice when an object goes away.
CanvasFinishNumbers::Row CanvasFinishNumbers::modeRow() const {
    return {textScoreValue.get(), textScoreRank.get(), textNoEntry.get(),
            imageValueUp.get(),   imageRankUp.get(),   imageLoad.get()};
}

CanvasFinishNumbers::Row CanvasFinishNumbers::globalRow() const {
    return {textScoreValueGlobal.get(), textScoreRankGlobal.get(), textNoEntryGlobal.get(),
            imageValueUpGlobal.get(),   imageRankUpGlobal.get(),   imageLoadGlobal.get()};
}

void CanvasFinishNumbers::showNote(const Row& row, const char* tag) {
    if (row.load)
        row.load->setActive(false);
    // Leaving here, before the score and rank are hidden, keeps a row without a note label from
    // going blank.
    if (!row.noEntry)
        return;
    row.noEntry->setText(applib::Idioma::getText(tag));
    row.noEntry->gameObject()->setActive(true);
    if (row.value)
        row.value->gameObject()->setActive(false);
    if (row.rank)
        row.rank->gameObject()->setActive(false);
}

void CanvasFinishNumbers::showNewEntry(const OptionalScore& entry, const OptionalScore& previous, const Row& row) {
    // Whatever the answer says, it has come.
    if (row.load)
        row.load->setActive(false);
    if (!entry) {
        if (m_signedOut) // a refused load: the row says why already
            return;
        // A board without the player's entry: the entry before the game stays shown if
        // there was one; else the row says there is none yet.
        if (!previous)
            showNote(row, applib::tags::noEntryYet);
        return;
    }
    // Undoes showNote, in case an earlier empty answer put the note over the score and rank.
    if (row.noEntry)
        row.noEntry->gameObject()->setActive(false);
    if (row.value)
        row.value->gameObject()->setActive(true);
    if (row.rank)
        row.rank->gameObject()->setActive(true);
    // Without an entry before the game there is nothing to compare with: no marker.
    if (previous) {
        // Value and rank are judged separately: going from 1200 at rank 8 to 1350 at rank 8 marks
        // the value alone. Equal numbers mark nothing.
        if (entry->value > previous->value) {
            if (row.value)
                row.value->color = colorTaronja;
            if (row.valueUp)
                row.valueUp->setActive(true);
        }
        // Rank 1 is the best: a smaller rank number is a better place.
        if (entry->rank < previous->rank) {
            if (row.rank)
                row.rank->color = colorTaronja;
            if (row.rankUp)
                row.rankUp->setActive(true);
        }
    }
    // The new numbers are written even when they are worse than the earlier ones; only the colour
    // and the markers depend on an improvement.
    if (row.value)
        row.value->setText(numberText(static_cast<std::int32_t>(entry->value)));
    if (row.rank)
        row.rank->setText(numberText(entry->rank));
}

// The markers are looked up after the wait, so one destroyed meanwhile is skipped. Hiding one that
// an answer has already hidden changes nothing.
engine::Sequence CanvasFinishNumbers::stopWaiting() {
    co_await engine::waitSeconds(kAnswerWaitSeconds);
    // An answer this late is shown when it comes; the markers only stop claiming it is near.
    for (engine::GameObject* load : {imageLoad.get(), imageLoadGlobal.get()})
        if (load)
            load->setActive(false);
}

// The earlier entry is read when the answer arrives, not when the screen opens, so the comparison
// uses whatever scoreGameModeAnterior holds by then.
void CanvasFinishNumbers::actualitzarResultatsGameMode(const OptionalScore& entry) {
    showNewEntry(entry, PlayGamesLoadScores::scoreGameModeAnterior, modeRow());
}

void CanvasFinishNumbers::actualitzarResultatsGLobal(const OptionalScore& entry) {
    showNewEntry(entry, PlayGamesLoadScores::scoreGlobalAnterior, globalRow());
}

void CanvasFinishNumbers::openAchivements() { PlayGames::showArchivementsStatic(); }

void CanvasFinishNumbers::openLeaderBoard() { PlayGames::showLeaderBoard(PlayGames::getLeaderBoardId()); }

void CanvasFinishNumbers::openLeaderBoardGlobal() { PlayGames::showLeaderBoardGlobal(); }

// The translated text carries the marker "#appname" wherever its sentence needs the name, and the
// product name is put in its place.
void CanvasFinishNumbers::sharePoints() {
    applib::Util::share(core::replaceAll(applib::Idioma::getText(applib::tags::compartirPunts), "#appname",
                                         engine::AppInfo::productName()));
}

void CanvasFinishNumbers::buttonClickSiguiente() { SceneManagerTarvo::goToScene(GamePref::getGameMode()); }

// The template is registered before the burst is made, since the burst gets it by name:
// coinEffectPref is CoinEffect::kTemplate by default. This is a plain function, not a coroutine,
// so both steps run at the call.
engine::Sequence CanvasFinishNumbers::createCoinsEffect() {
    coins::CoinEffect::registerTemplate();
    return coins::coinBurst({coinEffectPref, coinsNewCoins, coinsUpMeter, paquetCoin, textCoinDown, coinsToUp,
                             kCoinPause, std::nullopt, held});
}

} // namespace screens
