/*
 * Turns key and pointer input into scene changes or an event. The back key is polled each frame,
 * while the two pointer triggers keep the press state between callbacks and act on release or
 * after a hold.
 */
#include "screens/nav/InputTriggers.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "platform/Overlay.h"
#include "screens/nav/SceneManagerTarvo.h"

namespace screens {

void BackButton::start() {
    if (auto* b = ButtonBack.get())
        b->onClick.addListener([this] { DoBack(); });
}

void BackButton::update() {
    // The key closes what lies over the screen first, one layer a press.
    if (engine::Input::getKeyDown(engine::Key::Escape) && !platform::overlay::ClosesOnBack::closeTopmost())
        DoBack();
}

void BackButton::DoBack() {
    if (isQuitOnBack)
        engine::Application::quit();
    else
        SceneManagerTarvo::openSceneStatic(scene);
}

void ButtonPressEventTrigger::onPointerUp(const engine::PointerEvent&) {
    // A release without a press recorded here opens nothing, and clearing the flag lets each press
    // count once.
    if (!m_pressed)
        return;
    m_pressed = false;
    SceneManagerTarvo::openSceneStatic(SceneName);
}

void LongPressEventTrigger::onPointerDown(const engine::PointerEvent&) {
    timePressStarted = static_cast<float>(engine::Time::time());
    isPointerDown = true;
    longPressTriggered = false;
}

void LongPressEventTrigger::update() {
    if (isPointerDown && !longPressTriggered &&
        static_cast<float>(engine::Time::time()) - timePressStarted > durationThreshold) {
        // Stays set until the next press, so holding on doesn't fire again; it is set before the
        // listeners run.
        longPressTriggered = true;
        onLongPress.invoke();
    }
}

} // namespace screens
