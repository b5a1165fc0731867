#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"

#include <string>

namespace screens {

// The back action of a screen: the back key (escape), or an optional on-screen button,
// quits or opens a scene. While a dialog or an overlay is up (platform::overlay::
// ClosesOnBack) the key closes the topmost of them instead; the on-screen button, which
// such a layer covers, always goes back.
class BackButton final : public engine::Component {
public:
    bool isQuitOnBack = false;
    std::string scene = "MainScene";
    engine::Ref<engine::ui::Button> ButtonBack;

    void start() override;
    void update() override;

private:
    void DoBack();
};

// Opens SceneName when a pointer pressed on its object is released; the press does nothing.
class ButtonPressEventTrigger final : public engine::Component {
public:
    std::string SceneName;

    [[nodiscard]] bool handlesPointer() const override { return true; }
    void onPointerDown(const engine::PointerEvent&) override { m_pressed = true; }
    void onPointerUp(const engine::PointerEvent&) override;

private:
    bool m_pressed = false;
};

// Fires onLongPress once when a press on its object lasts longer than durationThreshold
// seconds of game time; releasing or sliding off first cancels it.
class LongPressEventTrigger final : public engine::Component {
public:
    float durationThreshold = 0.5f;
    engine::Event<> onLongPress;
    bool isPointerDown = false;
    bool longPressTriggered = false;
    float timePressStarted = 0;

    [[nodiscard]] bool handlesPointer() const override { return true; }
    void onPointerDown(const engine::PointerEvent&) override;
    void onPointerUp(const engine::PointerEvent&) override { isPointerDown = false; }
    void onPointerExit(const engine::PointerEvent&) override { isPointerDown = false; }
    void update() override;
};

} // namespace screens
