/*
 * Checks how Launcher::current() picks its implementation, and what the recording and desktop
 * versions answer. Calls made through current() reach whichever launcher is in place, so a test
 * can script the replies and read back what was asked.
 */
#include "platform/os/Launcher.h"

#include <gtest/gtest.h>

#include "platform/os/DesktopLauncher.h"
#include "platform/os/RecordingLauncher.h"

namespace {

using namespace platform::os;

TEST(Launcher, ARecorderReplacesTheDesktopForItsLifetime) {
    // A pointer dynamic_cast gives null on a type mismatch, so this tells which implementation is
    // current.
    EXPECT_NE(dynamic_cast<DesktopLauncher*>(&Launcher::current()), nullptr);
    {
        // Constructing the recorder installs it; the end of this block removes it and brings the
        // desktop launcher back.
        RecordingLauncher recorder;
        EXPECT_EQ(&Launcher::current(), &recorder);
        recorder.installedPackages.insert("com.example.other");

        EXPECT_TRUE(Launcher::current().openUrl("market://details?id=com.targetsix.game"));
        Intent send{"android.intent.action.SEND", "text/plain", {{"android.intent.extra.TEXT", "hello link"}}};
        EXPECT_TRUE(Launcher::current().startIntent(send));
        EXPECT_TRUE(Launcher::current().queryLaunchIntent("com.example.other").found);
        EXPECT_FALSE(Launcher::current().queryLaunchIntent("com.example.absent").found);
        EXPECT_TRUE(Launcher::current().shareText("shared"));

        EXPECT_EQ(recorder.openedUrls, std::vector<std::string>{"market://details?id=com.targetsix.game"});
        ASSERT_EQ(recorder.startedIntents.size(), 1u);
        EXPECT_EQ(recorder.startedIntents[0].extra("android.intent.extra.TEXT"), "hello link");
        EXPECT_EQ(recorder.startedIntents[0].extra("missing"), "");
        EXPECT_EQ(recorder.launchQueries, (std::vector<std::string>{"com.example.other", "com.example.absent"}));
        EXPECT_EQ(recorder.sharedTexts, std::vector<std::string>{"shared"});

        // A set error wins over installedPackages: the package found above is now reported as
        // missing, with the error text.
        recorder.launchQueryError = "package manager unavailable";
        const auto failed = Launcher::current().queryLaunchIntent("com.example.other");
        EXPECT_FALSE(failed.found);
        EXPECT_EQ(failed.error, "package manager unavailable");
    }
    EXPECT_NE(dynamic_cast<DesktopLauncher*>(&Launcher::current()), nullptr);
}

TEST(Launcher, TheDesktopHasNoIntentsPackagesOrShareSheet) {
    DesktopLauncher desktop;
    EXPECT_FALSE(desktop.startIntent({"android.intent.action.SEND", "text/plain", {}}));
    EXPECT_FALSE(desktop.queryLaunchIntent("com.targetsix.game").found);
    EXPECT_FALSE(desktop.shareText("x"));
    // Refused for its leading dash, which a command would read as an option.
    EXPECT_FALSE(desktop.openUrl("-x"));
}

} // namespace
