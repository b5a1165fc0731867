#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace applib {

// Fits a camera's viewport to a wanted aspect ratio, with a background camera filling the
// bars in a solid colour. Placed on a camera's object; the static setColorbackground is
// what the screens call to recolour the background behind them, and the bars keep that
// colour through every later fit (a resize, full screen).
//
// With landscapeFrom above 0, a screen at least that much wider than high is fitted to
// landscapeAspectRatio instead and the camera's canvas takes the landscape reference
// (engine::ui::Canvas::kLandscapeReference), for a screen with a landscape layout.
class AspectUtility final : public engine::Component {
public:
    float _wantedAspectRatio = 1.3333333f; // width / height
    engine::Color colorFons = engine::Color::black();
    float landscapeFrom = 0; // width / height; 0: always the wanted ratio
    float landscapeAspectRatio = 16.0f / 9.0f;

    // Takes the camera on this object, else the main one, and fits it.
    void awake() override;
    // Fits again when the screen has changed size since the last fit (a resized window).
    void update() override;

    // Every active camera of the loaded scene clears to color.
    static void setColorbackground(engine::Color fill);
    // Fits cam to wantedAspectRatio against the current screen size.
    static void SetCamera();
    // Fits again now if the screen has changed size since the last fit, so a layout that
    // follows the orientation sees the new one in the same frame.
    static void fitIfResized();

    // The camera made to fill the bars; empty while none is needed.
    [[nodiscard]] static engine::Camera* backgroundCamera() { return backgroundCam.get(); }

private:
    static inline float wantedAspectRatio = 1.3333333f;
    static inline float landscapeFromRatio = 0;
    static inline float landscapeRatio = 16.0f / 9.0f;
    static inline engine::Ref<engine::Camera> cam;
    static inline engine::Ref<engine::Camera> backgroundCam;
    static inline engine::Color color = engine::Color::black();
    static inline engine::Size fittedScreen; // the screen the last fit was made for
};

} // namespace applib
