/*
 * Turns a tag into text for the player: the stored language code picks a column of the text
 * resource, the column's entries go into one static map, and lookups read that map. Saving a
 * language stores the code before reloading, because the reload asks the preference store which
 * column to read. Switching language at run time adds a pass over the active scene, so that
 * scripts on labels and buttons rewrite what is already on screen. Case mapping does not touch the
 * map; with ICU it needs only the language code.
 */
#include "applib/Idioma.h"

#include "applib/CaseMapping.h"
#include "applib/TextScript.h"
#include "applib/TranslationColumn.h"
#include "core/TextLines.h"
#include "core/TextReplace.h"
#include "engine/AppInfo.h"
#include "engine/Page.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#ifndef TARGETSIX_ICU
#error "TARGETSIX_ICU must be 1 or 0 (applib/CMakeLists.txt)"
#endif
#if TARGETSIX_ICU
#include <unicode/ucasemap.h>
#include <unicode/utypes.h>

#include <memory>
#endif

namespace applib {

std::string Idioma::path = "Assets/TarvoLib/Resources/";
std::string Idioma::stringName = "string";
std::unordered_map<std::string, std::string> Idioma::translations;

#if TARGETSIX_ICU
namespace {

enum class Case { Upper, Lower };

// ICU maps UTF-8 to UTF-8 directly; the result may be longer than the input, so a first
// pass with a guess of the size is retried with the size ICU asks for.
std::string mapCase(std::string_view text, const std::string& language, Case which) {
    if (text.empty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(
        ucasemap_open(language.c_str(), U_FOLD_CASE_DEFAULT, &status), &ucasemap_close);
    if (U_FAILURE(status))
        return std::string(text);
    // ICU functions return at once when status already holds an error, so each pass starts by
    // clearing it; otherwise the overflow of the first pass would stop the second.
    auto run = [&](std::string& out) {
        status = U_ZERO_ERROR;
        const auto length = static_cast<int32_t>(text.size());
        const int32_t needed = which == Case::Upper
                                   ? ucasemap_utf8ToUpper(map.get(), out.data(), static_cast<int32_t>(out.size()),
                                                          text.data(), length, &status)
                                   : ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()),
                                                          text.data(), length, &status);
        return needed;
    };
    // Room for a quarter more bytes plus eight: 16 bytes of input get 28. The eight leave very
    // short texts room to grow.
    std::string out(text.size() + text.size() / 4 + 8, '\0');
    int32_t needed = run(out);
    // On overflow ICU still returns the full length it needs, so the second buffer fits exactly.
    // No terminating zero fits then, which ICU reports as a warning that U_FAILURE does not count.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(needed), '\0');
        needed = run(out);
    }
    if (U_FAILURE(status))
        return std::string(text);
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

} // namespace
#endif

void Idioma::start() { updateTranslations(); }

void Idioma::updateTranslations() {
    engine::page::setLanguage(getIdioma()); // the page's lang, for a screen reader's voice
    const std::optional<std::string> text = engine::Resources::findText(stringName);
    if (!text)
        return;
    for (Translation& entry : readTranslationColumn(*text, getIdioma()))
        translations.insert_or_assign(std::move(entry.tag), std::move(entry.text));
}

std::string Idioma::getText(std::string_view tag) {
    // An empty map may also mean that the resource was not found: each lookup then tries the load
    // again and falls back to the tag.
    if (translations.empty())
        updateTranslations();
    std::string_view result = tag;
    // Trimming only decides whether the text is blank; a usable text keeps its outer spaces.
    if (const auto found = translations.find(std::string(tag));
        found != translations.end() && !core::trim(found->second).empty())
        result = found->second;
    return core::replaceAll(result, "<br>", "\n");
}

std::string Idioma::getTextUp(std::string_view tag) { return toUpper(getText(tag)); }

std::string Idioma::getIdioma() { return engine::Prefs::getString(IDIOMA, ENGLISH); }

bool Idioma::isSavedIdioma() { return engine::Prefs::hasKey(IDIOMA); }

void Idioma::saveIdioma(std::string_view idioma) {
    engine::Prefs::setString(IDIOMA, idioma);
    updateTranslations();
}

void Idioma::changeLanguageStatic(std::string_view lang) {
    saveIdioma(lang);
    engine::Scene& scene = engine::SceneManager::activeScene();
    // An object that is both label and button is reached by both loops, so its scripts run twice.
    for (engine::ui::Text* label : scene.findObjectsOfType<engine::ui::Text>())
        for (TextScript* script : label->gameObject()->getComponents<TextScript>())
            script->setLenguage();
    for (engine::ui::Button* button : scene.findObjectsOfType<engine::ui::Button>())
        for (TextScript* script : button->gameObject()->getComponents<TextScript>())
            script->setLenguage();
}

void Idioma::saveIdioma() {
    // Only these four start in their own language; the others are picked in the
    // language dialog.
    const std::string device = engine::AppInfo::systemLanguage();
    // A device set to "it" ends with "it"; one set to "pt" matches none of the four and keeps
    // "en".
    const char* code = ENGLISH;
    for (const char* own : {FRENCH, GERMAN, ITALIAN, SPANISH})
        if (device == own)
            code = own;
    saveIdioma(code);
}

std::string Idioma::toUpper(std::string_view text) {
#if TARGETSIX_ICU
    return mapCase(text, getIdioma(), Case::Upper);
#else
    return toUpperByTable(text);
#endif
}

std::string Idioma::toLower(std::string_view text) {
#if TARGETSIX_ICU
    return mapCase(text, getIdioma(), Case::Lower);
#else
    return toLowerByTable(text);
#endif
}

void Idioma::forgetTranslationsForTests() { translations.clear(); }

} // namespace applib
