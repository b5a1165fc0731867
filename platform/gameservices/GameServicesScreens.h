#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace platform::gameservices {

// The services' own screens: every board with the player's entry, one board's rows, the
// achievements. One is open at a time, as the root "GameServicesScreen" of the loaded
// scene (see platform/Overlay.h); its "Panel/ButtonClose" and the back key close it, a board row of the
// list ("Panel/BoardEasy" and so on, by the board's key) opens that board. GameServices
// opens them only while signed in. Their texts are in the device's language once a
// lookup is installed (platform/StandInTexts.h).
class GameServicesScreens final {
public:
    static constexpr const char* kRootName = "GameServicesScreen";
    static constexpr int kSortingOrder = 1000; // above any canvas of the game

    static void openBoards();
    static void openBoard(std::string_view leaderboardId);
    static void openAchievements();
    static void close();
    [[nodiscard]] static bool isOpen();
    [[nodiscard]] static engine::GameObject* root(); // null when closed
};

} // namespace platform::gameservices
