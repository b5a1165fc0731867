/*
 * Fits the camera's picture to a wanted aspect ratio by shrinking its viewport and leaving bars at
 * the sides or at top and bottom. awake finds the camera and copies the settings, then SetCamera
 * computes the fit, and update repeats it whenever the screen size differs from the last one
 * fitted. A second camera that draws no objects fills the bars with the background colour.
 */
#include "applib/CameraFitting.h"

#include "core/Logs.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"

#include <climits>
#include <cmath>

namespace applib {
namespace {

// Two decimals, truncated toward zero, so ratios that differ only past them count as equal.
float twoDecimals(float ratio) { return std::trunc(ratio * 100.0f) / 100.0f; }

} // namespace

void AspectUtility::awake() {
    color = colorFons;
    engine::Camera* found = getComponent<engine::Camera>();
    if (!found)
        found = engine::Camera::main();
    cam = found;
    if (!found) {
        core::Logs::write(core::LogLevel::Error, "No camera available");
        return;
    }
    wantedAspectRatio = _wantedAspectRatio;
    landscapeFromRatio = landscapeFrom;
    landscapeRatio = landscapeAspectRatio;
    SetCamera();
}

void AspectUtility::update() { fitIfResized(); }

void AspectUtility::fitIfResized() {
    if (cam && engine::Screen::size() != fittedScreen)
        SetCamera();
}

void AspectUtility::setColorbackground(engine::Color fill) {
    color = fill; // a background camera made by a later fit clears to it too
    for (engine::Camera* c : engine::Camera::allCameras())
        c->backgroundColor = fill;
}

void AspectUtility::SetCamera() {
    engine::Camera* camera = cam.get();
    // Zero height would divide by zero below. Returning before fittedScreen is stored lets a later
    // update try again.
    if (!camera || engine::Screen::height() <= 0)
        return;
    fittedScreen = engine::Screen::size();
    const float current = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // A threshold of zero or less turns the landscape layout off.
    const bool landscape = landscapeFromRatio > 0 && current >= landscapeFromRatio;
    camera->canvasReference = landscape ? engine::ui::Canvas::kLandscapeReference : engine::ui::Canvas::kReference;
    const float wanted = landscape ? landscapeRatio : wantedAspectRatio;
    if (twoDecimals(current) == twoDecimals(wanted)) {
        camera->rect = {0, 0, 1, 1};
        if (engine::Camera* bg = backgroundCam.get())
            engine::GameObject::destroy(bg->gameObject());
        // Emptying the reference lets a later fit that needs bars create a new background camera.
        backgroundCam.reset();
        return;
    }
    if (current > wanted) {
        // Screen too wide: with wanted 0.5625 and current 0.75 the inset is 0.25, giving a bar of
        // 0.125 on each side and a picture 0.75 wide.
        const float inset = 1.0f - wanted / current;
        camera->rect = {inset / 2, 0, 1.0f - inset, 1};
    } else {
        const float inset = 1.0f - current / wanted;
        camera->rect = {0, inset / 2, 1, 1.0f - inset};
    }
    if (!backgroundCam) {
        engine::GameObject* object = engine::GameObject::create("BackgroundCam");
        backgroundCam = object->addComponent<engine::Camera>([](engine::Camera& bg) {
            bg.depth = INT_MIN; // cleared first, under every other camera
            bg.clearSolidColor = true;
            bg.backgroundColor = color;
            bg.cullingMask = 0;
        });
    }
}

} // namespace applib
