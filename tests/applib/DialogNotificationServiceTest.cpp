// The notification dialog against answers a service should never give: a loopback server
// of the test's own serves each case's body and pictures, and a start runs until the
// dialog's downloads have ended.
#include "DialogFixture.h"
#include "RefusedPort.h"
#include "core/Base64.h"
#include "engine/Image.h"
#include "engine/MainThreadQueue.h"
#include "engine/Sequence.h"
#include "engine/WebRequest.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {

using applib::DialogNotification;
using namespace std::chrono_literals;

// One canned answer. The tests fill it by position, status then body then type, so the field order
// matters; a path without an entry gets a 404 from answer() instead.
struct Served {
    int status = 200;
    std::string body;
    std::string type = "text/plain";
    std::chrono::milliseconds delay{0}; // before the answer leaves
};

// Opaque magenta, four bytes per pixel: the buffer starts at zero, so green needs no write.
// Without the alpha of 255 the picture would be fully transparent.
engine::ImageData solid(int w, int h) {
    engine::ImageData img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)};
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = 255;
        img.rgba[i + 2] = 255;
        img.rgba[i + 3] = 255;
    }
    return img;
}

std::string png(int w, int h) {
    const auto bytes = engine::Image::encodePng(solid(w, h));
    // Built from the iterator pair because a PNG holds zero bytes, where a conversion from a C
    // string would stop.
    return {bytes.begin(), bytes.end()};
}

// A PNG whose header claims 5000 x 5000 pixels; the decoder refuses it from the header. Its
// chunk checksum is left wrong on purpose: the size check comes first either way.
std::string hugePng() {
    std::string bytes = png(2, 2);
    // 0x1388 is 5000, high byte first as PNG stores it. The cast is needed because 0x88 does not
    // fit a signed char and a braced list refuses the narrowing.
    const char side[4] = {0, 0, 0x13, static_cast<char>(0x88)};
    // The signature takes 8 bytes, the chunk length 4 and the chunk type 4, so the width starts at
    // 16 and the height at 20. The explicit count of 4 carries the zero bytes over and keeps the
    // string's length.
    bytes.replace(16, 4, side, 4);
    bytes.replace(20, 4, side, 4);
    return bytes;
}

// One server lives for the whole suite, while its answers and hit counts are reset for each test.
// Handlers run on server threads and the tests on the main one, so both maps are touched only
// under the mutex.
class DialogNotificationServiceTest : public DialogFixture {
protected:
    static void SetUpTestSuite() {
        engine::WebRequest::setNoProxy("*");
        server = std::make_unique<httplib::Server>();
        server->Get("/n", [](const httplib::Request&, httplib::Response& res) { answer("/n", res); });
        // Pictures are asked for as /uc with the id in the query. The key folds the id into the
        // path, so id=good becomes "/uc/good", the form serve() and hitsOf() take.
        server->Get("/uc", [](const httplib::Request& req, httplib::Response& res) {
            answer("/uc/" + req.get_param_value("id"), res);
        });
        // Binding comes before the thread starts, so the port is known here and a failed bind ends
        // the setup before anything listens.
        port = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([] { server->listen_after_bind(); });
        // The listening starts on the other thread at an unknown moment; the wait keeps the first
        // test from running ahead of it.
        while (!server->is_running())
            std::this_thread::sleep_for(1ms);
    }
    static void TearDownTestSuite() {
        // The order matters: the client side ends first, then the server is told to stop, which
        // lets listen_after_bind return and the join finish. Only then may the server object go,
        // since that thread uses it. Clearing the queue last keeps leftovers of this suite from
        // running in a later one.
        engine::WebRequest::shutdown();
        server->stop();
        thread.join();
        server.reset();
        engine::MainThreadQueue::instance().clear();
    }

    void SetUp() override {
        DialogFixture::SetUp();
        std::lock_guard lock(mutex);
        served.clear();
        hits.clear();
        // "/uc/text" is labelled image/png on purpose, so the content has to give it away, not the
        // type. "/n" gets no entry here: until a test serves one, the service answers 404.
        served["/uc/good"] = {200, png(30, 20), "image/png"};
        served["/uc/text"] = {200, "this is no picture", "image/png"};
        served["/uc/huge"] = {200, hugePng(), "image/png"};
        // No picture host is given, so it is derived from this address and the pictures are asked
        // of the same server.
        ASSERT_TRUE(DialogNotification::configure("http://127.0.0.1:" + std::to_string(port) + "/n"));
    }

    // Replaces the answer for a path, so a test can let the service change its mind between two
    // starts.
    static void serve(const std::string& path, Served s) {
        std::lock_guard lock(mutex);
        served[path] = std::move(s);
    }

    // A later start on what is stored; returns once the dialog's downloads have ended.
    void startAndFetch(const std::string& stored) {
        startWithRecord(stored);
        const auto until = std::chrono::steady_clock::now() + 20s;
        // The sequences are driven by the frames run here, so the loop has to be pumped and not
        // merely waited for. The 20 seconds turn a hang into a failure.
        while (engine::SequenceScheduler::runningCount() > 0 && std::chrono::steady_clock::now() < until) {
            loop->frame();
            std::this_thread::sleep_for(1ms);
        }
        // A failed ASSERT leaves this helper only; the calling test still goes on to its own
        // checks.
        ASSERT_EQ(engine::SequenceScheduler::runningCount(), 0u) << "the downloads did not end";
    }

    // Counts over the whole log so far, so a test with several cases takes the difference before
    // and after a start.
    [[nodiscard]] int failureLines() {
        const auto lines = logLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("DialogN: ") && l != "DialogN: no notification service is configured";
        }));
    }
    [[nodiscard]] static std::string stored() { return engine::Prefs::getString("text_information2"); }
    // Indexing adds a zero for a path that was never asked for, so even this read changes the map
    // and needs the lock.
    [[nodiscard]] static int hitsOf(const std::string& path) {
        std::lock_guard lock(mutex);
        return hits[path];
    }

private:
    static void answer(const std::string& key, httplib::Response& res) {
        // The entry is copied under the lock and sent after its release; a delayed answer would
        // otherwise hold up serve(), hitsOf() and the other requests.
        std::optional<Served> s;
        {
            std::lock_guard lock(mutex);
            // Counted before the lookup, so requests that end in a 404 count too.
            ++hits[key];
            if (const auto it = served.find(key); it != served.end())
                s = it->second;
        }
        // The picture ids "missing" and "gone" rely on this branch.
        if (!s) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
            return;
        }
        std::this_thread::sleep_for(s->delay);
        res.status = s->status;
        res.set_content(s->body, s->type);
    }

    static inline std::unique_ptr<httplib::Server> server;
    static inline std::thread thread;
    static inline int port = 0;
    static inline std::mutex mutex;
    static inline std::map<std::string, Served> served;
    static inline std::map<std::string, int> hits; // requests by path, since SetUp
};

// The two closing semicolons stand for an empty picture id and an empty picture; they make up the
// six fields a record needs to be shown.
const std::string kStored = "m1;5;com.tarvo.other;Hello;;";

TEST_F(DialogNotificationServiceTest, AnAnswerThatIsNoUsableRecordLeavesTheStoredOneAsItWas) {
    struct Case {
        const char* why;
        Served answer;
        int failures; // log lines
    };
    // A 200 with "[]" is the one quiet answer; the same body with status 400 is a failure. Stored
    // as it came, the id "x;7" with kind 4 would read back as id "x" with kind 7. Raw literals
    // keep a backslash as a character, while the tab case needs an ordinary literal to hold a real
    // tab. The C1 literal is split before its "b" because that is a hex digit and would be read
    // into the escape.
    const Case cases[] = {
        {"an error page", {200, "<html><body>Server error</body></html>", "text/html"}, 1},
        {"an error status with a text", {500, "oops", "text/plain"}, 1},
        {"fewer than five fields", {200, R"(["m2","5","com.x","Hi"])"}, 1},
        {"a kind that is no number", {200, R"(["m2","five","com.x","Hi","",""])"}, 1},
        {"a kind past 16 bits", {200, R"(["m2","70000","com.x","Hi","",""])"}, 1},
        {"an empty body", {200, ""}, 1},
        {"no message now", {200, "[]"}, 0},
        {"a refusal with an empty array", {400, "[]"}, 1},
        {"an error status with a record", {500, R"(["m2","5","com.x","Hi","",""])"}, 1},
        {"five fields", {200, R"(["m2","5","com.x","Hi",""])"}, 1},
        {"seven fields", {200, R"(["m2","5","com.x","Hi","","","x"])"}, 1},
        {"a \";\" in the id would shift the kind", {200, R"(["x;7","4","com.x","Hi","",""])"}, 1},
        {"a quote in the message", {200, R"(["m2","5","com.x","say "hi"","",""])"}, 1},
        {"a backslash in the message", {200, R"(["m2","5","com.x","a\nb","",""])"}, 1},
        {"a tab in the message", {200, "[\"m2\",\"5\",\"com.x\",\"a\tb\",\"\",\"\"]"}, 1},
        {"a C1 control in the message",
         {200, "[\"m2\",\"5\",\"com.x\",\"a\xc2\x9b"
               "b\",\"\",\"\"]"},
         1},
        {"a byte that is no UTF-8", {200, "[\"m2\",\"5\",\"com.x\",\"a\xff\",\"\",\"\"]"}, 1},
        {"an overlong UTF-8 form", {200, "[\"m2\",\"5\",\"com.x\",\"a\xc0\xaf\",\"\",\"\"]"}, 1},
        {"a UTF-16 surrogate", {200, "[\"m2\",\"5\",\"com.x\",\"a\xed\xa0\x80\",\"\",\"\"]"}, 1},
        {"kind 0", {200, R"(["m2","0","com.x","Hi","",""])"}, 1},
        {"kind 8", {200, R"(["m2","8","com.x","Hi","",""])"}, 1},
        {"a sixth field filled in", {200, R"(["m2","5","com.x","Hi","","QUJD"])"}, 1},
        {"an id of 65 characters", {200, "[\"" + std::string(65, 'i') + R"(","5","com.x","Hi","",""])"}, 1},
        {"a package of 256 characters", {200, R"(["m2","5",")" + std::string(256, 'p') + R"(","Hi","",""])"}, 1},
        {"a message of 151 characters", {200, R"(["m2","5","com.x",")" + std::string(151, 'm') + R"(","",""])"}, 1},
        {"a picture id of 129 characters",
         {200, R"(["m2","3","com.x","Hi",")" + std::string(129, 'q') + R"(",""])"},
         1},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        // A day is already stored, so an answer wrongly taken for a new message would show up as a
        // reset to "0".
        engine::Prefs::setString("DialogNoti", "639335808000000000");
        const int before = failureLines();
        serve("/n", c.answer);
        startAndFetch(kStored);
        EXPECT_EQ(stored(), kStored) << c.why;
        EXPECT_EQ(engine::Prefs::getString("DialogNoti"), "639335808000000000") << c.why;
        EXPECT_EQ(failureLines() - before, c.failures) << c.why;
    }
}

TEST_F(DialogNotificationServiceTest, AServiceThatDoesNotAnswerChangesNothingAndIsOneLine) {
    // Replaces the address set in SetUp. The refused address ends in a slash, so the result has
    // the path /n.
    ASSERT_TRUE(DialogNotification::configure(refusedAddress() + "n"));
    startAndFetch(kStored);
    EXPECT_EQ(stored(), kStored);
    const auto lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.starts_with("DialogN: the notification service did not answer: ");
                            }),
              1);
    // Together with the count above, this shows that no second failure line goes with the first.
    EXPECT_EQ(failureLines(), 1);
}

TEST_F(DialogNotificationServiceTest, TheLoggedAddressLeavesOutAUserAndPassword) {
    const std::string refused = refusedAddress(); // "http://127.0.0.1:PORT/"
    ASSERT_TRUE(DialogNotification::configure("http://alice:s3cret@" + refused.substr(7) + "n"));
    startAndFetch(kStored);
    const auto lines = logLines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("s3cret") != std::string::npos; }));
    // The address starts a log line of its own, with "***" for the user and password; the "?"
    // shows that the request's query follows it.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& l) { return l.starts_with("http://***@" + refused.substr(7) + "n?"); }),
        1);
}

TEST_F(DialogNotificationServiceTest, ANewRecordIsStoredAndANewMessageClearsLater) {
    struct Case {
        const char* why;
        std::string body;
        std::string storedAfter;
        std::string dialogNotiAfter;
    };
    // A message counts as new when its id or its package differs once trimmed. In the last case "
    // m1" and "com.tarvo.other " still match the stored ones, so the day is kept, yet the record
    // is stored with its blanks.
    const Case cases[] = {
        {"a new id", R"(["m2","5","com.tarvo.other","Hi","",""])", "m2;5;com.tarvo.other;Hi;;", "0"},
        {"a new package", R"(["m1","5","com.tarvo.third","Hi","",""])", "m1;5;com.tarvo.third;Hi;;", "0"},
        {"the same message, its text changed", R"([" m1","5","com.tarvo.other ","Hi again","",""])",
         " m1;5;com.tarvo.other ;Hi again;;", "639335808000000000"},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        engine::Prefs::setString("DialogNoti", "639335808000000000");
        serve("/n", {200, c.body});
        startAndFetch(kStored);
        EXPECT_EQ(stored(), c.storedAfter) << c.why;
        EXPECT_EQ(engine::Prefs::getString("DialogNoti"), c.dialogNotiAfter) << c.why;
    }
    EXPECT_EQ(failureLines(), 0);
}

TEST_F(DialogNotificationServiceTest, ThePictureIsKeptShrunkToTheDialogsRoomWhenItIsAPictureWithinTheCaps) {
    serve("/uc/wide", {200, png(2000, 1000), "image/png"});
    serve("/uc/tall", {200, png(300, 1200), "image/png"});
    // One byte past the limit, so the size alone rules it out before the content matters.
    serve("/uc/oversized", {200, std::string(engine::WebRequest::kMaxBodyBytes + 1, 'x'), "image/png"});
    struct Case {
        const char* why;
        std::string pictureId;
        int width, height; // as kept; 0 when none is
        bool remembered; // as refused, so never fetched again
    };
    // The room is 860 x 560, and the smaller of the two ratios is used. 2000 x 1000 is scaled by
    // 0.43 to 860 x 430; 300 x 1200 is scaled by 560/1200 to 140 x 560. The 30 x 20 picture is not
    // enlarged.
    const Case cases[] = {
        {"a PNG that fits", "good", 30, 20, false},
        {"a wide PNG, shrunk to the room's width", "wide", 860, 430, false},
        {"a tall PNG, shrunk to the room's height", "tall", 140, 560, false},
        {"text served as a picture", "text", 0, 0, true},
        {"a picture over the caps", "huge", 0, 0, true},
        {"a body too large to receive", "oversized", 0, 0, true},
        {"no such picture: the host may have it later", "missing", 0, 0, false},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        const int before = failureLines();
        serve("/n", {200, R"(["m2","3","com.tarvo.other","Promo",")" + c.pictureId + R"(",""])"});
        startAndFetch(kStored);
        const auto fields = DialogNotification::splitStored(stored());
        // The iterator range and fields[5] below need six fields, so a shorter record has to end
        // the test here.
        ASSERT_EQ(fields.size(), 6u) << c.why;
        EXPECT_EQ(DialogNotification::joinStored({fields.begin(), fields.begin() + 5}),
                  "m2;3;com.tarvo.other;Promo;" + c.pictureId)
            << c.why;
        if (c.width > 0) {
            const auto sprite = DialogNotification::Base64ToSprite(fields[5]);
            ASSERT_TRUE(sprite) << c.why;
            EXPECT_EQ(sprite->width(), c.width) << c.why;
            EXPECT_EQ(sprite->height(), c.height) << c.why;
        } else {
            EXPECT_EQ(fields[5], "") << c.why;
        }
        // Content that came and was refused is remembered by its id; a 404 is not, so that picture
        // may be asked for again.
        EXPECT_EQ(engine::Prefs::getString("notification_picture_refused") == c.pictureId, c.remembered) << c.why;
        EXPECT_EQ(failureLines() - before, c.width > 0 ? 0 : 1) << c.why;
    }
}

// A picture that came and could not be kept would cost its download and decoding at every
// start; it is asked for again only once the service names another picture.
TEST_F(DialogNotificationServiceTest, ARefusedPictureIsNotFetchedAgainUntilANewIdComes) {
    serve("/n", {200, R"(["m2","3","com.tarvo.other","Promo","text",""])"});
    startAndFetch(kStored);
    EXPECT_EQ(hitsOf("/uc/text"), 1);
    // The service keeps sending the same record, so only the remembered refusal holds back another
    // request for the picture.
    for (int start = 0; start < 3; ++start)
        startAndFetch(stored()); // shown without a picture, fetched again, the same answer
    EXPECT_TRUE(shown(kBody));
    EXPECT_EQ(hitsOf("/uc/text"), 1) << "the refused picture is not asked for again";
    serve("/n", {200, R"(["m2","3","com.tarvo.other","Promo","good",""])"});
    startAndFetch(stored());
    EXPECT_EQ(hitsOf("/uc/good"), 1);
    const auto fields = DialogNotification::splitStored(stored());
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_TRUE(DialogNotification::Base64ToSprite(fields[5]));
}

// The shown record's picture is fetched again (it did not decode) while the service sends a
// newer record: the picture, kept off the main thread, comes in after the newer record is
// stored, and is kept only in the record it was fetched for.
TEST_F(DialogNotificationServiceTest, APictureFetchedForAnOlderRecordNeverReplacesANewerOne) {
    serve("/uc/large", {200, png(4000, 4000), "image/png"});
    serve("/n", {200, R"(["m3","5","com.tarvo.other","Newer","",""])"});
    // "%%%%" is no Base64, so the stored picture cannot be used and "large" is fetched although
    // the record has a picture field.
    startAndFetch("m1;3;com.tarvo.other;Promo;large;%%%%");
    // Shows that the fetch took place; otherwise the next check would also pass with no picture
    // ever asked for.
    EXPECT_EQ(hitsOf("/uc/large"), 1);
    EXPECT_EQ(stored(), "m3;5;com.tarvo.other;Newer;;");
}

// What the service sends reaches the log only as printable text: no escape sequence, no
// line of its own.
TEST_F(DialogNotificationServiceTest, NothingTheServiceSendsWritesAControlCharacterIntoTheLog) {
    const std::string forged = "4\x1b[2J\nerror: DialogN: forged";
    // The text is tried as the kind, as the picture id and inside a body that is no array, since
    // each can end up in a message of its own.
    const Served answers[] = {
        {200, "[\"m2\",\"" + forged + "\",\"com.x\",\"Hi\",\"\",\"\"]"},
        {200, "[\"m2\",\"3\",\"com.x\",\"Hi\",\"" + forged + "\",\"\"]"},
        {200, "<html>" + forged + "</html>"},
    };
    for (const Served& a : answers) {
        serve("/n", a);
        startAndFetch(kStored);
    }
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

TEST_F(DialogNotificationServiceTest, APictureHostThatIsDownNowKeepsThePictureStoredBefore) {
    const std::string picture = core::Base64::encode(engine::Image::encodePng(solid(8, 8)));
    const std::string before = "m2;3;com.tarvo.other;Promo;gone;" + picture;
    // The same record comes again without its picture, and "gone" answers 404. The stored picture
    // has to survive both.
    serve("/n", {200, R"(["m2","3","com.tarvo.other","Promo","gone",""])"});
    startAndFetch(before);
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(shown(kBody)) << "shown from what was stored";
}

TEST_F(DialogNotificationServiceTest, AFetchedRecordShowsAtTheNextStartNotAtOnce) {
    serve("/n", {200, R"(["m2","3","com.tarvo.other","Promo","good",""])"});
    // Nothing is stored, so this start has nothing to show; the record that arrives during it is
    // only written to the preferences.
    startAndFetch("");
    EXPECT_FALSE(shown(kBody));
    startAndFetch(stored());
    EXPECT_TRUE(shown(kBody));
    engine::GameObject* picture = at(std::string(kSubtitle) + "/ImageTitleMessage");
    ASSERT_TRUE(picture && picture->activeInHierarchy());
    // 30 x 20 fits the room, so the picture shows at its own size.
    EXPECT_FLOAT_EQ(picture->rect.size.x, 30);
    EXPECT_FLOAT_EQ(picture->rect.size.y, 20);
}

} // namespace
