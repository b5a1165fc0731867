#pragma once

#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace applib {

// What reaches outside the game (store pages, support mail, sharing, the screen's sleep)
// and the toast. Behaviour follows the platform: Android and Apple as on a phone, through
// the platform layer's launcher; on the desktop links go to xdg-open and a share copies
// the message to the clipboard and says so in a toast. Nothing is reported when no app
// handles a link. Main thread only.
class Util final {
public:
    static constexpr double kCopiedToastSeconds = 2.0;

    // The support mail: subject "Game bugs", a body of txtAdd, the app identifier, the
    // language code, a blank line and a "--- name version ---" signature.
    static void SendEmail();
    static void SendEmail(std::string_view txtAdd);

    // The app's store page: a market: or amzn: link on Android, itms-apps: on Apple, the
    // Android store's https page on the desktop. pakage is escaped as one link value.
    static void goToRateApp();
    static void goToRateThisApp();
    static void goToRateApp(std::string_view pakage);
    // The maker's list of apps; on the desktop its https page in the Android store.
    static void goToMyAPPs();

    // The "compartir_punts" text with "#appname" as the product name.
    static void share();
    // txt, a space and this app's store link.
    static void share(std::string_view txt);

    static void screenOn();
    static void screenOff();

    // Android only: whether the package manager has a launch intent for package.
    [[nodiscard]] static bool isAppIsntalled(std::string_view package);

    // Shows text in the toast template unless a toast is showing (then the text is
    // dropped), on the screen's ToastSlot (applib/CanvasToast.h). mb runs the removal after seconds of game time; without mb (null, or being
    // destroyed) the toast stays until its scene closes.
    // Returns whether the text was shown.
    static bool showToast(engine::Component* mb, std::string_view text, float seconds);
    // The same with the toast timing its own removal: for a message whose caller has no
    // component on the screen showing it (an answer that comes after a scene change).
    static void showToastOnItsOwn(std::string_view text, float seconds);

private:
    friend class UtilTestAccess;

    [[nodiscard]] static std::string MyEscapeURL(std::string_view url);
    [[nodiscard]] static std::string getDownloadLink();
};

} // namespace applib
