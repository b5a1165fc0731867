/*
 * Answers what the app is called and what device it runs on. The identity strings are fixed, while
 * installer, language and platform are read from function-local statics that the setters
 * overwrite. An empty installer or language means that nothing is posed and the default or the
 * environment decides, whereas the platform holds a real value from the start, picked at compile
 * time.
 */
#include "engine/AppInfo.h"

#include <cstdlib>

namespace engine {
namespace {

constexpr const char* kDesktopInstaller = "linux-desktop";

std::string& posedLanguage() {
    static std::string code;
    return code;
}
std::string& posedInstaller() {
    static std::string name;
    return name;
}
RunningPlatform& posedPlatform() {
#ifdef __EMSCRIPTEN__
    static RunningPlatform p = RunningPlatform::WebGLPlayer;
#else
    static RunningPlatform p = RunningPlatform::LinuxPlayer;
#endif
    return p;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

std::string AppInfo::identifier() { return "com.targetsix.game"; }
std::string AppInfo::productName() { return "Target Six"; }
std::string AppInfo::version() { return TARGETSIX_VERSION; }
std::string AppInfo::companyName() { return "Target Six Team"; }

std::string AppInfo::installerName() { return posedInstaller().empty() ? kDesktopInstaller : posedInstaller(); }
void AppInfo::setInstallerName(std::string name) { posedInstaller() = std::move(name); }

// language[_territory][.codeset][@modifier]; the language is two or three letters.
std::string AppInfo::languageOfLocale(std::string_view locale) {
    std::size_t n = 0;
    while (n < locale.size() && isAsciiLetter(locale[n]))
        ++n;
    // This length test also turns away the locales "C" (one letter) and "POSIX" (five).
    if (n < 2 || n > 3)
        return {};
    // The letters must end at a separator or at the end of the text: "es_ES.UTF-8" stops at '_'
    // with n = 2, while "en1" is refused.
    if (n < locale.size() && locale[n] != '_' && locale[n] != '.' && locale[n] != '@' && locale[n] != '-')
        return {};
    std::string code(locale.substr(0, n));
    // ASCII upper and lower case differ only in bit 0x20, so 'E' (0x45) becomes 'e' (0x65). This
    // holds because only letters get this far.
    for (char& c : code)
        c = static_cast<char>(c | 0x20);
    return code;
}

std::string AppInfo::systemLanguage() {
    if (!posedLanguage().empty())
        return posedLanguage();
    for (const char* var : {"LC_ALL", "LANG"}) {
        // The first variable with a value settles it even if it names no language: LC_ALL=C gives
        // "en" although LANG may be "es_ES".
        const char* value = std::getenv(var);
        if (value && *value) {
            const std::string code = languageOfLocale(value);
            return code.empty() ? "en" : code;
        }
    }
    return "en";
}

void AppInfo::setSystemLanguage(std::string code) { posedLanguage() = std::move(code); }
RunningPlatform AppInfo::platform() { return posedPlatform(); }
void AppInfo::setPlatform(RunningPlatform platform) { posedPlatform() = platform; }

std::string AppInfo::platformName() {
    switch (posedPlatform()) {
    case RunningPlatform::Android: return "Android";
    case RunningPlatform::IPhonePlayer: return "IPhonePlayer";
    case RunningPlatform::WebGLPlayer: return "WebGLPlayer";
    // Leaves the switch for the return below, which also covers a value outside the enumeration.
    case RunningPlatform::LinuxPlayer: break;
    }
    return "LinuxPlayer";
}

} // namespace engine
