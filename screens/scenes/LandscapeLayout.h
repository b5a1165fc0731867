#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

#include <functional>
#include <vector>

namespace screens::ui {

// Where an object sits in its parent: as ui::place takes it (anchor, pivot's offset from
// it, size, canvas units), and a uniform scale.
struct Placement {
    engine::Vec2 anchor{0.5f, 0.5f};
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    float scale = 1;
};

// A screen's second layout, for a landscape canvas (ui::fitMainCamera with landscape on):
// the same objects, with the same names and paths, placed elsewhere. Each object keeps
// the place it was built at, the portrait one, and is given its landscape place here; the
// layout puts every object at one or the other whenever the canvas's orientation is not
// the one last applied (when the scene starts, after a resize or full screen), and touches
// nothing else, so what the screen shows (a puzzle in play) carries over. Put on the
// screen's canvas after the camera is fitted.
class LandscapeLayout final : public engine::Component {
public:
    // Takes o's place now as its portrait one; o is put at one or the other from the
    // moment the scene wakes (the camera is fitted then, before the layout, after its builder).
    void add(engine::GameObject* o, Placement landscape);
    // fn runs whenever a layout is applied, with true for landscape.
    void onChange(std::function<void(bool landscape)> fn);

    void awake() override;
    void start() override;
    void update() override;

    [[nodiscard]] bool landscape() const { return m_landscape; }

private:
    struct Entry {
        engine::Ref<engine::GameObject> object;
        Placement portrait;
        Placement landscape;
    };
    std::vector<Entry> m_entries;
    std::vector<std::function<void(bool)>> m_listeners;
    bool m_landscape = false;
    bool m_applied = false; // whether m_landscape has been applied yet

    void follow();
    void apply(const Entry& e) const;
};

} // namespace screens::ui
