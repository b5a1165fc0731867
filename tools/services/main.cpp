// targetsix-services: accounts, boards and achievements for every player, on Redis. Plain
// HTTP on loopback; a TLS front (docs/online.md) faces the players.
#include "ApiOverHttp.h"
#include "cli/CommandLine.h"
#include "core/Logs.h"
#include "http/HttpServer.h"
#include "online/Api.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* kUsage = "usage: targetsix-services --redis HOST:PORT[,HOST:PORT...] [--levels DIR] [--listen ADDRESS]\n"
                     "                          [--port N] [--port-file FILE] [--loops N] [--shards N]\n"
                     "                          [--wait-replicas N] [--account-rate R] [--account-burst B]\n"
                     "                          [--address-rate R] [--address-burst B] [--trusted-proxy ADDRESS]\n"
                     "                          [--quiet]\n"
                     "\n"
                     "Serves sign-in, proven scores, boards and achievements as JSON over HTTP (the API is\n"
                     "in docs/online-api.md), keeping everything in Redis.\n"
                     "\n"
                     "  --redis            one Redis, or seed nodes of a Redis Cluster (found out by itself)\n"
                     "  --levels DIR       the level lists 1.txt to 4.txt (default: the game's resources)\n"
                     "  --listen ADDRESS   default 127.0.0.1      --port N   0 for any free port (default 8090)\n"
                     "  --port-file FILE   the port is written there once listening\n"
                     "  --loops N          event loops, each with its own Redis connections (default 4)\n"
                     "  --shards N         shards per board (default 1); fixed for the life of the data\n"
                     "  --wait-replicas N  acknowledge a write only once N replicas hold it (default 0)\n"
                     "  --account-rate R, --account-burst B   requests a second per player (default 20, 60)\n"
                     "  --address-rate R, --address-burst B   requests a second per address (default 200, 400)\n"
                     "  --trusted-proxy ADDRESS   the front whose X-Forwarded-For names the client\n"
                     "  --quiet            log refused and failed requests only\n"
                     "\n"
                     "Prints \"listening on http://ADDRESS:PORT\" once it listens. SIGINT or SIGTERM stops it.\n";

// The command line with its defaults. kUsage repeats these numbers, so change them in both places.
struct Options {
    std::string redis;
    std::string levels;
    std::string listen = "127.0.0.1";
    int port = 8090;
    std::string portFile;
    int loops = 4;
    int shards = 1;
    int waitReplicas = 0;
    double accountRate = 20;
    double accountBurst = 60;
    double addressRate = 200;
    double addressBurst = 400;
    std::string trustedProxy;
    bool quiet = false;
};

// Held for one line at a time, so that lines logged from different threads do not mix.
std::mutex g_logMutex;

void logLine(const std::string& line) {
    const std::lock_guard<std::mutex> lock(g_logMutex);
    std::fputs((line + "\n").c_str(), stderr);
}

// Control characters out of what a client sent, before it reaches a terminal or a log.
std::string printable(std::string_view text) {
    // Keeps at most 200 bytes and turns each control byte into '?', so "a\nb" becomes "a?b" and a
    // request cannot break its log line in two. Bytes from 0x80 up pass as they are. The cast
    // matters for them: where char is signed they are negative and would count as below 0x20.
    std::string out;
    for (const char c : text.substr(0, 200))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return out;
}

// Empty pieces are dropped, so "a:1,,b:2," gives a:1 and b:2, and "," gives no seeds at all.
// Spaces are kept as part of a seed.
std::vector<std::string> splitSeeds(const std::string& text) {
    std::vector<std::string> seeds;
    std::stringstream in(text);
    for (std::string seed; std::getline(in, seed, ',');)
        if (!seed.empty())
            seeds.push_back(seed);
    return seeds;
}

std::string defaultLevels(const char* argv0) {
    // Installed beside the game's data, or the source tree's resources from a build folder.
    std::error_code ec;
    // Resolves the link to the running program's real place, whatever name it was started by. On
    // failure the path is empty, the loop below does not run and the last fallback is used.
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    // Climbs from the program's folder: for /opt/game/bin/x it looks in /opt/game/bin, /opt/game
    // and /opt, and stops before the root. The nearest folder with an answer wins.
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        // The marker's first line is the answer, taken as it stands. It goes before
        // share/targetsix in the same folder; an empty marker has no line to read and is passed
        // over.
        std::ifstream marker(dir / "targetsix-resources-dir");
        if (std::string line; marker && std::getline(marker, line))
            return line;
        if (std::filesystem::exists(dir / "share/targetsix/1.txt", ec))
            return (dir / "share/targetsix").string();
    }
    (void)argv0;
    // Relative, so it depends on the folder the service was started in.
    return "resources";
}

// Returns options only when the service should start; otherwise *exitCode is main's result. The
// range checks run inside cli::parse(), so the code after it can take the numbers as in range.
std::optional<Options> parse(int argc, char** argv, int* exitCode) {
    const cli::Program program{"targetsix-services", std::string("targetsix-services ") + TARGETSIX_VERSION, kUsage};
    Options o;
    CLI::App app{"the online services", program.name};
    app.add_option("--redis", o.redis);
    app.add_option("--levels", o.levels);
    app.add_option("--listen", o.listen);
    app.add_option("--port", o.port)->check(CLI::Range(0, 65535));
    app.add_option("--port-file", o.portFile);
    app.add_option("--loops", o.loops)->check(CLI::Range(1, 64));
    app.add_option("--shards", o.shards)->check(CLI::Range(1, 1024));
    app.add_option("--wait-replicas", o.waitReplicas)->check(CLI::Range(0, 16));
    app.add_option("--account-rate", o.accountRate)->check(CLI::Range(0.001, 1e9));
    app.add_option("--account-burst", o.accountBurst)->check(CLI::Range(1.0, 4e9));
    app.add_option("--address-rate", o.addressRate)->check(CLI::Range(0.001, 1e9));
    app.add_option("--address-burst", o.addressBurst)->check(CLI::Range(1.0, 4e9));
    app.add_option("--trusted-proxy", o.trustedProxy);
    app.add_flag("--quiet", o.quiet);
    if (const auto exit = cli::parse(app, program, argc, argv)) {
        *exitCode = *exit;
        return std::nullopt;
    }
    *exitCode = 2;
    // Tests the split seeds, not the raw text, so that "," is refused like a missing --redis.
    if (splitSeeds(o.redis).empty()) {
        cli::refuse(program, "--redis HOST:PORT is needed");
        return std::nullopt;
    }
    if (o.levels.empty())
        o.levels = defaultLevels(argv[0]);
    *exitCode = 0;
    return o;
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<Options> options = parse(argc, argv, &exitCode);
    if (!options)
        return exitCode;
    const Options& o = *options;
    // The game's scoring writes its working to the debug log; a service has no use for it.
    core::Logs::isDebug = false;

    std::string why;
    std::optional<online::LevelLists> levels = online::LevelLists::load(o.levels, &why);
    // A failure from here on gives 1, apart from the 2 of a command line refused for want of
    // --redis.
    if (!levels) {
        std::cerr << "targetsix-services: " << why << "\n";
        return 1;
    }
    online::ApiConfig config;
    config.redis.seeds = splitSeeds(o.redis);
    config.redis.waitReplicas = o.waitReplicas;
    config.shards = o.shards;
    config.levels = std::move(*levels);
    config.accountRate = o.accountRate;
    config.accountBurst = o.accountBurst;
    config.addressRate = o.addressRate;
    config.addressBurst = o.addressBurst;
    config.trustedProxy = o.trustedProxy;
    // config is moved from here and must not be read again. The api is declared before the server,
    // so it outlives the handler that refers to it.
    online::Api api(std::move(config));

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Not a stop request from outside: main sends it to the stopper thread at the end to wake it.
    sigaddset(&stopSignals, SIGUSR1);
    // Must come before the server and the stopper thread: a new thread inherits this mask, and an
    // unblocked SIGTERM would end the process instead of waiting for sigwait().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto handler = [&api](const httpd::HttpRequest& req, httpd::HttpResponse& res) {
        onlinehttp::answer(api, req, res);
    };
    const bool quiet = o.quiet;
    auto logger = [quiet](const httpd::HttpRequest& req, const httpd::HttpResponse& res) {
        // Under --quiet 399 is still passed over and 400 is the first status logged.
        if (quiet && res.status < 400)
            return;
        std::string line = printable(req.remoteAddress) + " " + (req.method.empty() ? "-" : printable(req.method)) +
                           " " + (req.path.empty() ? "-" : printable(req.path)) + " " + std::to_string(res.status);
        if (!res.note.empty())
            line += " (" + printable(res.note) + ")";
        logLine(line);
    };
    httpd::HttpLimits limits;
    // Room for each loop's Redis connections to every node besides the clients.
    limits.maxConnections = httpd::connectionRoom(256);
    limits.loops = o.loops;
    // The server's own refusals (a body or head past the limits, a bad request line) carry
    // the page's permission too, so a page sees their status rather than a network error.
    httpd::HttpServer server(
        handler, logger, limits,
        {{"Cache-Control", "no-store"}, {online::Cors::kAllowOrigin.first, online::Cors::kAllowOrigin.second}});

    // Yields the port really bound, which differs from o.port when that is 0. The port file and
    // the line printed below use this one.
    const std::optional<int> port = server.listen(o.listen, o.port, &why);
    if (!port) {
        std::cerr << "targetsix-services: cannot listen on " << o.listen << " port " << o.port << ": " << why << "\n";
        return 1;
    }
    // Comes after listen(), so whoever finds the file finds a port that is already taken by this
    // service.
    if (!o.portFile.empty()) {
        // Written whole under another name, then renamed: a reader never sees half a port.
        const std::string temporary = o.portFile + ".tmp";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the rename. The newline is what readers of the file take as the sign of
        // a whole number.
        std::ofstream(temporary) << *port << "\n";
        // The temporary name lies in the same folder, so this is a rename within one file system
        // and replaces an older port file in one step.
        std::filesystem::rename(temporary, o.portFile);
    }
    std::cout << "listening on http://" << o.listen << ":" << *port << std::endl;

    // Waits in sigwait() on an ordinary thread, so stop() is not called from a signal handler,
    // where little is allowed. The signal set is copied, the server is used by reference, and main
    // joins the thread before the server goes.
    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    const bool served = server.run();
    // If run() ended without a signal, the stopper still sits in sigwait() and join() would wait
    // for ever; this wakes it. It then calls stop() on a server whose run() has already returned,
    // so stop() has to allow that. After an ordinary stop the signal has nothing left to wake.
    pthread_kill(stopper.native_handle(), SIGUSR1);
    stopper.join();
    return served ? 0 : 1;
}
