// The service's screens in the real game, offscreen, against redis-server and
// targetsix-services started here with other players on the boards: every label 12 px or
// more at 960x540 (the wide, two-column panels) and 1280x720 in all ten languages, a test each,
// and screenshots at phone sizes in a few, left in
// build/e2e/wide-online-<size>-<language>/ for looking at.
#include "../../tools/services/ChildProcess.h"
#include "../engine/TempDir.h"
#include "ChildProcess.h"
#include "CurlClient.h"
#include "LocalRedis.h"
#include "LocalServices.h"
#include "platform/gameservices/OnlineAccount.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct WideRun {
    const char* size;
    const char* language;
    bool heights; // 12 px is promised from 960x540 up, and kept at 540x960; 360x640 is looked at
};

// One language's runs: the landscape sizes in every language, the portrait ones in four.
std::vector<WideRun> runsIn(const char* lang) {
    std::vector<WideRun> out{{"960x540", lang, true}, {"1280x720", lang, true}};
    for (const char* portrait : {"en", "de", "hu", "ru"})
        if (std::string_view(lang) == portrait) {
            out.push_back({"540x960", lang, true});
            out.push_back({"360x640", lang, false});
        }
    return out;
}

// One language a test, each with a service of its own, so the languages run side by side.
class OnlineScreensWide : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string why;
        redis = online::LocalRedis::start({}, &why);
        ASSERT_TRUE(redis) << why;
        online::LocalServicesOptions o;
        o.binary = TARGETSIX_SERVICES;
        o.redis = {redis->address()};
        o.args = {"--levels", TARGETSIX_RESOURCES_DIR, "--trusted-proxy", "127.0.0.1"};
        services = online::LocalServices::start(o, &why);
        ASSERT_TRUE(services) << why;
    }

    // An account made through the API, from an address of its own, with one win of the
    // first easy level in `time` and the name, if any.
    platform::gameservices::OnlineAccount player(const std::string& name, long long time) {
        const std::vector<std::string> from{"X-Forwarded-For: 10.1." + std::to_string(made / 200) + "." +
                                            std::to_string(made % 200 + 1)};
        ++made;
        const auto answer = client.request("POST", services->url() + "/v1/accounts", {}, from);
        EXPECT_EQ(answer.status, 201) << answer.body;
        const json body = json::parse(answer.body, nullptr, false);
        platform::gameservices::OnlineAccount a{services->url(), body.value("player", ""), body.value("secret", "")};
        const std::vector<std::string> auth{"Authorization: " + a.bearer()};
        const json win{
            {"id", "w" + std::to_string(made)}, {"mode", 1}, {"level", 1}, {"lines", {"25 * 8 = 200"}}, {"time", time}};
        EXPECT_EQ(client.request("POST", services->url() + "/v1/submissions", win.dump(), auth).status, 200);
        if (!name.empty()) {
            EXPECT_EQ(client.request("PUT", services->url() + "/v1/me/name", json{{"name", name}}.dump(), auth).status,
                      200);
        }
        return a;
    }

    std::unique_ptr<online::LocalRedis> redis;
    std::unique_ptr<online::LocalServices> services;
    online::CurlClient client;
    int made = 0;
};

TEST_P(OnlineScreensWide, EveryScreenKeepsItsLabelsReadable) {
    // Names as long as the service allows, in several scripts, and players without one.
    const char* names[] = {"Marta",
                           "",
                           "Jordi Puigdomènech Serra",
                           "",
                           "Дмитрий Ковальчук",
                           "Zsófia Szőke-Nagy",
                           "",
                           "Ana",
                           "Maximiliano Wolfenstein",
                           "",
                           "Lucía",
                           "",
                           "Nil",
                           "Ona"};
    for (std::size_t i = 0; i < std::size(names); ++i)
        player(names[i], 1000 + 2500LL * static_cast<long long>(i));
    const std::filesystem::path out = std::filesystem::path(TARGETSIX_BUILD_DIR) / "e2e";
    int runIndex = 0;
    for (const WideRun& run : runsIn(GetParam())) {
        SCOPED_TRACE(std::string(run.size) + " " + run.language);
        const std::filesystem::path dir = out / (std::string("wide-online-") + run.size + "-" + run.language);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        // Twelfth on the global board, below the top ten: the board shows the rows around.
        // Each run's player a little above the last one's, so no two tie.
        ASSERT_TRUE(player("", 1000 + 2500LL * 11 - 100LL * ++runIndex).save(dir / "data" / "online-account.json"));
        std::ifstream script(TARGETSIX_SCRIPT);
        std::ofstream to(dir / "run.script");
        to << "pref-string IDIOMA " << run.language << "\n";
        for (std::string line; std::getline(script, line);)
            if (line.starts_with("screenshot "))
                to << "screenshot " << (dir / line.substr(11)).string() << "\n";
            else if (run.heights || !line.starts_with("expect-text-height"))
                to << line << "\n";
        to.close();
        const pid_t game =
            childprocess::start({TARGETSIX_BINARY, "--backend", "offscreen", "--seed", "2", "--lang", "en", "--size",
                                 run.size, "--data-dir", (dir / "data").string(), "--script",
                                 (dir / "run.script").string(), "--services-url", services->url()},
                                dir / "game.err");
        ASSERT_GT(game, 0);
        EXPECT_EQ(childprocess::waitExit(game), 0) << readFile(dir / "game.err");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, OnlineScreensWide,
                         ::testing::Values("en", "es", "fr", "pt", "it", "de", "hu", "ca", "ru", "nl"),
                         [](const ::testing::TestParamInfo<const char*>& language) {
                             return std::string(language.param);
                         });

} // namespace
