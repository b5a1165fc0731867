#pragma once

#include "engine/Component.h"

namespace screens {

// The R key, in every scene: reduced motion on or off (applib::Motion, stored), said in a
// short toast in the player's language.
class MotionKey final : public engine::Component {
public:
    static constexpr float kToastSeconds = 1.5f;

    void update() override;
    void toggle();
};

} // namespace screens
