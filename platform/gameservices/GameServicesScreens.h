#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "platform/gameservices/GameServices.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace platform::gameservices {

// The services' own screens: every board with the player's entry, one board's rows, the
// achievements. One is open at a time, as the root "GameServicesScreen" of the loaded
// scene (see platform/Overlay.h); its "Panel/ButtonClose" and the back key close it, a board row of the
// list ("Panel/BoardEasy" and so on, by the board's key) opens that board, whose close button
// and back key then return to the list. GameServices
// opens them only while signed in. Their texts are in the device's language once a
// lookup is installed (platform/StandInTexts.h).
class GameServicesScreens final {
public:
    static constexpr const char* kRootName = "GameServicesScreen";
    static constexpr int kSortingOrder = 1000; // above any canvas of the game

    static void openBoards();
    // back: what the board's close button and the back key do; empty: they close it.
    static void openBoard(std::string_view leaderboardId, std::function<void()> back = {});
    static void openAchievements();
    static void close();
    [[nodiscard]] static bool isOpen();
    [[nodiscard]] static engine::GameObject* root(); // null when closed

    // The frame the service's screens (OnlineScreens) share with these: replaces any open
    // screen with a panel of the given height (canvas units) and title, a close button at
    // its foot; fill adds the rest to the panel.
    static void openPanel(float panelHeight, const std::string& title,
                          const std::function<void(engine::GameObject* panel)>& fill);
    // The same, with what its close button and the back key do instead of closing it (the
    // screen the player came from, reopened).
    static void openPanel(float panelHeight, const std::string& title, std::function<void()> back,
                          const std::function<void(engine::GameObject* panel)>& fill);
    // The achievements screen of these states, local or the service's.
    static void openAchievements(const std::vector<AchievementState>& all);

    // The look every services' screen shares.
    static constexpr float kPanelWidth = 1000;
    static constexpr float kRowWidth = 920;
    static const engine::Color kRow;
    static const engine::Color kPlayerRow; // the player's own row
    static const engine::Color kText;
    static const engine::Color kDim;
    static const engine::Color kButton;

    // On a landscape canvas (engine::ui::Canvas::isLandscape) a screen is laid out wide:
    // its rows in two columns side by side, so a tall list need not be shrunk by the frame
    // until its texts are unreadable. The objects and their names are the same either way.
    [[nodiscard]] static bool wide();
    static constexpr float kWidePanelWidth = 1840; // the landscape canvas's width, less the frame's margins
    static constexpr float kColumnWidth = 880; // a wide panel's column
    // x of a wide panel's column (0 left, 1 right) from the panel's centre.
    [[nodiscard]] static constexpr float columnX(int column) { return column == 0 ? -460.f : 460.f; }
    // Gives a panel being filled the wide panel's width (its title and close button stay centred).
    static void widen(engine::GameObject* panel);
    // Has the screen being filled open again through reopen (from what it shows, without
    // asking anyone again) once the canvas has turned between portrait and landscape, so a
    // resize or full screen while it is up gives it the layout of the new shape.
    static void reopenOnTurn(engine::GameObject* panel, std::function<void()> reopen);
};

// What reopenOnTurn puts on a panel. It waits while a dialog is up over the screen, so
// what the player types there is kept.
class ReopensOnTurn final : public engine::Component {
public:
    std::function<void()> reopen;

    void awake() override;
    void update() override;

private:
    bool m_wide = false; // the orientation the screen was laid out for
};

} // namespace platform::gameservices
