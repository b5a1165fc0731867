/*
 * Builds and runs the countdown that plays the part of a rewarded video. open() lays out the
 * widgets and gives the new component its length, start stamp and callback; update() then works
 * out the time left from the clock and redraws. The end of the countdown, skip() and onDestroy()
 * all lead to finish(), and m_finished lets just the first of them through.
 */
#include "platform/ads/AdVideoScreen.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Overlay.h"
#include "platform/StandInTexts.h"
#include "platform/ads/AdNetwork.h"

#include <algorithm>
#include <cmath>

namespace platform::ads {
namespace {

using engine::Color;
namespace ov = platform::overlay;

constexpr float kBarWidth = 900;
const Color kDim = Color::rgba8(190, 198, 212);

// Rounds up, so 4.2 s left reads 5 and 0 appears only once the time is out.
int wholeSeconds(double seconds) { return static_cast<int>(std::ceil(seconds)); }

std::string rewardIn(double secondsLeft) {
    return standInText("ad_countdown", "Reward in {n} s", wholeSeconds(secondsLeft));
}

} // namespace

AdVideoScreen* AdVideoScreen::open(double seconds, Finished onFinished, std::function<void()> onClick) {
    AdVideoScreen* screen = nullptr;
    engine::SceneManager::build([&] {
        engine::GameObject* root = ov::createRoot(kRootName, kSortingOrder, Color::black());
        // The whole shade is the "video": a tap on it is a click on the ad.
        engine::GameObject* video = root->findChild("Shade");
        video->addComponent<engine::ui::Button>()->onClick.addListener(std::move(onClick));
        // A landscape canvas (1080 high) has the room above the countdown for the title and
        // the hint only near its top.
        const float titleTop = engine::ui::Canvas::isLandscape() ? 60 : 240;
        ov::label(root, "Title", ov::fromTop(titleTop, 1000, 100), standInText("ad_title", "Advertisement"), 64,
                  Color::white(), engine::ui::HAlign::Center, true);
        // Two lines' room: the hint is a sentence.
        ov::label(root, "Hint", ov::fromTop(titleTop + 110, 1000, 110),
                  standInText("ad_hint", "Watch to the end to earn your reward"), 40, kDim);
        engine::ui::Text* countdown = ov::label(root, "Countdown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {600, 360}},
                                                "", 300, Color::white(), engine::ui::HAlign::Center, true);
        ov::panel(root, "ProgressTrack", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -220}, {kBarWidth, 30}},
                  Color::rgba8(70, 70, 80), 15)
            ->raycastTarget = false;
        // The pivot is the bar's left edge, placed at -450 where the track begins, so update()
        // makes it grow to the right by changing only the width.
        engine::ui::Image* bar = ov::panel(root, "Progress", {{0.5f, 0.5f}, {0, 0.5f}, {-kBarWidth / 2, -220}, {0, 30}},
                                           Color::rgba8(230, 140, 40), 15);
        bar->raycastTarget = false;
        engine::ui::Text* rewardLine =
            ov::label(root, "RewardIn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {1000, 70}}, "", 44, kDim);
        engine::ui::Button* skipButton =
            ov::button(root, "ButtonSkip", {{1, 1}, {1, 1}, {-40, -60}, {460, 120}}, standInText("skip", "Skip"),
                       Color::rgba8(255, 255, 255, 60), Color::white());

        screen = root->addComponent<AdVideoScreen>();
        // A negative length becomes 0, which ends the video as Completed at the first update.
        screen->m_seconds = std::max(0.0, seconds);
        screen->m_startMicros = engine::Time::unscaledTimeMicros();
        screen->m_onFinished = std::move(onFinished);
        screen->m_countdown = countdown;
        screen->m_rewardLine = rewardLine;
        screen->m_progress = bar;
        // Shared by the skip button and the back key. It holds the component weakly, so a press
        // after the component is gone does nothing.
        auto skip = [ref = engine::Ref<AdVideoScreen>(screen)] {
            if (AdVideoScreen* s = ref.get())
                s->skip();
        };
        skipButton->onClick.addListener(skip);
        // Backing out of a video is skipping it.
        root->addComponent<ov::ClosesOnBack>()->close = skip;
        countdown->text = std::to_string(wholeSeconds(screen->m_seconds));
        rewardLine->text = rewardIn(screen->m_seconds);
    });
    return screen;
}

// Subtracts whole microseconds before turning them into seconds: started at 2000000 and now at
// 3500000, a 5 s video has 3.5 s left. A late frame cannot take it below 0.
double AdVideoScreen::secondsLeft() const {
    const double elapsed = static_cast<double>(engine::Time::unscaledTimeMicros() - m_startMicros) / 1e6;
    return std::max(0.0, m_seconds - elapsed);
}

void AdVideoScreen::update() {
    if (m_finished)
        return;
    const double left = secondsLeft();
    if (engine::ui::Text* t = m_countdown.get())
        t->text = std::to_string(wholeSeconds(left));
    if (engine::ui::Text* t = m_rewardLine.get())
        t->text = rewardIn(left);
    if (engine::ui::Image* bar = m_progress.get()) {
        // With 3.5 of 5 s left, done is 0.3 and the bar 270 units wide. A video of no length
        // counts as done, which avoids dividing by zero.
        const double done = m_seconds > 0 ? 1.0 - left / m_seconds : 1.0;
        bar->gameObject()->rect.size.x = static_cast<float>(kBarWidth * std::clamp(done, 0.0, 1.0));
    }
    if (left <= 0)
        finish(CompletionState::Completed);
}

void AdVideoScreen::skip() {
    if (!m_finished)
        finish(CompletionState::Skipped);
}

void AdVideoScreen::onDestroy() {
    if (!m_finished)
        finish(std::nullopt);
}

// m_finished goes up first, since destroying the object leads to onDestroy(), which must not
// report again. The callback is moved to a local so that it can run last without touching the
// component's members. An empty state comes from onDestroy(), where the object is already going.
void AdVideoScreen::finish(std::optional<CompletionState> state) {
    m_finished = true;
    Finished done = std::move(m_onFinished);
    if (state && !gameObject()->isDestroying())
        engine::GameObject::destroy(gameObject());
    if (done)
        done(state);
}

} // namespace platform::ads
