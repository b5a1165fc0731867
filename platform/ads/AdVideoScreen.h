#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace platform::ads {

enum class CompletionState;

// The countdown "video" of the local ad network: an opaque screen over everything with a
// big count of the seconds left, a progress bar, the same count as a sentence and a skip
// button. It runs on unscaled time. It reports once: Completed at the end, Skipped on the
// skip button or the back key, or nothing (an empty state) when it is destroyed before
// either, by a scene change.
class AdVideoScreen final : public engine::Component {
public:
    static constexpr const char* kRootName = "AdVideoScreen";
    static constexpr int kSortingOrder = 2000; // above the game and the services' screens

    using Finished = std::function<void(std::optional<CompletionState>)>;

    // Builds the screen as a root of the loaded scene and starts the countdown.
    static AdVideoScreen* open(double seconds, Finished onFinished, std::function<void()> onClick);

    void update() override;
    void onDestroy() override;
    void skip();
    [[nodiscard]] double secondsLeft() const;

private:
    void finish(std::optional<CompletionState> state);

    double m_seconds = 0;
    std::int64_t m_startMicros = 0;
    Finished m_onFinished;
    bool m_finished = false;
    engine::Ref<engine::ui::Text> m_countdown;
    engine::Ref<engine::ui::Text> m_rewardLine; // "Reward in 5 s", in the device's language
    engine::Ref<engine::ui::Image> m_progress;
};

} // namespace platform::ads
