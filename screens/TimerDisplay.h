#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/Timer.h"

#include <string>

namespace screens {

// Shows a Timer on the game screen: the time left as seconds and tenths ("12,3\"", the
// form of the run-out text) in a label, and a bar whose width follows getAmount(). The
// bar shrinks toward its pivot, so a bar pivoted on its left edge empties to the left.
// While the clock is past its end the label is left alone and keeps the run-out text.
class TimerDisplay final : public engine::Component {
public:
    engine::Ref<Timer> timer;
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Image> bar;

    void awake() override; // takes the bar's width as its full width
    void update() override;

    // "<seconds>,<tenths>\"" for a clock state; seconds below 0 gives the run-out text.
    [[nodiscard]] static std::string timeText(float seconds, float miliseconds);
    [[nodiscard]] float fullWidth() const { return m_fullWidth; }

private:
    float m_fullWidth = 0;
};

} // namespace screens
