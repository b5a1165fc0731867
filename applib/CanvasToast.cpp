/*
 * Builds the toast's object tree in code and keeps its panel over the place the current screen
 * offers. registerTemplate hands build to the scene manager, and build makes the canvas root, the
 * panel and an empty label whose text is left to the toast's user. The ToastPlacement put on the
 * panel then asks ToastSlot::current for a position.
 */
#include "applib/CanvasToast.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace applib {

void CanvasToast::registerTemplate() {
    if (!engine::SceneManager::hasTemplate(kTemplate))
        engine::SceneManager::registerTemplate(kTemplate, &CanvasToast::build);
}

engine::GameObject* CanvasToast::build(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::create(kTemplate, parent);
    root->tag = kTag;
    root->addComponent<engine::ui::Canvas>()->sortingOrder = kSortingOrder;
    root->addComponent<CanvasToast>();

    engine::GameObject* panel = engine::GameObject::create("Toast", root);
    // Holds only while there is no slot; follow overrides the position as soon as one exists.
    panel->rect.anchor = {0.5f, 0.14f};
    panel->rect.size = {900, 170};
    auto* background = panel->addComponent<engine::ui::Image>();
    background->color = {0.13f, 0.13f, 0.13f, kBackingAlpha};
    background->cornerRadius = 40;
    background->raycastTarget = false;

    engine::GameObject* label = engine::GameObject::create("TextToast", panel);
    label->rect.stretch = true;
    auto* text = label->addComponent<engine::ui::Text>();
    text->color = engine::Color::white();
    text->fontSize = 52;
    text->raycastTarget = false;
    // Sits on the panel rather than the root because follow moves its own object, and the root is
    // the canvas.
    panel->addComponent<ToastPlacement>();
    return root;
}

ToastSlot* ToastSlot::current() {
    const std::vector<ToastSlot*> slots = engine::SceneManager::activeScene().findObjectsOfType<ToastSlot>();
    // Relies on the search returning the slots in scene order, so the last entry is the one to
    // prefer.
    return slots.empty() ? nullptr : slots.back();
}

// Placing the panel here as well spares it from waiting at the template's position until the first
// update.
void ToastPlacement::awake() { follow(); }

void ToastPlacement::update() { follow(); }

void ToastPlacement::follow() {
    if (const ToastSlot* slot = ToastSlot::current())
        gameObject()->setPosition(slot->gameObject()->position());
}

} // namespace applib
