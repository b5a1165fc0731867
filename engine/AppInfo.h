#pragma once

#include <string>

namespace engine {

enum class RunningPlatform { LinuxPlayer, Android, IPhonePlayer };

// The app's identity and the device facts the game asks about. Tests and --lang pose as
// another device by setting them.
class AppInfo final {
public:
    static std::string identifier();      // "com.targetsix.game"
    static std::string productName();     // "Target Six"
    static std::string version();         // from CMake
    static std::string companyName();
    static std::string installerName();
    // Two-letter ISO 639-1 code from LC_ALL, then LANG ("es_ES.UTF-8" -> "es"); "en" when unset.
    static std::string systemLanguage();
    static void setSystemLanguage(std::string code);   // empty restores the environment's
    static RunningPlatform platform();
    static void setPlatform(RunningPlatform platform);
};

} // namespace engine
