// What a player's client sends the online service: the first byte picks the reader (a
// submission, then its replay on a real level; an achievement report; a display name; a
// bearer token), the rest is the body or header.
#include "FuzzCheck.h"
#include "QuietLogs.h"

#include "core/DisplayName.h"
#include "core/Utf8.h"
#include "online/Replay.h"
#include "online/Requests.h"

#include <string>

namespace {

// A level of each mode as the lists hold them, so accepted submissions get replayed.
const online::LevelLists& levels() {
    // Built on the first call and kept for the whole run, so inputs do not pay for parsing the
    // lists again. The texts stand in mode order, one level each, which is why submission can ask
    // for level 1 of any mode.
    static const online::LevelLists lists = online::LevelLists::fromTexts({
        "1 1ops/1179sols 200;4;7;8;5;10;25;25*8=200",
        "2 1ops/1565sols 125;100;4;25;3;2;10;100+25=125",
        "1 4ops/275sols 178;75;2;5;2;50;25;75*2=150,25+5=30,150+30=180,180-2=178",
        "3 4ops/3sols 498;5;4;4;7;25;8;25*5=125,125*4=500,8/4=2,500-2=498",
    });
    return lists;
}

void submission(std::string_view body) {
    std::string why;
    const std::optional<online::Submission> s = online::parseSubmission(body, &why);
    // why starts empty, so one comparison catches both a refusal without a reason and an accepted
    // body that still wrote one.
    FUZZ_REQUIRE(s.has_value() == why.empty(), "a refused body says why, an accepted one says nothing");
    if (!s)
        return;
    FUZZ_REQUIRE(online::isRequestId(s->id), "the id is a request id");
    FUZZ_REQUIRE(s->mode >= 1 && s->mode <= 4 && s->level >= 1 && s->level <= online::kMaxLevel,
                 "mode and level in range");
    FUZZ_REQUIRE(!s->lines.empty() && s->lines.size() <= online::kMaxLines, "1 to 5 lines");
    FUZZ_REQUIRE(s->time >= 0 && s->time <= online::kMaxElapsed, "time in range");
    // The submission's own level may be as high as kMaxLevel, but each list here holds a single
    // level, so the lines are always replayed on level 1. The mode was checked above and picks the
    // list.
    const std::string* line = levels().line(s->mode, 1);
    FUZZ_REQUIRE(line != nullptr, "every mode has its level");
    const online::ReplayResult r = online::replayWin(*line, s->lines, s->time);
    // An unsolved replay is no finding, since the lines need not fit this level; it only has to
    // give its reason.
    FUZZ_REQUIRE(r.solved == r.why.empty(), "a refused replay says why");
    if (r.solved)
        FUZZ_REQUIRE(r.points >= 5000 && r.points <= 15000, "an exact win scores 5000 to 15000");
    FUZZ_REQUIRE(s->fingerprint() == s->fingerprint(), "the fingerprint is a function of the content");
}

void achievement(std::string_view body) {
    std::string why;
    const std::optional<online::AchievementReport> a = online::parseAchievement(body, &why);
    FUZZ_REQUIRE(a.has_value() == why.empty(), "a refused body says why");
    // A report without steps may lack a valid id, so the id is checked only when steps are
    // claimed.
    if (a && a->steps > 0)
        FUZZ_REQUIRE(a->steps <= online::kMaxSteps && online::isRequestId(a->id), "steps come with an id, capped");
}

// Each pass removes at least one byte, because a length of 0 returns first; the loop therefore
// ends. Empty text counts as well-formed.
bool wellFormed(std::string_view text) {
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t n = core::decodeUtf8(text, c);
        if (n == 0)
            return false;
        text.remove_prefix(n);
    }
    return true;
}

void name(std::string_view body) {
    std::string why;
    const std::optional<std::string> raw = online::parseNameBody(body, &why);
    // When the body does not parse, its raw bytes are cleaned instead, so the cleaner also meets
    // text the parser would have stopped. why may then still hold the parser's reason, so nothing
    // is asked of it here.
    const std::optional<std::string> clean = core::cleanDisplayName(raw ? *raw : std::string(body), &why);
    if (!clean)
        return;
    FUZZ_REQUIRE(!clean->empty() && clean->size() <= 96, "a kept name is 1 to 96 bytes");
    FUZZ_REQUIRE(wellFormed(*clean), "a kept name is UTF-8");
    const std::optional<std::string> again = core::cleanDisplayName(*clean, &why);
    FUZZ_REQUIRE(again && *again == *clean, "a kept name is kept as it is");
}

// Rebuilding the header from its parts leaves no room for extra blanks or another spelling of the
// scheme: an accepted header is exactly 7 + 32 + 1 + 64 = 104 characters.
void bearer(std::string_view header) {
    const std::optional<online::Credentials> c = online::parseBearer(header);
    if (c)
        FUZZ_REQUIRE(c->player.size() == 32 && c->secret.size() == 64 &&
                         header == "Bearer " + c->player + "." + c->secret,
                     "a token is read back exactly");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLogs();
    // Without a first byte there is nothing to choose by, and size - 1 below would wrap round.
    if (size == 0)
        return 0;
    const std::string_view rest = fuzz::asText(data + 1, size - 1);
    // The remainder gives every byte value a reader. The ASCII digits "0" to "3" (48 to 51) fall
    // on cases 0 to 3 in order, so a corpus file can be written by hand.
    switch (data[0] % 4) {
    case 0: submission(rest); break;
    case 1: achievement(rest); break;
    case 2: name(rest); break;
    default: bearer(rest); break;
    }
    return 0;
}
