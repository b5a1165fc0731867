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

// The defaults suit a plain text answer, so a case that needs no other type gives just the status
// and the body.
struct Served {
    int status = 200;
    std::string body;
    std::string type = "text/plain";
};

// Opaque magenta: the fill leaves green at 0 and the loop sets the other three channels. The cast
// comes before the multiplication so that the byte count is worked out in size_t, not int.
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
    // Built from a pair of iterators, since PNG data contains zero bytes that would end a C
    // string.
    return {bytes.begin(), bytes.end()};
}

// A PNG whose header claims 5000 x 5000 pixels; the decoder refuses it from the header. Its
// chunk checksum is left wrong on purpose: the size check comes first either way.
std::string hugePng() {
    std::string bytes = png(2, 2);
    // A PNG starts with 8 bytes of signature, 4 of chunk length and 4 of chunk type, so the width
    // is at offset 16 and the height at 20, both big-endian. 0x1388 is 19 * 256 + 136 = 5000. The
    // explicit count of 4 in replace is needed because the bytes begin with zeros.
    const char side[4] = {0, 0, 0x13, static_cast<char>(0x88)};
    bytes.replace(16, 4, side, 4);
    bytes.replace(20, 4, side, 4);
    return bytes;
}

class DialogNotificationServiceTest : public DialogFixture {
protected:
    static void SetUpTestSuite() {
        // Keeps requests to the loopback server from going through a proxy set in the environment.
        engine::WebRequest::setNoProxy("*");
        server = std::make_unique<httplib::Server>();
        server->Get("/n", [](const httplib::Request&, httplib::Response& res) { answer("/n", res); });
        // The picture id comes in the query, so "/uc?export=view&id=good" is looked up as
        // "/uc/good".
        server->Get("/uc", [](const httplib::Request& req, httplib::Response& res) {
            answer("/uc/" + req.get_param_value("id"), res);
        });
        // Binding comes before the thread starts, so the port is known here; listen_after_bind
        // then blocks that thread until stop().
        port = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([] { server->listen_after_bind(); });
        // Neither a request nor stop() may come before the server is listening.
        while (!server->is_running())
            std::this_thread::sleep_for(1ms);
    }
    // The order matters: the client ends first, stop() lets the listening thread return, and the
    // join must precede the reset because that thread uses the server. The queue is emptied last,
    // so no callback left over reaches a later suite.
    static void TearDownTestSuite() {
        engine::WebRequest::shutdown();
        server->stop();
        thread.join();
        server.reset();
        engine::MainThreadQueue::instance().clear();
    }

    void SetUp() override {
        DialogFixture::SetUp();
        // The server thread is already running and reads the map in answer(), so every access
        // takes the lock.
        std::lock_guard lock(mutex);
        served.clear();
        served["/uc/good"] = {200, png(30, 20), "image/png"};
        // Sent with a picture's content type, so only the bytes themselves can give it away.
        served["/uc/text"] = {200, "this is no picture", "image/png"};
        served["/uc/huge"] = {200, hugePng(), "image/png"};
        ASSERT_TRUE(DialogNotification::configure("http://127.0.0.1:" + std::to_string(port) + "/n"));
    }

    static void serve(const std::string& path, Served s) {
        std::lock_guard lock(mutex);
        served[path] = std::move(s);
    }

    // A later start on what is stored; returns once the dialog's downloads have ended.
    void startAndFetch(const std::string& stored) {
        startWithRecord(stored);
        const auto until = std::chrono::steady_clock::now() + 20s;
        // The sequences advance with the frames, so the loop has to keep running them while the
        // network works. The count covers the whole scheduler, not just this dialog, and the
        // deadline turns a hang into a failure.
        while (engine::SequenceScheduler::runningCount() > 0 && std::chrono::steady_clock::now() < until) {
            loop->frame();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(engine::SequenceScheduler::runningCount(), 0u) << "the downloads did not end";
    }

    // Counts over the whole log so far, so a test that loops over cases compares the count before
    // and after each one.
    [[nodiscard]] int failureLines() {
        const auto lines = logLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("DialogN: ") && l != "DialogN: no notification service is configured";
        }));
    }
    [[nodiscard]] static std::string stored() { return engine::Prefs::getString("text_information2"); }

private:
    // Runs on a server thread. A key nobody served is a 404, which is how the "missing" and "gone"
    // pictures fail.
    static void answer(const std::string& key, httplib::Response& res) {
        std::lock_guard lock(mutex);
        const auto it = served.find(key);
        if (it == served.end()) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
            return;
        }
        res.status = it->second.status;
        res.set_content(it->second.body, it->second.type);
    }

    // Static because SetUpTestSuite is: one server and one port for the whole suite, with the map
    // refilled for each test.
    static inline std::unique_ptr<httplib::Server> server;
    static inline std::thread thread;
    static inline int port = 0;
    static inline std::mutex mutex;
    static inline std::map<std::string, Served> served;
};

// Splits into six fields, the picture id and the picture both empty.
const std::string kStored = "m1;5;com.tarvo.other;Hello;;";

TEST_F(DialogNotificationServiceTest, AnAnswerThatIsNoUsableRecordLeavesTheStoredOneAsItWas) {
    struct Case {
        const char* why;
        Served answer;
        int failures; // log lines
    };
    // "[]" is the regular way to say there is no message, so it logs nothing even with status 400.
    // The other answers each cost one line. 70000 is a number but does not fit 16 bits.
    const Case cases[] = {
        {"an error page", {200, "<html><body>Server error</body></html>", "text/html"}, 1},
        {"an error status with a text", {500, "oops", "text/plain"}, 1},
        {"fewer than five fields", {200, R"(["m2","5","com.x","Hi"])"}, 1},
        {"a kind that is no number", {200, R"(["m2","five","com.x","Hi","",""])"}, 1},
        {"a kind past 16 bits", {200, R"(["m2","70000","com.x","Hi","",""])"}, 1},
        {"an empty body", {200, ""}, 1},
        {"no message now", {200, "[]"}, 0},
        {"a refusal with an empty array", {400, "[]"}, 0},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        // A value other than "0", so that a wrongly cleared "later" would be noticed.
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
    // The refused address ends in a slash, so the "n" becomes its path.
    ASSERT_TRUE(DialogNotification::configure(refusedAddress() + "n"));
    startAndFetch(kStored);
    EXPECT_EQ(stored(), kStored);
    const auto lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.starts_with("DialogN: the notification service did not answer: ");
                            }),
              1);
    EXPECT_EQ(failureLines(), 1);
}

TEST_F(DialogNotificationServiceTest, TheLoggedAddressLeavesOutAUserAndPassword) {
    const std::string refused = refusedAddress(); // "http://127.0.0.1:PORT/"
    ASSERT_TRUE(DialogNotification::configure("http://alice:s3cret@" + refused.substr(7) + "n"));
    startAndFetch(kStored);
    const auto lines = logLines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("s3cret") != std::string::npos; }));
    // The address is still logged, with "***" for the user and password, and the "?" shows that
    // the query follows it.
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
    // A message counts as the same when id and package agree after trimming: " m1" and
    // "com.tarvo.other " match the stored pair, so the "later" day stays although the text
    // changed. The record itself is stored untrimmed.
    const Case cases[] = {
        {"a new id", R"(["m2","5","com.tarvo.other","Hi","",""])", "m2;5;com.tarvo.other;Hi;;", "0"},
        {"a new package", R"(["m1","5","com.tarvo.third","Hi","",""])", "m1;5;com.tarvo.third;Hi;;", "0"},
        {"the same message, its text changed", R"([" m1","5","com.tarvo.other ","Hi again","",""])",
         " m1;5;com.tarvo.other ;Hi again;;", "639335808000000000"},
        {"five fields are stored as they came", R"(["m3","5","com.tarvo.other","Hi",""])", "m3;5;com.tarvo.other;Hi;",
         "0"},
        {"further fields are carried along", R"(["m3","5","com.tarvo.other","Hi","","","x"])",
         "m3;5;com.tarvo.other;Hi;;;x", "0"},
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

TEST_F(DialogNotificationServiceTest, ThePictureIsStoredOnlyWhenItIsAPictureWithinTheCaps) {
    struct Case {
        const char* why;
        std::string pictureId;
        bool stored;
    };
    const Case cases[] = {
        {"a PNG", "good", true},
        {"text served as a picture", "text", false},
        {"a picture over the caps", "huge", false},
        {"no such picture", "missing", false},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        const int before = failureLines();
        serve("/n", {200, R"(["m2","3","com.tarvo.other","Promo",")" + c.pictureId + R"(",""])"});
        startAndFetch(kStored);
        const auto fields = DialogNotification::splitStored(stored());
        ASSERT_EQ(fields.size(), 6u) << c.why;
        // The first five fields are stored whether or not the picture arrives; only the sixth
        // depends on the download.
        EXPECT_EQ(DialogNotification::joinStored({fields.begin(), fields.begin() + 5}),
                  "m2;3;com.tarvo.other;Promo;" + c.pictureId)
            << c.why;
        if (c.stored) {
            const auto sprite = DialogNotification::Base64ToSprite(fields[5]);
            ASSERT_TRUE(sprite) << c.why;
            EXPECT_EQ(sprite->width(), 30);
            EXPECT_EQ(sprite->height(), 20);
        } else {
            // A failed picture leaves the field empty and costs one log line, but the record is
            // kept.
            EXPECT_EQ(fields[5], "") << c.why;
        }
        EXPECT_EQ(failureLines() - before, c.stored ? 0 : 1) << c.why;
    }
}

TEST_F(DialogNotificationServiceTest, APictureHostThatIsDownNowKeepsThePictureStoredBefore) {
    const std::string picture = core::Base64::encode(engine::Image::encodePng(solid(8, 8)));
    const std::string before = "m2;3;com.tarvo.other;Promo;gone;" + picture;
    // Nothing is served for "gone", so the picture request gets a 404. The record names the same
    // message and picture id as the stored one, whose picture must therefore survive.
    serve("/n", {200, R"(["m2","3","com.tarvo.other","Promo","gone",""])"});
    startAndFetch(before);
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(shown(kBody)) << "shown from what was stored";
}

TEST_F(DialogNotificationServiceTest, AFetchedRecordShowsAtTheNextStartNotAtOnce) {
    serve("/n", {200, R"(["m2","3","com.tarvo.other","Promo","good",""])"});
    startAndFetch("");
    EXPECT_FALSE(shown(kBody));
    // Writes back what the first start fetched, so this start shows that record with its picture.
    startAndFetch(stored());
    EXPECT_TRUE(shown(kBody));
    engine::GameObject* picture = at(std::string(kSubtitle) + "/ImageTitleMessage");
    ASSERT_TRUE(picture && picture->activeInHierarchy());
    // 30 x 20 fits the room of 860 x 560, so the picture keeps its own size.
    EXPECT_FLOAT_EQ(picture->rect.size.x, 30);
    EXPECT_FLOAT_EQ(picture->rect.size.y, 20);
}

} // namespace
