/*
 * Counts a puzzle's time down in frame steps, as whole seconds plus hundredths that are refilled
 * each time they run out. resetTime() loads the values and update() moves them only while the
 * pause flag is off; the getters derive elapsed time and the remaining share from the same two
 * fields.
 */
#include "screens/Timer.h"

#include "engine/Time.h"
#include "screens/DisplayText.h"

#include <cmath>

namespace screens {

void Timer::update() {
    if (!isPauseTime) {
        if (miliseconds <= 0) {
            if (seconds >= 0)
                seconds -= 1;
            miliseconds = 100;
        }
        miliseconds -= 100.0f * static_cast<float>(engine::Time::deltaTime());
        m_playedSeconds += engine::Time::deltaTime();
    }
    // The flag holds the label to one write per load; only resetTime() rearms it, not upTime().
    if (seconds < 0 && !isTimeFinish) {
        isTimeFinish = true;
        if (engine::ui::Text* label = textTime.get())
            label->setText(runOutText(DisplayText::decimalSign()));
    }
}

std::string Timer::runOutText(std::string_view decimalSign) { return "0" + std::string(decimalSign) + "0\""; }

void Timer::startTime() {
    resetTime();
    startSequence(quitPause());
}

engine::Sequence Timer::quitPause() {
    co_await engine::waitSeconds(0.1);
    isPauseTime = false;
}

void Timer::resetTime() {
    isTimeFinish = false;
    seconds = static_cast<float>(timeSeconds);
    // Zero makes the first running tick open a second: 200 becomes 199 plus 100 hundredths, still
    // 200 s in all.
    miliseconds = 0;
    m_playedSeconds = 0;
}

void Timer::pause() { isPauseTime = true; }

void Timer::upTime(int secondsUp) { seconds += static_cast<float>(secondsUp); }

int Timer::getMilisToFinish() const {
    const int elapsed = static_cast<int>(static_cast<float>(timeSeconds) - seconds);
    const int hundredths = static_cast<int>(std::fabs(miliseconds));
    return elapsed * 1000 + hundredths;
}

int Timer::getSecondsToFinish() const { return static_cast<int>(static_cast<float>(timeSeconds) - seconds); }

float Timer::getAmount() const {
    const float hundredths = static_cast<float>(static_cast<int>(std::fabs(miliseconds)));
    const float total = static_cast<float>(timeSeconds);
    // With 200 s in all, 99 s and 50 hundredths left give 1 - 100.5 / 200 = 0.4975.
    return 1.0f - (total - (seconds + hundredths / 100.0f)) / total;
}

} // namespace screens
