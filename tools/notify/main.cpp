// targetsix-notify: the notification service the game asks for its messages, with the
// picture host beside it. One process, plain HTTP; put a TLS proxy in front of it for a
// public address.
#include "cli/CommandLine.h"
#include "notify/Records.h"

#include <httplib.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* kUsage = "usage: targetsix-notify --records FILE [--pictures DIR] [--port N] [--bind ADDRESS]\n"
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
                     "  --records FILE    the records; read again when it changes (a bad change is\n"
                     "                    logged and the records before it stay)\n"
                     "  --pictures DIR    the pictures (default: none)\n"
                     "  --port N          0 to 65535, 0 for any free port (default 8080)\n"
                     "  --bind ADDRESS    the address to listen on (default 127.0.0.1)\n"
                     "  --help, --version\n"
                     "\n"
                     "Prints \"listening on http://ADDRESS:PORT\" once it listens, and one line per\n"
                     "request on standard error. SIGINT or SIGTERM stops it.\n";

constexpr std::uintmax_t kMaxRecordsBytes = 16 * 1024 * 1024;
constexpr std::uintmax_t kMaxPictureBytes = 16 * 1024 * 1024;

struct Options {
    std::string records;
    std::string pictures;
    int port = 8080;
    std::string bind = "127.0.0.1";
};

std::optional<std::string> readWhole(const fs::path& path, std::uintmax_t cap, std::string* why) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        *why = ec.message();
        return std::nullopt;
    }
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
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return out;
}

void logLine(const std::string& line) {
    static std::mutex m;
    std::lock_guard lock(m);
    std::cerr << "targetsix-notify: " << line << std::endl;
}

// The records file and what was last read from it; reread when its time or size changes.
class RecordsFile {
public:
    explicit RecordsFile(fs::path path) : m_path(std::move(path)) {}

    // At start: false, with the reason, when the file cannot be read or has a bad line.
    bool load(std::string* why) {
        std::lock_guard lock(m_mutex);
        return reload(why);
    }

    std::string answerFor(const notify::Query& query) {
        std::lock_guard lock(m_mutex);
        std::error_code ec;
        const auto time = fs::last_write_time(m_path, ec);
        const auto size = fs::file_size(m_path, ec);
        if (!ec && (time != m_time || size != m_size)) {
            std::string why;
            if (!reload(&why)) {
                logLine("records " + m_path.string() + ": " + why + "; the records read before stay");
                m_time = time; // logged once per change
                m_size = size;
            }
        }
        return notify::answer(notify::choose(m_records, query));
    }

private:
    bool reload(std::string* why) {
        std::error_code ec;
        const auto time = fs::last_write_time(m_path, ec);
        const auto size = fs::file_size(m_path, ec);
        const auto text = readWhole(m_path, kMaxRecordsBytes, why);
        if (!text)
            return false;
        notify::RecordsRead read = notify::readRecords(*text);
        if (!read.error.empty()) {
            *why = "line " + read.error;
            return false;
        }
        m_records = std::move(read.records);
        m_time = time;
        m_size = size;
        return true;
    }

    fs::path m_path;
    std::mutex m_mutex;
    std::vector<notify::Record> m_records;
    fs::file_time_type m_time{};
    std::uintmax_t m_size = 0;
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
    *exitCode = 0;
    return o;
}

std::vector<std::pair<std::string, std::string>> paramsOf(const httplib::Request& req) {
    return {req.params.begin(), req.params.end()};
}

void servePicture(const Options& o, const httplib::Request& req, httplib::Response& res) {
    const auto id = req.params.find("id");
    const auto view = req.params.find("export");
    if (id == req.params.end() || view == req.params.end() || view->second != "view" || req.params.count("id") != 1 ||
        !notify::isPictureId(id->second)) {
        res.status = 400;
        res.set_content("a picture is asked for with export=view and an id of letters, digits, - and _\n",
                        "text/plain");
        return;
    }
    if (!o.pictures.empty()) {
        static const std::pair<const char*, const char*> kTypes[] = {
            {".png", "image/png"}, {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}};
        for (const auto& [extension, type] : kTypes) {
            // The id's characters cannot leave the folder or name a hidden file's path.
            const fs::path file = fs::path(o.pictures) / (id->second + extension);
            std::error_code ec;
            if (!fs::is_regular_file(file, ec))
                continue;
            std::string why;
            if (const auto bytes = readWhole(file, kMaxPictureBytes, &why)) {
                res.set_content(*bytes, type);
                return;
            }
            logLine("picture " + file.string() + ": " + why);
            res.status = 500;
            res.set_content("the picture cannot be read\n", "text/plain");
            return;
        }
    }
    res.status = 404;
    res.set_content("no picture with that id\n", "text/plain");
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

    httplib::Server server;
    // The answers are public and carry no credentials, so any page may read them: the game
    // in a browser runs on another origin, cross-origin isolated.
    server.set_default_headers(
        {{"Access-Control-Allow-Origin", "*"}, {"Cross-Origin-Resource-Policy", "cross-origin"}});
    server.Get("/notification", [&records](const httplib::Request& req, httplib::Response& res) {
        std::string why;
        const std::optional<notify::Query> query = notify::readQuery(paramsOf(req), &why);
        if (!query) {
            res.status = 400;
            res.set_header("X-Notify-Reason", printable(why));
            res.set_content("[]", "application/json");
            return;
        }
        res.set_content(records.answerFor(*query), "application/json");
    });
    server.Get("/uc", [&o](const httplib::Request& req, httplib::Response& res) { servePicture(o, req, res); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            res.set_content("no such path\n", "text/plain");
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::string line = printable(req.remote_addr) + " " + printable(req.method) + " " + printable(req.target) +
                           " " + std::to_string(res.status) + " " + std::to_string(res.body.size()) + " bytes";
        if (res.has_header("X-Notify-Reason"))
            line += " (" + res.get_header_value("X-Notify-Reason") + ")";
        logLine(line);
    });

    int port = o.port;
    if (port == 0) {
        port = server.bind_to_any_port(o.bind);
        if (port < 0) {
            std::cerr << "targetsix-notify: cannot listen on " << o.bind << "\n";
            return 1;
        }
    } else if (!server.bind_to_port(o.bind, port)) {
        std::cerr << "targetsix-notify: cannot listen on " << o.bind << " port " << port << "\n";
        return 1;
    }
    const bool v6 = o.bind.find(':') != std::string::npos;
    std::cout << "listening on http://" << (v6 ? "[" + o.bind + "]" : o.bind) << ":" << port << std::endl;

    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    const bool listened = server.listen_after_bind();
    // The server may have stopped on its own; wake the signal thread to end it.
    pthread_kill(stopper.native_handle(), SIGUSR1);
    stopper.join();
    return listened ? 0 : 1;
}
