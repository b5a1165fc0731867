#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/Timer.h"

#include <string>
#include <string_view>

namespace screens {

// Shows a Timer on the game screen: the time left as seconds and tenths in the decimal
// sign of the game's language ("12.3\"" in English, "12,3\"" in German: the form of the
// run-out text) in a label, and a bar whose width follows getAmount(). The
// bar shrinks toward its pivot, so a bar pivoted on its left edge empties to the left.
// While the clock is past its end the label is left alone and keeps the run-out text.
// In the last kAmberSeconds the bar turns amber, in the last kRedSeconds red; before that
// it keeps the colour it was built with.
class TimerDisplay final : public engine::Component {
public:
    engine::Ref<Timer> timer;
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Image> bar;

    static constexpr float kAmberSeconds = 30;
    static constexpr float kRedSeconds = 10;
    static inline const engine::Color kAmber = engine::Color::rgba8(255, 193, 7);
    static inline const engine::Color kRed = engine::Color::rgba8(229, 57, 53);

    void awake() override; // takes the bar's width and colour as its full ones, and the decimal sign
    void update() override;

    // "<seconds><decimal sign><tenths>\"" for a clock state; seconds below 0 gives the
    // run-out text.
    [[nodiscard]] static std::string timeText(float seconds, float miliseconds, std::string_view decimalSign);
    [[nodiscard]] float fullWidth() const { return m_fullWidth; }
    // The bar's colour with secondsLeft of the countdown left (below 0 once it has run out).
    [[nodiscard]] static engine::Color barColor(float secondsLeft, engine::Color normal);

private:
    float m_fullWidth = 0;
    engine::Color m_normal = engine::Color::white();
    std::string m_decimalSign = "."; // the game's language's, taken once: a label each frame
};

} // namespace screens
