// targetsix-notify: the notification service the game asks for its messages, with the
// picture host beside it. One process, plain HTTP; put a TLS proxy in front of it for a
// public address.
#include "cli/CommandLine.h"
#include "http/HttpServer.h"
#include "notify/Records.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const char* kUsage = "usage: targetsix-notify --records FILE [--pictures DIR] [--port N] [--bind ADDRESS]\n"
                     "                        [--deadline S]\n"
                     "\n"
                     "Answers the game's notification requests with the first matching record of\n"
                     "FILE (tab-separated; see the README), and serves the pictures of DIR.\n"
                     "\n"
                     "  GET /notification?package=&platform=&language=&lastDialogId=&version=&lang=\n"
                     "      [\"id\",\"kind\",\"target\",\"message\",\"picture\",\"\"], or [] when no record\n"
                     "      matches; a bad query is answered 400 with [].\n"
                     "  GET /uc?export=view&id=ID\n"
                     "      DIR/ID.png, DIR/ID.jpg or DIR/ID.jpeg.\n"
                     "\n"
                     "  --records FILE    the records; read again when it changes and is whole (ends\n"
                     "                    with a line feed); a bad or half-written change is logged\n"
                     "                    and the records before it stay; a record the game would\n"
                     "                    refuse is logged and left out\n"
                     "  --pictures DIR    the pictures (default: none)\n"
                     "  --port N          0 to 65535, 0 for any free port (default 8080)\n"
                     "  --bind ADDRESS    the address to listen on (default 127.0.0.1)\n"
                     "  --deadline S      1 to 600 seconds (default 5): the time a request has to\n"
                     "                    arrive whole, a kept connection to send its next one and\n"
                     "                    a client to take some of its answer\n"
                     "  --help, --version\n"
                     "\n"
                     "Prints \"listening on http://ADDRESS:PORT\" once it listens, and one line per\n"
                     "request on standard error. SIGINT or SIGTERM stops it.\n";

// Both limits are 16 MiB, 16777216 bytes. A file of exactly that size passes, since readWhole
// refuses only larger ones.
constexpr std::uintmax_t kMaxRecordsBytes = 16 * 1024 * 1024;
constexpr std::uintmax_t kMaxPictureBytes = 16 * 1024 * 1024;

struct Options {
    std::string records;
    std::string pictures;
    int port = 8080;
    std::string bind = "127.0.0.1";
    int deadlineSeconds = 5;
};

// On failure the reason goes to why, which must not be null. An empty file is a success with an
// empty string, so callers test the optional and not the text.
std::optional<std::string> readWhole(const fs::path& path, std::uintmax_t cap, std::string* why) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        *why = ec.message();
        return std::nullopt;
    }
    // The size is compared before the file is opened, so a file over the cap is refused without
    // loading its bytes.
    if (size > cap) {
        *why = "larger than " + std::to_string(cap) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot be read";
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A line of the log: bytes a terminal would act on are shown as "?".
std::string printable(std::string_view text) {
    // The length stays the same, one "?" for each replaced byte, and a line break in a request
    // cannot split a log entry. Bytes from 0x80 up pass, so UTF-8 text stays readable.
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return out;
}

void logLine(const std::string& line) {
    // Requests are handled on several threads, and the lock keeps their lines from mixing.
    // answerFor calls this while holding its own mutex, so nothing in here may call back into
    // RecordsFile.
    static std::mutex m;
    std::lock_guard lock(m);
    std::cerr << "targetsix-notify: " << line << std::endl;
}

// What tells one version of the records file from another. The modification time alone
// can repeat within the file system's clock tick, so size, inode and change time go with it.
struct FileStamp {
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;
    std::uintmax_t size = 0;
    std::uintmax_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    constexpr std::int64_t kNano = 1'000'000'000;
    return FileStamp{st.st_mtim.tv_sec * kNano + st.st_mtim.tv_nsec, st.st_ctim.tv_sec * kNano + st.st_ctim.tv_nsec,
                     static_cast<std::uintmax_t>(st.st_size), static_cast<std::uintmax_t>(st.st_ino)};
}

// The records file and what was last taken from it. A version of the file is taken only
// whole: it ends with a line feed (a writer's last line is cut until then), it did not
// change while it was read, and every line parses; anything else keeps the records taken
// before, so an in-place rewrite never serves half a record or, while empty, nothing.
// Known debt: a writer paused exactly after a line feed shows a shorter file that is whole
// in every way we can see; replacing the file by a rename is exact.
class RecordsFile {
public:
    // Reads nothing yet: main calls load and goes on only when it succeeds.
    explicit RecordsFile(fs::path path) : m_path(std::move(path)) {}

    // At start: false, with the reason, when the file cannot be read or is not whole.
    bool load(std::string* why) {
        std::lock_guard lock(m_mutex);
        // A writer may be at work right now; give it a moment before refusing to start.
        for (int attempt = 0;; ++attempt) {
            const Taken taken = take(why, true);
            if (taken == Taken::Yes)
                return true;
            if (taken == Taken::No || attempt == 20)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    [[nodiscard]] std::string answerFor(const notify::Query& query) {
        std::shared_ptr<const std::vector<notify::Record>> records;
        {
            std::lock_guard lock(m_mutex);
            const std::optional<FileStamp> stamp = stampOf(m_path);
            if (stamp && *stamp != m_stamp) {
                std::string why;
                if (take(&why, false) == Taken::No) {
                    logLine("records " + m_path.string() + ": " + why + "; the records read before stay");
                    m_stamp = *stamp; // logged once per change
                }
            }
            records = m_records;
        }
        return notify::answer(notify::choose(*records, query));
    }

private:
    enum class Taken { Yes, No, ChangedWhileRead };

    Taken take(std::string* why, bool atStart) {
        const std::optional<FileStamp> before = stampOf(m_path);
        const auto text = readWhole(m_path, kMaxRecordsBytes, why);
        if (!text)
            return Taken::No;
        if (stampOf(m_path) != before) {
            *why = "it changed while it was read";
            return Taken::ChangedWhileRead; // read again at the next request
        }
        if (text->empty() && !atStart) {
            *why = "it is empty (being written?)";
            return Taken::No;
        }
        if (!text->empty() && text->back() != '\n') {
            *why = "its last line has no line feed (being written?)";
            return Taken::No;
        }
        notify::RecordsRead read = notify::readRecords(*text);
        if (!read.error.empty()) {
            *why = "line " + read.error;
            return Taken::No;
        }
        for (const notify::RefusedRecord& r : read.refused)
            logLine("records " + m_path.string() + ": line " + std::to_string(r.line) + " (id \"" +
                    printable(r.id.substr(0, 80)) + "\") left out: " + r.why);
        m_records = std::make_shared<const std::vector<notify::Record>>(std::move(read.records));
        m_stamp = *before;
        return Taken::Yes;
    }

    fs::path m_path;
    std::mutex m_mutex;
    std::shared_ptr<const std::vector<notify::Record>> m_records = std::make_shared<std::vector<notify::Record>>();
    FileStamp m_stamp;
};

std::optional<Options> parse(int argc, char** argv, int* exitCode) {
    const cli::Program program{"targetsix-notify", std::string("targetsix-notify ") + TARGETSIX_VERSION, kUsage};
    Options o;
    std::string port;
    CLI::App app{"the notification service", program.name};
    app.add_option("--records", o.records);
    app.add_option("--pictures", o.pictures);
    app.add_option("--port", port);
    app.add_option("--bind", o.bind);
    std::string deadline;
    app.add_option("--deadline", deadline);
    if (const auto exit = cli::parse(app, program, argc, argv)) {
        *exitCode = *exit;
        return std::nullopt;
    }
    *exitCode = 2;
    if (app.count("--records") == 0) {
        cli::refuse(program, "--records FILE is needed");
        return std::nullopt;
    }
    if (app.count("--port") > 0) {
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), o.port);
        if (ec != std::errc{} || end != port.data() + port.size() || o.port < 0 || o.port > 65535) {
            cli::refuse(program, "--port needs a number from 0 to 65535, not " + port);
            return std::nullopt;
        }
    }
    if (app.count("--deadline") > 0) {
        const auto [end, ec] = std::from_chars(deadline.data(), deadline.data() + deadline.size(), o.deadlineSeconds);
        if (ec != std::errc{} || end != deadline.data() + deadline.size() || o.deadlineSeconds < 1 ||
            o.deadlineSeconds > 600) {
            cli::refuse(program, "--deadline needs a number of seconds from 1 to 600, not " + deadline);
            return std::nullopt;
        }
    }
    *exitCode = 0;
    return o;
}

// The value of the first parameter named key, and how many there are.
std::pair<const std::string*, int> paramOf(const httpd::HttpRequest& req, const std::string& key) {
    const std::string* first = nullptr;
    int count = 0;
    for (const auto& [name, value] : req.params)
        if (name == key && count++ == 0)
            first = &value;
    return {first, count};
}

void servePicture(const Options& o, const httpd::HttpRequest& req, httpd::HttpResponse& res) {
    const auto [id, ids] = paramOf(req, "id");
    const auto [view, views] = paramOf(req, "export");
    if (!id || !view || *view != "view" || ids != 1 || !notify::isPictureId(*id)) {
        res.status = 400;
        res.body = "a picture is asked for with export=view and an id of letters, digits, - and _\n";
        return;
    }
    if (!o.pictures.empty()) {
        static const std::pair<const char*, const char*> kTypes[] = {
            {".png", "image/png"}, {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}};
        for (const auto& [extension, type] : kTypes) {
            // The id's characters cannot leave the folder or name a hidden file's path.
            const fs::path file = fs::path(o.pictures) / (*id + extension);
            std::error_code ec;
            if (!fs::is_regular_file(file, ec))
                continue;
            std::string why;
            if (auto bytes = readWhole(file, kMaxPictureBytes, &why)) {
                res.body = std::move(*bytes);
                res.contentType = type;
                return;
            }
            logLine("picture " + file.string() + ": " + why);
            res.status = 500;
            res.body = "the picture cannot be read\n";
            return;
        }
    }
    res.status = 404;
    res.body = "no picture with that id\n";
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<Options> options = parse(argc, argv, &exitCode);
    if (!options)
        return exitCode;
    const Options& o = *options;

    RecordsFile records(o.records);
    if (std::string why; !records.load(&why)) {
        std::cerr << "targetsix-notify: " << o.records << ": " << why << "\n";
        return 1;
    }

    // The signals are taken by a thread of their own, so stopping the server happens in
    // ordinary code rather than in a handler. Blocked before any thread starts, so every
    // thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The main thread's own call to the stopper when the server ends by itself.
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The answers are public and carry no credentials, so any page may read them: the game
    // in a browser runs on another origin, cross-origin isolated.
    const std::vector<std::pair<std::string, std::string>> corsHeaders{
        {"Access-Control-Allow-Origin", "*"}, {"Cross-Origin-Resource-Policy", "cross-origin"}};
    auto handler = [&records, &o](const httpd::HttpRequest& req, httpd::HttpResponse& res) {
        // HEAD is answered as GET is; the server leaves the body out.
        if (req.method != "GET" && req.method != "HEAD") {
            res.status = 405;
            res.body = "only GET and HEAD are answered\n";
            res.headers.emplace_back("Allow", "GET, HEAD");
        } else if (req.path == "/notification") {
            std::string why;
            res.contentType = "application/json";
            const std::optional<notify::Query> query = notify::readQuery(req.params, &why);
            if (!query) {
                res.status = 400;
                res.note = printable(why);
                res.headers.emplace_back("X-Notify-Reason", res.note);
                res.body = "[]";
                return;
            }
            res.body = records.answerFor(*query);
        } else if (req.path == "/uc") {
            servePicture(o, req, res);
        } else {
            res.status = 404;
            res.body = "no such path\n";
        }
    };
    auto logger = [](const httpd::HttpRequest& req, const httpd::HttpResponse& res) {
        std::string line = printable(req.remoteAddress) + " " + (req.method.empty() ? "-" : printable(req.method)) +
                           " " + (req.target.empty() ? "-" : printable(req.target)) + " " + std::to_string(res.status) +
                           " " + std::to_string(res.body.size()) + " bytes";
        if (!res.note.empty())
            line += " (" + printable(res.note) + ")";
        logLine(line);
    };
    httpd::HttpLimits limits;
    limits.requestDeadline = std::chrono::seconds(o.deadlineSeconds);
    limits.idleDeadline = limits.requestDeadline;
    limits.sendDeadline = limits.requestDeadline;
    // A margin for the files an answer opens.
    limits.maxConnections = httpd::connectionRoom(64);
    // Nothing it serves reads a body, so a request that carries one is refused unread.
    limits.maxBodyBytes = 0;
    // Slow clients cost no loop, so a few serve any number; more only share the records' lock.
    limits.loops = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 4U));
    httpd::HttpServer server(handler, logger, limits, corsHeaders);

    std::string why;
    const std::optional<int> port = server.listen(o.bind, o.port, &why);
    if (!port) {
        std::cerr << "targetsix-notify: cannot listen on " << o.bind << " port " << o.port << ": " << why << "\n";
        return 1;
    }
    const bool v6 = o.bind.find(':') != std::string::npos;
    std::cout << "listening on http://" << (v6 ? "[" + o.bind + "]" : o.bind) << ":" << *port << std::endl;

    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    const bool served = server.run();
    // The server may have stopped on its own; wake the signal thread to end it.
    pthread_kill(stopper.native_handle(), SIGUSR1);
    stopper.join();
    return served ? 0 : 1;
}
