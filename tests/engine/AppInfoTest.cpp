/*
 * Checks that AppInfo derives the system language from LC_ALL and LANG, that posed values replace
 * the detected ones, and that the product's identity is filled in. Posed values are static state
 * that outlives a test, so each test that poses one puts the normal value back at the end. An
 * empty string clears a posed language or installer, while the platform has to be set back
 * explicitly.
 */
#include "engine/AppInfo.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "EnvVar.h"

namespace {

using engine::AppInfo;

struct LocaleCase {
    // Printed when the case fails, since the loop runs them all inside one test.
    const char* why;
    const char* lcAll; // nullptr: unset
    const char* lang;
    const char* code;
};
// The expected code is the part before the first '_', '.' or '@', in lower case: "CA_ES" gives
// "ca" and "sr@latin" gives "sr". Whatever does not leave a two- or three-letter code, such as "C"
// or "english", gives "en".
const LocaleCase kLocales[] = {
    {"LANG alone", nullptr, "es_ES.UTF-8", "es"},
    {"LC_ALL wins over LANG", "fr_FR.UTF-8", "de_DE.UTF-8", "fr"},
    {"an empty LC_ALL counts as unset", "", "it_IT.UTF-8", "it"},
    {"LC_ALL=C is English even when LANG says German", "C", "de_DE.UTF-8", "en"},
    {"C.UTF-8", "C.UTF-8", nullptr, "en"},
    {"POSIX", nullptr, "POSIX", "en"},
    {"nothing set", nullptr, nullptr, "en"},
    {"bare language", nullptr, "de", "de"},
    {"modifier", nullptr, "sr@latin", "sr"},
    {"codeset without territory", nullptr, "ru.KOI8-R", "ru"},
    {"upper-case letters", nullptr, "CA_ES", "ca"},
    {"three-letter code", nullptr, "ast_ES.UTF-8", "ast"},
    {"a word is no code", nullptr, "english", "en"},
    {"a path is no code", nullptr, "/usr/share/locale/x", "en"},
};

TEST(AppInfo, SystemLanguageFromTheEnvironment) {
    // A language still posed would hide the environment and make every case return the same code.
    AppInfo::setSystemLanguage("");
    for (const LocaleCase& c : kLocales) {
        EnvVar all("LC_ALL", c.lcAll);
        EnvVar lang("LANG", c.lang);
        EXPECT_EQ(AppInfo::systemLanguage(), c.code) << c.why;
    }
}

TEST(AppInfo, PosingOverridesTheEnvironmentUntilCleared) {
    // LC_ALL wins over LANG, so a value from the machine running the test would spoil the final
    // "es".
    EnvVar all("LC_ALL", nullptr);
    EnvVar lang("LANG", "es_ES.UTF-8");
    AppInfo::setSystemLanguage("de");
    EXPECT_EQ(AppInfo::systemLanguage(), "de");
    AppInfo::setSystemLanguage("");
    EXPECT_EQ(AppInfo::systemLanguage(), "es");
}

TEST(AppInfo, PlatformPosing) {
    EXPECT_EQ(AppInfo::platform(), engine::RunningPlatform::LinuxPlayer);
    EXPECT_EQ(AppInfo::platformName(), "LinuxPlayer");
    AppInfo::setPlatform(engine::RunningPlatform::Android);
    EXPECT_EQ(AppInfo::platformName(), "Android");
    AppInfo::setPlatform(engine::RunningPlatform::IPhonePlayer);
    EXPECT_EQ(AppInfo::platformName(), "IPhonePlayer");
    AppInfo::setPlatform(engine::RunningPlatform::LinuxPlayer);
}

TEST(AppInfo, InstallerPosing) {
    // Read before posing, because the last check needs the real value to compare with.
    const std::string desktop = AppInfo::installerName();
    EXPECT_EQ(desktop.find("amazon"), std::string::npos);
    AppInfo::setInstallerName("com.amazon.venezia");
    EXPECT_EQ(AppInfo::installerName(), "com.amazon.venezia");
    AppInfo::setInstallerName("");
    EXPECT_EQ(AppInfo::installerName(), desktop);
}

TEST(AppInfo, IdentityComesFromTheBuild) {
    EXPECT_EQ(AppInfo::productName(), "Target Six");
    EXPECT_EQ(AppInfo::version(), TARGETSIX_EXPECTED_VERSION);
    EXPECT_FALSE(AppInfo::identifier().empty());
    EXPECT_FALSE(AppInfo::companyName().empty());
}

} // namespace
