/*
 * Turns a key press into a click on a Button, provided a pointer at its centre would hit it. press
 * walks a snapshot of the active scene's components and stops at the first shortcut whose button
 * can be clicked, asking reachable last.
 */
#include "engine/ui/KeyShortcut.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

namespace engine::ui {

bool KeyShortcut::reachable(GameObject* object) {
    // Layout comes first, because the click of an earlier press may have moved things and the
    // point is computed from current positions.
    EventSystem::refreshLayout();
    const Vec2 p = EventSystem::screenPosition(object);
    if (p.x < 0 || p.y < 0 || p.x >= Screen::width() || p.y >= Screen::height())
        return false;
    return EventSystem::pointerTarget(EventSystem::raycast(p)) == object;
}

void KeyShortcut::update() {
    if (GameObject* h = hint.get(); h && h->activeSelf() != Input::keyboardInUse())
        h->setActive(Input::keyboardInUse());
}

bool KeyShortcut::press(Key key) {
    for (Component* c : SceneManager::activeScene().componentSnapshot()) {
        auto* shortcut = dynamic_cast<KeyShortcut*>(c);
        if (!shortcut || !shortcut->isActiveAndEnabled() || shortcut->isDestroying() ||
            std::find(shortcut->keys.begin(), shortcut->keys.end(), key) == shortcut->keys.end())
            continue;
        Button* button = shortcut->getComponent<Button>();
        // A shortcut that fails here does not use up the key: the walk goes on to later ones.
        if (button && button->interactable && button->isActiveAndEnabled() && reachable(shortcut->gameObject())) {
            detail::guardedCall(button, "onClick", [](Component* b) { static_cast<Button*>(b)->onClick.invoke(); });
            return true;
        }
    }
    return false;
}

} // namespace engine::ui
