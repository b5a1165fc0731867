#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

#include <optional>

namespace engine {
class GameObject;
}
namespace puzzle {
class NumberGame;
}

namespace screens {

class CanvasGameNumbers;

// The guided first puzzle: a pointer and a caption over the game screen, at a number, a
// sign, a second number, then at the new number the finished line made, written as the
// next line's first number. The caption sits over the lines above the tiles (in the lines'
// own column where the tiles stand beside them), and below the new number at the end, so
// it covers nothing to press. It follows the
// puzzle's state, so taps and keys both move it on; it catches no pointer, so every tap
// reaches the screen as it would without it. A press on anything but what the step is
// about (the number tiles, and the signs once a number is taken) ends it, as does the
// first finished line, after kResultSeconds or the next press; a won puzzle ends it at
// once. Once ended it is stored as done (screens::Onboarding) and never comes back; a
// player who leaves the screen before that sees it again on the next puzzle.
class FirstPuzzleGuide final : public engine::Component {
public:
    enum class Step { Number, Sign, SecondNumber, Result };
    static constexpr double kResultSeconds = 3.0; // unscaled

    engine::Ref<CanvasGameNumbers> game;
    engine::Ref<engine::GameObject> screen; // the game screen's panel: the guide shows while it is up
    engine::Ref<engine::GameObject> pointer; // its pivot at its centre, the arrow's tip at its bottom
    engine::Ref<engine::GameObject> pointerLeft; // the same, its tip at its left: at a line's number
    engine::Ref<engine::GameObject> bubble; // the caption's panel, above the pointer
    engine::Ref<engine::ui::Text> caption;

    void update() override;

    // What the puzzle's state asks for next; Result once any line is finished.
    [[nodiscard]] static Step stepOf(const puzzle::NumberGame& game);
    // The step shown: that of stepOf, but a sign again when no number can follow the one
    // chosen (a division that none divides exactly).
    [[nodiscard]] static Step shownStepOf(const puzzle::NumberGame& game);
    // The slot the pointer shows at a number step: the first one whose press is taken; -1
    // for none.
    [[nodiscard]] static int slotToPoint(const puzzle::NumberGame& game);
    [[nodiscard]] bool ended() const { return m_ended; }
    [[nodiscard]] engine::GameObject* target() const; // what the pointer shows now, or null

private:
    bool m_ended = false;
    std::optional<Step> m_shown; // the step shown in the last frame: what a press answered
    double m_resultSince = -1;

    void end();
    void show(bool shown, bool left = false);
    [[nodiscard]] bool onStepControl(Step step, engine::Vec2 screenPoint) const;
    void placeAt(const engine::GameObject& target, Step step);
    [[nodiscard]] const engine::GameObject* linesPanel() const; // the panel the lines are written in
    [[nodiscard]] const engine::GameObject* toastSlot() const; // where the lines' toasts show
};

} // namespace screens
