/*
 * Flips the stored reduced-motion setting when R goes down, then shows a toast that names the
 * state just set; toggle() can also be called directly.
 */
#include "screens/nav/MotionKey.h"

#include "applib/Idioma.h"
#include "applib/Motion.h"
#include "applib/Tags.h"
#include "applib/Util.h"
#include "engine/Input.h"

namespace screens {

void MotionKey::update() {
    if (engine::Input::getKeyDown(engine::Key::R))
        toggle();
}

void MotionKey::toggle() {
    const bool reduced = !applib::Motion::reduced();
    applib::Motion::setReduced(reduced);
    applib::Util::showToast(
        this, applib::Idioma::getText(reduced ? applib::tags::motionReduced : applib::tags::motionFull), kToastSeconds);
}

} // namespace screens
