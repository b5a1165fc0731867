#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"

#include <chrono>
#include <cstdint>

namespace applib {

// Asks the player to rate the app once enough starts and days have passed. Each start of
// the component counts one launch; the prompt opens at a start when rate-now was never
// pressed, at least LAUNCH_UNTIL_PROMPT launches are counted and DAYS_UNTIL_PROMPT days
// have passed since the first launch, unless a notification dialog (or this prompt) has
// shown since the notification dialog was created (DialogNotification::shaMostrat).
// Rate now ends the prompts for good; no thanks starts the count again, the first launch
// kept. Times are the engine's wall clock (scripts set it with `now`).
//
// "FirtsLaunch" holds seconds since UnixEpoch as a 32-bit float, so present-day times are
// kept to a multiple of 128 s, and the two-day rule compares 32-bit floats as well.
//
// body holds the two buttons at "ImageBackground/Buttons/ButtonRateNow" and
// "ImageBackground/Buttons/ButtonNoThanks"; a missing one gets no action. The back key
// closes the open prompt as leaving the screen would: counted as neither answer.
class DialogRateUs final : public engine::Component {
public:
    engine::Ref<engine::GameObject> body; // hidden until the prompt opens
    engine::Ref<engine::ui::Button> buttonRateNow; // found under body when it opens
    engine::Ref<engine::ui::Button> buttonNoThanks;

    static constexpr std::int32_t DAYS_UNTIL_PROMPT = 2;
    static constexpr std::int32_t LAUNCH_UNTIL_PROMPT = 8;
    static constexpr std::chrono::sys_seconds UnixEpoch{};

    void start() override; // the show rule

    // Whole seconds (not milliseconds, despite the name) from UnixEpoch to now in UTC.
    [[nodiscard]] static std::int64_t GetCurrentUnixTimestampMillis();
    [[nodiscard]] static bool isDontShowAgain();
    static void dontShowAgain();
    [[nodiscard]] static std::int32_t getLaunchCount();
    static void saveLaunchCount(std::int32_t count);
    [[nodiscard]] static float getFirtsLaunch();
    static void saveFirtsLaunch();

private:
    void open();
};

} // namespace applib
