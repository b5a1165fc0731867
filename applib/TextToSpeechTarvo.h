#pragma once

#include "applib/Singleton.h"

#include <string>
#include <string_view>

namespace applib {

// The app's one speech component: reads texts aloud in the current language through the
// platform's speech service (platform::tts::SpeechService), only while the player has
// speech on ("sonido" = 1; off by default, so a fresh install is silent). Reached through
// instance(), which finds it in the scene or makes an object "TextToSpeechTarvo" for it.
// It stops speech when disabled in its scene and shuts the service down when the app quits.
//
// Every utterance re-initialises the speaker first (isLoad stays false), so speech follows
// a language change from the next utterance on; the language dialog also re-initialises
// it after each change.
class TextToSpeechTarvo final : public Singleton<TextToSpeechTarvo> {
public:
    static constexpr const char* kPreferredEngine = "com.google.android.tts";

    using Singleton<TextToSpeechTarvo>::instance;
    static void instance(TextToSpeechTarvo* value) { mInstance(value); }

    void awake() override;
    void start() override { inicializeSpeaker(); }
    // Stops speech, unless its scene is being replaced: the win is still being said as the
    // results open, and the next utterance cuts it anyway.
    void onDisable() override;
    void onDestroy() override;

    // Initialises the service with the current language's voice, when speech is on.
    void inicializeSpeaker();
    void saveSound(bool isSound);
    [[nodiscard]] bool isSound() const;
    // Speaks txt, cutting off any speech in progress.
    void speak(std::string_view txt);
    // speak when speech is on, else stop.
    void read(std::string_view txt);
    // read of the tag's text (the tag itself when the table lacks it).
    void readTraduccion(std::string_view txt);
    void stop();
    // Stops speech and removes this component.
    void Destroy();
    void openSettings();
    [[nodiscard]] std::string getEngineName() const;

private:
    // The speech locale of the current language: each language its own voice, Portuguese
    // the Brazilian one our texts are written in, English for any other code.
    [[nodiscard]] static std::string getIdioma();

    bool isLoad = false;
    static constexpr const char* SO = "sonido";
    int m_quitListener = 0;
};

} // namespace applib
