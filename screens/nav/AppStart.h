#pragma once

#include "applib/AppParams.h"
#include "engine/Component.h"

namespace screens {

using applib::AppParams;

// The main scene's start-up component: the debug switch and the first language when it
// is created, the first-run flags and the first-run gift when it starts.
class App final : public engine::Component {
public:
    static constexpr int kFirstRunGift = 250;

    // The player's own switch of the debug log (int, 1: on), turned by five presses on the
    // about box's version; it holds across starts.
    static constexpr const char* kDebugLogKey = "debugLog";

    bool isDebugTarvo = false; // the log's switch; off in a release build

    void awake() override;
    // The creation steps: the debug switch (on when isDebug or the player's switch is),
    // and the first language if none is stored.
    // A scene that builds translated labels calls it before building them, so the very
    // first menu is already in the device's language.
    static void applyCreation(bool isDebug);
    void start() override;

    // Turns the debug log over, now and for later starts; true when it is now on.
    static bool switchDebugLog();
    [[nodiscard]] static bool isDebugLogSaved();

    [[nodiscard]] static bool isFirstTime();
    static void saveFirstTime(bool firtsTime);
    [[nodiscard]] static bool isFirstCoins();
    static void saveFirstCoins(bool firtsCoins);
};

} // namespace screens
