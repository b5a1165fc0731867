#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/DailyHistory.h"
#include "screens/DailyShareCard.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace screens {

// The daily screen: today's puzzle (or the day just played), its result, the play button,
// the past days to play again, and, once a day is over for the player (solved or given
// up), the player's lines beside the shortest solution the solver knows. The share
// buttons send the day's card as text and save it as a picture. Nothing is stored here:
// a play begins and ends through DailyGame.
class CanvasDaily final : public engine::Component {
public:
    static constexpr int kArchiveDays = 7; // past days shown at once

    engine::Ref<engine::ui::Text> textDay; // "#3 · 2027-01-03"
    engine::Ref<engine::ui::Text> textStatus;
    engine::Ref<engine::ui::Text> textDetail; // lines used and time, when solved
    engine::Ref<engine::ui::Text> textStreak;
    std::array<engine::Ref<engine::ui::Image>, DailyHistory::kMostLines> marks; // the card's symbols
    engine::Ref<engine::ui::Button> buttonPlay;
    engine::Ref<engine::ui::Text> textPlay;
    engine::Ref<engine::ui::Text> textNote; // a play that does not count says so
    engine::Ref<engine::GameObject> panelSolutions;
    engine::Ref<engine::ui::Text> textYourLines;
    engine::Ref<engine::ui::Text> textShortest;
    engine::Ref<engine::GameObject> buttonShare;
    engine::Ref<engine::GameObject> buttonPicture;
    std::array<engine::Ref<engine::ui::Button>, kArchiveDays> archive; // oldest first
    engine::Ref<engine::ui::Button> buttonEarlier;
    engine::Ref<engine::ui::Button> buttonLater;

    void start() override;

    void buttonClickPlay();
    void buttonClickArchive(int slot);
    void buttonClickEarlier();
    void buttonClickLater();
    void buttonClickShare();
    void buttonClickPicture();

    // What the screen shows of a day: worked out from the store and the last play.
    struct DayView {
        std::int64_t day = 0;
        bool played = false;
        bool solved = false;
        bool revealed = false; // the day is over for the player: solutions may show
        bool counts = false; // a play now would be the counted attempt
        int millis = 0;
        std::vector<std::string> lines; // the player's, when known
    };
    [[nodiscard]] static DayView view(std::int64_t day, std::int64_t today, const DailyHistory& history);
    [[nodiscard]] static DailyShareCard::Words words();

    [[nodiscard]] std::int64_t shownDay() const { return m_day; }
    [[nodiscard]] std::int64_t archiveEnd() const { return m_archiveEnd; }

private:
    void refresh();

    std::int64_t m_today = 1;
    std::int64_t m_day = 1;
    std::int64_t m_archiveEnd = 0; // the last day of the archive row
};

} // namespace screens
