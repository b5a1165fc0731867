/*
 * Counts starts of the component and decides whether to show the rating prompt. start() counts the
 * launch before it tests the limits, then checks the flag shared through DialogNotification,
 * claims it and calls open(), which shows the body and binds its buttons. The answers go back to
 * the stored preferences, where the next start() finds them: one sets the flag that ends start()
 * at its first test, the other zeroes the launch count.
 */
#include "applib/DialogRateUs.h"

#include "applib/DialogNotification.h"
#include "applib/Util.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "platform/Overlay.h"

#include <limits>

namespace applib {
namespace {

constexpr const char* kDontShowAgain = "dontShowAgainRate2";
constexpr const char* kLaunchCount = "LaunchCount1";
constexpr const char* kFirtsLaunch = "FirtsLaunch";
constexpr std::int32_t kSecondsPerDay = 86400;

} // namespace

void DialogRateUs::start() {
    if (isDontShowAgain())
        return;
    const std::int32_t launches = getLaunchCount();
    // The count stays at the 32-bit maximum once there, because adding one would overflow a signed
    // integer.
    saveLaunchCount(launches < std::numeric_limits<std::int32_t>::max() ? launches + 1 : launches);
    // Zero is what the getter gives while nothing is stored, so the time is written once and later
    // starts keep it.
    if (getFirtsLaunch() == 0)
        saveFirtsLaunch();
    // Reads the count just saved: with 7 stored, this start saves 8 and passes the limit of 8.
    if (getLaunchCount() < LAUNCH_UNTIL_PROMPT)
        return;
    // In 32-bit floats on purpose: the stored time is one, and the rule compares as stored.
    const float now = static_cast<float>(GetCurrentUnixTimestampMillis());
    // Two days are 172800 seconds, which is 1350 steps of 128, so adding them to a present-day
    // float time loses nothing.
    const float due = getFirtsLaunch() + static_cast<float>(DAYS_UNTIL_PROMPT * kSecondsPerDay);
    if (due > now)
        return;
    if (DialogNotification::shaMostrat)
        return;
    DialogNotification::shaMostrat = true;
    open();
}

void DialogRateUs::open() {
    engine::GameObject* shown = body.get();
    if (!shown)
        return;
    shown->setActive(true);
    // The closures hold this handle instead of the raw pointer, so a press after the body is
    // destroyed does nothing.
    const engine::Ref<engine::GameObject> handle(shown);
    auto hide = [handle] {
        if (engine::GameObject* b = handle.get())
            b->setActive(false);
    };
    // A body opened before already has the component, so it is not added twice.
    if (!shown->getComponent<platform::overlay::ClosesOnBack>())
        shown->addComponent<platform::overlay::ClosesOnBack>()->close = hide;

    engine::GameObject* rate = shown->findChild("ImageBackground/Buttons/ButtonRateNow");
    engine::GameObject* noThanks = shown->findChild("ImageBackground/Buttons/ButtonNoThanks");
    buttonRateNow = rate ? rate->getComponent<engine::ui::Button>() : nullptr;
    buttonNoThanks = noThanks ? noThanks->getComponent<engine::ui::Button>() : nullptr;
    if (engine::ui::Button* b = buttonRateNow.get()) {
        // Cleared first, or each reopening would add another listener and one press would run the
        // action several times.
        b->onClick.removeAllListeners();
        b->onClick.addListener([hide] {
            dontShowAgain();
            Util::goToRateThisApp();
            hide();
        });
    }
    if (engine::ui::Button* b = buttonNoThanks.get()) {
        b->onClick.removeAllListeners();
        b->onClick.addListener([hide] {
            // The next start saves 1, so the prompt can return on the eighth start from here.
            saveLaunchCount(0);
            hide();
        });
    }
}

std::int64_t DialogRateUs::GetCurrentUnixTimestampMillis() {
    const std::chrono::sys_seconds now{std::chrono::seconds{engine::Time::unixSeconds()}};
    return (now - UnixEpoch).count();
}

bool DialogRateUs::isDontShowAgain() { return engine::Prefs::getInt(kDontShowAgain, 0) == 1; }

void DialogRateUs::dontShowAgain() { engine::Prefs::setInt(kDontShowAgain, 1); }

std::int32_t DialogRateUs::getLaunchCount() { return engine::Prefs::getInt(kLaunchCount, 0); }

void DialogRateUs::saveLaunchCount(std::int32_t count) { engine::Prefs::setInt(kLaunchCount, count); }

float DialogRateUs::getFirtsLaunch() { return engine::Prefs::getFloat(kFirtsLaunch, 0); }

void DialogRateUs::saveFirtsLaunch() {
    engine::Prefs::setFloat(kFirtsLaunch, static_cast<float>(GetCurrentUnixTimestampMillis()));
}

} // namespace applib
