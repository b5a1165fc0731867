#include "screens/scenes/LandscapeLayout.h"

#include "applib/CameraFitting.h"
#include "engine/ui/Canvas.h"

namespace screens::ui {

// The scene's objects wake after its builder has added every entry, and after the camera's
// fit (added before the layout): applied here, the first frame and any step a script takes
// before it already see the objects where they are drawn.
void LandscapeLayout::awake() { follow(); }

void LandscapeLayout::start() { follow(); }

void LandscapeLayout::add(engine::GameObject* o, Placement landscape) {
    const Placement portrait{o->rect.anchor, o->localPosition.x, o->localPosition.y,
                             o->rect.size.x, o->rect.size.y,     o->localScale.x};
    m_entries.push_back({o, portrait, landscape});
    if (m_applied)
        apply(m_entries.back());
}

void LandscapeLayout::onChange(std::function<void(bool landscape)> fn) {
    if (m_applied)
        fn(m_landscape);
    m_listeners.push_back(std::move(fn));
}

void LandscapeLayout::update() { follow(); }

void LandscapeLayout::follow() {
    applib::AspectUtility::fitIfResized(); // this frame's orientation, whichever updates first
    const bool now = engine::ui::Canvas::isLandscape();
    if (m_applied && now == m_landscape)
        return;
    m_applied = true;
    m_landscape = now;
    for (const Entry& e : m_entries)
        apply(e);
    for (const auto& fn : m_listeners)
        fn(m_landscape);
}

void LandscapeLayout::apply(const Entry& e) const {
    engine::GameObject* o = e.object.get();
    if (!o)
        return;
    const Placement& p = m_landscape ? e.landscape : e.portrait;
    o->rect.anchor = p.anchor;
    o->rect.size = {p.w, p.h};
    o->localPosition = {p.x, p.y, o->localPosition.z};
    o->localScale = {p.scale, p.scale, p.scale};
}

} // namespace screens::ui
