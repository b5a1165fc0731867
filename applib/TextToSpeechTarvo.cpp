/*
 * Speaks texts through the shared speech service and passes them to the page as announcements.
 * read and readTraduccion announce first, then look at the saved setting and either speak or stop.
 * The setting is fetched from Prefs at each call, so a value written by saveSound counts from the
 * next call without restarting anything.
 */
#include "applib/TextToSpeechTarvo.h"

#include "applib/Idioma.h"
#include "engine/Application.h"
#include "engine/Page.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "platform/tts/SpeechService.h"

#include <array>
#include <utility>

namespace applib {
namespace {

platform::tts::SpeechService& service() { return platform::tts::SpeechService::shared(); }

} // namespace

void TextToSpeechTarvo::awake() {
    // The id is kept so that onDestroy can remove this listener again.
    m_quitListener = engine::Application::quitting().addListener([] { service().shutdown(); });
}

void TextToSpeechTarvo::onDisable() {
    // During a scene change the new scene is already the loaded one.
    if (gameObject()->scene() == &engine::SceneManager::activeScene())
        stop();
}

void TextToSpeechTarvo::onDestroy() { engine::Application::quitting().removeListener(m_quitListener); }

void TextToSpeechTarvo::inicializeSpeaker() {
    if (isSound())
        service().initialize(getIdioma(), kPreferredEngine);
}

void TextToSpeechTarvo::saveSound(bool isSound) { engine::Prefs::setInt(SO, isSound ? 1 : 0); }

bool TextToSpeechTarvo::isSound() const { return engine::Prefs::getInt(SO, 0) == 1; }

std::string TextToSpeechTarvo::getIdioma() {
    static constexpr std::array<std::pair<const char*, const char*>, 9> kLocales{{
        {Idioma::SPANISH, "es-ES"},
        {Idioma::CATALAN, "ca-ES"},
        {Idioma::FRENCH, "fr-FR"},
        {Idioma::ITALIAN, "it-IT"},
        {Idioma::GERMAN, "de-DE"},
        {Idioma::PORTUGUESE, "pt-BR"},
        {Idioma::HUNGARY, "hu-HU"},
        {Idioma::RUSSIAN, "ru-RU"},
        {Idioma::DUTCH, "nl-NL"},
    }};
    const std::string code = Idioma::getIdioma();
    // Exact match on the whole code; the first matching row wins.
    for (const auto& [language, locale] : kLocales)
        if (code == language)
            return locale;
    return "en-GB";
}

// Does not look at the setting itself; read and readTraduccion do that before calling it.
void TextToSpeechTarvo::speak(std::string_view txt) {
    if (!isLoad)
        inicializeSpeaker();
    // Must come before addSpeech, or it would cut off the new text too.
    service().stopSpeech();
    service().addSpeech(txt);
}

void TextToSpeechTarvo::read(std::string_view txt) {
    // Announced before the setting is checked, so the page gets the text even with speech off.
    engine::page::announce(txt);
    if (isSound())
        speak(txt);
    else
        stop();
}

void TextToSpeechTarvo::readTraduccion(std::string_view txt) {
    engine::page::announce(Idioma::getText(txt));
    if (isSound())
        speak(Idioma::getText(txt));
    else
        stop();
}

void TextToSpeechTarvo::stop() { service().stopSpeech(); }

void TextToSpeechTarvo::Destroy() {
    // The speech belongs to the shared service, not to this component, so it is stopped
    // explicitly.
    stop();
    engine::Component::destroy(this);
}

void TextToSpeechTarvo::openSettings() { service().openSettings(); }

std::string TextToSpeechTarvo::getEngineName() const { return service().defaultEngineName(); }

} // namespace applib
