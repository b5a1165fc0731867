#include "screens/Settle.h"

#include "applib/Motion.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

#include <algorithm>

namespace screens {

void Settle::play(float fromX, float fromScale) {
    if (!running()) { // a settle played again mid-way keeps the place it started from
        m_rest = gameObject()->localPosition;
        m_restScale = gameObject()->localScale;
    }
    m_fromX = fromX;
    m_fromScale = fromScale;
    m_length = applib::Motion::seconds(kSeconds);
    m_left = m_length;
    place(m_length > 0 ? 0.0f : 1.0f);
}

void Settle::update() {
    if (!running())
        return;
    m_left = std::max(0.0f, m_left - static_cast<float>(engine::Time::deltaTime()));
    place(1.0f - m_left / m_length);
}

void Settle::place(float k) {
    const float u = 1.0f - k;
    const float eased = 1.0f - u * u * u; // out-cubic: quick at first, soft at rest
    engine::GameObject* o = gameObject();
    o->localPosition = {m_rest.x + m_fromX * (1.0f - eased), m_rest.y, m_rest.z};
    o->localScale = m_restScale * (m_fromScale + (1.0f - m_fromScale) * eased);
}

} // namespace screens
