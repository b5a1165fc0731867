#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::gameservices {

// The services' screens while the online service is on: the same frame, root
// ("GameServicesScreen"), close button ("Panel/ButtonClose") and back key as the local
// screens (GameServicesScreens), filled from what OnlineServices loads. A screen opens at
// once with a loading message and is rebuilt when the answer comes; an answer for a screen
// that was closed or replaced meanwhile is dropped. No answer, or one the service may mend
// (429, 5xx), shows a message with "Panel/ButtonRetry"; a refusal (401, other 4xx) shows
// one without.
//
// - Boards: a row a board ("Panel/BoardEasy" ...) with the player's value and rank that
//   opens the board, and "Panel/ButtonAccount"; the board and the account opened from here
//   lead back here by their close button and the back key.
// - A board: the top ten ("Panel/Row1" ...), the player's rank and value ("Panel/Me"), and
//   when the player is below the top ten the rows around the player ("Panel/Around1" ...);
//   the player's own row in the local screens' colour.
// - Achievements: each one's steps or state from the service.
// - Account: the display name ("Panel/Name") with "Panel/ButtonChangeName", and the move of
//   the account between devices ("Panel/ButtonShowCode", "Panel/ButtonEnterCode").
// The name and code dialogs ("NameDialog", "CodeDialog") are children of the root drawn
// over the screen; the back key closes the dialog first. Main thread only.
class OnlineScreens final {
public:
    static constexpr int kAroundEachSide = 2;
    static constexpr int kTopCount = 10;

    static void openBoards();
    // back: what the board's close button and the back key do; empty: they close it.
    static void openBoard(std::string_view leaderboardId, const std::function<void()>& back = {});
    static void openAchievements();
    static void openAccount();

    // The name dialog's verdict on what the player typed, in the device's language: the
    // name as it will be stored, or empty and why not (core::cleanDisplayName's rule).
    struct NameCheck {
        std::string name;
        std::string why;
    };
    [[nodiscard]] static NameCheck checkName(std::string_view typed);
};

} // namespace platform::gameservices
