/*
 * Turns a Timer's state, frame by frame, into the label's text and the bar's width and colour,
 * scaling from the width and colour that awake() read beforehand.
 */
#include "screens/TimerDisplay.h"

#include "engine/GameObject.h"
#include "screens/DisplayText.h"

#include <algorithm>
#include <cmath>

namespace screens {

void TimerDisplay::awake() {
    if (engine::ui::Image* b = bar.get()) {
        m_fullWidth = b->gameObject()->rect.size.x;
        m_normal = b->color;
    }
    m_decimalSign = DisplayText::decimalSign();
}

std::string TimerDisplay::timeText(float seconds, float miliseconds, std::string_view decimalSign) {
    if (seconds < 0)
        return Timer::runOutText(decimalSign);
    const int whole = static_cast<int>(seconds);
    // miliseconds counts hundredths here: 12 and 37 give 37 / 10 = 3, so 12.3". The clamp keeps
    // 100 or more to one digit.
    const int tenths = std::clamp(static_cast<int>(std::fabs(miliseconds)) / 10, 0, 9);
    return std::to_string(whole) + std::string(decimalSign) + std::to_string(tenths) + "\"";
}

engine::Color TimerDisplay::barColor(float secondsLeft, engine::Color normal) {
    if (secondsLeft > kAmberSeconds)
        return normal;
    return secondsLeft > kRedSeconds ? kAmber : kRed;
}

void TimerDisplay::update() {
    const Timer* t = timer.get();
    if (!t)
        return;
    if (engine::ui::Text* l = label.get(); l && t->seconds >= 0)
        l->setText(timeText(t->seconds, t->miliseconds, m_decimalSign));
    if (engine::ui::Image* b = bar.get()) {
        b->gameObject()->rect.size.x = m_fullWidth * std::clamp(t->getAmount(), 0.0f, 1.0f);
        // The hundredths are added back so the thresholds fall exactly: 30 and 5 is 30.05, still
        // normal, while 30 and 0 is amber.
        b->color = barColor(t->seconds + std::fabs(t->miliseconds) / 100.0f, m_normal);
    }
}

} // namespace screens
