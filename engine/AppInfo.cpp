#include "engine/AppInfo.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {
std::string& posedLanguage() {
    static std::string code;
    return code;
}
RunningPlatform& posedPlatform() {
    static RunningPlatform p = RunningPlatform::LinuxPlayer;
    return p;
}
std::string languageFromLocale(const char* value) {
    std::string code;
    for (const char* p = value; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (code == "c" || code == "posix")
        return {};
    return code;
}
} // namespace

std::string AppInfo::identifier() { return "com.targetsix.game"; }
std::string AppInfo::productName() { return "Target Six"; }
std::string AppInfo::version() { return TARGETSIX_VERSION; }
std::string AppInfo::companyName() { return "Target Six Team"; }
std::string AppInfo::installerName() { return "linux-desktop"; }

std::string AppInfo::systemLanguage() {
    if (!posedLanguage().empty())
        return posedLanguage();
    for (const char* var : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) {
            std::string code = languageFromLocale(value);
            if (!code.empty())
                return code;
        }
    }
    return "en";
}

void AppInfo::setSystemLanguage(std::string code) { posedLanguage() = std::move(code); }
RunningPlatform AppInfo::platform() { return posedPlatform(); }
void AppInfo::setPlatform(RunningPlatform platform) { posedPlatform() = platform; }

} // namespace engine
