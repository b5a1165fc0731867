#include "screens/Scenes.h"

#include "applib/CanvasToast.h"
#include "applib/Idioma.h"
#include "core/TextLines.h"
#include "platform/StandInTexts.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/scenes/SceneBuilders.h"

namespace screens {

void registerScenes() {
    // Before any scene runs, so the stand-ins' own screens speak the game's language as a
    // real SDK speaks the device's.
    platform::setStandInTextLookup([](std::string_view tag) { return applib::Idioma::getText(tag); });
    platform::setStandInNumberFormat([](long long value) {
        return core::groupDigits(value, CanvasGameNumbers::scoreSeparator(applib::Idioma::getIdioma()));
    });
    applib::CanvasToast::registerTemplate();
    scenes::registerMainScene();
    scenes::registerNumbersGameScene();
    scenes::registerFinishNumbersGameScene();
}

} // namespace screens
