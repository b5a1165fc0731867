#include "screens/Scenes.h"

#include "applib/CanvasToast.h"
#include "applib/Idioma.h"
#include "core/TextLines.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "platform/StandInTexts.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/nav/MotionKey.h"
#include "screens/nav/MuteKey.h"
#include "screens/scenes/DialogFrame.h"
#include "screens/scenes/SceneBuilders.h"

namespace screens {

void registerScenes() {
    // Before any scene runs, so the stand-ins' own screens speak the game's language as a
    // real SDK speaks the device's.
    platform::setStandInTextLookup([](std::string_view tag) { return applib::Idioma::getText(tag); });
    platform::setStandInNumberFormat([](long long value) {
        return core::groupDigits(value, CanvasGameNumbers::scoreSeparator(applib::Idioma::getIdioma()));
    });
    // And their boards and achievements wear the frame of the game's dialogs.
    ui::frameStandInDialogs();
    // The mute key works on every screen.
    engine::SceneManager::registerSceneExtra(
        [](engine::Scene&) { engine::GameObject::create("MuteKey")->addComponent<MuteKey>(); });
    // And so does the reduced-motion key.
    engine::SceneManager::registerSceneExtra(
        [](engine::Scene&) { engine::GameObject::create("MotionKey")->addComponent<MotionKey>(); });
    applib::CanvasToast::registerTemplate();
    scenes::registerMainScene();
    scenes::registerNumbersGameScene();
    scenes::registerFinishNumbersGameScene();
    scenes::registerDailyScene();
    scenes::registerStatsScene();
}

} // namespace screens
