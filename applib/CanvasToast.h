#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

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
    // The panel's backing: near black and opaque, so the text reads over any screen.
    static constexpr float kBackingAlpha = 1.f;

    // Registers the template under kTemplate; does nothing when it is registered already.
    static void registerTemplate();
    static engine::GameObject* build(engine::GameObject* parent);
};

// Marks where a screen has room for a toast: a rect over nothing the player needs then (a
// title, a shaded part of the screen). A screen places one for each state that needs its
// own, such as a dialog over it.
class ToastSlot final : public engine::Component {
public:
    // The slot a toast takes: of those that are up, the last in the loaded scene, so a
    // dialog's slot wins over that of the screen under it. Null when there is none.
    [[nodiscard]] static ToastSlot* current();
};

// On a toast's panel: keeps it centred on the current ToastSlot, every frame, so it
// follows when a dialog opens or closes under it. Without a slot the panel stays where its
// template put it.
class ToastPlacement final : public engine::Component {
public:
    void awake() override;
    void update() override;

private:
    void follow();
};

} // namespace applib
