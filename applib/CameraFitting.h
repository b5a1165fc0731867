#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace applib {

// Fits a camera's viewport to a wanted aspect ratio, with a background camera filling the
// bars in a solid colour. Placed on a camera's object; the static setColorbackground is
// what the screens call to recolour the background behind them.
class AspectUtility final : public engine::Component {
public:
    float _wantedAspectRatio = 1.3333333f; // width / height
    engine::Color colorFons = engine::Color::black();

    // Takes the camera on this object, else the main one, and fits it.
    void awake() override;
    // Fits again when the screen has changed size since the last fit (a resized window).
    void update() override;

    // Every active camera of the loaded scene clears to color.
    static void setColorbackground(engine::Color fill);
    // Fits cam to wantedAspectRatio against the current screen size.
    static void SetCamera();

    // The camera made to fill the bars; empty while none is needed.
    [[nodiscard]] static engine::Camera* backgroundCamera() { return backgroundCam.get(); }

private:
    static inline float wantedAspectRatio = 1.3333333f;
    static inline engine::Ref<engine::Camera> cam;
    static inline engine::Ref<engine::Camera> backgroundCam;
    static inline engine::Color color = engine::Color::black();
    static inline engine::Size fittedScreen; // the screen the last fit was made for
};

} // namespace applib
