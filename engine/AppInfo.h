#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class RunningPlatform { LinuxPlayer, Android, IPhonePlayer, WebGLPlayer };

// The app's identity and the device facts the game asks about. Tests and --lang pose as
// another device by setting them. Main thread only.
class AppInfo final {
public:
    static std::string identifier(); // "com.targetsix.game"
    static std::string productName(); // "Target Six"
    static std::string version(); // from CMake
    static std::string companyName();
    // The store that installed the app; empty when unknown. Posing sets it (an Android
    // device installed from another store); an empty posed name restores the default.
    static std::string installerName();
    static void setInstallerName(std::string name);

    // Lower-case ISO 639 code of the locale in effect: the first of LC_ALL and LANG that is
    // set and not empty decides, as for any POSIX program ("es_ES.UTF-8" -> "es",
    // "sr@latin" -> "sr"). "en" when neither is set, for the C and POSIX locales, and for a
    // value that does not start with a language code.
    static std::string systemLanguage();
    static void setSystemLanguage(std::string code); // empty restores the environment's
    // The language part of one locale value; empty when it names none.
    static std::string languageOfLocale(std::string_view locale);

    static RunningPlatform platform();
    static void setPlatform(RunningPlatform platform);
    // The platform as the engine names it: "LinuxPlayer", "Android", "IPhonePlayer",
    // "WebGLPlayer" (the browser build, where it is the default).
    static std::string platformName();
};

} // namespace engine
