#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"

#include <string>
#include <string_view>

namespace services {

// The game's front to the game services. As a component of a screen it owns that screen's
// sign-in widgets and signs the player in automatically when the screen starts; its static
// operations serve every screen: sign-in, score reports, achievements, the services' own
// screens. Answers of the services arrive later on the main thread; reports and unlocks
// ignore theirs. Main thread only.
//
// Preference keys: "isFirtstTimeAutomatic" (0 until the first automatic sign-in has been
// used up) and "automaticSignIN" (1 from a failed automatic attempt until some sign-in
// succeeds; a start signs in on its own only while it is 0). An attempt still unanswered
// when the app quits leaves it as it was, so the next start tries again.
class PlayGames final : public engine::Component {
public:
    static constexpr const char* kFirstTimeKey = "isFirtstTimeAutomatic";
    static constexpr const char* kAutomaticKey = "automaticSignIN";
    static constexpr const char* kLeaderBoardButton = "ButtonLeaderBoard";
    static constexpr const char* kArchievementsButton = "ButtonArchievements";
    static constexpr float kSignInFailedToastSeconds = 2.5f;

    // Set where the scene places them. The panel, shown while signed in, holds the two
    // buttons named above; buttonSignIn carries the sign-in button, shown while signed out.
    engine::Ref<engine::GameObject> panelIsSignIn;
    engine::Ref<engine::GameObject> buttonSignIn;

    // Filled by the component woken last; they may outlive its scene and read empty then.
    static inline engine::Ref<engine::GameObject> panelSignInStatic;
    static inline engine::Ref<engine::ui::Button> buttonsIsSignInStatic;
    static inline engine::Ref<engine::ui::Button> buttonLeaderBoard;
    static inline engine::Ref<engine::ui::Button> buttonArchievements;

    // Takes over the widgets, wires the buttons that are there and activates the services.
    void awake() override;
    // The automatic sign-in, when the rule allows one.
    void start() override;

    // For buttons of a screen.
    void showLeaderBoard(); // every board
    void showArchivements();
    void openLeaderBoard(); // the global board

    static void InicioSesionGooglePlayStatic();
    // True on the very first call ever (which uses it up), afterwards while
    // "automaticSignIN" holds 0.
    [[nodiscard]] static bool automaticSignIN();
    static void setAutomaticSignIN(bool automaticSignIN);
    [[nodiscard]] static bool isFirtstTimeAutomatic();
    static void saveFirstTime(bool firtsTime);

    // The board of the current game mode; the global board for a mode outside 1..4.
    [[nodiscard]] static std::string getLeaderBoardId();
    [[nodiscard]] static std::string getLeaderBoardIdGlobal();
    static void reportScore(int poins);
    static void reportScoreGlobal(int poins);

    // Each opens the services' screen when signed in, and starts a sign-in otherwise.
    static void showLeaderBoardStatic();
    static void showLeaderBoard(std::string_view id);
    static void showLeaderBoardGlobal();
    static void showArchivementsStatic();

    // Unlocks every level-count achievement whose threshold (50, 200, 500, 1000, 2000)
    // level is strictly above, earlier unlocks included.
    static void unlockArchievementCifras(int level);
    // One step on the current mode's achievement; achievement_easy outside 2..4.
    static void unlockArchievementFinish();
    static void unlockArchievementIncrementBy1(std::string_view id);
    static void unlockArchievementIncrement(std::string_view id, int steps);

private:
    static void reportScore(int points, std::string_view id);
    static void unlockArchievement(std::string_view id);
    // The answer to every sign-in request, automatic or from a button.
    static void onSignInResult(bool success);
};

} // namespace services
