/*
 * Builds a ring of dot images once and then animates it by alpha alone. update() derives the lit
 * dot from the clock rather than counting frames, so the pace doesn't depend on the frame rate.
 */
#include "screens/WaitMarker.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace screens {

void WaitMarker::awake() {
    const engine::Vec2 size = gameObject()->rect.size;
    const float side = std::min(size.x, size.y);
    const float dot = side * 0.22f;
    // Keeps the dots inside the rect: a side of 100 gives dots of 22 and a radius of 39, and 39 +
    // 11 reaches the edge at 50.
    const float radius = (side - dot) / 2;
    for (int i = 0; i < kDots; ++i) {
        const double angle = 2 * std::numbers::pi * i / kDots;
        engine::GameObject* o = engine::GameObject::create("Dot" + std::to_string(i), gameObject());
        o->rect.size = {dot, dot};
        o->localPosition = {radius * static_cast<float>(std::sin(angle)), radius * static_cast<float>(std::cos(angle)),
                            0};
        auto* image = o->addComponent<engine::ui::Image>();
        image->cornerRadius = dot / 2;
        image->raycastTarget = false;
        m_dots.emplace_back(image);
    }
    // Colours the new dots at once, before the first regular update.
    update();
}

void WaitMarker::update() {
    m_lit = static_cast<int>(std::fmod(engine::Time::unscaledTime() / kStepSeconds, kDots));
    for (int i = 0; i < kDots; ++i) {
        engine::ui::Image* image = m_dots[static_cast<std::size_t>(i)].get();
        if (!image)
            continue;
        // Adding kDots keeps the remainder from going negative: lit 1 and dot 6 give 4 % 8... that
        // is, (1 - 6 + 8) % 8 = 3 steps behind.
        const int behind = (m_lit - i + kDots) % kDots; // 0 for the lit dot
        engine::Color c = color;
        // Alpha falls from 1 at the lit dot to 0.2 at the one 7 steps behind.
        c.a = 1.f - 0.8f * static_cast<float>(behind) / (kDots - 1);
        image->color = c;
    }
}

} // namespace screens
