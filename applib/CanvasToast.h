#pragma once

#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace applib {

// The toast template "CanvasToast": a canvas above every screen whose root, tagged
// "Toast", holds the rounded panel "Toast" with the label "TextToast". The tag marks what
// a showing toast is and what its removal destroys. Toasts catch no pointer: the screen
// under them stays usable. The root carries this component so that a toast can time its
// own removal when no screen component is there to do it.
class CanvasToast final : public engine::Component {
public:
    static constexpr const char* kTemplate = "CanvasToast";
    static constexpr const char* kTag = "Toast";
    static constexpr int kSortingOrder = 1000;

    // Registers the template under kTemplate; does nothing when it is registered already.
    static void registerTemplate();
    static engine::GameObject* build(engine::GameObject* parent);
};

} // namespace applib
