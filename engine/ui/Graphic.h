#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {

// Something drawn on a canvas, filling its object's rect. Its drawn colour is color times
// the state tint that a Button on it sets. raycastTarget makes it catch the pointer.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    [[nodiscard]] Color stateTint() const { return m_tint; }
    void setStateTint(Color tint) { m_tint = tint; }
    [[nodiscard]] Color drawnColor() const { return color * m_tint; }

private:
    Color m_tint = Color::white();
};

} // namespace engine::ui
