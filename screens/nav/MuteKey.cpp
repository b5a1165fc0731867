/*
 * Switches sound and speech together from one key, with the stored values as the state. toggle()
 * writes them in one transaction and only then applies the result to the running sound and
 * speaker.
 */
#include "screens/nav/MuteKey.h"

#include "applib/TextToSpeechTarvo.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Sound.h"

namespace screens {

void MuteKey::awake() { engine::Sound::setMuted(isMuted()); }

void MuteKey::update() {
    if (engine::Input::getKeyDown(engine::Key::M))
        toggle();
}

bool MuteKey::isMuted() { return engine::Prefs::getInt(kSoundOn, 1) == 0; }

void MuteKey::toggle() {
    applib::TextToSpeechTarvo* speech = applib::TextToSpeechTarvo::instance();
    const bool mute = !isMuted();
    // Read before saveSound(false) below overwrites it, since unmuting needs the earlier state.
    const bool speechOn = speech->isSound();
    engine::Prefs::transaction([&] {
        engine::Prefs::setInt(kSoundOn, mute ? 0 : 1);
        if (mute) {
            engine::Prefs::setInt(kSpeechBeforeMute, speechOn ? 1 : 0);
            speech->saveSound(false);
        } else {
            speech->saveSound(speechOn || engine::Prefs::getInt(kSpeechBeforeMute, 0) == 1);
        }
    });
    engine::Sound::setMuted(mute);
    if (mute)
        speech->stop();
    else
        speech->inicializeSpeaker();
}

} // namespace screens
