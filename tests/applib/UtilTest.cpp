/*
 * Tests the helpers that leave the game or show short messages: mail, store and share links, the
 * installed-app query, toasts and the notices about the preference store. A recording launcher
 * keeps what would go to the system, and the tests compare its records with the strings they
 * expect. Setting the platform on AppInfo picks the branch under test. Toasts need frames: a test
 * shows one, runs the loop for a while and looks it up in the active scene.
 */
#include "applib/Util.h"

#include "GameFixture.h"
#include "applib/AppConfig.h"
#include "applib/GeneralSharingiOSBridge.h"
#include "applib/IphoneId.h"
#include "applib/Platform.h"
#include "applib/UnsavedProgressNotice.h"
#include "engine/Clipboard.h"
#include "engine/SqliteStore.h"
#include "platform/os/RecordingLauncher.h"

namespace applib {
// Forwards to Util::MyEscapeURL, so the escaping can be checked without building a whole link.
class UtilTestAccess {
public:
    static std::string escape(std::string_view text) { return Util::MyEscapeURL(text); }
};
} // namespace applib

namespace {

using applib::Util;
using engine::AppInfo;
using engine::GameObject;
using engine::RunningPlatform;

const std::string kId = "com.targetsix.game";
const std::string kAppleId = applib::AppConfig::appleStoreId;

// Percent-decoding as a mail app does it ("+" stays a plus).
std::string decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound lets an escape end the text: for "%0A" at 0, 0 + 2 < 3 holds. A percent sign
        // with fewer than two characters after it is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Together with the loop's own step this passes three characters, so in "%0D%0A" the
            // next round starts at index 3.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

class UtilTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The base SetUp has to come first, as it resets the scenes and makes the loop. load()
        // builds the scene at once, so owner is set before the test body runs.
        load("S", [this](engine::Scene&) { owner = GameObject::create("Screen")->addComponent<engine::Component>(); });
    }
    [[nodiscard]] static std::string toastText() {
        // A missing toast gives a marker text, so a failed comparison says so plainly and no null
        // label is read.
        GameObject* label = scene().find("CanvasToast/Toast/TextToast");
        return label ? label->getComponent<engine::ui::Text>()->text : "<no toast>";
    }
    platform::os::RecordingLauncher launcher;
    // Belongs to the scene "S"; a test that loads another scene must make an owner of its own.
    engine::Component* owner = nullptr;
};

TEST_F(UtilTest, EscapingKeepsLettersAndDigitsAndEndsSpacesAsPercent20) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Escaping works on UTF-8 bytes, not characters: "é" is the two bytes C3 A9 and becomes
    // %C3%A9. The percent sign is escaped too, so "f%" ends as "f%25" and decodes back to itself.
    const Case cases[] = {
        {"Game bugs", "Game%20bugs"}, {"a+b", "a%2Bb"},           {"Az09-_.~", "Az09-_.~"},
        {"\r\n", "%0D%0A"},           {"é ы", "%C3%A9%20%D1%8B"}, {"a&b=c?d#e/f%", "a%26b%3Dc%3Fd%23e%2Ff%25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applib::UtilTestAccess::escape(c.text), c.escaped) << c.text;
}

TEST_F(UtilTest, SupportMailHasTheSubjectAndASignedBody) {
    Util::SendEmail();
    ASSERT_EQ(launcher.openedUrls.size(), 1u);
    const std::string& url = launcher.openedUrls[0];
    const std::string head = std::string("mailto:") + applib::AppConfig::supportAddress + "?subject=Game%20bugs&body=";
    ASSERT_EQ(url.substr(0, head.size()), head);
    const std::string body = url.substr(head.size());
    // A mail app does not turn "+" back into a space, so a space sent that way would reach the
    // reader as a plus.
    EXPECT_EQ(body.find('+'), std::string::npos);
    EXPECT_NE(body.find("Target%20Six"), std::string::npos) << "the space of the product name";
    // With no text from the caller the body starts with its line break, followed by the
    // identifier, the language, an empty line and the signature.
    EXPECT_EQ(decode(body), "\r\n" + kId + "\r\nen\r\n\r\n--- Target Six " + AppInfo::version() + " ---\r\n\r\n");
}

TEST_F(UtilTest, SupportMailCarriesTheCallersTextAndTheLanguage) {
    applib::Idioma::saveIdioma("es");
    Util::SendEmail("level 12 + crash");
    ASSERT_EQ(launcher.openedUrls.size(), 1u);
    // 6 is the length of "&body=".
    const std::string body = launcher.openedUrls[0].substr(launcher.openedUrls[0].find("&body=") + 6);
    const std::string start = "level 12 + crash\r\n" + kId + "\r\nes\r\n\r\n--- ";
    EXPECT_EQ(decode(body).substr(0, start.size()), start);
}

struct LinkCase {
    const char* why;
    RunningPlatform platform;
    const char* installer;
    std::string rateApp;
    std::string myApps;
};

TEST_F(UtilTest, StoreLinksFollowThePlatformAndTheInstaller) {
    const LinkCase cases[] = {
        {"Android from the Amazon store", RunningPlatform::Android, "com.amazon.venezia",
         "amzn://apps/android?p=" + kId, "market://search?q=pub:Tarvo+Games"},
        {"Android from Play", RunningPlatform::Android, "com.android.vending", "market://details?id=" + kId,
         "market://search?q=pub:Tarvo+Games"},
        {"Android, installer unknown", RunningPlatform::Android, "", "market://details?id=" + kId,
         "market://search?q=pub:Tarvo+Games"},
        {"Apple", RunningPlatform::IPhonePlayer, "", "itms-apps://apps.apple.com/app/id" + kAppleId,
         applib::AppConfig::appleDeveloperPage},
        {"desktop: the store's web pages, which a browser opens", RunningPlatform::LinuxPlayer, "",
         "https://play.google.com/store/apps/details?id=" + kId, applib::AppConfig::androidDeveloperPage},
    };
    for (const LinkCase& c : cases) {
        AppInfo::setPlatform(c.platform);
        AppInfo::setInstallerName(c.installer);
        launcher.openedUrls.clear();
        Util::goToRateApp();
        Util::goToRateThisApp();
        Util::goToMyAPPs();
        // Both rating calls must give the same link, and the list also fixes the order and that
        // each call opens one URL.
        EXPECT_EQ(launcher.openedUrls, (std::vector<std::string>{c.rateApp, c.rateApp, c.myApps})) << c.why;
    }
}

TEST_F(UtilTest, RateLinkOfAnotherAppKeepsItsIdentifier) {
    AppInfo::setPlatform(RunningPlatform::IPhonePlayer);
    Util::goToRateApp("com.tarvo.other");
    AppInfo::setPlatform(RunningPlatform::Android);
    Util::goToRateApp("com.tarvo.other");
    EXPECT_EQ(launcher.openedUrls, (std::vector<std::string>{"itms-apps://apps.apple.com/app/idcom.tarvo.other",
                                                             "market://details?id=com.tarvo.other"}));
}

TEST_F(UtilTest, RateLinkKeepsAForeignIdentifierOneValueOfTheLink) {
    // An identifier from a server's record must not add query keys or leave the path.
    const std::string pakage = "x&referrer=evil#/../y z";
    // The separators &, =, # and / and the space are escaped, while dots stay. "/../" thus becomes
    // "%2F..%2F", which is no longer a step up in the path.
    const std::string escaped = "x%26referrer%3Devil%23%2F..%2Fy%20z";
    const std::pair<RunningPlatform, std::string> cases[] = {
        {RunningPlatform::Android, "market://details?id=" + escaped},
        {RunningPlatform::IPhonePlayer, "itms-apps://apps.apple.com/app/id" + escaped},
        {RunningPlatform::LinuxPlayer, "https://play.google.com/store/apps/details?id=" + escaped},
    };
    for (const auto& [platform, link] : cases) {
        AppInfo::setPlatform(platform);
        launcher.openedUrls.clear();
        Util::goToRateApp(pakage);
        EXPECT_EQ(launcher.openedUrls, std::vector<std::string>{link}) << AppInfo::platformName();
    }
}

TEST_F(UtilTest, StoreNumberOnlyForThisAppOnApple) {
    struct Case {
        RunningPlatform platform;
        std::string pakage;
        std::string id;
    };
    // The number comes back only when the platform is Apple's and the identifier is this app's
    // own. Other pairs return the identifier unchanged, the empty one included.
    const Case cases[] = {
        {RunningPlatform::IPhonePlayer, kId, kAppleId},
        {RunningPlatform::IPhonePlayer, "com.tarvo.other", "com.tarvo.other"},
        {RunningPlatform::Android, kId, kId},
        {RunningPlatform::LinuxPlayer, kId, kId},
        {RunningPlatform::LinuxPlayer, "", ""},
    };
    for (const Case& c : cases) {
        AppInfo::setPlatform(c.platform);
        EXPECT_EQ(applib::IphoneId::getIphoneId(c.pakage), c.id) << AppInfo::platformName() << " " << c.pakage;
    }
    // The cases above compare the constant with itself, so an empty or cut number would pass them;
    // the length check would not let it through.
    EXPECT_EQ(kAppleId.size(), 10u);
}

TEST_F(UtilTest, PlatformQueries) {
    AppInfo::setPlatform(RunningPlatform::Android);
    EXPECT_TRUE(applib::Platform::isAndroid());
    EXPECT_FALSE(applib::Platform::isIPhone());
    AppInfo::setPlatform(RunningPlatform::IPhonePlayer);
    EXPECT_FALSE(applib::Platform::isAndroid());
    EXPECT_TRUE(applib::Platform::isIPhone());
    // The desktop is neither of the two, so "not Android" must not be read as Apple.
    AppInfo::setPlatform(RunningPlatform::LinuxPlayer);
    EXPECT_FALSE(applib::Platform::isAndroid());
    EXPECT_FALSE(applib::Platform::isIPhone());
}

TEST_F(UtilTest, ShareOnAndroidStartsOneSendIntentWithTheStoreLink) {
    AppInfo::setPlatform(RunningPlatform::Android);
    Util::share("Hello");
    ASSERT_EQ(launcher.startedIntents.size(), 1u);
    const platform::os::Intent& intent = launcher.startedIntents[0];
    EXPECT_EQ(intent.action, "android.intent.action.SEND");
    EXPECT_EQ(intent.type, "text/plain");
    EXPECT_EQ(intent.extra("android.intent.extra.TEXT"), "Hello https://play.google.com/store/apps/details?id=" + kId);
    EXPECT_TRUE(launcher.openedUrls.empty());
    EXPECT_TRUE(launcher.sharedTexts.empty());
}

TEST_F(UtilTest, ShareOnAppleGoesThroughTheNativeBridge) {
    AppInfo::setPlatform(RunningPlatform::IPhonePlayer);
    Util::share();
    ASSERT_EQ(launcher.sharedTexts.size(), 1u);
    // Without an argument the text comes from the table's compartir_punts row: #appname is
    // replaced by the product name, and the store link follows after a space.
    EXPECT_EQ(launcher.sharedTexts[0], "I play Target Six. Beat me! https://apps.apple.com/app/id" + kAppleId);
    EXPECT_TRUE(launcher.startedIntents.empty());

    // Called directly, the bridge passes the text on with no link added.
    applib::GeneralSharingiOSBridge::ShareSimpleText("direct");
    EXPECT_EQ(launcher.sharedTexts.back(), "direct");
}

TEST_F(UtilTest, ShareOnTheDesktopCopiesAndSaysSoInTheCurrentLanguage) {
    applib::Idioma::saveIdioma("es");
    Util::share();
    const std::string message = "Juego a Target Six. ¡Supérame! https://play.google.com/store/apps/details?id=" + kId;
    EXPECT_EQ(engine::Clipboard::text(), message);
    EXPECT_TRUE(launcher.sharedTexts.empty());
    EXPECT_TRUE(launcher.startedIntents.empty());
    loop->frame();
    EXPECT_EQ(toastText(), "Copiado al portapapeles");
    // The two runs stop on either side of the end: 0.1 s before it the toast is still up, and 0.2
    // s later it is gone. share() is given no owner, so this toast cannot depend on one for its
    // removal.
    loop->runFor(Util::kCopiedToastSeconds - 0.1);
    EXPECT_EQ(toastText(), "Copiado al portapapeles");
    loop->runFor(0.2);
    EXPECT_EQ(scene().findWithTag("Toast"), nullptr) << "the toast times its own removal";
}

TEST_F(UtilTest, InstalledAppIsAskedOnlyOnAndroid) {
    launcher.installedPackages = {"com.tarvo.other"};
    // The package is listed as installed, so false here comes from the platform check and not from
    // a failed lookup.
    EXPECT_FALSE(Util::isAppIsntalled("com.tarvo.other"));
    EXPECT_TRUE(launcher.launchQueries.empty()) << "the desktop has no package manager";

    AppInfo::setPlatform(RunningPlatform::Android);
    EXPECT_TRUE(Util::isAppIsntalled("com.tarvo.other"));
    EXPECT_FALSE(Util::isAppIsntalled("com.tarvo.missing"));
    // Two calls on Android give two lines; the desktop call before them logged nothing.
    EXPECT_EQ(logCount(" ********LaunchOtherApp "), 2);

    // An error from the query must not reach the caller: it is logged, with the message right
    // after "exception", and the answer is false.
    launcher.launchQueryError = "package manager gone";
    EXPECT_FALSE(Util::isAppIsntalled("com.tarvo.other"));
    EXPECT_EQ(logCount("exceptionpackage manager gone"), 1);
}

TEST_F(UtilTest, ScreenSleep) {
    Util::screenOn();
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);
    Util::screenOff();
    EXPECT_EQ(engine::Screen::sleepTimeout(), 1);
}

TEST_F(UtilTest, OneToastAtATimeRemovedAfterItsGameTime) {
    Util::showToast(owner, "+ 20", 1.5f);
    loop->frame();
    EXPECT_EQ(toastText(), "+ 20");
    Util::showToast(owner, "- 10", 1.5f);
    loop->frame();
    EXPECT_EQ(scene().findAllWithTag("Toast").size(), 1u);
    EXPECT_EQ(toastText(), "+ 20") << "a second toast while one shows is dropped";

    engine::Time::setTimeScale(0); // a paused game pauses the toast
    // Three seconds are twice the toast's time, yet none of them count at time scale 0. Once the
    // scale is back at 1, the remaining 1.5 s end it.
    loop->runFor(3);
    EXPECT_EQ(toastText(), "+ 20");
    engine::Time::setTimeScale(1);
    loop->runFor(1.5);
    EXPECT_EQ(scene().findWithTag("Toast"), nullptr);

    // With the first toast gone, the text that was dropped before is now accepted.
    Util::showToast(owner, "- 10", 1.5f);
    loop->frame();
    EXPECT_EQ(toastText(), "- 10");
}

TEST_F(UtilTest, AToastCatchesNoTaps) {
    bool clicked = false;
    GameObject* b = GameObject::create("Button");
    b->addComponent<engine::ui::Canvas>();
    GameObject* face = GameObject::create("Face", b); // right under the toast
    face->rect.anchor = {0.5f, 0.14f};
    face->rect.size = {900, 170};
    face->addComponent<engine::ui::Image>();
    face->addComponent<engine::ui::Button>()->onClick.addListener([&] { clicked = true; });
    Util::showToast(owner, "over the button", 5);
    tap(face);
    // The toast must still be up at this point, or the click would not show that taps pass through
    // it.
    EXPECT_EQ(toastText(), "over the button");
    EXPECT_TRUE(clicked);
}

TEST_F(UtilTest, WithoutItsOwnerAToastStaysUntilTheSceneCloses) {
    // The wait before removal runs on the owner. With null there is none, so the toast outlives
    // its 0.5 s and goes only with its scene.
    Util::showToast(nullptr, "stays", 0.5f);
    loop->runFor(2);
    EXPECT_EQ(toastText(), "stays");

    load("T", [](engine::Scene&) {});
    EXPECT_EQ(scene().findWithTag("Toast"), nullptr);
    auto* leaving = GameObject::create("Screen")->addComponent<engine::Component>();
    Util::showToast(leaving, "timed", 0.5f);
    // Destroying the owner ends the wait with it, so the toast is still there after 2 s although
    // its time was 0.5 s.
    GameObject::destroy(leaving->gameObject()); // its owner goes before the wait ends
    loop->runFor(2);
    EXPECT_EQ(toastText(), "timed");
}

} // namespace

namespace {

// A store whose folder cannot exist (its parent is a file) runs in memory, whoever runs
// the test; the notice waits for the toast on screen, then shows once.
TEST_F(UtilTest, AStoreInMemoryIsToldOnceAfterTheToastOnScreen) {
    writeResource("string", std::string(kTable) + "progress_not_saved\tNot saved\tNo guardado\n");
    // Forgetting the loaded translations makes the next lookup read the table with the added row.
    applib::Idioma::forgetTranslationsForTests();
    owner->gameObject()->addComponent<applib::UnsavedProgressNotice>();
    Util::showToast(owner, "+ 20", 1.5f);
    writeFile(dir / "file", "");
    engine::Prefs::open(dir / "file" / "data" / "prefs.sqlite");
    ASSERT_TRUE(engine::Prefs::inMemory());

    // After 1.0 s the first toast still has about half a second left. It ends near 1.5 s and the
    // notice takes its place, so the check at 2.0 s finds the new text.
    loop->runFor(1.0);
    EXPECT_EQ(toastText(), "+ 20") << "the notice does not push a toast away";
    loop->runFor(1.0);
    EXPECT_EQ(toastText(), "Not saved");
    // The extra half second leaves room for a second notice to appear, which would fail the check
    // below.
    loop->runFor(applib::UnsavedProgressNotice::kToastSeconds + 0.5);
    EXPECT_EQ(scene().findWithTag("Toast"), nullptr) << "told once";
}

// A damaged store moved aside at the start: the player hears that their progress could not
// be read and was kept, once; the notice of a store in memory, had there been one, follows.
TEST_F(UtilTest, AStoreMovedAsideIsToldOnce) {
    writeResource("string", std::string(kTable) + "progress_kept_aside\tKept aside\tGuardado aparte\n" +
                                "progress_not_saved\tNot saved\tNo guardado\n");
    applib::Idioma::forgetTranslationsForTests();
    owner->gameObject()->addComponent<applib::UnsavedProgressNotice>();
    (void)engine::SqliteStore::takeUnsavedNotice();
    // This text has no SQLite header, so the file cannot be opened as a database and is moved
    // aside.
    writeFile(dir / "damaged.sqlite", "not a database");
    engine::Prefs::open(dir / "damaged.sqlite");
    ASSERT_FALSE(engine::Prefs::lastMovedAside().empty());

    loop->runFor(0.1);
    EXPECT_EQ(toastText(), "Kept aside");
    loop->runFor(applib::UnsavedProgressNotice::kToastSeconds + 0.5);
    // The notice of an unsaved store was taken by hand before the file was opened, so no second
    // toast is due after this one.
    EXPECT_EQ(scene().findWithTag("Toast"), nullptr) << "told once, and nothing else was to tell";
}

} // namespace
