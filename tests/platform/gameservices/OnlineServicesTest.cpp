/*
 * Checks the client side of the online service without any network: ids turn into the service's
 * names, a status decides what happens to a waiting entry, and an account survives on disk. The
 * name, verdict and wait tests are tables run against pure calls, so a new rule is a new row. The
 * account tests work on real files, each in its own TempDir, and share only the account() helper,
 * which builds the record that is saved and compared.
 */
#include "platform/gameservices/OnlineServices.h"
#include "platform/gameservices/GameServicesConfig.h"
#include "platform/gameservices/OnlineAccount.h"
#include "platform/gameservices/OnlineNames.h"

#include "TempDir.h"

#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace gs = platform::gameservices;
namespace cfg = platform::gameservices::config;

// One row of a name table. An empty name means the id must map to nothing, which differs from
// mapping to an empty string.
struct NameCase {
    std::string_view id;
    std::optional<std::string_view> name;
};

TEST(OnlineNames, EachBoardAndAchievementHasTheServicesName) {
    // Matching is exact and keeps the two kinds apart: an achievement's id, an unknown id and an
    // empty one all give no name here.
    const NameCase boards[] = {
        {cfg::leaderboard_easy, "easy"},     {cfg::leaderboard_medium, "medium"},
        {cfg::leaderboard_hard, "hard"},     {cfg::leaderboard_insane, "insane"},
        {cfg::leaderboard_global, "global"}, {cfg::achievement_easy, {}},
        {"T6LB00000000000006", {}},          {"", {}},
        {" T6LB00000000000001", {}}, // the front trims; the mapping does not
    };
    for (const NameCase& c : boards)
        EXPECT_EQ(gs::onlineBoardName(c.id), c.name) << c.id;
    // The last row shows that the mapping runs one way: a name it returns is not accepted as an
    // id.
    const NameCase achievements[] = {
        {cfg::achievement_easy, "achievement_easy"},
        {cfg::achievement_medium, "achievement_medium"},
        {cfg::achievement_hard, "achievement_hard"},
        {cfg::achievement_insane, "achievement_insane"},
        {cfg::achievement_50_levels, "achievement_50_levels"},
        {cfg::achievement_200_levels, "achievement_200_levels"},
        {cfg::achievement_500_levels, "achievement_500_levels"},
        {cfg::achievement_1000_levels, "achievement_1000_levels"},
        {cfg::achievement_2000_levels, "achievement_2000_levels"},
        {cfg::leaderboard_easy, {}},
        {"achievement_easy", {}},
    };
    for (const NameCase& c : achievements)
        EXPECT_EQ(gs::onlineAchievementName(c.id), c.name) << c.id;
}

TEST(OnlineServicesOutbox, AnAnswerEitherEndsAnEntryOrKeepsItForALaterTry) {
    using V = gs::OnlineServices::Verdict;
    // Delivered and Refused both end an entry, Retry keeps it. Among the 4xx rows, 401 and 429 are
    // the exceptions, because the same content may be taken later; ending the entry on them would
    // lose it. Status 0 stands for a request that got no answer.
    const struct {
        long status;
        V verdict;
        const char* why;
    } cases[] = {
        {200, V::Delivered, "taken (a resend is answered as the first)"},
        {201, V::Delivered, "taken"},
        {400, V::Refused, "a body the service never takes"},
        {404, V::Refused, "no such level or achievement"},
        {409, V::Refused, "the id was used for other content"},
        {413, V::Refused, "too large, for ever"},
        {422, V::Refused, "lines that do not solve the level"},
        {0, V::Retry, "no answer: down or unreachable"},
        {401, V::Retry, "the account is not known now"},
        {429, V::Retry, "rate limited"},
        {500, V::Retry, "the service failed"},
        {502, V::Retry, "its front cannot reach it"},
        {503, V::Retry, "the store is unavailable: not acknowledged"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gs::OnlineServices::verdict(c.status), c.verdict) << c.status << ": " << c.why;
}

TEST(OnlineServicesOutbox, TheWaitDoublesUpToFiveMinutes) {
    // The wait is 2^(failures - 1) seconds, capped at 300: 9 failures give 256, and 10 would give
    // 512 but stop at 300. The row with a million failures guards the cap against an overflowing
    // power.
    const struct {
        int failures;
        double seconds;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {5, 16}, {9, 256}, {10, 300}, {40, 300}, {1000000, 300}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(gs::OnlineServices::backoffSeconds(c.failures), c.seconds) << c.failures;
}

// The player has 32 characters and the secret 56 + 8 = 64, all lowercase hex digits.
gs::OnlineAccount account(const std::string& service) {
    return {service, std::string(32, 'a'), std::string(56, 'b') + "01234567"};
}

TEST(OnlineAccount, KeptForItsOwnerAndItsServiceOnly) {
    TempDir dir;
    const auto file = dir / gs::OnlineAccount::kFileName;
    EXPECT_FALSE(gs::OnlineAccount::load(file, "http://a").has_value()) << "no file";
    ASSERT_TRUE(account("http://a").save(file));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits. Mode 0600 lets only the owner read or write the file,
    // which matters because it holds the secret.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto loaded = gs::OnlineAccount::load(file, "http://a");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->player, account("http://a").player);
    EXPECT_EQ(loaded->secret, account("http://a").secret);
    EXPECT_EQ(loaded->bearer(), "Bearer " + loaded->player + "." + loaded->secret);
    // A well-formed file of another service reads as none but stays in place, unlike a damaged
    // one, which is moved aside.
    EXPECT_FALSE(gs::OnlineAccount::load(file, "http://b").has_value()) << "another service's account";
    EXPECT_TRUE(std::filesystem::exists(file)) << "kept for its own service";
    // A successful save leaves no ".new" file beside the account.
    EXPECT_FALSE(std::filesystem::exists(dir / (std::string(gs::OnlineAccount::kFileName) + ".new")));
}

TEST(OnlineAccount, ADamagedFileIsKeptAsideAndReadsAsNone) {
    const char* damaged[] = {
        "",
        "not json",
        "[]",
        R"({"service":"http://a","player":"xyz","secret":"00"})",
        R"({"service":"http://a","player":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA","secret":"0000000000000000000000000000000000000000000000000000000000000000"})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // A fresh directory for each text keeps files set aside earlier out of the count below.
        TempDir dir;
        const auto file = dir / gs::OnlineAccount::kFileName;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // load reads it.
        std::ofstream(file) << text;
        EXPECT_FALSE(gs::OnlineAccount::load(file, "http://a").has_value());
        EXPECT_FALSE(std::filesystem::exists(file));
        // Exactly one file with ".bad-" in its name must remain, so the damaged file was renamed
        // and not deleted.
        int aside = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            aside += e.path().filename().string().find(".bad-") != std::string::npos ? 1 : 0;
        EXPECT_EQ(aside, 1);
    }
}

} // namespace
