#pragma once

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Ref.h"

#include <vector>

namespace engine::ui {

// A keyboard way to press the Button on its object: any of keys clicks it as a tap at its
// centre would, so only while the button is interactable and active and nothing covers
// that point (a dialog's shade over a board keeps its keys away too). Clicks happen in the
// input phase, one key press after the other in the order they were made, so a press sees
// what the one before it did. hint, when set, is an
// object (a small label naming the key) shown while the keyboard is in use
// (Input::keyboardInUse) and hidden otherwise, so a player who only taps sees nothing new.
class KeyShortcut final : public Component {
public:
    std::vector<Key> keys;
    Ref<GameObject> hint;

    void update() override; // shows or hides the hint

    // The input phase, for each key press that reached no input field: clicks the button of
    // the first shortcut of the loaded scene (in scene order) that takes key and can be
    // pressed. False when none could.
    static bool press(Key key);

    // Whether a tap at the centre of object would reach it: the topmost raycast target
    // there is object or lies inside it.
    [[nodiscard]] static bool reachable(GameObject* object);
};

} // namespace engine::ui
