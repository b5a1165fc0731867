/*
 * Checks the program from its command line up to a finished run. The parser tests call
 * app::parseOptions directly and look at either the filled options or the error text. The AppRun
 * tests go through app::run inside the test process, each fixture with its own temporary folder,
 * and judge a run by its exit code, its stderr and what it leaves behind. Because nothing runs in
 * a child process, global state such as the scene registry and the shared random generator is
 * within reach of the test, which the scene and seed tests rely on.
 */
#include "app/App.h"
#include "../engine/TempDir.h"
#include "app/DemoScene.h"
#include "app/GameScenes.h"
#include "app/Options.h"
#include "core/Random.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using engine::render::BackendKind;

TEST(Options, AcceptedCommandLines) {
    const auto defaults = app::parseOptions({});
    // Stops the test here on a refusal, since the lines below dereference the optional.
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->backend, BackendKind::Window);
    EXPECT_EQ(defaults.options->size, (engine::Size{540, 960}));
    EXPECT_FALSE(defaults.options->seed);
    EXPECT_FALSE(defaults.options->sizeGiven) << "no --size: the window opens where it was left";

    // The seed is 2^64 - 1, the largest unsigned 64-bit value, so parsing through a signed or
    // narrower type would fail here.
    const auto all =
        app::parseOptions({"--data-dir", "/tmp/x", "--seed", "18446744073709551615", "--backend", "offscreen", "--size",
                           "720x1280", "--lang", "ru", "--script", "s.txt", "--scene", "MainScene"});
    ASSERT_TRUE(all.options) << all.error;
    const app::Options& o = *all.options;
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.backend, BackendKind::Offscreen);
    EXPECT_EQ(o.size, (engine::Size{720, 1280}));
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(o.lang, "ru");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.scene, "MainScene");
    EXPECT_EQ(app::parseOptions({"--backend", "none"}).options->backend, BackendKind::None);
    EXPECT_EQ(app::parseOptions({"--stand-in", "ads-fail-loads", "--stand-in", "ads-fail-shows"}).options->standIns,
              (std::vector<std::string>{"ads-fail-loads", "ads-fail-shows"}));
    EXPECT_FALSE(defaults.options->notificationUrl) << "unset: the configured default";
    EXPECT_EQ(app::parseOptions({"--notification-url", "http://127.0.0.1:8080/notification"}).options->notificationUrl,
              "http://127.0.0.1:8080/notification");
    // An empty address is accepted and stays distinct from an absent option: the optional holds an
    // empty string here, while the defaults above hold nothing.
    EXPECT_EQ(app::parseOptions({"--notification-url", ""}).options->notificationUrl, "") << "none this run";
    EXPECT_FALSE(defaults.options->servicesCa);
    EXPECT_EQ(app::parseOptions({"--services-ca", "/etc/hostname"}).options->servicesCa, "/etc/hostname");
    EXPECT_TRUE(app::parseOptions({"--help"}).options->help);
    EXPECT_TRUE(app::parseOptions({"-h"}).options->help);
    EXPECT_TRUE(app::parseOptions({"--version"}).options->version);
}

TEST(Options, RefusedCommandLines) {
    // error is a fragment looked for inside the message, so a case may give just the part that
    // matters, as the query and fragment cases do.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The size cases cover both shape and range: "540x" lacks a height, 10x10 is well formed but
    // under 64, and 100000x960 breaks the upper limit with its width alone.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "12abc"}, "--seed needs a whole number"},
        {{"--backend", "vulkan"}, "--backend is window, offscreen or none"},
        {{"--size", "540"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "540x"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "--size needs WIDTHxHEIGHT, each 64 to 8192"},
        {{"--size", "100000x960"}, "--size needs WIDTHxHEIGHT, each 64 to 8192"},
        {{"--lang", "es_ES"}, "--lang needs a lower-case language code"},
        {{"--lang", "ES"}, "--lang needs a lower-case language code"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--notification-url", "ftp://host/n"}, "--notification-url needs an http or https address"},
        {{"--notification-url", "file:///etc/passwd"}, "--notification-url needs an http or https address"},
        {{"--notification-url", "https://"}, "--notification-url needs an http or https address"},
        {{"--notification-url", "https://host/n?key=1"}, "without query or fragment"},
        {{"--notification-url", "https://host/n#top"}, "without query or fragment"},
        {{"--notification-url", "https://host/a b"}, "--notification-url needs an http or https address"},
        {{"--services-ca", "/nonexistent/ca.pem"}, "--services-ca needs a PEM file"},
        {{"--services-ca", "/"}, "--services-ca needs a PEM file"},
    };
    for (const Case& c : cases) {
        const auto parsed = app::parseOptions(c.args);
        EXPECT_FALSE(parsed.options) << c.args[0];
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
}

// The registry is shared by the whole process, so it is emptied first to make the demo the sole
// candidate, and again at the end so that the do-nothing MainScene registered here does not reach
// later tests.
TEST(GameScenes, MainSceneOpensFirstOnceRegisteredElseTheDemo) {
    engine::SceneManager::reset();
    app::registerDemoScene();
    EXPECT_EQ(app::firstScene(), app::kDemoScene);
    engine::SceneManager::registerScene(app::kMainScene, [](engine::Scene&) {});
    EXPECT_EQ(app::firstScene(), app::kMainScene);
    engine::SceneManager::reset();
}

// The whole program in-process on the none backend.
class AppRun : public ::testing::Test {
protected:
    TempDir dir;
    // Runs the program with the test's arguments first and the fixed ones appended. An empty
    // script adds no --script, which lets a test pass its own. Runs within one test share the data
    // folder, and each new script overwrites test.script.
    int run(std::vector<std::string> args, const std::string& script = {}) {
        args.insert(args.end(), {"--backend", "none", "--data-dir", (dir / "data").string()});
        if (!script.empty()) {
            writeFile(dir / "test.script", script);
            args.insert(args.end(), {"--script", (dir / "test.script").string()});
        }
        ::testing::internal::CaptureStderr();
        const int code = app::run(args);
        err = ::testing::internal::GetCapturedStderr();
        return code;
    }
    // Holds the stderr of the latest run alone, so check it before calling run again.
    std::string err;
};

// The second tap hits the disabled button, so the count must still read 1 afterwards.
TEST_F(AppRun, AScriptDrivesTheDemoAndPassesWithZero) {
    EXPECT_EQ(run({"--scene", "DemoScene", "--lang", "hu"},
                  "now 2027-01-02T03:04:05\n"
                  "expect-scene DemoScene\n"
                  "frames 1\n"
                  "expect-text Canvas/TextInfo Language: hu   2027-01-02 03:04:05\n"
                  "tap Canvas/ButtonPress\n"
                  "expect-text Canvas/TextClicks Clicks: 1\n"
                  "tap Canvas/ButtonDisabled\n"
                  "expect-text Canvas/TextClicks Clicks: 1\n"),
              0)
        << err;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "targetsix.log"));
}

// Comment lines count towards the reported position: frames is 1, the comment 2, the tap 3 and the
// failing expectation 4. One tap has happened by then, hence "Clicks: 1" against the expected 5.
TEST_F(AppRun, AFailingStepPrintsItsLineAndWhyAndExitsNonZero) {
    EXPECT_EQ(run({"--scene", "DemoScene"},
                  "frames 1\n# a comment\ntap Canvas/ButtonPress\nexpect-text Canvas/TextClicks Clicks: 5\n"
                  "tap Canvas/ButtonPress\n"),
              1);
    const std::string expected =
        (dir / "test.script").string() +
        ":4: expect-text Canvas/TextClicks: text differs: expected \"Clicks: 5\", found \"Clicks: 1\"";
    EXPECT_NE(err.find(expected), std::string::npos) << err;

    EXPECT_EQ(run({}, "frames 1\nfly away\n"), 1);
    EXPECT_NE(err.find("test.script:2: unknown step \"fly\""), std::string::npos) << err;
    // The script argument of run stays empty here, so the missing path is the one --script the
    // program receives.
    EXPECT_EQ(run({"--script", (dir / "missing.script").string()}), 1);
    EXPECT_NE(err.find("cannot read the script"), std::string::npos) << err;
}

// Exit code 2 marks a start that was refused, as opposed to 1 for a script that fails or cannot be
// read. The scripts given here are valid, so they cannot be the cause of the code.
TEST_F(AppRun, BadCommandLinesAndUnknownScenesExitWithTwo) {
    EXPECT_EQ(run({"--size", "1x1"}), 2);
    EXPECT_NE(err.find("Usage: targetsix"), std::string::npos);
    EXPECT_EQ(run({"--stand-in", "ads-fail-everything"}, "frames 1\n"), 2);
    EXPECT_NE(err.find("no stand-in switch named ads-fail-everything"), std::string::npos) << err;
    EXPECT_EQ(run({"--scene", "NoSuchScene"}, "frames 1\n"), 2);
    EXPECT_NE(err.find("no scene named NoSuchScene; there are:"), std::string::npos) << err;
    EXPECT_NE(err.find(" DemoScene"), std::string::npos) << err;
}

TEST_F(AppRun, TheGamesMainSceneOpensFirstOnceTheScreensRegisterIt) {
    EXPECT_EQ(run({}, "expect-scene MainScene\nframes 2\nexpect-scene MainScene\n"), 0) << err;
}

// The generator outlives the run, so its next eight draws can be compared with those after a fresh
// seed of 42. They match only if start-up and the one demo frame leave the sequence at its
// beginning; a single extra draw would shift it.
TEST_F(AppRun, SeedFixesTheSharedGenerator) {
    ASSERT_EQ(run({"--scene", "DemoScene", "--seed", "42"}, "frames 1\n"), 0) << err;
    std::vector<int> afterRun;
    for (int i = 0; i < 8; ++i)
        afterRun.push_back(core::Random::Range(0, 1000));
    // Reseeding has to come after the first eight draws are collected, or the run's own seed would
    // go untested.
    core::Random::seed(42);
    std::vector<int> seeded;
    for (int i = 0; i < 8; ++i)
        seeded.push_back(core::Random::Range(0, 1000));
    EXPECT_EQ(afterRun, seeded);
}

} // namespace
