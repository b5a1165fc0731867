/*
 * Turns speech on or off from a button and shows the state by icon and colour. The state lives in
 * TextToSpeechTarvo; m_shownOn merely remembers what was last drawn, so update() can spot a change
 * made elsewhere.
 */
#include "applib/SpeechToggle.h"

#include "applib/ColorUtil.h"
#include "applib/TextToSpeechTarvo.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace applib {

void SpeechToggle::start() {
    if (auto* b = getComponent<engine::ui::Button>())
        b->onClick.addListener([this] { toggle(); });
    refresh();
}

void SpeechToggle::toggle() {
    TextToSpeechTarvo* speech = TextToSpeechTarvo::instance();
    const bool on = !speech->isSound();
    speech->saveSound(on);
    if (on) {
        // The speaker is set up before the tag is read aloud; an empty tag turns speech on
        // silently.
        speech->inicializeSpeaker();
        if (!tagOn.empty())
            speech->readTraduccion(tagOn);
    } else {
        speech->stop();
    }
    refresh();
}

void SpeechToggle::update() {
    if (TextToSpeechTarvo::instance()->isSound() != m_shownOn)
        refresh();
}

void SpeechToggle::refresh() {
    const bool on = TextToSpeechTarvo::instance()->isSound();
    // Recorded on each redraw, or update() would refresh every frame.
    m_shownOn = on;
    if (engine::ui::Image* image = icon.get())
        image->sprite = on ? spriteOn : spriteOff;
    if (auto* b = getComponent<engine::ui::Button>())
        ColorUtil::setColorToButton(on ? colorOn : colorOff, b);
}

} // namespace applib
