/*
 * Checks that the sleep timeout drives SDL's screensaver switch, whether it is set before or after
 * video starts. The setting is static and is kept without video, so startVideo() can apply it
 * later.
 */
#include "engine/Screen.h"
#include "engine/render/OffscreenBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

using engine::Screen;

namespace {

class ScreenSleep : public ::testing::Test {
protected:
    // Video ends first, then the setting goes back to the system's, so that neither carries over
    // into the next test.
    void TearDown() override {
        backend.reset();
        Screen::setSleepTimeout(Screen::kSystemSetting);
    }
    void startVideo() {
        std::string error;
        backend = engine::render::OffscreenBackend::create({540, 960}, &error);
        ASSERT_TRUE(backend) << error;
    }
    std::unique_ptr<engine::render::OffscreenBackend> backend;
};

TEST_F(ScreenSleep, WithoutVideoTheSettingIsKept) {
    // Holds only while no other test has left SDL video running, which is why TearDown drops the
    // backend.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    Screen::setSleepTimeout(Screen::kNeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
}

struct SleepCase {
    const char* why;
    int timeout;
    bool screensaver;
};
const SleepCase kSleep[] = {
    {"never sleep keeps the display lit", Screen::kNeverSleep, false},
    {"a timeout of one lets the display sleep", 1, true},
    {"the system setting lets the display sleep", Screen::kSystemSetting, true},
};

TEST_F(ScreenSleep, TheTimeoutSwitchesSdlsScreensaver) {
    startVideo();
    for (const SleepCase& c : kSleep) {
        Screen::setSleepTimeout(c.timeout);
        EXPECT_EQ(Screen::sleepTimeout(), c.timeout) << c.why;
        EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, c.screensaver) << c.why;
    }
}

TEST_F(ScreenSleep, StartingVideoKeepsWhatTheGameAskedFor) {
    // SDL switches the screensaver off when its video starts.
    for (const SleepCase& c : kSleep) {
        Screen::setSleepTimeout(c.timeout);
        startVideo();
        EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, c.screensaver) << c.why;
        // Ends video so that the next round starts it anew, with the next timeout already set.
        backend.reset();
    }
}

} // namespace
