#include "services/PlayGames.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/Util.h"
#include "core/Logs.h"
#include "core/TextLines.h"
#include "engine/Prefs.h"
#include "platform/gameservices/GameServices.h"
#include "services/GPSID.h"

namespace services {
namespace {

using platform::gameservices::GameServices;

// The screens keep the game mode under this key (GamePref, a layer above); the services
// only read it. A screens test holds the two to the same key.
constexpr const char* kGameModeKey = "game_mode";
constexpr int kDefaultGameMode = 1;

int gameMode() { return engine::Prefs::getInt(kGameModeKey, kDefaultGameMode); }

void setObjectActive(engine::GameObject* object, bool active) {
    if (object)
        object->setActive(active);
}

engine::ui::Button* panelButton(engine::GameObject* panel, const char* name) {
    engine::GameObject* child = panel ? panel->findChild(name) : nullptr;
    return child ? child->getComponent<engine::ui::Button>() : nullptr;
}

// Opens one of the services' screens when signed in, and starts a sign-in instead when
// not. The operations of every board and of the achievements also write the state to the
// log, unconditionally.
template <typename Open>
void openOrSignIn(bool logState, Open open) {
    const bool signedIn = GameServices::isAuthenticated();
    if (logState)
        core::Logs::write(core::LogLevel::Info, signedIn ? "True" : "False");
    if (signedIn)
        open();
    else
        PlayGames::InicioSesionGooglePlayStatic();
}

} // namespace

void PlayGames::awake() {
    panelSignInStatic = panelIsSignIn;

    engine::GameObject* signInObject = buttonSignIn.get();
    buttonsIsSignInStatic = signInObject ? signInObject->getComponent<engine::ui::Button>() : nullptr;
    if (engine::ui::Button* b = buttonsIsSignInStatic.get())
        b->onClick.addListener([] { InicioSesionGooglePlayStatic(); });

    buttonLeaderBoard = panelButton(panelIsSignIn.get(), kLeaderBoardButton);
    if (engine::ui::Button* b = buttonLeaderBoard.get())
        b->onClick.addListener([] { showLeaderBoardStatic(); });

    buttonArchievements = panelButton(panelIsSignIn.get(), kArchievementsButton);
    if (engine::ui::Button* b = buttonArchievements.get())
        b->onClick.addListener([] { showArchivementsStatic(); });

    GameServices::setDebugLogEnabled(false);
    GameServices::activate();
}

void PlayGames::start() {
    if (!automaticSignIN())
        return;
    // The 1 that holds back later automatic attempts is stored only once this attempt has
    // failed: stored at the start, a quit before the answer would turn them off for a
    // player who was never refused.
    GameServices::authenticate([](bool success) {
        if (!success)
            setAutomaticSignIN(true);
        onSignInResult(success);
    });
}

void PlayGames::showLeaderBoard() { showLeaderBoardStatic(); }
void PlayGames::showArchivements() { showArchivementsStatic(); }
void PlayGames::openLeaderBoard() { showLeaderBoard(GPSID::leaderboard_global); }

void PlayGames::InicioSesionGooglePlayStatic() {
    GameServices::authenticate([](bool success) {
        onSignInResult(success);
        // Asked for by the player, so the player hears of it; an automatic attempt that
        // fails at start only leaves the sign-in button showing, and its log line.
        if (!success)
            applib::Util::showToastOnItsOwn(applib::Idioma::getText(applib::tags::gsSignInFailed),
                                            kSignInFailedToastSeconds);
    });
}

void PlayGames::onSignInResult(bool success) {
    // The widgets may belong to a scene that has closed since the request; they are
    // skipped then, the stored rule is not.
    setObjectActive(panelSignInStatic.get(), success);
    if (engine::ui::Button* b = buttonsIsSignInStatic.get())
        b->gameObject()->setActive(!success);
    if (success)
        setAutomaticSignIN(false);
    else
        core::Logs::write(core::LogLevel::Warning, "sign-in failed: the game services refused it or did not answer");
}

bool PlayGames::automaticSignIN() {
    if (isFirtstTimeAutomatic()) {
        saveFirstTime(true);
        return true;
    }
    return engine::Prefs::getInt(kAutomaticKey, 0) == 0;
}

void PlayGames::setAutomaticSignIN(bool automaticSignIN) {
    engine::Prefs::setInt(kAutomaticKey, automaticSignIN ? 1 : 0);
}

bool PlayGames::isFirtstTimeAutomatic() { return engine::Prefs::getInt(kFirstTimeKey, 0) == 0; }

void PlayGames::saveFirstTime(bool firtsTime) { engine::Prefs::setInt(kFirstTimeKey, firtsTime ? 1 : 0); }

std::string PlayGames::getLeaderBoardId() {
    switch (gameMode()) {
    case 1: return std::string(GPSID::leaderboard_easy);
    case 2: return std::string(GPSID::leaderboard_medium);
    case 3: return std::string(GPSID::leaderboard_hard);
    case 4: return std::string(GPSID::leaderboard_insane);
    default: return std::string(GPSID::leaderboard_global);
    }
}

std::string PlayGames::getLeaderBoardIdGlobal() { return std::string(GPSID::leaderboard_global); }

void PlayGames::reportScore(int poins) { reportScore(poins, getLeaderBoardId()); }

void PlayGames::reportScoreGlobal(int poins) { reportScore(poins, GPSID::leaderboard_global); }

void PlayGames::reportScore(int points, std::string_view id) {
    GameServices::reportScore(std::int64_t{points}, core::trim(id), {});
}

void PlayGames::showLeaderBoardStatic() {
    openOrSignIn(true, [] { GameServices::showLeaderboardsUI(); });
}

void PlayGames::showLeaderBoard(std::string_view id) {
    openOrSignIn(false, [id] { GameServices::showLeaderboardUI(id); });
}

void PlayGames::showLeaderBoardGlobal() { showLeaderBoard(GPSID::leaderboard_global); }

void PlayGames::showArchivementsStatic() {
    openOrSignIn(true, [] { GameServices::showAchievementsUI(); });
}

void PlayGames::unlockArchievementCifras(int level) {
    struct Threshold {
        int level;
        std::string_view id;
    };
    static constexpr Threshold kThresholds[] = {
        {50, GPSID::achievement_50_levels},     {200, GPSID::achievement_200_levels},
        {500, GPSID::achievement_500_levels},   {1000, GPSID::achievement_1000_levels},
        {2000, GPSID::achievement_2000_levels},
    };
    for (const Threshold& t : kThresholds) {
        if (level <= t.level)
            return;
        unlockArchievement(t.id);
    }
}

void PlayGames::unlockArchievementFinish() {
    switch (gameMode()) {
    case 2: unlockArchievementIncrementBy1(GPSID::achievement_medium); break;
    case 3: unlockArchievementIncrementBy1(GPSID::achievement_hard); break;
    case 4: unlockArchievementIncrementBy1(GPSID::achievement_insane); break;
    default: unlockArchievementIncrementBy1(GPSID::achievement_easy); break;
    }
}

void PlayGames::unlockArchievement(std::string_view id) { GameServices::reportProgress(core::trim(id), 100.0, {}); }

void PlayGames::unlockArchievementIncrementBy1(std::string_view id) { unlockArchievementIncrement(id, 1); }

void PlayGames::unlockArchievementIncrement(std::string_view id, int steps) {
    GameServices::incrementAchievement(id, steps, {});
}

} // namespace services
