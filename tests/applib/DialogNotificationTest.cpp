/*
 * Checks the notification dialog from its text handling up to its behaviour in a scene. The plain
 * tests call its static functions directly: parsing an answer, joining and splitting the stored
 * form, reading a record, judging links, setting addresses and converting pictures. The fixture
 * tests write a record to the preferences, start the scene, then look at the panels, tap buttons
 * or send the back key, and read back the preferences, the opened links and the log. Preferences
 * carry over from one start to the next and decide what it shows, so most tables clear them before
 * each case. The service address is static state and outlives a test unless it is reset.
 */
#include "DialogFixture.h"
#include "RefusedPort.h"
#include "core/Base64.h"
#include "core/NotificationLimits.h"
#include "engine/Image.h"
#include "engine/WebRequest.h"
#include "platform/Overlay.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace applib {
// Sits in applib because a friend declaration there can name it, which it could not do for a class
// in the anonymous namespace below. The request test reaches the address and the debug switch
// through it.
class DialogNotificationTestAccess {
public:
    static std::string requestAddress(const DialogNotification& d) { return d.requestAddress(); }
    static void setDebug(DialogNotification& d, bool on) { d.debug = on; }
};
} // namespace applib

namespace {

using applib::DialogNotification;
using Fields = std::vector<std::string>;

// Midnight of 2026-12-23 and of the day before, in ticks since 0001-01-01.
constexpr const char* kTodayTicks = "639335808000000000";
// One day less than today: the two differ by 864000000000 ticks of 100 ns.
constexpr const char* kYesterdayTicks = "639334944000000000";

// Has to equal the default package of record(): the tests build the "NO_MORE" keys and the store
// link from this one, while the records carry that one.
const std::string kOther = "com.tarvo.other";

engine::ImageData solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The cast comes first so that the whole product is computed as size_t and not as int.
    engine::ImageData img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = 255;
    }
    return img;
}

std::string pngBase64(int w, int h) { return core::Base64::encode(engine::Image::encodePng(solid(w, h, 255, 0, 255))); }

// A stored record: id, kind, package, message, picture id, picture.
std::string record(const std::string& id, const std::string& kind, const std::string& message,
                   const std::string& picture = "", const std::string& package = "com.tarvo.other") {
    // The picture id is "pic" even when the picture is empty, which is the state of a record whose
    // picture has not arrived yet.
    return DialogNotification::joinStored({id, kind, package, message, "pic", picture});
}

// The body has to begin with [" and end with "], and it is cut at each exact "," in between.
// Nothing is decoded or skipped: a blank after the comma breaks the separator, so ["a", "b"] is a
// single field. An empty result stands both for "no record" and for a broken form, so the fields
// alone do not tell the two apart.
TEST(DialogNotificationParse, TheAnswerIsReadAsACompactArrayOfStrings) {
    struct Case {
        const char* why;
        const char* body;
        Fields fields;
    };
    const Case cases[] = {
        {"six fields", R"(["7","3","com.example","hola","abc",""])", {"7", "3", "com.example", "hola", "abc", ""}},
        {"one field", R"(["only"])", {"only"}},
        {"empty fields are kept", R"(["","",""])", {"", "", ""}},
        {"no escape is decoded", R"(["a\",\"b","c"])", {R"(a\",\"b)", "c"}},
        {"a blank after a comma belongs to the field", R"(["a", "b"])", {"a\", \"b"}},
        {"the empty array: no record", "[]", {}},
        {"too short to hold a field", "[\"", {}},
        {"an object is no array", R"({"a":"b"})", {}},
        {"an unclosed array", R"(["a","b")", {}},
        {"numbers are no strings", "[1,2,3]", {}},
        {"an error page", "<html><body>Not found</body></html>", {}},
        {"a trailing line break breaks the form", "[\"a\"]\n", {}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogNotification::JSonToArray(c.body), c.fields) << c.why;
}

TEST(DialogNotificationParse, TheStoredFormJoinsAtSemicolonsAndSplitsAtEveryOne) {
    const Fields plain{"m1", "3", "com.x", "Hello there", "pic", "QUJD"};
    EXPECT_EQ(DialogNotification::joinStored(plain), "m1;3;com.x;Hello there;pic;QUJD");
    EXPECT_EQ(DialogNotification::splitStored(DialogNotification::joinStored(plain)), plain);
    // A ";" inside a field shifts the fields after it.
    EXPECT_EQ(DialogNotification::splitStored(DialogNotification::joinStored({"m1", "5", "com.x", "a;b", "", ""})),
              (Fields{"m1", "5", "com.x", "a", "b", "", ""}));
    // An empty text splits into one empty field, not into none, so a test for an empty vector
    // would not detect that nothing is stored.
    EXPECT_EQ(DialogNotification::splitStored(""), (Fields{""}));
}

TEST(DialogNotificationParse, AStoredRecordIsReadForShowing) {
    struct Case {
        const char* why;
        Fields fields;
        std::optional<int> kind; // empty: refused
        std::string link;
    };
    const Case cases[] = {
        {"fields are trimmed", {" m1 ", " 3 ", " com.x ", " hi ", "p", " QUJD "}, 3, ""},
        {"a sign is read", {"m", "+5", "p", "t", "", ""}, 5, ""},
        {"a negative kind is read (and never shown)", {"m", "-1", "p", "t", "", ""}, -1, ""},
        {"five fields are too few to show", {"m", "5", "p", "t", ""}, std::nullopt, ""},
        {"a kind that is no number", {"m", "five", "p", "t", "", ""}, std::nullopt, ""},
        {"a kind past 16 bits", {"m", "40000", "p", "t", "", ""}, std::nullopt, ""},
        {"an empty kind", {"m", " ", "p", "t", "", ""}, std::nullopt, ""},
        {"kind 7: the link follows the first \": \"",
         {"m", "7", "p", "News: https://a.b/c: d", "", ""},
         7,
         "https://a.b/c: d"},
        {"kind 7 without \": \" has no link", {"m", "7", "p", "https://a.b/c", "", ""}, 7, ""},
        {"kind 7: the link is trimmed", {"m", "7", "p", " News:  https://a.b/c ", "", ""}, 7, "https://a.b/c"},
        {"a message longer than the dialog holds, stored before the limit",
         {"m", "5", "p", std::string(core::notification::kMaxMessageChars + 1, 'x'), "", ""},
         std::nullopt,
         ""},
        {"only kind 7 carries a link", {"m", "5", "p", "News: https://a.b", "", ""}, 5, ""},
    };
    for (const Case& c : cases) {
        // Receives the reason for a refusal; it is printed only when the outcome is not the
        // expected one.
        std::string why;
        const auto r = DialogNotification::readRecord(c.fields, &why);
        // Both sides have to agree before either is dereferenced: past this line, a record that
        // was read also has an expected kind.
        ASSERT_EQ(r.has_value(), c.kind.has_value()) << c.why << ": " << why;
        if (!r)
            continue;
        EXPECT_EQ(r->kind, *c.kind) << c.why;
        EXPECT_EQ(r->link, c.link) << c.why;
    }
    // The table compares only kind and link, so the trimming of the other fields is checked here.
    const auto r = DialogNotification::readRecord({" m1 ", "3", " com.x ", " hi ", "p", " QUJD "});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, "m1");
    EXPECT_EQ(r->package, "com.x");
    EXPECT_EQ(r->message, "hi");
    EXPECT_EQ(r->picture, "QUJD");
}

TEST(DialogNotificationLinks, OnlyWebAddressesOpen) {
    struct Case {
        const char* link;
        bool opens;
    };
    // The whole text has to be an address: http or https in either case, then a host that is not
    // empty. A leading "-" or a line break followed by "--option" is refused, so a link cannot
    // pass for an option of a command.
    const Case cases[] = {
        {"https://example.com/new", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"https://user@example.com/", true},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"-https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://a b.com", false},
        {"https://example.com/\n--option", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogNotification::isWebLink(c.link), c.opens) << c.link;
}

TEST(DialogNotificationConfig, TheServiceAddressAndThePictureHost) {
    struct Case {
        const char* url;
        const char* pictureHost;
        bool accepted;
        const char* picture; // URL_IMAGE afterwards
    };
    // Without a picture host, the scheme, host and port of the service are used. From a given
    // picture host just that part is kept, so "/ignored/path" drops out. An empty service address
    // is accepted and means none; a query in it is refused, since the request adds its own.
    const Case cases[] = {
        {"https://notify.example/v1/notification", "", true, "https://notify.example/uc?export=view&id="},
        {"http://127.0.0.1:8080/notification", "", true, "http://127.0.0.1:8080/uc?export=view&id="},
        {"https://notify.example/n", "https://pics.example:444", true, "https://pics.example:444/uc?export=view&id="},
        {"https://notify.example/n", "https://pics.example/ignored/path", true,
         "https://pics.example/uc?export=view&id="},
        {"", "", true, ""},
        {"ftp://notify.example/n", "", false, ""},
        {"https://notify.example/n?x=1", "", false, ""},
        {"https://notify.example/n", "file:///tmp", false, ""},
    };
    for (const Case& c : cases) {
        // Puts both addresses back to empty, so what is read afterwards comes from this case's
        // call and not from the one before.
        ASSERT_TRUE(DialogNotification::configure(""));
        EXPECT_EQ(DialogNotification::configure(c.url, c.pictureHost), c.accepted) << c.url;
        EXPECT_EQ(DialogNotification::pictureAddress(), c.picture) << c.url;
        EXPECT_EQ(DialogNotification::serviceAddress(), c.accepted ? c.url : "") << c.url;
    }
    // The addresses are static and would stay set for the tests that run later in the same
    // process.
    DialogNotification::configure("");
}

TEST(DialogNotificationPicture, StoredPicturesDecodeWithinTheCaps) {
    struct Case {
        const char* why;
        std::string base64;
        bool decodes;
    };
    // 64 bytes are well above the 24 the short case falls below, so this one has to fail for its
    // content and not for its length.
    const std::string garbage = core::Base64::encode(std::string(64, 'x'));
    // Base64 comes in groups of four characters, so the five of "QUJDR" cannot be complete. The
    // last picture is one pixel too wide but only one high, so its side is over the cap while its
    // pixel count stays small.
    const Case cases[] = {
        {"a PNG", pngBase64(300, 200), true},
        {"text that is not Base64", "not base64!", false},
        {"Base64 with a bad length", "QUJDR", false},
        {"fewer than 24 bytes", core::Base64::encode(std::string(23, 'x')), false},
        {"bytes that are no picture", garbage, false},
        {"nothing", "", false},
        {"a picture over the side cap", pngBase64(engine::Image::kMaxSide + 1, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogNotification::Base64ToSprite(c.base64) != nullptr, c.decodes) << c.why;

    const auto sprite = DialogNotification::Base64ToSprite(pngBase64(300, 200));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->width(), 300);
    EXPECT_EQ(sprite->height(), 200);
    // 0.5 on both axes is the centre of the picture.
    EXPECT_FLOAT_EQ(sprite->pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(sprite->pivot().y, 0.5f);
}

TEST(DialogNotificationPicture, ADownloadedPictureIsKeptAsBase64OfItsPng) {
    // Unequal sides and three different channel values make swapped sides or colours show up in
    // the comparison at the end.
    const engine::ImageData picture = solid(7, 5, 10, 200, 30);
    const auto text = DialogNotification::Texture2DToBase64(picture);
    ASSERT_TRUE(text);
    const auto bytes = core::Base64::decode(*text);
    ASSERT_TRUE(bytes);
    const std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // std::equal reads as many bytes as the signature has, so the length has to be checked first.
    ASSERT_GE(bytes->size(), sizeof pngSignature);
    EXPECT_TRUE(std::equal(std::begin(pngSignature), std::end(pngSignature), bytes->begin()));
    const auto back = DialogNotification::Base64ToSprite(*text);
    ASSERT_TRUE(back);
    // PNG loses nothing, so the pixels have to come back byte for byte.
    EXPECT_EQ(back->pixels().rgba, picture.rgba);
}

class DialogNotificationTest : public DialogFixture {};

TEST_F(DialogNotificationTest, TheFirstCreationShowsNothingEvenWithARecordStored) {
    engine::Prefs::setString("text_information2", record("m1", "5", "Hello"));
    // This first start only sets the flag checked below; the record stays stored, and the second
    // start shows it.
    startScene();
    EXPECT_FALSE(shown(kBody));
    EXPECT_EQ(engine::Prefs::getInt("firts_time_open_app"), 1);
    EXPECT_FALSE(DialogNotification::shaMostrat);
    startScene();
    EXPECT_TRUE(shown(kBody)) << "the next creation shows it";
}

TEST_F(DialogNotificationTest, ARecordShowsWhenItQualifies) {
    struct Case {
        const char* why;
        std::string stored;
        bool shows;
        std::string noMoreKey; // set to 1 before the start
        std::string dialogNoti;
        engine::RunningPlatform platform = engine::RunningPlatform::LinuxPlayer;
    };
    // "Never again" is stored under the package and id joined, so m2 still shows after m1 was
    // declined. "Later" compares the stored day with today, and a stored text that is no number
    // counts as no day at all.
    const Case cases[] = {
        {"six fields", record("m1", "5", "Hello"), true, "", "0"},
        {"five fields are never shown", DialogNotification::joinStored({"m1", "5", kOther, "Hello", "pic"}), false, "",
         "0"},
        {"nothing stored", "", false, "", "0"},
        {"kind 0", record("m1", "0", "Hello"), false, "", "0"},
        {"a negative kind", record("m1", "-2", "Hello"), false, "", "0"},
        {"a kind that is no number", record("m1", "x", "Hello"), false, "", "0"},
        {"never again for this id and package", record("m1", "5", "Hello"), false, "NO_MOREcom.tarvo.otherm1", "0"},
        {"never again for another id", record("m2", "5", "Hello"), true, "NO_MOREcom.tarvo.otherm1", "0"},
        {"\"later\" today", record("m1", "5", "Hello"), false, "", kTodayTicks},
        {"\"later\" yesterday", record("m1", "5", "Hello"), true, "", kYesterdayTicks},
        {"a stored day that is no number reads as never", record("m1", "5", "Hello"), true, "", "yesterday"},
        {"a message longer than the dialog holds", record("m1", "5", std::string(151, 'x')), false, "", "0"},
        {"the promoted app is on the device (Android)", record("m1", "3", "Hi", pngBase64(4, 4), kOther), false, "",
         "0", engine::RunningPlatform::Android},
        {"another app is on the device (Android)", record("m1", "3", "Hi", pngBase64(4, 4), "com.tarvo.third"), true,
         "", "0", engine::RunningPlatform::Android},
    };
    // Installed during all the cases, yet the Linux ones promoting the same package still show:
    // only on Android does an installed app hold its message back.
    launcher.installedPackages = {kOther};
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        // Set for each case, since the platform is not part of the preferences and would otherwise
        // carry over from the case before.
        engine::AppInfo::setPlatform(c.platform);
        if (!c.noMoreKey.empty())
            engine::Prefs::setInt(c.noMoreKey, 1);
        engine::Prefs::setString("DialogNoti", c.dialogNoti);
        startWithRecord(c.stored);
        EXPECT_EQ(shown(kBody), c.shows) << c.why;
        // The flag agrees with the dialog here; when a picture does not decode, it is true
        // although the dialog stays closed.
        EXPECT_EQ(DialogNotification::shaMostrat, c.shows) << c.why;
    }
}

TEST_F(DialogNotificationTest, EachKindHasItsButtonsAndTexts) {
    struct Case {
        const char* kind;
        std::string message;
        std::vector<std::string> buttons; // Button0 to Button2, "-" hidden
        bool titlePanel;
        std::string title;
        std::string text;
    };
    // Sent with every kind, so it is the kind that decides whether a picture is shown.
    const std::string picture = pngBase64(30, 20);
    // Kind 6 treats the message as a name and puts it into a fixed sentence: "Numbers Race"
    // becomes "Try Numbers Race, it's free!". Kind 7 is split into a title and a link. Kind 9 has
    // no layout of its own and shows like kind 5.
    const Case cases[] = {
        {"1", "Update now", {"-", "-", "Download"}, false, "", "Update now"},
        {"2", "A new version", {"-", "Close", "OK"}, false, "", "A new version"},
        {"3", "Our new game", {"No, thanks", "Later", "Download"}, true, "", "Our new game"},
        {"4", "Maintenance", {"-", "-", "OK"}, false, "", "Maintenance"},
        {"5", "Hello", {"-", "Close", "OK"}, false, "", "Hello"},
        {"6",
         "Numbers Race",
         {"No, thanks", "Later", "Download"},
         true,
         "New free game!",
         "Try Numbers Race, it's free!"},
        {"7", "News: https://example.com/news", {"-", "Close", "OK"}, true, "News", "https://example.com/news"},
        {"9", "A kind of later versions", {"-", "Close", "OK"}, false, "", "A kind of later versions"},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        startWithRecord(record("m1", c.kind, c.message, picture));
        ASSERT_TRUE(shown(kBody)) << "kind " << c.kind;
        EXPECT_EQ(shownButtons(), c.buttons) << "kind " << c.kind;
        EXPECT_EQ(shown(kSubtitle), c.titlePanel) << "kind " << c.kind;
        EXPECT_EQ(shown(std::string(kSubtitle) + "/ImageTitleMessage"), c.titlePanel) << "kind " << c.kind;
        EXPECT_EQ(textOf(std::string(kSubtitle) + "/TextTitleMessage"), c.title) << "kind " << c.kind;
        EXPECT_EQ(textOf(kMessage), c.text) << "kind " << c.kind;
    }
}

TEST_F(DialogNotificationTest, TheButtonsStoreTheAnswerAndOpenTheLinks) {
    struct Case {
        const char* why;
        const char* kind;
        const char* message;
        // The button's position: 0 is "No, thanks", 1 is "Later" or "Close", 2 is the main button.
        int button;
        bool neverAgain; // "NO_MORE" of the message
        std::string dialogNoti;
        std::vector<std::string> opened;
    };
    const std::string store = "https://play.google.com/store/apps/details?id=" + kOther;
    // Downloading or declining kinds 3 and 6 ends the message for good. The download of kind 1
    // stores nothing, so a critical update comes back at the next start. "Later" and "Close" store
    // the midnight of today, not the moment of the tap.
    const Case cases[] = {
        {"download of a publicity", "3", "Promo", 2, true, "0", {store}},
        {"download of a promotion", "6", "Race", 2, true, "0", {store}},
        {"download of a critical update", "1", "Update", 2, false, "0", {store}},
        {"no thanks", "3", "Promo", 0, true, "0", {}},
        {"no thanks of a promotion", "6", "Race", 0, true, "0", {}},
        {"later", "3", "Promo", 1, false, kTodayTicks, {}},
        {"close", "2", "New version", 1, false, kTodayTicks, {}},
        {"OK of a message stores nothing", "5", "Hello", 2, false, "0", {}},
        {"OK of a link opens it", "7", "News: https://example.com/news", 2, false, "0", {"https://example.com/news"}},
        {"a link that is no web address stays closed", "7", "Run: file:///etc/passwd", 2, false, "0", {}},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        // The list grows with each opened link and is not part of the preferences, so it has to be
        // emptied by itself.
        launcher.openedUrls.clear();
        startWithRecord(record("m1", c.kind, c.message, pngBase64(4, 4)));
        ASSERT_TRUE(shown(kBody)) << c.why;
        tap(at(std::string(kButtons) + "/Button" + std::to_string(c.button)));
        EXPECT_FALSE(shown(kBody)) << c.why;
        EXPECT_EQ(engine::Prefs::getInt("NO_MORE" + kOther + "m1"), c.neverAgain ? 1 : 0) << c.why;
        // The default "0" makes a missing key read as "0", so that value in the table means no day
        // was stored.
        EXPECT_EQ(engine::Prefs::getString("DialogNoti", "0"), c.dialogNoti) << c.why;
        EXPECT_EQ(launcher.openedUrls, c.opened) << c.why;
    }
    // Counted over all the cases: just the last one has a link that is refused.
    EXPECT_EQ(logCount("DialogN: the message's link is no http or https address; it is not opened"), 1);
}

// The label and the main button take the link from one split of the message at its first
// ": ", so what the player reads is what opens, or nothing opens.
TEST_F(DialogNotificationTest, TheLinkShownIsTheLinkOpened) {
    struct Case {
        const char* message;
        std::string title;
        std::string shownLink;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"N#https://good.example: https://evil.ex/",
         "N#https://good.example",
         "https://evil.ex/",
         {"https://evil.ex/"}},
        {"News: https://example.com/a#part", "News", "https://example.com/a#part", {"https://example.com/a#part"}},
        {"Two: https://a.example/: https://b.example/", "Two", "https://a.example/: https://b.example/", {}},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        launcher.openedUrls.clear();
        startWithRecord(record("m1", "7", c.message, pngBase64(4, 4)));
        ASSERT_TRUE(shown(kBody)) << c.message;
        EXPECT_EQ(textOf(std::string(kSubtitle) + "/TextTitleMessage"), c.title) << c.message;
        EXPECT_EQ(textOf(kMessage), c.shownLink) << c.message;
        tap(at(std::string(kButtons) + "/Button2"));
        EXPECT_EQ(launcher.openedUrls, c.opened) << c.message;
    }
}

TEST_F(DialogNotificationTest, LaterHoldsTheMessageBackUntilTheNextDay) {
    startWithRecord(record("m1", "3", "Promo", pngBase64(4, 4)));
    tap(at(std::string(kButtons) + "/Button1"));
    startScene();
    EXPECT_FALSE(shown(kBody)) << "the same day";
    engine::Time::setNow({2026, 12, 23, 23, 59, 59});
    startScene();
    EXPECT_FALSE(shown(kBody)) << "the same day, late";
    // Only two seconds after the check before: the hold ends with the calendar day and not after
    // 24 hours.
    engine::Time::setNow({2026, 12, 24, 0, 0, 1});
    startScene();
    EXPECT_TRUE(shown(kBody)) << "the next day";
}

TEST_F(DialogNotificationTest, APictureShowsAtItsSizeWithinTheRoomTheLayoutGives) {
    struct Case {
        int w, h;
        engine::Vec2 shownSize;
    };
    // The room is 860 x 560 and the smaller ratio counts. 1720 x 560 is halved to 860 x 280
    // because of its width; 100 x 1120 is halved to 50 x 560 because of its height. 300 x 200 fits
    // and is not enlarged.
    const Case cases[] = {
        {300, 200, {300, 200}},
        {860, 560, {860, 560}},
        {1720, 560, {860, 280}},
        {100, 1120, {50, 560}},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        startWithRecord(record("m1", "3", "Promo", pngBase64(c.w, c.h)));
        engine::GameObject* picture = at(std::string(kSubtitle) + "/ImageTitleMessage");
        ASSERT_TRUE(picture && picture->activeInHierarchy()) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(picture->rect.size.x, c.shownSize.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(picture->rect.size.y, c.shownSize.y) << c.w << "x" << c.h;
        const auto& sprite = picture->getComponent<engine::ui::Image>()->sprite;
        ASSERT_TRUE(sprite);
        // Only the rectangle on the screen is scaled; the sprite keeps the pixels it was stored
        // with.
        EXPECT_EQ(sprite->width(), c.w);
        EXPECT_EQ(sprite->height(), c.h);
    }
}

TEST_F(DialogNotificationTest, APictureThatDoesNotDecodeKeepsTheDialogClosed) {
    struct Case {
        const char* why;
        std::string picture;
        bool shows;
    };
    // An empty picture field differs from a broken one: the first means the picture has not come
    // yet and the message shows without it, the second keeps the dialog closed.
    const Case cases[] = {
        {"not Base64", "%%%%", false},
        {"Base64 of no picture", core::Base64::encode(std::string(40, 'z')), false},
        {"over the caps", pngBase64(engine::Image::kMaxSide + 1, 2), false},
        {"no picture yet: shown without one", "", true},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        const std::string stored = record("m1", "3", "Promo", c.picture);
        startWithRecord(stored);
        EXPECT_EQ(shown(kBody), c.shows) << c.why;
        EXPECT_TRUE(DialogNotification::shaMostrat) << c.why << ": a message was due, shown or not";
        EXPECT_FALSE(shown(std::string(kSubtitle) + "/ImageTitleMessage")) << c.why;
        EXPECT_EQ(engine::Prefs::getString("text_information2"), stored) << c.why << ": the record is kept";
    }
    // Only "%%%%" fails as Base64; the other two broken pictures decode as text and fail later, so
    // they do not add to this count.
    EXPECT_EQ(logCount("ERROR al carregar la imatge: the picture is not Base64 text"), 1);
}

TEST_F(DialogNotificationTest, TheBackKeyClosesTheDialogStoringNothing) {
    startWithRecord(record("m1", "3", "Promo", pngBase64(4, 4)));
    ASSERT_TRUE(shown(kBody));
    // True means something took the key; once the dialog is closed, the same call has nothing left
    // to close and gives false.
    EXPECT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
    EXPECT_FALSE(shown(kBody));
    EXPECT_FALSE(platform::overlay::ClosesOnBack::closeTopmost()) << "nothing else is up";
    // Unlike "Later", the back key stores no day, which is why the next start shows the message
    // again.
    EXPECT_FALSE(engine::Prefs::hasKey("DialogNoti"));
    EXPECT_EQ(engine::Prefs::getInt("NO_MORE" + kOther + "m1"), 0);
    startScene();
    EXPECT_TRUE(shown(kBody)) << "it comes back at the next creation";
}

// Only a critical update outlasts the back key, and it still takes the key, so the key
// never reaches the screen underneath while it is up.
TEST_F(DialogNotificationTest, TheBackKeyClosesEveryKindButACriticalUpdate) {
    struct Case {
        const char* kind;
        bool staysUp;
    };
    const Case cases[] = {{"1", true},  {"2", false}, {"3", false}, {"4", false},
                          {"5", false}, {"6", false}, {"7", false}};
    const std::string picture = pngBase64(4, 4);
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        // Kind 7 needs the ": " to have a title and a link; the other kinds take plain text.
        const std::string message = std::string(c.kind) == "7" ? "News: https://example.com/news" : "Hello";
        startWithRecord(record("m1", c.kind, message, picture));
        ASSERT_TRUE(shown(kBody)) << "kind " << c.kind;
        EXPECT_TRUE(platform::overlay::ClosesOnBack::closeTopmost()) << "kind " << c.kind << ": the key is taken";
        EXPECT_EQ(shown(kBody), c.staysUp) << "kind " << c.kind;
        if (c.staysUp) {
            // Pressed twice, because taking the key once must not end the dialog's hold on it.
            EXPECT_TRUE(platform::overlay::ClosesOnBack::closeTopmost()) << "kind " << c.kind << ": again";
            EXPECT_TRUE(shown(kBody)) << "kind " << c.kind;
            tap(at(std::string(kButtons) + "/Button2"));
            EXPECT_FALSE(shown(kBody)) << "kind " << c.kind << ": its button closes it";
        }
    }
}

TEST_F(DialogNotificationTest, TheRequestCarriesTheAppTheLanguageAndTheLastId) {
    // Nothing listens there: the requests the starts send are refused at once.
    const std::string service = refusedAddress() + "n";
    ASSERT_TRUE(DialogNotification::configure(service));
    engine::Prefs::setString("IDIOMA", "es");
    std::string version = engine::AppInfo::version();
    // The request sends the version without its dots, so a version such as 1.2.3 would go out as
    // 123.
    std::erase(version, '.');
    struct Case {
        const char* why;
        std::string stored;
        bool debug;
        std::string query;
    };
    // The last id is trimmed and percent-encoded: in "a&lang=xx #1" the "&" becomes %26, "=" %3D,
    // the blank %20 and "#" %23. Unencoded, it would add a second lang key and cut the query at
    // the "#". The language goes out twice, as language and as lang.
    const Case cases[] = {
        {"nothing stored: an empty last id", "", false,
         "?package=com.targetsix.game&platform=LinuxPlayer&language=es&lastDialogId=&version=" + version + "&lang=es"},
        {"the stored id, trimmed", record(" m7 ", "5", "x"), false,
         "?package=com.targetsix.game&platform=LinuxPlayer&language=es&lastDialogId=m7&version=" + version +
             "&lang=es"},
        {"an id that would add keys is one value", record("a&lang=xx #1", "5", "x"), false,
         "?package=com.targetsix.game&platform=LinuxPlayer&language=es&lastDialogId=a%26lang%3Dxx%20%231&version=" +
             version + "&lang=es"},
        {"the debug switch sends NO as the platform", "", true,
         "?package=com.targetsix.game&platform=NO&language=es&lastDialogId=&version=" + version + "&lang=es"},
    };
    for (const Case& c : cases) {
        // The preferences are not cleared between these cases, because the language set above has
        // to stay.
        engine::Prefs::setString("text_information2", c.stored);
        startScene();
        // Looked up again after each start, since the dialog of an earlier scene may be gone.
        auto* dialog = at("CanvasDialogs/DialogNotification")->getComponent<DialogNotification>();
        applib::DialogNotificationTestAccess::setDebug(*dialog, c.debug);
        EXPECT_EQ(applib::DialogNotificationTestAccess::requestAddress(*dialog), service + c.query) << c.why;
    }
    EXPECT_EQ(version.find('.'), std::string::npos);
    // The starts sent requests of their own; they are ended here so that none reaches into a later
    // test.
    engine::WebRequest::shutdown();
}

// Sets no address and counts on none being left over, which is why the address test clears its own
// at the end.
TEST_F(DialogNotificationTest, WithoutAServiceNothingIsFetchedAndTheLogSaysSoOnce) {
    startWithRecord(record("m1", "5", "Hello"));
    // The extra frames give a fetch the time to begin, and the log line the chance to repeat,
    // before both are checked.
    for (int i = 0; i < 10; ++i)
        loop->frame();
    EXPECT_EQ(logCount("DialogN: no notification service is configured"), 1);
    EXPECT_EQ(engine::Prefs::getString("text_information2"), record("m1", "5", "Hello"));
}

} // namespace
