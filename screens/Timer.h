#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace screens {

// The countdown of a puzzle, in game time. Created paused; startTime() loads it and lets it
// run 0.1 s later. A second begins with the tick that finds the hundredths used up, so the
// first running frame already drops seconds to timeSeconds - 1. When the time runs out,
// textTime shows the run-out text (0.0" in English, 0,0" in the other languages) once and
// the clock stays at -1; play goes on.
class Timer final : public engine::Component {
public:
    float seconds = 0; // whole seconds left; stops at -1
    float miliseconds = 0; // hundredths left in the current second, 100 down to <= 0
    bool isTimeFinish = false;
    bool isPauseTime = true;
    int timeSeconds = 200; // the countdown's length
    engine::Ref<engine::ui::Text> textTime; // receives the run-out text; may be absent

    // Zero seconds and tenths with the seconds sign, in the given decimal sign.
    [[nodiscard]] static std::string runOutText(std::string_view decimalSign);

    void update() override;

    void startTime();
    engine::Sequence quitPause();
    void resetTime(); // reloads without touching the pause state
    void pause();
    void upTime(int secondsUp);

    // About 1000 per second of play: whole seconds counted times 1000 plus the hundredths
    // left in the running second.
    [[nodiscard]] int getMilisToFinish() const;
    [[nodiscard]] int getSecondsToFinish() const;
    // The share of the countdown still left, 1 at the start, 0 or just below at the end.
    [[nodiscard]] float getAmount() const;
    // The game time the clock has run since it was loaded, in seconds; it goes on after
    // the run-out, where getMilisToFinish stops.
    [[nodiscard]] double getPlayedSeconds() const { return m_playedSeconds; }

private:
    double m_playedSeconds = 0;
};

} // namespace screens
