#include "screens/CanvasFinishNumbers.h"

#include "applib/CameraFitting.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/Util.h"
#include "coins/CoinsEffect.h"
#include "coins/CoinsHelper.h"
#include "core/TextReplace.h"
#include "engine/AppInfo.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/GamePref.h"
#include "screens/WinRecord.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "services/PlayGames.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace screens {

using services::OptionalScore;
using services::PlayGames;
using services::PlayGamesLoadScores;

std::string CanvasFinishNumbers::numberText(int value) {
    return CanvasGameNumbers::scoreCulture(value, applib::Idioma::getIdioma());
}

std::string CanvasFinishNumbers::timeText(float time, std::string_view decimalSeparator) {
    // The shortest text that reads back as the same float: a value stored as 83456 shows
    // 83.456, not 83.4560012817.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, time / 1000.f);
    std::string seconds = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    return core::replaceAll(seconds, ".", decimalSeparator) + "\"";
}

std::string CanvasFinishNumbers::deviceDecimalSeparator() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icu::Locale(engine::AppInfo::systemLanguage().c_str()), status);
    if (U_FAILURE(status))
        return ".";
    std::string separator;
    symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(separator);
    return separator.empty() ? "." : separator;
}

void CanvasFinishNumbers::onEnable() {
    // Taken, so a second show of this screen cannot fly or report the same win again.
    const std::optional<WinRecord> win = std::exchange(WinRecord::last, std::nullopt);
    const int points = CanvasGameNumbers::puntuation;
    if (textPunts)
        textPunts->setText(numberText(points));

    coinsToUp = win ? win->coins : 0;
    if (coinsToUp > 0) {
        finishCoins = coins::CoinsHelper::getCoins();
        held = coins::CoinsHelper::holdCoins(coinsToUp);
        if (textCoins)
            textCoins->setText("+" + std::to_string(coinsToUp));
        startSequence(createCoinsEffect());
    } else if (paquetCoin) {
        paquetCoin->setActive(false);
    }

    if (textMode)
        textMode->setText(ModeSuperior::getTitolMode());
    if (ModeSuperior* header = modeSuperior.get(); header && imageMode)
        if (auto picture = header->modePicture(GamePref::getGameMode()))
            imageMode->sprite = std::move(picture);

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

    if (textTemps)
        textTemps->setText(timeText(GamePref::getTime(), deviceDecimalSeparator()));
    if (const auto& game = CanvasGameNumbers::numberGame) {
        if (textObjectiu)
            textObjectiu->setText(std::to_string(game->winNumber));
        if (textCifras)
            textCifras->setText(game->getGameNumbersstring());
    }
    if (textUserAnswer)
        textUserAnswer->setText(CanvasGameNumbers::textUser);

    const int won = win ? win->wonLevel : 0;
    if (win) {
        PlayGames::unlockArchievementFinish();
        PlayGames::unlockArchievementCifras(won);
    }
    if (won >= 1) {
        PlayGamesLoadScores::GooglePlayPujarResultat(won, PlayGames::getLeaderBoardId(),
                                                     toScreen(&CanvasFinishNumbers::actualitzarResultatsGameMode));
        PlayGamesLoadScores::GooglePlayPujarResultat(win->points, PlayGames::getLeaderBoardIdGlobal(),
                                                     toScreen(&CanvasFinishNumbers::actualitzarResultatsGLobal));
    } else {
        PlayGamesLoadScores::loadScoreGoogle(PlayGames::getLeaderBoardId(),
                                             toScreen(&CanvasFinishNumbers::actualitzarResultatsGameMode));
        PlayGamesLoadScores::loadScoreGoogle(PlayGames::getLeaderBoardIdGlobal(),
                                             toScreen(&CanvasFinishNumbers::actualitzarResultatsGLobal));
    }
}

void CanvasFinishNumbers::start() { applib::AspectUtility::setColorbackground(GamePref::getGameColor()); }

void CanvasFinishNumbers::onDisable() { coins::CoinsHelper::releaseCoins(held); }

services::ScoreCallback CanvasFinishNumbers::toScreen(void (CanvasFinishNumbers::*update)(const OptionalScore&)) {
    // Answers may come after the scene has gone; the Ref then reads empty.
    return [screen = engine::Ref<CanvasFinishNumbers>(this), update](const OptionalScore& entry) {
        if (CanvasFinishNumbers* s = screen.get())
            (s->*update)(entry);
    };
}

void CanvasFinishNumbers::showNewEntry(const OptionalScore& entry, const OptionalScore& previous,
                                       engine::ui::Text* value, engine::ui::Text* rank, engine::GameObject* valueUp,
                                       engine::GameObject* rankUp, engine::GameObject* load) {
    // Without an entry before the game there is nothing to compare with; a load that found
    // no entry changes nothing either.
    if (!previous || !entry)
        return;
    if (entry->value > previous->value) {
        if (value)
            value->color = colorTaronja;
        if (valueUp)
            valueUp->setActive(true);
    }
    // A larger rank number, as the leaderboard markers have always read it.
    if (entry->rank > previous->rank) {
        if (rank)
            rank->color = colorTaronja;
        if (rankUp)
            rankUp->setActive(true);
    }
    if (load)
        load->setActive(false);
    if (value)
        value->setText(numberText(static_cast<std::int32_t>(entry->value)));
    if (rank)
        rank->setText(numberText(entry->rank));
}

void CanvasFinishNumbers::actualitzarResultatsGameMode(const OptionalScore& entry) {
    showNewEntry(entry, PlayGamesLoadScores::scoreGameModeAnterior, textScoreValue.get(), textScoreRank.get(),
                 imageValueUp.get(), imageRankUp.get(), imageLoad.get());
}

void CanvasFinishNumbers::actualitzarResultatsGLobal(const OptionalScore& entry) {
    showNewEntry(entry, PlayGamesLoadScores::scoreGlobalAnterior, textScoreValueGlobal.get(), textScoreRankGlobal.get(),
                 imageValueUpGlobal.get(), imageRankUpGlobal.get(), imageLoadGlobal.get());
}

void CanvasFinishNumbers::openAchivements() { PlayGames::showArchivementsStatic(); }

void CanvasFinishNumbers::openLeaderBoard() { PlayGames::showLeaderBoard(PlayGames::getLeaderBoardId()); }

void CanvasFinishNumbers::openLeaderBoardGlobal() { PlayGames::showLeaderBoardGlobal(); }

void CanvasFinishNumbers::sharePoints() {
    applib::Util::share(core::replaceAll(applib::Idioma::getText(applib::tags::compartirPunts), "#appname",
                                         engine::AppInfo::productName()));
}

void CanvasFinishNumbers::buttonClickSiguiente() { SceneManagerTarvo::goToScene(GamePref::getGameMode()); }

engine::Sequence CanvasFinishNumbers::createCoinsEffect() {
    coins::CoinEffect::registerTemplate();
    return coins::coinBurst({coinEffectPref, coinsNewCoins, coinsUpMeter, paquetCoin, textCoinDown, coinsToUp,
                             kCoinPause, std::nullopt, held});
}

} // namespace screens
