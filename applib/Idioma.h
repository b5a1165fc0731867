#pragma once

#include "engine/Component.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace applib {

// The single source of every text the player reads. The current language is a two-letter
// code under "IDIOMA" in the preference store; the texts come from the tab-separated text
// resource "string": a header line of language codes (any order, any letter case) and one
// tag per line, "<br>" standing for a line break. Tags are in applib/Tags.h.
//
// The table is one process-wide map that survives scene changes and is never emptied: a
// load writes over the entries the current column supplies, so a tag whose line lacks the
// new language's field keeps the previous language's text. The first lookup loads the
// table when nothing has loaded it yet. Main thread only.
//
// As a scene component, Idioma loads the table when it starts.
class Idioma final : public engine::Component {
public:
    static constexpr const char* ENGLISH = "en";
    static constexpr const char* FRENCH = "fr";
    static constexpr const char* SPANISH = "es";
    static constexpr const char* GERMAN = "de";
    static constexpr const char* CATALAN = "ca";
    static constexpr const char* ITALIAN = "it";
    static constexpr const char* PORTUGUESE = "pt";
    static constexpr const char* DUTCH = "nl";
    static constexpr const char* HUNGARY = "hu";
    static constexpr const char* RUSSIAN = "ru";

    // Where the table file sits in the maker's project layout; nothing reads it. Ours is
    // resources/string.txt (engine::Resources).
    static std::string path;

    void start() override;

    // The tag's text in the current language, or the tag itself when the table lacks it or
    // its text is blank; every "<br>" becomes "\n" (in the fallback too).
    static std::string getText(std::string_view tag);
    // getText upper-cased by the current language's rules.
    static std::string getTextUp(std::string_view tag);
    // The stored language code; "en" while none is stored.
    static std::string getIdioma();
    static bool isSavedIdioma();
    // Stores the code and reloads the table over the current one.
    static void saveIdioma(std::string_view idioma);
    // First run: "fr", "de", "it" or "es" for a device in one of those languages, "en" for
    // any other; then saveIdioma(code).
    static void saveIdioma();
    // Reloads the table for the current language; a missing or empty resource changes
    // nothing.
    static void updateTranslations();

    // The language switch: saveIdioma(lang), then every active label or button of the
    // loaded scene whose object carries a TextScript rewrites its text. TextScriptNew
    // labels, inactive objects and texts that screens set by code show the new language
    // the next time they are shown or set.
    static void changeLanguageStatic(std::string_view lang);
    // The same, as an action a screen's button can be bound to.
    void changeLanguage(std::string_view lang) { changeLanguageStatic(lang); }

    // Full Unicode case mapping by the current language's rules (ICU): accented Latin and
    // Cyrillic letters included, and a mapping may lengthen the text ("straße" ->
    // "STRASSE"). Bytes that are not well-formed UTF-8 pass through unchanged. A build
    // without ICU (TARGETSIX_ICU off, the web build) maps by the table of
    // applib/CaseMapping.h instead, which gives ICU's result for the ten languages' texts.
    static std::string toUpper(std::string_view text);
    static std::string toLower(std::string_view text);

    // Empties the table, as at process start; for tests, which each load their own table.
    static void forgetTranslationsForTests();

private:
    friend class IdiomaTestAccess;

    static std::string stringName;
    static constexpr const char* IDIOMA = "IDIOMA";
    static std::unordered_map<std::string, std::string> translations;
};

} // namespace applib
