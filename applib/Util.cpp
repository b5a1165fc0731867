/*
 * Builds links and messages and hands them to the platform's launcher, share bridge or clipboard,
 * and shows short toasts. Text that goes into a link as a value passes through MyEscapeURL first,
 * then openUrl sends the finished link off. The toast functions share makeToast, which allows one
 * toast at a time by looking for its tag in the active scene, and removeToastsAfter, a sequence
 * that needs a component to run on. They differ in which component that is.
 */
#include "applib/Util.h"

#include "applib/AppConfig.h"
#include "applib/CanvasToast.h"
#include "applib/GeneralSharingiOSBridge.h"
#include "applib/Idioma.h"
#include "applib/IphoneId.h"
#include "applib/Platform.h"
#include "applib/Tags.h"
#include "core/Logs.h"
#include "core/TextReplace.h"
#include "engine/AppInfo.h"
#include "engine/Clipboard.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Sequence.h"
#include "engine/ui/Text.h"
#include "platform/os/Launcher.h"

namespace applib {
namespace {

void openUrl(const std::string& url) { platform::os::Launcher::current().openUrl(url); }

// The scene is looked up after the wait and no toast pointer is held across it, so a toast that
// has gone meanwhile does no harm. It removes every object with the tag in the scene active by
// then, not just the toast it was started for.
engine::Sequence removeToastsAfter(double seconds) {
    co_await engine::waitSeconds(seconds);
    for (engine::GameObject* toast : engine::SceneManager::activeScene().findAllWithTag(CanvasToast::kTag))
        engine::GameObject::destroy(toast);
}

// The toast's root, or null when one is showing already.
engine::GameObject* makeToast(std::string_view text) {
    // The check goes by tag, so any other kind of toast carrying the same tag also blocks this
    // one.
    if (engine::SceneManager::activeScene().findWithTag(CanvasToast::kTag))
        return nullptr;
    // Has to precede instantiate, which finds the template by its name.
    CanvasToast::registerTemplate();
    engine::GameObject* root = engine::SceneManager::instantiate(CanvasToast::kTemplate);
    if (!root)
        return nullptr;
    // Without this child or its Text the toast is still shown and returned, only with its text not
    // set.
    if (engine::GameObject* label = root->findChild("Toast/TextToast"))
        if (auto* t = label->getComponent<engine::ui::Text>())
            t->setText(std::string(text));
    return root;
}

} // namespace

// Percent-encodes byte by byte, so a UTF-8 character of several bytes becomes several groups: "é"
// (C3 A9) gives "%C3%A9". An empty input gives an empty result.
std::string Util::MyEscapeURL(std::string_view url) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned matters: as a negative char, a byte above 127 would make the index c >> 4 negative.
    for (unsigned char c : url) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first, then low half: "/" is 0x2F, so 2 and 15 give "%2F".
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    // Mail apps read "+" literally, so spaces end as %20; a literal plus was %2B already.
    return core::replaceAll(out, "+", "%20");
}

void Util::SendEmail() { SendEmail(""); }

void Util::SendEmail(std::string_view txtAdd) {
    const std::string subject = MyEscapeURL("Game bugs");
    const std::string text = std::string(txtAdd) + "\r\n" + engine::AppInfo::identifier() + "\r\n" +
                             Idioma::getIdioma() + "\r\n\r\n" + "--- " + engine::AppInfo::productName() + " " +
                             engine::AppInfo::version() + " ---\r\n\r\n";
    // The body is escaped as a whole after joining, so an "&" in txtAdd cannot start a new mail
    // field and each line break travels as "%0D%0A".
    const std::string body = MyEscapeURL(text);
    openUrl(std::string("mailto:") + AppConfig::supportAddress + "?subject=" + subject + "&body=" + body);
}

void Util::goToRateApp() { goToRateApp(engine::AppInfo::identifier()); }

void Util::goToRateThisApp() { goToRateApp(engine::AppInfo::identifier()); }

void Util::goToRateApp(std::string_view pakage) {
    // pakage may come from a server's notification record: escaped, it stays one value of
    // the link whatever it holds, and a real identifier (letters, digits, dots) is unchanged.
    const std::string value = MyEscapeURL(pakage);
    if (Platform::isAndroid()) {
        // A case-sensitive search in the installer's name; any other name, an empty one included,
        // leads to the market: link.
        const bool amazon = engine::AppInfo::installerName().find("amazon") != std::string::npos;
        openUrl((amazon ? "amzn://apps/android?p=" : "market://details?id=") + value);
    } else if (Platform::isIPhone()) {
        // The lookup takes the raw pakage, since escaping could change the key; its result is
        // escaped instead.
        openUrl(std::string("itms-apps://") + AppConfig::appleStoreHost + "/app/id" +
                MyEscapeURL(IphoneId::getIphoneId(pakage)));
    } else {
        // The desktop has no store app that reads market: links; the store's web page opens
        // in the browser.
        openUrl(std::string("https://") + AppConfig::androidStoreHost + "/store/apps/details?id=" + value);
    }
}

void Util::goToMyAPPs() {
    if (Platform::isAndroid())
        openUrl("market://search?q=pub:Tarvo+Games");
    else if (Platform::isIPhone())
        openUrl(AppConfig::appleDeveloperPage);
    else
        openUrl(AppConfig::androidDeveloperPage);
}

// Gives an https link rather than a store-app one, because it is sent to other people whose device
// is unknown. Everything but Apple gets the Android store's page.
std::string Util::getDownloadLink() {
    if (Platform::isIPhone())
        return std::string("https://") + AppConfig::appleStoreHost + "/app/id" +
               IphoneId::getIphoneId(engine::AppInfo::identifier());
    return std::string("https://") + AppConfig::androidStoreHost +
           "/store/apps/details?id=" + engine::AppInfo::identifier();
}

void Util::share() {
    share(core::replaceAll(Idioma::getText(tags::compartirPunts), "#appname", engine::AppInfo::productName()));
}

void Util::share(std::string_view txt) {
    const std::string message = std::string(txt) + " " + getDownloadLink();
    // The order matters: shareText is called only on the web, and when it returns false control
    // falls through to the clipboard branch, so the message is still delivered.
    if (Platform::isAndroid()) {
        platform::os::Intent intent;
        intent.action = "android.intent.action.SEND";
        intent.type = "text/plain";
        intent.extras.emplace_back("android.intent.extra.TEXT", message);
        platform::os::Launcher::current().startIntent(intent);
    } else if (Platform::isIPhone()) {
        GeneralSharingiOSBridge::ShareSimpleText(message);
    } else if (Platform::isWeb() && platform::os::Launcher::current().shareText(message)) {
        // The browser's share sheet took it.
    } else {
        // The desktop has no share sheet: the player pastes the message wherever they like.
        engine::Clipboard::setText(message);
        // With a toast already showing, makeToast returns null: the message is in the clipboard
        // all the same, but nothing says so. The removal runs on the toast's own component, as
        // this static function has no other.
        if (engine::GameObject* toast = makeToast(Idioma::getText(tags::copiedToClipboard)))
            if (auto* own = toast->getComponent<CanvasToast>())
                own->startSequence(removeToastsAfter(kCopiedToastSeconds));
    }
}

void Util::screenOn() { engine::Screen::setSleepTimeout(engine::Screen::kNeverSleep); }

void Util::screenOff() { engine::Screen::setSleepTimeout(1); }

bool Util::isAppIsntalled(std::string_view package) {
    if (!Platform::isAndroid())
        return false;
    core::Logs::debug(" ********LaunchOtherApp ");
    const platform::os::LaunchQuery answer = platform::os::Launcher::current().queryLaunchIntent(package);
    // A failed query is logged and counts as not installed; the caller cannot tell the two apart.
    if (!answer.error.empty()) {
        core::Logs::debug("exception" + answer.error);
        return false;
    }
    return answer.found;
}

bool Util::showToast(engine::Component* mb, std::string_view text, float seconds) {
    if (!makeToast(text))
        return false;
    // An owner already being destroyed refuses the sequence, and the toast then stays.
    if (mb)
        mb->startSequence(removeToastsAfter(seconds));
    // True means the toast was made, not that its removal was scheduled.
    return true;
}

// The removal lives on the toast itself, so it does not depend on the caller's lifetime. Unlike
// showToast, it does not report a dropped text.
void Util::showToastOnItsOwn(std::string_view text, float seconds) {
    if (engine::GameObject* toast = makeToast(text))
        if (auto* own = toast->getComponent<CanvasToast>())
            own->startSequence(removeToastsAfter(seconds));
}

} // namespace applib
