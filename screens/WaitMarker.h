#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"

#include <vector>

namespace screens {

// A wait marker that moves while it is up: a ring of dots about its rect's centre, with one
// lit dot running round it and the ones behind it fading. The dots are its children,
// made when it wakes. It runs on unscaled time, so a paused game still shows that it
// waits. Whoever shows it hides it once the answer has come.
class WaitMarker final : public engine::Component {
public:
    static constexpr int kDots = 8;
    static constexpr double kStepSeconds = 0.1; // the lit dot moves on one place each step

    engine::Color color = engine::Color::rgba8(96, 125, 139);

    void awake() override;
    void update() override;

    // The dot lit now, 0 to kDots - 1 (0 at the top, then clockwise).
    [[nodiscard]] int litDot() const { return m_lit; }
    [[nodiscard]] const std::vector<engine::Ref<engine::ui::Image>>& dots() const { return m_dots; }

private:
    std::vector<engine::Ref<engine::ui::Image>> m_dots;
    int m_lit = 0;
};

} // namespace screens
