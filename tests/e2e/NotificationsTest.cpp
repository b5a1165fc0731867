// The menu's notification dialog and rate-us prompt through the real programs: the game
// (offscreen, driven by its scripts) asks targetsix-notify, started here on a free
// loopback port, and each test runs several starts on one data folder. A start's script
// checks what the menu shows and presses buttons, then idles; the test ends it (SIGTERM,
// a clean quit) once its fetch has stored what it should, or logged its failure, so what
// the next start sees never depends on timing. Links go to a stand-in xdg-open on PATH,
// which writes them to a file.
#include "../engine/RefusedPort.h"
#include "../engine/TempDir.h"
#include "ChildProcess.h"
#include "core/Base64.h"
#include "engine/Image.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed unchanged to the service; the game gets an edited copy.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kApp = "com.targetsix.game";
// A package other than the game's own, so store links and NO_MORE keys built from the message's
// target cannot be mistaken for ones built from the game.
constexpr const char* kOther = "com.tarvo.numbersrace";
constexpr const char* kDialog = "CanvasDialogs/DialogNotification/Body";
constexpr const char* kButtons = "CanvasDialogs/DialogNotification/Body/ImageBackground/Buttons2";
constexpr const char* kColumn = "CanvasDialogs/DialogNotification/Body/ImageBackground/PanelVertical";
constexpr const char* kRate = "CanvasDialogs/DialogRateUs/Body";
// How long one start may take to store its fetch, however slow the build (sanitizers).
constexpr auto kStartLimit = 60s;

using childprocess::argvOf;

using childprocess::waitExit;

// One preference of a data folder's store, read with SQLite itself; empty when absent.
std::optional<std::string> storedValue(const fs::path& dataDir, const std::string& key) {
    std::optional<std::string> out;
    sqlite3* db = nullptr;
    const fs::path file = dataDir / "prefs.sqlite";
    // Opening read-only, and only when the file exists, keeps the test from creating or changing
    // the game's store.
    if (fs::exists(file) && sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The game may be writing at this moment, so a locked database is retried for up to two
        // seconds instead of reading as absent.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &q, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_type(q, 0) != SQLITE_NULL)
                out = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        }
        sqlite3_finalize(q);
    }
    // SQLite can hand back a handle even when opening fails, so the close stands outside the if;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return out;
}

// Keeps empty pieces, so field positions stay fixed: "a;;" gives "a", "" and "", and empty text
// gives one empty piece.
std::vector<std::string> splitAt(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// targetsix-notify on a free port of 127.0.0.1, over a records file and a pictures folder
// of the test's own.
class Service {
public:
    // A constructor cannot return a failure, so each one leaves m_base empty and ok() false; tests
    // assert ok() before anything else.
    explicit Service(const fs::path& folder) : m_folder(folder) {
        fs::create_directories(folder / "pictures");
        setRecords("");
        int out[2];
        if (::pipe(out) != 0)
            return;
        // Port 0 lets the system pick a free port, which the service then reports on its standard
        // output.
        std::vector<std::string> args{TARGETSIX_NOTIFY,
                                      "--records",
                                      (folder / "records.tsv").string(),
                                      "--pictures",
                                      (folder / "pictures").string(),
                                      "--port",
                                      "0"};
        auto argv = argvOf(args);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder / "requests.log").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        // The parent's write end is closed right after this, so that a service that dies early
        // gives end of file at once instead of holding the loop below for its full 20 seconds.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // "listening on http://127.0.0.1:PORT"
        std::string line;
        const auto until = Clock::now() + 20s;
        // The line may come in pieces, so reading goes on until its newline. Each poll waits 100
        // ms at most, which keeps the deadline checked while the service is silent.
        while (m_pid > 0 && line.find('\n') == std::string::npos && Clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buffer[256];
                const ssize_t n = ::read(out[0], buffer, sizeof buffer);
                if (n <= 0)
                    break;
                line.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ::close(out[0]);
        const std::size_t at = line.find("http://");
        if (at != std::string::npos)
            m_base = line.substr(at, line.find('\n') - at);
    }
    ~Service() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            // Reaps the process, so that it is gone before the test's folder is removed.
            waitExit(m_pid);
        }
    }
    // A copy would signal and wait for the same process a second time.
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    [[nodiscard]] bool ok() const { return !m_base.empty(); }
    [[nodiscard]] std::string url(const std::string& path = "/notification") const { return m_base + path; }
    [[nodiscard]] std::string requests() const { return readFile(m_folder / "requests.log"); }
    // The messages asked for so far (pictures aside), each one line of its log.
    [[nodiscard]] std::size_t asked() const {
        const std::string log = requests();
        // The second count takes out the picture requests: three logged requests with one picture
        // among them give 2.
        return countOf(log, " GET /") - countOf(log, " GET /uc?");
    }

    // Replaced whole, so the service never reads half a file.
    void setRecords(const std::string& lines) {
        // The heading is written each time, so empty lines leave a file without records.
        writeFile(m_folder / "records.tmp",
                  "# package\tplatform\tlanguage\tversion\tid\tkind\ttarget\tmessage\tpicture\n" + lines);
        fs::rename(m_folder / "records.tmp", m_folder / "records.tsv");
    }
    // The id becomes the file name, and a record refers to the picture by the same id.
    void addPicture(const std::string& id, const engine::ImageData& picture) {
        engine::Image::savePng(picture, (m_folder / "pictures" / (id + ".png")).string());
    }

private:
    fs::path m_folder;
    pid_t m_pid = -1;
    std::string m_base;
};

engine::ImageData solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::ImageData img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = 255;
    }
    return img;
}

// One record line of the records file, for any asking app.
std::string recordLine(const std::string& id, int kind, const std::string& target, const std::string& message,
                       const std::string& picture = "") {
    // The four stars stand for package, platform, language and version, in the order of the
    // heading that setRecords writes. Tabs separate the fields, so no argument may hold a tab or a
    // line break.
    return "*\t*\t*\t*\t" + id + "\t" + std::to_string(kind) + "\t" + target + "\t" + message + "\t" + picture + "\n";
}

// Tests keep one of these and change single members between starts, so a value such as the date or
// until stays in force until it is set again.
struct StartOptions {
    std::string date = "2026-12-23T12:00:00";
    std::string setup; // pref-* steps, run before the menu loads
    std::string url; // the --notification-url value
    std::string lang = "en";
    std::string size = "540x960";
    // True once the start's fetch is over; without one the script runs to its end.
    std::function<bool()> until;
    // When set, the start's fetch is also over only once this service has answered it.
    const Service* service = nullptr;
};

class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "bin");
        // Appends its first argument as one line to the file named by TARGETSIX_TEST_OPENED, so
        // opened() can list the links in the order they were opened.
        writeFile(dir / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$TARGETSIX_TEST_OPENED\"\n");
        fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
    }

    // One start of the game on the test's data folder. steps: the script after its `now`.
    // Fails the test when the script fails or the fetch is not over in time.
    void start(const std::string& steps, const StartOptions& o) {
        // The number gives each start its own script, error and marker files; a marker left by an
        // earlier start would otherwise count for this one.
        ++m_starts;
        const std::string name = "start-" + std::to_string(m_starts);
        // With a condition to wait for, the script ends in a long wait and the test stops the
        // game; without one, the game ends by itself.
        const bool idles = static_cast<bool>(o.until);
        // The dump marks the steps done, so the test never ends a start before its presses.
        const fs::path marker = dir / (name + ".steps-done");
        writeFile(dir / (name + ".script"), "now " + o.date + "\n" + o.setup +
                                                // The menu's first frame, where components start, before any check.
                                                "frames 1\n" + steps +
                                                (idles ? "dump " + marker.string() + "\nwait 3600\n" : ""));
        std::vector<std::string> args{TARGETSIX_BINARY,
                                      "--backend",
                                      "offscreen",
                                      "--size",
                                      o.size,
                                      "--lang",
                                      o.lang,
                                      "--data-dir",
                                      (dir / "data").string(),
                                      "--notification-url",
                                      o.url,
                                      "--script",
                                      (dir / (name + ".script")).string()};
        auto argv = argvOf(args);
        std::vector<std::string> env;
        // PATH and TZ are left out of the copy because they are added below with other values, and
        // a name listed twice has no dependable winner.
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("PATH=") && !std::string_view(*e).starts_with("TZ="))
                env.emplace_back(*e);
        // The test's bin folder comes first, so its xdg-open is found before an installed one.
        env.push_back("PATH=" + (dir / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
        // A fixed zone keeps the day boundaries the tests rely on the same on every machine.
        env.push_back("TZ=UTC0");
        env.push_back("SDL_VIDEODRIVER=dummy");
        env.push_back("TARGETSIX_TEST_OPENED=" + (dir / "opened.txt").string());
        auto envp = argvOf(env);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / (name + ".err")).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        // A failed ASSERT leaves only this function: the failure is recorded, but the calling test
        // goes on with its next statement.
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);

        bool over = !idles;
        const auto until = Clock::now() + kStartLimit;
        const std::size_t askedBefore = o.service ? o.service->asked() : 0;
        // The stored record alone proves nothing when an earlier start already stored the same
        // one, so a new request must also show in the service's log.
        auto fetched = [&] { return (!o.service || o.service->asked() > askedBefore) && o.until(); };
        int status = -1;
        while (true) {
            int raw = 0;
            // The game ended by itself. That is right for a script without an idle wait; for an
            // idling one, over is still false and the last assertion fails even if the exit code
            // is 0.
            if (::waitpid(pid, &raw, WNOHANG) == pid) {
                status = childprocess::exitCode(raw);
                break;
            }
            // Both are needed: the marker shows that the checks and presses ran, fetched() that
            // the answer arrived. Either may come first.
            if (idles && fs::exists(marker) && fetched()) {
                over = true;
                ::kill(pid, SIGTERM);
                status = waitExit(pid);
                // The signal may land between the marker's dump and the idle wait, which
                // then reports the quit; that is the end this start asked for.
                const std::string script = readFile(dir / (name + ".script"));
                // The idle wait is the script's last line, so the number of line breaks is its
                // line number. With no setup and no steps the script is now, frames, dump and
                // wait, which gives 4.
                const auto waitLine = std::count(script.begin(), script.end(), '\n');
                // Only a quit reported at that very line is forgiven; a check that failed on an
                // earlier line keeps its status 1.
                if (status == 1 && readFile(dir / (name + ".err"))
                                           .find(".script:" + std::to_string(waitLine) +
                                                 ": the app quit before this step") != std::string::npos)
                    status = 0;
                break;
            }
            // After a kill, status keeps its initial -1, so the assertion below fails and prints
            // the game's error output.
            if (Clock::now() > until) {
                ::kill(pid, SIGKILL);
                waitExit(pid);
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        const std::string err = readFile(dir / (name + ".err"));
        ASSERT_EQ(status, 0) << name << " ended badly:\n" << err;
        ASSERT_TRUE(over) << name << ": the fetch was not over in time\n" << err;
    }

    [[nodiscard]] std::optional<std::string> pref(const std::string& key) const {
        return storedValue(dir / "data", key);
    }
    // The last fetched message as the game keeps it, with fields separated by semicolons. An
    // absent preference reads as empty text.
    [[nodiscard]] std::string stored() const { return pref("text_information2").value_or(""); }
    [[nodiscard]] std::string log() const { return readFile(dir / "data" / "targetsix.log"); }
    [[nodiscard]] std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const std::string& line : splitAt(readFile(dir / "opened.txt"), '\n'))
            if (!line.empty())
                out.push_back(line);
        return out;
    }

    // The start's fetch stored this record (fields 0 to 4), with its picture when asked.
    [[nodiscard]] std::function<bool()> storedRecord(const std::string& fields, bool withPicture = false) const {
        return [this, fields, withPicture] {
            // Less than five fields means that no full record is stored yet. A semicolon inside a
            // message would shift the fields, so the messages used in these tests have none.
            const std::vector<std::string> f = splitAt(stored(), ';');
            if (f.size() < 5)
                return false;
            const std::string head = f[0] + ";" + f[1] + ";" + f[2] + ";" + f[3] + ";" + f[4];
            // The sixth field is left out of the comparison and only has to be filled when a
            // picture is expected, so the caller need not know its content.
            return head == fields && (!withPicture || (f.size() >= 6 && !f[5].empty()));
        };
    }
    // The game's log has one more line holding text than it had before this call.
    [[nodiscard]] std::function<bool()> logged(const std::string& text) const {
        // Counted now, not when the result is first called, so logged() must be called before the
        // start whose line it waits for.
        const std::size_t before = countOf(log(), text);
        return [this, text, before] { return countOf(log(), text) > before; };
    }

    TempDir dir;

private:
    int m_starts = 0;
};

// The English text of a tag, from the game's own table, so the checks follow its wording.
std::string text(const std::string& tag) {
    // Read once and kept for the whole run, as several tests ask for the same labels.
    static const std::vector<std::string> lines =
        splitAt(readFile(fs::path(TARGETSIX_SOURCE_DIR) / "resources" / "string.txt"), '\n');
    // The first row names the languages, and the position of "en" in it picks the column in each
    // later row.
    const std::vector<std::string> header = splitAt(lines.empty() ? "" : lines[0], '\t');
    const auto en = std::find(header.begin(), header.end(), "en");
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = splitAt(line, '\t');
        if (en != header.end() && !fields.empty() && fields[0] == tag &&
            fields.size() > static_cast<std::size_t>(en - header.begin()))
            return fields[static_cast<std::size_t>(en - header.begin())];
    }
    // The failure is recorded and the tag returned, so the caller still gets usable text and its
    // own checks show where it was needed.
    ADD_FAILURE() << "no English text for " << tag;
    return tag;
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    // The search resumes after the inserted text, so a replacement that contains what is not
    // replaced again. An empty what would match forever.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// An empty label means that the button must be hidden. For "", "Close" and "OK" the steps expect
// Button0 inactive and the other two active with those texts.
std::string expectButtons(const std::string& b0, const std::string& b1, const std::string& b2) {
    std::string s;
    const std::string labels[] = {b0, b1, b2};
    for (int i = 0; i < 3; ++i) {
        const std::string path = std::string(kButtons) + "/Button" + std::to_string(i);
        s += labels[i].empty() ? "expect-inactive " + path + "\n"
                               : "expect-active " + path + "\nexpect-text " + path + " " + labels[i] + "\n";
    }
    return s;
}

// These steps end in a line break, as do those from expectButtons and tapButton, so they can be
// joined with + into a script.
const std::string kClosed = std::string("expect-inactive ") + kDialog + "\n";
const std::string kOpen = std::string("expect-active ") + kDialog + "\n";

// Button 0 is no thanks, 1 is later or close, and 2 is OK or download, as the label checks in the
// tests show.
std::string tapButton(int i) { return std::string("tap ") + kButtons + "/Button" + std::to_string(i) + "\n"; }

// Follows one message over three starts. A fetch only stores the message, so the first start shows
// nothing and each later one shows what an earlier one stored.
TEST_F(NotificationsTest, TheFirstStartStoresTheRecordAndTheNextShowsIt) {
    Service service(dir / "service");
    ASSERT_TRUE(service.ok());
    service.setRecords(recordLine("m1", 5, kApp, "Hello from the service"));
    StartOptions o;
    o.url = service.url();
    o.service = &service;

    // The trailing semicolon is the empty picture field, the fifth one compared.
    o.until = storedRecord(std::string("m1;5;") + kApp + ";Hello from the service;");
    start(kClosed, o);
    EXPECT_EQ(pref("firts_time_open_app"), "1");
    // One semicolon more than above: the sixth field exists too, and is empty without a picture.
    EXPECT_EQ(stored(), std::string("m1;5;") + kApp + ";Hello from the service;;");

    start(kOpen + expectButtons("", text("close"), text("OK")) + "expect-text " + kColumn +
              "/TextMessage Hello from the service\n" + "expect-inactive " + kColumn + "/PanelSubtitle\n" +
              tapButton(2) + kClosed,
          o);
    // OK stored nothing: it comes back. The back key closes it, storing nothing, and only
    // the next press leaves the menu.
    start(kOpen + "key escape\n" + kClosed + "expect-scene MainScene\n", o);
    EXPECT_FALSE(pref("DialogNoti"));

    // The request carries the version without its dots, so 1.2.3 would be sent as 123.
    std::string version = TARGETSIX_VERSION;
    std::erase(version, '.');
    const std::string requests = service.requests();
    EXPECT_NE(requests.find(std::string("GET /notification?package=") + kApp +
                            "&platform=LinuxPlayer&language=en&lastDialogId=&version=" + version + "&lang=en 200"),
              std::string::npos)
        << requests;
    // From the second start on, the request names the message already stored; in the first one the
    // id was empty.
    EXPECT_NE(requests.find("&lastDialogId=m1&"), std::string::npos) << requests;
    EXPECT_TRUE(opened().empty());
}

TEST_F(NotificationsTest, EachKindShowsWithItsButtons) {
    Service service(dir / "service");
    ASSERT_TRUE(service.ok());
    service.addPicture("promo", solid(120, 80, 255, 160, 0));
    struct Kind {
        int kind;
        std::string message;
        std::string picture;
        std::string checks; // at the start that shows it
    };
    const std::string download = text("download"), later = text("later"), noThanks = text("no_thanks"),
                      close = text("close"), ok = text("OK");
    // Kind 6 puts its message into the #appname text of the game's own table. Kind 7 splits its
    // message at the colon: "Our news" becomes the title and the address the body.
    const Kind kinds[] = {
        {1, "A new version is needed to play on", "",
         expectButtons("", "", download) + "expect-text " + kColumn +
             "/TextMessage A new version is needed to play on\n" + tapButton(2)},
        {2, "Version 2 has new modes", "",
         expectButtons("", close, ok) + "expect-inactive " + kColumn + "/PanelSubtitle\n" + tapButton(2)},
        {3, "Try our new puzzle game", "promo",
         expectButtons(noThanks, later, download) + "expect-active " + kColumn + "/PanelSubtitle/ImageTitleMessage\n" +
             tapButton(2)},
        {4, "Servers are down tonight", "", expectButtons("", "", ok) + tapButton(2)},
        {5, "Thanks for playing", "", expectButtons("", close, ok) + tapButton(2)},
        {6, "Numbers Race", "promo",
         expectButtons(noThanks, later, download) + "expect-text " + kColumn + "/PanelSubtitle/TextTitleMessage \"" +
             text("new_free_game") + "\"\nexpect-text " + kColumn + "/TextMessage \"" +
             replaced(text("msg_publicitat"), "#appname", "Numbers Race") + "\"\n" + tapButton(0)},
        {7, "Our news: https://example.com/news", "promo",
         expectButtons("", close, ok) + "expect-text " + kColumn + "/PanelSubtitle/TextTitleMessage Our news\n" +
             "expect-text " + kColumn + "/TextMessage https://example.com/news\n" + tapButton(2)},
    };
    StartOptions o;
    o.url = service.url();
    o.service = &service;
    // Each start shows the kind fetched at the start before, and fetches the next. "Later"
    // and "close" are pressed in a test of their own: here the next message, a new one,
    // may come in before or after the press, and it clears the press.
    std::string checks = kClosed;
    // The checks run one start late: the first start fetches kind 1 and expects a closed dialog,
    // the second shows kind 1 while fetching kind 2, and so on.
    for (const Kind& k : kinds) {
        const std::string id = "k" + std::to_string(k.kind);
        service.setRecords(recordLine(id, k.kind, kOther, k.message, k.picture));
        o.until = storedRecord(id + ";" + std::to_string(k.kind) + ";" + kOther + ";" + k.message + ";" + k.picture,
                               !k.picture.empty());
        start(checks, o);
        checks = kOpen + k.checks + kClosed;
    }
    // Kind 7 has been fetched but not yet shown. This last start needs no new message, so it has
    // no condition and its script simply runs to its end.
    service.setRecords("");
    o.until = {};
    start(checks, o);

    const std::string store = std::string("https://play.google.com/store/apps/details?id=") + kOther;
    // The store pages come from the downloads of kinds 1 and 3, in that order, and the last link
    // from the OK of kind 7. No thanks on kind 6 opens nothing.
    EXPECT_EQ(opened(), (std::vector<std::string>{store, store, "https://example.com/news"}));
    EXPECT_EQ(pref(std::string("NO_MORE") + kOther + "k3"), "1") << "download of a publicity";
    EXPECT_EQ(pref(std::string("NO_MORE") + kOther + "k6"), "1") << "no thanks";
    EXPECT_FALSE(pref(std::string("NO_MORE") + kOther + "k1")) << "the update is asked for again";
    // Absent and "0" both mean that no message is being held back.
    EXPECT_EQ(pref("DialogNoti").value_or("0"), "0") << "no later, no close";
}

// Checks that later holds a message back by calendar day and that a message with a new id lifts
// the hold.
TEST_F(NotificationsTest, LaterHoldsTheMessageBackUntilTheNextDayAndANewIdBringsItBack) {
    Service service(dir / "service");
    ASSERT_TRUE(service.ok());
    service.addPicture("promo", solid(60, 40, 0, 150, 136));
    service.setRecords(recordLine("m1", 3, kOther, "Try our new game", "promo"));
    const std::string m1 = std::string("m1;3;") + kOther + ";Try our new game;promo";
    StartOptions o;
    o.url = service.url();
    o.service = &service;
    o.until = storedRecord(m1, true);

    start(kClosed, o);
    start(kOpen + tapButton(1) + kClosed, o);
    const auto later = pref("DialogNoti");
    ASSERT_TRUE(later && *later != "0");
    // Ten hours after the press, still on the same date.
    o.date = "2026-12-23T22:00:00";
    start(kClosed, o);
    // Only 20 hours after the first press, but on the next date: a hold of 24 hours would still be
    // closed here. The start then presses later again, which sets up the step with the new
    // message.
    o.date = "2026-12-24T08:00:00";
    start(kOpen + tapButton(1), o);

    service.setRecords(recordLine("m2", 3, kOther, "Try our newer game", "promo"));
    o.until = storedRecord(std::string("m2;3;") + kOther + ";Try our newer game;promo", true);
    start(kClosed, o); // "later" today, and the new message comes in
    EXPECT_EQ(pref("DialogNoti"), "0") << "a new id clears later";
    // Still 24 December, the day of the second press: the message shows only because the new id
    // cleared the hold.
    start(kOpen + "expect-text " + kColumn + "/TextMessage Try our newer game\n", o);
}

// Runs no thanks and download for kinds 3 and 6, each on a message of its own, and checks that the
// message stays away on later days.
TEST_F(NotificationsTest, NoThanksAndDownloadEndAMessageForGood) {
    Service service(dir / "service");
    ASSERT_TRUE(service.ok());
    service.addPicture("race", solid(90, 60, 63, 81, 181));
    StartOptions o;
    o.url = service.url();
    o.service = &service;
    struct Case {
        const char* why;
        int kind;
        int button;
    };
    const Case cases[] = {
        {"no thanks on a publicity", 3, 0},
        {"download of a publicity", 3, 2},
        {"no thanks on a promotion", 6, 0},
        {"download of a promotion", 6, 2},
    };
    int day = 0;
    // Each call moves on by one day, so a hold by later, which ends with the day, cannot be what
    // keeps a message closed.
    auto nextDay = [&day] {
        using namespace std::chrono;
        // Going through sys_days carries over month and year: four cases of four starts run from
        // 23 December 2026 to 7 January 2027.
        const year_month_day date{sys_days{2026y / December / 23} + days{day++}};
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT12:00:00", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        return std::string(text);
    };
    for (const Case& c : cases) {
        // The ids, such as end30 and end32, differ by case, so a NO_MORE key left by one case
        // cannot hide the message of the next.
        const std::string id = std::string("end") + std::to_string(c.kind) + std::to_string(c.button);
        service.setRecords(recordLine(id, c.kind, kOther, "Numbers Race", "race"));
        o.until = storedRecord(id + ";" + std::to_string(c.kind) + ";" + kOther + ";Numbers Race;race", true);
        o.date = nextDay();
        // No checks here: this start only brings in the new message.
        start("", o); // fetched
        o.date = nextDay();
        start(kOpen + tapButton(c.button) + kClosed, o);
        EXPECT_EQ(pref("NO_MORE" + std::string(kOther) + id), "1") << c.why;
        o.date = nextDay();
        start(kClosed, o);
        o.date = nextDay();
        start(kClosed, o);
    }
    const std::string store = std::string("https://play.google.com/store/apps/details?id=") + kOther;
    // One page for each of the two downloads; no thanks opens none.
    EXPECT_EQ(opened(), (std::vector<std::string>{store, store}));
}

TEST_F(NotificationsTest, APictureOf300By200IsShownAtThatSize) {
    Service service(dir / "service");
    ASSERT_TRUE(service.ok());
    service.addPicture("magenta", solid(300, 200, 255, 0, 255));
    service.setRecords(recordLine("p1", 3, kOther, "A picture", "magenta"));
    StartOptions o;
    o.url = service.url();
    o.service = &service;
    o.until = storedRecord(std::string("p1;3;") + kOther + ";A picture;magenta", true);
    start(kClosed, o);
    // At 1080 x 1920 a canvas unit is one pixel.
    o.size = "1080x1920";
    start(kOpen + "screenshot " + (dir / "picture.png").string() + "\n", o);

    const engine::ImageResult shot = engine::Image::load((dir / "picture.png").string());
    ASSERT_TRUE(shot.image) << shot.error;
    // The bounds start inside out, so the first matching pixel sets all four. If none matches, the
    // width comes out negative and the check fails.
    int left = shot.image->width, right = -1, top = shot.image->height, bottom = -1;
    for (int y = 0; y < shot.image->height; ++y)
        for (int x = 0; x < shot.image->width; ++x) {
            const std::uint8_t* p = &shot.image->rgba[(static_cast<std::size_t>(y) * shot.image->width + x) * 4];
            // Near magenta is enough, which leaves room for small rounding differences in drawing.
            if (p[0] > 240 && p[1] < 15 && p[2] > 240) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    // Both bounds are inclusive, hence the + 1: columns 100 to 399 make 300.
    EXPECT_EQ(right - left + 1, 300);
    EXPECT_EQ(bottom - top + 1, 200);
}

// Stores one message, then runs three failures against it and compares the stored text, the hold,
// the NO_MORE key and the number of error lines after each.
TEST_F(NotificationsTest, AServiceDownAGarbageBodyAndARefusedLinkChangeNothingStored) {
    Service service(dir / "service");
    ASSERT_TRUE(service.ok());
    // The ftp link is accepted and stored like any text; it is refused only when OK is pressed.
    service.setRecords(recordLine("g1", 7, kOther, "Get it: ftp://example.com/game.apk"));
    const std::string g1 = std::string("g1;7;") + kOther + ";Get it: ftp://example.com/game.apk;";
    StartOptions o;
    o.url = service.url();
    o.service = &service;
    o.until = storedRecord(g1);
    start(kClosed, o);
    const std::string before = stored();

    struct Case {
        const char* why;
        std::string url;
        std::string line; // the one line the failure logs
        std::string steps;
    };
    // A port that was free a moment ago: nothing listens there.
    const std::string down = refusedAddress() + "notification";
    const Case cases[] = {
        {"the service is down", down, "DialogN: the notification service did not answer", kOpen},
        {"a body that is no array (a path the service lacks)", service.url("/no-such-path"),
         "DialogN: the answer is not an array of strings", kOpen},
        {"a link that is no web address", service.url(), "DialogN: the message's link is no http or https address",
         kOpen + tapButton(2) + kClosed},
    };
    for (const Case& c : cases) {
        o.url = c.url;
        // The request to the closed port never reaches the service's log, so waiting for it there
        // would run into the time limit.
        o.service = c.url == down ? nullptr : &service;
        const std::size_t errorsBefore = countOf(log(), "error: DialogN: ");
        o.until = logged(c.line);
        // This line is logged by the press and not by the fetch, so the condition also asks for
        // the stored record, and start() waits for the service's answer besides.
        if (c.url == service.url()) {
            // Copied first, because a lambda that called o.until itself would call itself without
            // end once assigned to it.
            auto line = o.until;
            auto same = storedRecord(g1);
            o.until = [line, same] { return line() && same(); };
        }
        start(c.steps, o);
        EXPECT_EQ(stored(), before) << c.why;
        EXPECT_FALSE(pref("DialogNoti")) << c.why;
        EXPECT_FALSE(pref(std::string("NO_MORE") + kOther + "g1")) << c.why;
        // Exactly one new line: a failure must be neither silent nor reported twice.
        EXPECT_EQ(countOf(log(), "error: DialogN: ") - errorsBefore, 1u) << c.why << ": one line\n" << log();
    }
    EXPECT_TRUE(opened().empty());
}

// Counts starts across made-up dates to see when the prompt opens, how each button changes the
// count, and that a waiting message goes first.
TEST_F(NotificationsTest, TheRatePromptOpensAfterEightStartsAndTwoDaysAndYieldsToANotification) {
    StartOptions o; // no service
    const std::string closed = std::string("expect-inactive ") + kRate + "\n";
    const std::string open = std::string("expect-active ") + kRate + "\n";
    // Also changes the shared options, then returns a copy, so setup applies to the starts that
    // follow until it is cleared.
    auto at = [&o](const std::string& date) {
        o.date = date;
        return o;
    };
    // i / 4 puts four starts on the 23rd and four on the 24th, at 10:00 to 17:00. The eighth comes
    // only 31 hours after the first, so enough starts without enough days keep the prompt closed.
    for (int i = 0; i < 8; ++i)
        start(closed, at("2026-12-2" + std::to_string(3 + i / 4) + "T1" + std::to_string(i) + ":00:00"));
    EXPECT_EQ(pref("LaunchCount1"), "8");
    // 50 hours after the first start, so both conditions now hold. No thanks sets the count back
    // to zero.
    start(open + "tap " + kRate + "/ImageBackground/Buttons/ButtonNoThanks\n" + closed, at("2026-12-25T12:00:01"));
    EXPECT_EQ(pref("LaunchCount1"), "0");

    for (int i = 0; i < 7; ++i)
        start(closed, at("2026-12-26T1" + std::to_string(i) + ":00:00"));
    // The eighth start after no thanks, with a message fetched earlier waiting: the message
    // shows and the prompt keeps its turn; its count still grows.
    const std::string message = std::string("w1;5;") + kOther + ";A message first;;";
    // Written straight into the store, as no service runs here. The two last semicolons leave both
    // picture fields empty.
    o.setup = "pref-string text_information2 " + message + "\n";
    start(kOpen + closed + tapButton(1), at("2026-12-27T12:00:00"));
    // The message stays in the store. Button 1, close, keeps it hidden for the rest of the day, so
    // the next start finds the dialog closed and the prompt gets its turn.
    o.setup.clear();
    EXPECT_EQ(pref("LaunchCount1"), "8");
    start(kClosed + open + "tap " + kRate + "/ImageBackground/Buttons/ButtonRateNow\n" + closed,
          at("2026-12-27T13:00:00"));
    EXPECT_EQ(pref("dontShowAgainRate2"), "1");
    EXPECT_EQ(opened(), std::vector<std::string>{std::string("https://play.google.com/store/apps/details?id=") + kApp});
    // These starts check the prompt alone; the message dialog may be open again, as its hold ended
    // with the 27th.
    for (int day = 28; day < 31; ++day)
        start(closed, at("2026-12-" + std::to_string(day) + "T12:00:00"));
    // Four starts have run since the count stood at 8, yet it is 9: once dontShowAgainRate2 is
    // set, starts are no longer counted.
    EXPECT_EQ(pref("LaunchCount1"), "9");
}

} // namespace
