// targetsix-online: the online services on this machine for a developer. A Redis of its
// own, then targetsix-services over it, and nginx in front of it with --front; Ctrl-C stops
// them all, and the data goes with them.
#include "ChildProcess.h"
#include "LocalNginx.h"
#include "LocalRedis.h"
#include "cli/CommandLine.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* kUsage = "usage: targetsix-online [--port N] [--services FILE] [--redis-only]\n"
                     "                        [--front] [--front-port N] [-- SERVICES-ARGS...]\n"
                     "\n"
                     "Starts redis-server on a free port of 127.0.0.1 (appendfsync always, in a\n"
                     "throwaway data folder), then the online services over it:\n"
                     "\n"
                     "  targetsix-services --listen 127.0.0.1 --port N --port-file FILE\n"
                     "                     --redis 127.0.0.1:P [SERVICES-ARGS...]\n"
                     "\n"
                     "prints both addresses, and stops both on SIGINT (Ctrl-C) or SIGTERM, the\n"
                     "services first. The data folder, and with it everything stored, is removed.\n"
                     "\n"
                     "  --port N          the services' port, 0 to 65535, 0 for any free one\n"
                     "                    (default 8090)\n"
                     "  --services FILE   the services' program (default: targetsix-services\n"
                     "                    beside this one)\n"
                     "  --redis-only      starts Redis alone and prints its address\n"
                     "  --front           then nginx in front of the services (TLS with a certificate\n"
                     "                    made for 127.0.0.1, whose file is printed; the services get\n"
                     "                    --trusted-proxy 127.0.0.1); stopped first\n"
                     "  --front-port N    the front's port, 0 for any free one (default 8443)\n"
                     "  --help, --version\n"
                     "\n"
                     "Exits with 0 when stopped by a signal, 1 when Redis or the services cannot\n"
                     "start or end by themselves, 2 for a refused command line.\n";

constexpr auto kServicesDeadline = 30s; // from start to the port file
constexpr auto kServicesGrace = 10s; // from SIGTERM to SIGKILL

// What the command line asked for. The defaults are repeated in kUsage, so a change here needs one
// there.
struct Options {
    int port = 8090;
    std::string services;
    bool redisOnly = false;
    bool front = false;
    int frontPort = 8443;
    std::vector<std::string> passOn;
};

// Returns options only when main should go on. Otherwise *exitCode holds what main returns: the
// shared parser's own code when that ends the run, or 2 for the refusals below it.
std::optional<Options> parse(int argc, char** argv, int* exitCode) {
    const cli::Program program{"targetsix-online", std::string("targetsix-online ") + TARGETSIX_VERSION, kUsage};
    Options o;
    std::string port;
    CLI::App app{"the online services for a developer", program.name};
    app.add_option("--port", port);
    app.add_option("--services", o.services);
    app.add_flag("--redis-only", o.redisOnly);
    app.add_flag("--front", o.front);
    app.add_option("--front-port", o.frontPort)->check(CLI::Range(0, 65535));
    app.add_option("args", o.passOn);
    if (const auto exit = cli::parse(app, program, argc, argv)) {
        *exitCode = *exit;
        return std::nullopt;
    }
    *exitCode = 2;
    // The port is read as text so that a refusal can quote it. from_chars must use up the whole
    // text: "80x" stops at the x and is refused, "-1" parses but fails the range check, and
    // "99999999999" comes back as out of range.
    if (app.count("--port") > 0) {
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), o.port);
        if (ec != std::errc{} || end != port.data() + port.size() || o.port < 0 || o.port > 65535) {
            cli::refuse(program, "--port needs a number from 0 to 65535, not " + port);
            return std::nullopt;
        }
    }
    // count() is asked because it tells an option that was given from one left at its default.
    if (o.redisOnly && (app.count("--services") > 0 || !o.passOn.empty())) {
        cli::refuse(program, "--redis-only starts no services to give --services or arguments to");
        return std::nullopt;
    }
    if (o.redisOnly && o.front) {
        cli::refuse(program, "--redis-only starts no services to put a front before");
        return std::nullopt;
    }
    // frontPort holds 8443 even when nobody gave it, so its value alone could not show a stray
    // --front-port.
    if (app.count("--front-port") > 0 && !o.front) {
        cli::refuse(program, "--front-port is the port of --front");
        return std::nullopt;
    }
    *exitCode = 0;
    return o;
}

// The port the services wrote, once the line is whole.
std::optional<int> portIn(const fs::path& file) {
    // Until the services have made the file the stream fails to open and the text is empty, which
    // counts as no port yet.
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t newline = text.find('\n');
    int port = 0;
    if (newline == std::string::npos)
        return std::nullopt;
    // Parsing has to stop exactly at the newline, so "8090\n" gives 8090 and "8090 \n" gives
    // nothing. Zero is refused as well: it asks for a free port and is never one that was bound.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + newline, port);
    if (ec != std::errc{} || end != text.data() + newline || port <= 0 || port > 65535)
        return std::nullopt;
    return port;
}

// The next stop signal within `wait`, or 0.
int stopSignalWithin(const sigset_t& signals, std::chrono::milliseconds wait) {
    // The nanoseconds must stay below one second, hence the split: 200 ms becomes 0 s and
    // 200000000 ns, 1500 ms becomes 1 s and 500000000 ns.
    const timespec ts{static_cast<time_t>(wait.count() / 1000), static_cast<long>(wait.count() % 1000 * 1000000)};
    // Needs the signals blocked beforehand, or their default action would run instead. A timeout
    // gives -1 and a child's end gives SIGCHLD; both turn into 0, which sends the caller on to
    // look at its children before the wait is over.
    const int signal = sigtimedwait(&signals, nullptr, &ts);
    return signal == SIGINT || signal == SIGTERM ? signal : 0;
}

// std::endl flushes, so a program reading this through a pipe gets the addresses at once and not
// when the launcher ends.
void say(const std::string& line) { std::cout << "targetsix-online: " << line << std::endl; }
void complain(const std::string& line) { std::cerr << "targetsix-online: " << line << std::endl; }

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<Options> options = parse(argc, argv, &exitCode);
    if (!options)
        return exitCode;
    const Options& o = *options;

    const fs::path services =
        o.services.empty() ? online::besideThisProgram("targetsix-services") : fs::path(o.services);
    // Looked up before Redis starts, so a missing program costs no start and stop of Redis. With
    // --redis-only it is not needed and not looked for.
    if (!o.redisOnly && !online::findExecutable(services.string())) {
        complain("no services program at " + services.string() +
                 (o.services.empty() ? " (build targetsix-services, or name one with --services FILE)" : ""));
        return 1;
    }

    // Taken with sigtimedwait; blocked before any child starts (children unblock them).
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGCHLD); // wakes the wait below when a child ends
    // From here on Ctrl-C no longer ends the launcher by itself. It stays pending until a
    // stopSignalWithin() call takes it, so one that comes while Redis is starting is acted on
    // later, in the loops below.
    sigprocmask(SIG_BLOCK, &signals, nullptr);

    online::LocalRedisOptions redisOptions;
    redisOptions.appendFsync = online::AppendFsync::Always;
    std::string why;
    // Declared before the front, so it is destroyed after it on each return from main.
    const std::unique_ptr<online::LocalRedis> redis = online::LocalRedis::start(redisOptions, &why);
    if (!redis) {
        complain("Redis did not start: " + why);
        return 1;
    }
    say("redis " + redis->address() + " (appendfsync always; data in " + redis->dataDir().string() +
        ", removed on exit)");

    // A bare process number with no destructor: each return below must first stop the services,
    // unless waitChild() has already reported their end.
    std::optional<pid_t> child;
    std::unique_ptr<online::LocalNginx> front; // gone before Redis's folder, which holds its own
    if (!o.redisOnly) {
        // Lies in Redis's data folder, so it is removed together with the data.
        const fs::path portFile = redis->dataDir() / "services.port";
        std::vector<std::string> args{services.string(), "--listen", "127.0.0.1", "--port", std::to_string(o.port)};
        args.insert(args.end(), {"--port-file", portFile.string(), "--redis", redis->address()});
        if (o.front)
            args.insert(args.end(), {"--trusted-proxy", "127.0.0.1"});
        args.insert(args.end(), o.passOn.begin(), o.passOn.end());
        // The empty path stands for no log file.
        child = online::spawnChild(args, {}, &why); // its log goes to our own standard error
        if (!child) {
            complain(why);
            return 1;
        }
        const auto until = Clock::now() + kServicesDeadline;
        std::optional<int> port;
        // Four things end this wait: a port in the file, a stop signal, the child's end or the
        // deadline. The 20 ms wait for a signal also sets the pace of the polling, so no separate
        // sleep is needed.
        while (!(port = portIn(portFile))) {
            if (const int signal = stopSignalWithin(signals, 20ms)) {
                online::stopChild(*child, kServicesGrace);
                say(std::string("stopped by ") + ::strsignal(signal));
                // Being stopped is an ordinary end, even before the services listen, hence 0.
                // Redis is left to its destructor here.
                return 0;
            }
            // Without this look a child that fails at once, say on a refused argument, would be
            // noticed only after the full 30 seconds.
            if (const std::optional<int> status = online::waitChild(*child, 0ms)) {
                complain(services.filename().string() + " " + online::describeStatus(*status) + " before it listened");
                return 1;
            }
            if (Clock::now() >= until) {
                online::stopChild(*child, kServicesGrace);
                complain(services.filename().string() + " wrote no port to " + portFile.string() + " within " +
                         std::to_string(kServicesDeadline.count()) + " s");
                return 1;
            }
        }
        // The port comes from the file, not from o.port: with --port 0 the option says 0 while the
        // services listen on a port the system chose.
        say("services http://127.0.0.1:" + std::to_string(*port));
        if (o.front) {
            online::LocalNginxOptions frontOptions;
            frontOptions.upstreams = {"127.0.0.1:" + std::to_string(*port)};
            frontOptions.port = o.frontPort;
            // Puts the front's files inside Redis's folder, so the front has to be gone before
            // that folder is removed.
            frontOptions.under = redis->dataDir();
            front = online::LocalNginx::start(frontOptions, &why);
            if (!front) {
                // The services are already running at this point and nothing else would end them.
                online::stopChild(*child, kServicesGrace);
                complain("the front did not start: " + why);
                return 1;
            }
            say("front " + front->url() + " (nginx; trust " + front->certificate().string() + ")");
        }
    }

    // Runs until a signal comes or one of the processes ends. Each turn asks after all of them,
    // because pending SIGCHLDs merge into one and do not say who ended. A child's end cuts the 200
    // ms wait short.
    for (;;) {
        if (const int signal = stopSignalWithin(signals, 200ms)) {
            // Stopped from the outside in: the front first, so no new requests come through it,
            // then the services, and Redis last, so the services can still finish their writes
            // while they shut down.
            if (front)
                front->stop();
            if (child)
                online::stopChild(*child, kServicesGrace);
            redis->stop();
            say(std::string("stopped by ") + ::strsignal(signal));
            return 0;
        }
        if (child) {
            // The services have ended and need no stop. The front and Redis go with their
            // destructors, in that order.
            if (const std::optional<int> status = online::waitChild(*child, 0ms)) {
                complain(services.filename().string() + " " + online::describeStatus(*status));
                return 1;
            }
        }
        if (front && !front->alive()) {
            online::stopChild(*child, kServicesGrace);
            // The log's tail is read here, before the return destroys the front and then the
            // folder that holds its files.
            complain("nginx ended by itself; its log ends:\n" + front->logTail());
            return 1;
        }
        if (!redis->alive()) {
            // The same order as for a signal, without Redis, which is already gone.
            if (front)
                front->stop();
            if (child)
                online::stopChild(*child, kServicesGrace);
            complain("redis-server ended by itself; its log ends:\n" + redis->logTail());
            return 1;
        }
    }
}
