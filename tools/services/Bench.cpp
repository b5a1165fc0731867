// services-bench: the online services' figures on this machine. Starts a Redis of its own
// (appendfsync always) and targetsix-services over it, seeds players straight into Redis,
// then loads the service over keep-alive HTTP from closed-loop connections: proven
// submissions, own-entry reads, and one client among connections dribbling their heads.
// With --cluster, the submissions again on a Redis Cluster with WAIT for a replica.
#include "BenchLoad.h"
#include "BenchPlayers.h"
#include "ChildProcess.h"
#include "LocalRedis.h"
#include "LocalRedisCluster.h"
#include "cli/CommandLine.h"
#include "core/TextLines.h"
#include "http/HttpServer.h"
#include "http/LoopbackClient.h"
#include "online/Store.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The ranges and defaults quoted here are written a second time in Options and in parse(), so a
// change to one of them has to be made in both places.
const char* kUsage =
    "usage: services-bench [--players N] [--seconds S] [--runs R] [--connections M] [--client-threads T]\n"
    "                      [--loops L] [--dribblers D] [--cluster] [--services FILE] [--levels DIR]\n"
    "                      [--redis-cpus LIST] [--service-cpus LIST] [--client-cpus LIST] [--commandstats]\n"
    "                      [--phases LIST] [--redis-io-threads N]\n"
    "\n"
    "Starts a Redis of its own on 127.0.0.1 (appendfsync always) and targetsix-services over it\n"
    "(--quiet, the rate limits raised for the load), seeds N players straight into Redis, and\n"
    "prints the seeding time and Redis's memory per player; then, R runs of S seconds each\n"
    "(after a second of warm-up) from M keep-alive connections, each sending its next request\n"
    "when the last answer is in: proven submissions of the levels' own solutions for seeded\n"
    "players, and own-entry reads (GET /v1/boards/<board>/me); requests per second, latency\n"
    "percentiles from each request's send to its whole answer, errors (answers other than\n"
    "200); then one connection's requests while D connections dribble their heads a byte\n"
    "every 100 to 500 ms. Medians of the runs come last. With --cluster, the submissions again\n"
    "on a Redis Cluster of three masters and three replicas (appendfsync everysec) with\n"
    "--wait-replicas 1 --shards 3. Exits with 1 when any request failed.\n"
    "\n"
    "  --players N          1000 to 10000000 seeded players (default 1000000)\n"
    "  --seconds S          1 to 300, each run's measured time (default 10)\n"
    "  --runs R             1 to 9 runs of each load (default 3)\n"
    "  --connections M      1 to 1024 (default 64)\n"
    "  --client-threads T   1 to 64 threads the connections share (default 2)\n"
    "  --loops L            targetsix-services --loops (default 32)\n"
    "  --dribblers D        0 to 4000 (default 500)\n"
    "  --cluster            also the cluster with WAIT for a replica\n"
    "  --services FILE      the service to measure (default: targetsix-services beside this)\n"
    "  --levels DIR         the level lists (default: the game's resources)\n"
    "  --redis-cpus LIST, --service-cpus LIST, --client-cpus LIST\n"
    "                       pin Redis, the service and this program, as \"0-3,6\"\n"
    "  --commandstats       Redis's per-command calls and time after each load\n"
    "  --phases LIST        of submissions,reads,dribble (default all three; --cluster's are submissions)\n"
    "  --redis-io-threads N Redis's io-threads, reading and writing its sockets (default 1: its main\n"
    "                       thread alone, as Redis comes)\n"
    "  --help, --version\n";

// Limits for the load, far above what it asks: one address sends everything, and the
// figures are the service's, not its refusals.
const std::vector<std::string> kRaisedLimits{"--account-rate", "1000000",    "--account-burst", "1000000",
                                             "--address-rate", "1000000000", "--address-burst", "4000000000"};
// The usage text and the line main prints about the runs both say one second in words, so they
// have to follow a change of this value.
constexpr auto kWarmup = 1s;
// One budget for the whole start of the service: the wait for its port and the wait for its first
// healthy answer share it. The messages in Service::start spell out 20 s themselves.
constexpr auto kServiceDeadline = 20s;

// What the command line asks for, starting from the defaults. An empty CPU list means no pinning,
// and an empty services or levels path means that main looks for the program or the level lists
// itself.
struct Options {
    long long players = 1'000'000;
    int seconds = 10;
    int runs = 3;
    int connections = 64;
    int clientThreads = 2;
    int loops = 32;
    int dribblers = 500;
    bool cluster = false;
    std::string services;
    std::string levels;
    std::string redisCpus;
    std::string serviceCpus;
    std::string clientCpus;
    bool commandStats = false;
    std::string phases = "submissions,reads,dribble";
    int redisIoThreads = 1;

    // Compares whole fields of the comma-separated list, so with "reads,dribble" the submissions
    // are skipped. parse() has already refused unknown names, so a misspelt phase stops the
    // program instead of silently leaving a load out.
    [[nodiscard]] bool has(std::string_view phase) const {
        for (const std::string_view p : core::splitFields(phases, ','))
            if (p == phase)
                return true;
        return false;
    }
};

// Turns a list such as "0-3,6" into the set of CPUs 0, 1, 2, 3 and 6. Gives nullopt as soon as one
// part is no number or range, runs backwards, or names a CPU the set has no bit for.
std::optional<cpu_set_t> parseCpus(const std::string& text) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const std::string_view part : core::splitFields(text, ',')) {
        // Without a dash the position is npos, so the substr below takes the whole part and high
        // becomes low: "6" is read as the range 6 to 6, while "0-3" gives 0 and 3.
        const std::size_t dash = part.find('-');
        const std::optional<int> low = core::parseInt32(part.substr(0, dash));
        const std::optional<int> high = dash == std::string_view::npos ? low : core::parseInt32(part.substr(dash + 1));
        // The upper bound matters for memory as well as sense: CPU_SET below must stay inside the
        // fixed number of bits in cpu_set_t.
        if (!low || !high || *low < 0 || *high < *low || *high >= CPU_SETSIZE)
            return std::nullopt;
        for (int c = *low; c <= *high; ++c)
            CPU_SET(c, &set);
    }
    return set;
}

// Every thread of the process, those it has now: pin once its threads are started.
void pinProcess(pid_t pid, const std::string& cpus) {
    if (cpus.empty())
        return;
    // Dereferenced below without a test, which relies on parse() having refused lists that
    // parseCpus cannot read. A new caller must pass a list checked the same way.
    const std::optional<cpu_set_t> set = parseCpus(cpus);
    std::error_code ec;
    // The entries of the task folder are named by thread id, and sched_setaffinity works on one
    // thread at a time, hence the loop. If the process is already gone, ec takes the failure and
    // the loop has nothing to visit.
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
        ::sched_setaffinity(std::stoi(task.path().filename().string()), sizeof *set, &*set);
}

// Gives the options, or nullopt with the code main must exit with: the one cli::parse chose, or 2
// for a value refused here. Numeric ranges are left to the CLI checks; the phases and CPU lists
// need the checks of their own that follow.
std::optional<Options> parse(int argc, char** argv, int* exitCode) {
    const cli::Program program{"services-bench", std::string("services-bench ") + TARGETSIX_VERSION, kUsage};
    Options o;
    CLI::App app{"the online services' figures", program.name};
    app.add_option("--players", o.players)->check(CLI::Range(1000LL, 10'000'000LL));
    app.add_option("--seconds", o.seconds)->check(CLI::Range(1, 300));
    app.add_option("--runs", o.runs)->check(CLI::Range(1, 9));
    app.add_option("--connections", o.connections)->check(CLI::Range(1, 1024));
    app.add_option("--client-threads", o.clientThreads)->check(CLI::Range(1, 64));
    app.add_option("--loops", o.loops)->check(CLI::Range(1, 64));
    app.add_option("--dribblers", o.dribblers)->check(CLI::Range(0, 4000));
    app.add_flag("--cluster", o.cluster);
    app.add_option("--services", o.services);
    app.add_option("--levels", o.levels);
    app.add_option("--redis-cpus", o.redisCpus);
    app.add_option("--service-cpus", o.serviceCpus);
    app.add_option("--client-cpus", o.clientCpus);
    app.add_flag("--commandstats", o.commandStats);
    app.add_option("--phases", o.phases);
    app.add_option("--redis-io-threads", o.redisIoThreads)->check(CLI::Range(1, 16));
    if (const auto exit = cli::parse(app, program, argc, argv)) {
        *exitCode = *exit;
        return std::nullopt;
    }
    *exitCode = 2;
    for (const std::string_view p : core::splitFields(o.phases, ','))
        if (p != "submissions" && p != "reads" && p != "dribble") {
            cli::refuse(program, "--phases takes submissions, reads and dribble, not " + std::string(p));
            return std::nullopt;
        }
    // Checked before anything is started, because pinProcess and main later dereference the result
    // of parseCpus on these same strings.
    for (const std::string* cpus : {&o.redisCpus, &o.serviceCpus, &o.clientCpus})
        if (!cpus->empty() && !parseCpus(*cpus)) {
            cli::refuse(program, "a CPU list is numbers and ranges joined by commas, as 0-3,6, not " + *cpus);
            return std::nullopt;
        }
    *exitCode = 0;
    return o;
}

// Where the service finds the level lists by itself: the build tree's marker, or the
// installed data folder.
fs::path defaultLevels() {
    // Walks upwards from the program's own folder. For a program in /opt/x/bin it looks in
    // /opt/x/bin, /opt/x and /opt, and takes the first folder that has the marker or the data
    // folder.
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    // The root has itself as parent, so the comparison with root_path is what ends the walk. The
    // test for empty covers a failed lookup of the program's path, where there is no folder to
    // start from.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        std::ifstream marker(dir / "targetsix-resources-dir");
        // The marker's first line is the path itself. A marker that is there but empty fails
        // getline, and the search goes on.
        if (std::string line; marker && std::getline(marker, line))
            return line;
        if (fs::exists(dir / "share/targetsix/1.txt", ec))
            return dir / "share/targetsix";
    }
    // Last resort when the walk finds nothing: a folder relative to the working directory. If it
    // holds no levels, main stops at its check of the solved levels.
    return "resources";
}

std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string grouped(double v) { return core::groupDigits(std::llround(v), ','); }

// Counts 1024 * 1024 bytes to the megabyte, so 1572864 bytes read as "1.5 MB".
std::string megabytes(long long bytes) { return fixed(static_cast<double>(bytes) / (1024.0 * 1024.0), 1) + " MB"; }

// A throwaway folder for the service's port file and log.
class Scratch {
public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // string holds the real folder name only after the call. On failure m_path stays empty,
        // which tells the destructor to remove nothing.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/services-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~Scratch() {
        // The error_code form keeps a failed removal from throwing out of the destructor; the
        // result is ignored, as a leftover folder does not change the figures.
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    // A copy would make two destructors remove the same folder, the first while the other object
    // still hands out its path.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    [[nodiscard]] const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Gives the last lines of a file, indented for the report, or an empty string when the file cannot
// be opened. It reads the whole file first, which suits the short log of a quiet service.
std::string tail(const fs::path& file, std::size_t lines) {
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    std::string out;
    // With 25 lines in the file and 10 wanted, this starts at index 15. The comparison comes first
    // because the subtraction is unsigned and would wrap round for a file shorter than that.
    for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
        out += "    " + all[i] + "\n";
    return out;
}

// targetsix-services as a child, stopped with SIGTERM when this ends.
class Service {
public:
    // Spawns the service, waits for the port it writes to a file, then for a healthy answer, and
    // pins its threads last. Gives null with the reason in why on failure; dropping the
    // half-started object then stops the child through the destructor, so no return path leaves a
    // process behind.
    static std::unique_ptr<Service> start(const Options& o, const fs::path& program, const fs::path& levels,
                                          const std::string& redis, const std::vector<std::string>& extra,
                                          const fs::path& folder, std::string* why) {
        auto s = std::unique_ptr<Service>(new Service());
        s->m_log = folder / "services.log";
        const fs::path portFile = folder / "services.port";
        std::error_code ec;
        // main uses one folder for both the single-Redis service and the cluster's. Without this
        // removal the second start would read the port the first service left behind and talk to a
        // process that has ended.
        fs::remove(portFile, ec);
        // Port 0 lets the system choose a free port, which is why the real one has to come back
        // through the port file. The raised limits and the caller's extra arguments are appended
        // after these.
        std::vector<std::string> args{
            program.string(),  "--quiet", "--listen", "127.0.0.1", "--port",        "0",       "--port-file",
            portFile.string(), "--redis", redis,      "--levels",  levels.string(), "--loops", std::to_string(o.loops)};
        args.insert(args.end(), kRaisedLimits.begin(), kRaisedLimits.end());
        args.insert(args.end(), extra.begin(), extra.end());
        const std::optional<pid_t> pid = online::spawnChild(args, s->m_log, why);
        if (!pid)
            return nullptr;
        s->m_pid = *pid;
        // Fixed once, before both loops, so a service that takes 15 s to write its port has 5 s
        // left to become healthy.
        const auto until = Clock::now() + kServiceDeadline;
        while (s->m_port == 0) {
            std::ifstream in(portFile);
            std::string line;
            // getline also succeeds on a last line without a line feed, but then sets the
            // end-of-file bit and good() is false. So a port still being written, such as "80" of
            // "8080", is not taken, and the next turn reads the file again.
            if (std::getline(in, line) && in.good())
                std::from_chars(line.data(), line.data() + line.size(), s->m_port);
            // A wait of zero only looks whether the child has ended, so a service that fails at
            // once, for example on a refused argument, is reported with its log now and not after
            // the deadline.
            if (const std::optional<int> status = online::waitChild(s->m_pid, 0ms)) {
                // The child has been waited for and its pid may be given to another process, so
                // the destructor must not try to stop it.
                s->m_pid = -1;
                *why = program.filename().string() + " " + online::describeStatus(*status) + ":\n" + tail(s->m_log, 10);
                return nullptr;
            }
            if (Clock::now() >= until) {
                *why = program.filename().string() + " wrote no port within 20 s:\n" + tail(s->m_log, 10);
                return nullptr;
            }
            std::this_thread::sleep_for(10ms);
        }
        // Its loops are running once it answers.
        for (;;) {
            // Made anew on each turn, so a refused or broken connection from one try does not
            // spoil the next.
            httpd::LoopbackClient client(s->m_port);
            if (client.connected() && client.ask({"GET", "/v1/health", {}, {}}, 2s).status == 200)
                break;
            if (Clock::now() >= until) {
                *why = program.filename().string() + " is not healthy within 20 s:\n" + tail(s->m_log, 10);
                return nullptr;
            }
            std::this_thread::sleep_for(50ms);
        }
        pinProcess(s->m_pid, o.serviceCpus);
        return s;
    }
    // Skips the stop when no child was spawned or it has already been waited for. The guard
    // matters because -1 is not a harmless pid: kill() takes it to mean every process the caller
    // may signal.
    ~Service() {
        if (m_pid > 0)
            online::stopChild(m_pid, 5s);
    }
    // The object owns the child, so a copy would stop the same pid twice.
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] pid_t pid() const { return m_pid; }
    [[nodiscard]] std::string logTail() const { return tail(m_log, 10); }

private:
    // Private so that start() is the one way to get a Service, and a caller that holds one has a
    // port and a pid that were valid when it became healthy. It is also why start() uses new, as
    // make_unique cannot reach this constructor.
    Service() = default;
    pid_t m_pid = -1;
    int m_port = 0;
    fs::path m_log;
};

// One run's result, or the summary of several. The quantiles and the maximum are in milliseconds,
// and answered includes the errors, so the successes are answered - errors.
struct Figures {
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    double p999 = 0;
    double max = 0;
    std::uint64_t answered = 0;
    std::uint64_t errors = 0;
};

Figures figuresOf(const bench::LoadResult& r) {
    // Filled by position, so the order here must follow the order of the fields in Figures. The
    // first five are all doubles, and the compiler would not notice two of them swapped.
    return {r.perSecond(), r.quantileMs(0.5), r.quantileMs(0.99), r.quantileMs(0.999), r.maxMs(), r.answered, r.errors};
}

// Each figure's own median over the runs (with an even count, the upper middle).
Figures medianOf(std::vector<Figures> runs) {
    // Takes a pointer to a field and collects that field from each run. Runs of 900, 1100 and 1000
    // sort to 900, 1000, 1100, and index 3 / 2 = 1 gives 1000. There must be at least one run,
    // which the range of --runs ensures.
    auto median = [&runs](auto field) {
        std::vector<double> v;
        v.reserve(runs.size());
        for (const Figures& f : runs)
            v.push_back(static_cast<double>(f.*field));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Figures m;
    m.perSecond = median(&Figures::perSecond);
    m.p50 = median(&Figures::p50);
    m.p99 = median(&Figures::p99);
    m.p999 = median(&Figures::p999);
    m.max = median(&Figures::max);
    // The counts are summed, not reduced to a median: main divides the memory growth over the runs
    // by the number of submissions in them, so it needs the total.
    for (const Figures& f : runs) {
        m.answered += f.answered;
        m.errors += f.errors;
    }
    return m;
}

std::string describe(const Figures& f) {
    return grouped(f.perSecond) + "/s  p50 " + fixed(f.p50, 2) + " ms  p99 " + fixed(f.p99, 2) + " ms  p99.9 " +
           fixed(f.p999, 2) + " ms  max " + fixed(f.max, 1) + " ms  errors " + std::to_string(f.errors) + " of " +
           grouped(static_cast<double>(f.answered));
}

// endl flushes each line, so progress shows at once when the output goes to a file or a pipe,
// where it would otherwise sit in a buffer during the long runs.
void say(const std::string& line) { std::cout << line << std::endl; }

// The processor time a process has used, all its threads, in seconds.
double cpuSeconds(pid_t pid) {
    // A process that has ended leaves nothing to read here: the text stays empty, no ")" is found
    // and the result is 0.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name is in parentheses and may hold blanks: the fields follow the last ")".
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Skips the ")" and the blank after it, so the first word read is field 3 of the stat line.
    // That is why the loop below counts from 3 and not from 1.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) // utime, stime
            ticks += std::stod(field);
    // The kernel counts in clock ticks, and sysconf tells how many make a second: 250 ticks at 100
    // a second are 2.5 s.
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// How many cores each process kept busy over a stretch of time.
class CpuUse {
public:
    // Takes the starting point for each named group of processes. m_began is set by its own
    // initializer before this body runs, so the clock starts just before the first reading.
    CpuUse(std::vector<std::pair<std::string, std::vector<pid_t>>> processes) : m_processes(std::move(processes)) {
        for (const auto& [name, pids] : m_processes)
            m_before.push_back(total(pids));
    }
    // Divides the processor time used since construction by the wall time since then: 15 s of
    // processor time over 10 s is 1.50 cores. Both are read at the moment of the call, so it has
    // to come straight after the work being measured.
    [[nodiscard]] std::string describe() const {
        const double seconds = std::chrono::duration<double>(Clock::now() - m_began).count();
        std::string out;
        for (std::size_t i = 0; i < m_processes.size(); ++i)
            out += (out.empty() ? "" : ", ") + m_processes[i].first + " " +
                   fixed((total(m_processes[i].second) - m_before[i]) / seconds, 2);
        return out;
    }

private:
    // Adds up a group, so that the nodes of a cluster show as one "redis" figure.
    static double total(const std::vector<pid_t>& pids) {
        double sum = 0;
        for (const pid_t pid : pids)
            sum += cpuSeconds(pid);
        return sum;
    }
    std::vector<std::pair<std::string, std::vector<pid_t>>> m_processes;
    std::vector<double> m_before;
    Clock::time_point m_began = Clock::now();
};

// Redis's own count and time per command since the last call (which resets them).
void commandStats(const std::vector<int>& ports, bool print) {
    for (const int port : ports) {
        // The replies are used by position below: r[0] is the command statistics, r[1] the latency
        // events, r[2] the persistence fields. The resets come after the reads, so each call
        // reports a stretch and then begins the next. The threshold of 1 ms switches on the
        // latency monitor, which Redis leaves off at 0.
        const std::vector<online::Reply> r = online::askRedis(port,
                                                              {{"INFO", "commandstats"},
                                                               {"LATENCY", "LATEST"},
                                                               {"INFO", "persistence"},
                                                               {"CONFIG", "RESETSTAT"},
                                                               {"LATENCY", "RESET"},
                                                               {"CONFIG", "SET", "latency-monitor-threshold", "1"}},
                                                              10s);
        // The call before a load passes false: its replies cover seeding or earlier work, and it
        // is made just for the resets and the threshold.
        if (!print)
            continue;
        for (const online::Reply& event : r[1].elements)
            say("    redis :" + std::to_string(port) + " latency " + event.describe());
        for (const char* field : {"aof_rewrites", "aof_rewrite_in_progress", "aof_last_rewrite_time_sec"})
            say("    redis :" + std::to_string(port) + " " + field + " " +
                online::infoField(r[2].text, field).value_or("?"));
        std::istringstream lines(r.front().text);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("cmdstat_")) {
                // INFO ends its lines with a carriage return and a line feed, and getline removes
                // just the line feed. The return left over would move a terminal's cursor back to
                // the start of the line.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                // Drops the 8 characters of "cmdstat_", so "cmdstat_hset:calls=5" prints as
                // "hset:calls=5".
                say("    redis :" + std::to_string(port) + " " + line.substr(8));
            }
    }
}

// The service and Redis under load, with what each run needs to measure them. main fills it by
// position, so the field order counts, and it refers to the options without owning them, so they
// must outlive it. failed is set by a run with errors and not cleared again.
struct Load {
    const Options& options;
    int port;
    std::vector<int> redisPorts;
    std::vector<pid_t> redisPids;
    pid_t servicePid;
    bool failed = false;

    Figures run(const std::string& label, const bench::RequestMaker& make, int connections) {
        commandStats(redisPorts, false);
        bench::LoadOptions lo;
        lo.port = port;
        lo.connections = connections;
        lo.threads = options.clientThreads;
        lo.warmup = kWarmup;
        lo.measure = std::chrono::seconds(options.seconds);
        // Built right before the load and read right after it, so the warm-up counts in the cores
        // shown. The client figure covers this whole process, whatever threads it is running, not
        // just those that send the load.
        const CpuUse cpu({{"redis", redisPids}, {"service", {servicePid}}, {"client", {::getpid()}}});
        const bench::LoadResult r = bench::runLoad(lo, make);
        const Figures f = figuresOf(r);
        say("  " + label + describe(f));
        say("    cores busy: " + cpu.describe());
        // An error does not stop the bench: the remaining runs and loads still go ahead, and main
        // turns failed into the exit code at the end. The counts print in the form " 200:9990
        // 429:10".
        if (r.errors > 0) {
            failed = true;
            std::string statuses;
            for (const auto& [status, n] : r.statuses)
                statuses += " " + std::to_string(status) + ":" + std::to_string(n);
            say("    statuses" + statuses + "; the first error:\n" + r.firstError);
        }
        // Called without --commandstats too, where it prints nothing but still resets.
        commandStats(redisPorts, options.commandStats);
        return f;
    }

    // R runs, each printed, then their medians.
    Figures repeated(const std::string& what, const std::function<bench::RequestMaker(int)>& makerOfRun,
                     int connections) {
        // The maker is asked for anew with each run's number, which lets the caller salt its
        // requests so that one run does not repeat those of another.
        say(what);
        std::vector<Figures> runs;
        for (int run = 1; run <= options.runs; ++run)
            runs.push_back(this->run("run " + std::to_string(run) + ": ", makerOfRun(run), connections));
        const Figures m = medianOf(runs);
        say("  median: " + describe(m));
        return m;
    }
};

// Builds the exact bytes of one HTTP/1.1 request. No Connection header is sent, since that version
// keeps connections open unless told otherwise. The length header goes out just when there is a
// body, and it counts bytes, as size() does.
std::string request(const std::string& method, const std::string& target, const std::string& auth,
                    const std::string& body) {
    std::string out = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + auth + "\r\n";
    if (!body.empty())
        out += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

// Proven submissions: each a level's own solution, for a seeded player drawn at random,
// under an id no other request of the bench uses.
bench::RequestMaker submissions(const std::vector<std::vector<bench::Win>>& winsByMode, long long players,
                                const std::string& salt) {
    // Captures winsByMode by reference, so the lists must live as long as the maker does; main
    // keeps them to its end. The maker changes no state of its own: a request follows from the
    // salt, the connection and the sequence number alone.
    return [&winsByMode, players, salt](int connection, std::uint64_t sequence) {
        // The connection number sits above bit 40, so it does not overlap a sequence number below
        // 2^40, and each pair of the two gives a different input to the mixing.
        const std::uint64_t draw = bench::mix(bench::mix(std::hash<std::string>{}(salt)) ^
                                              (static_cast<std::uint64_t>(connection) << 40) ^ sequence);
        const std::uint64_t player = draw % static_cast<std::uint64_t>(players);
        // Goes through the four modes in turn: connection 1 with sequence 2 takes index 3. The
        // modulo on the next line needs a list that is not empty, which main checks for each mode
        // before it starts anything.
        const std::vector<bench::Win>& wins = winsByMode[(static_cast<std::uint64_t>(connection) + sequence) % 4];
        // Mixed once more, so that the choice of level is not tied to the choice of player, which
        // is a remainder of the same draw.
        const bench::Win& win = wins[bench::mix(draw) % wins.size()];
        // The solution's lines go into the JSON as they are, without escaping, so they must hold
        // no quote and no backslash.
        std::string lines;
        for (const std::string& line : win.lines)
            lines += (lines.empty() ? "\"" : ",\"") + line + "\"";
        // Run 1, connection 5, sequence 17 gives the id "one1-5-17"; the dashes keep connection 1
        // with sequence 11 apart from connection 11 with sequence 1. The time varies with the
        // draw, from 20000 to 119999.
        const std::string body = "{\"id\":\"" + salt + "-" + std::to_string(connection) + "-" +
                                 std::to_string(sequence) + "\",\"mode\":" + std::to_string(win.mode) +
                                 ",\"level\":" + std::to_string(win.level) + ",\"lines\":[" + lines +
                                 "],\"time\":" + std::to_string(20'000 + draw % 100'000) + "}";
        return request("POST", "/v1/submissions", bench::bearer(player), body);
    };
}

// Reads of a player's own entry on one of the boards, both drawn as in submissions(). The numeric
// salt is mixed into each draw, so runs with different salts ask in a different order.
bench::RequestMaker ownEntries(long long players, std::uint64_t salt) {
    return [players, salt](int connection, std::uint64_t sequence) {
        const std::uint64_t draw = bench::mix(salt ^ (static_cast<std::uint64_t>(connection) << 40) ^ sequence);
        const std::uint64_t player = draw % static_cast<std::uint64_t>(players);
        const std::string_view board = online::kBoardNames[bench::mix(draw) % online::kBoardNames.size()];
        return request("GET", "/v1/boards/" + std::string(board) + "/me", bench::bearer(player), {});
    };
}

std::vector<int> portsOf(const std::vector<std::string>& addresses) {
    std::vector<int> ports;
    ports.reserve(addresses.size());
    for (const std::string& a : addresses)
        ports.push_back(std::stoi(a.substr(a.rfind(':') + 1)));
    return ports;
}

// Fills an empty Redis or cluster with the players and reports the time and memory it took. An
// unreachable Redis shows as online::RedisUnavailable, which both calls in main catch.
void seed(const Options& o, const std::string& redis, int shards, int maxLevel) {
    online::RedisClient::Options ro;
    std::stringstream seeds(redis);
    // The argument may be one address or several joined by commas, as a cluster's seeds are; each
    // becomes a seed of its own.
    for (std::string s; std::getline(seeds, s, ',');)
        ro.seeds.push_back(s);
    ro.commandTimeout = 60s;
    // The 4 is the number of connections, which the message below repeats in words.
    const bench::SeedResult r = bench::seedPlayers(ro, shards, static_cast<std::uint64_t>(o.players), 4, maxLevel);
    // Divided by the number of players below: a growth of 300,000,000 bytes for 1,000,000 players
    // prints as 300 bytes a player.
    const long long grown = r.memoryAfter - r.memoryBefore;
    say("seeding: " + grouped(static_cast<double>(o.players)) + " players in " + fixed(r.seconds, 1) + " s (" +
        grouped(static_cast<double>(o.players) / r.seconds) + " players/s, pipelined from 4 connections)");
    say("  used_memory " + megabytes(r.memoryBefore) + " before, " + megabytes(r.memoryAfter) + " after" +
        (shards > 1 ? " (the masters' sum; each replica holds as much again)" : "") + ": " +
        fixed(static_cast<double>(grown) / static_cast<double>(o.players), 0) + " bytes a player");
    say("  a player: the hash p:{id} (the secret's digest, best:1 to best:4, total) and an entry on each of the "
        "five boards' shard; its submissions hash s:{id} comes once it submits");
}

// Memory the submissions added, per new submission.
void submissionMemory(const std::vector<std::string>& masters, long long before, std::uint64_t submitted) {
    online::RedisClient::Options ro;
    ro.seeds = masters;
    online::RedisClient redis(ro);
    const long long after = bench::usedMemory(redis);
    say("  used_memory " + megabytes(after) + " after the submissions: " +
        fixed(static_cast<double>(after - before) / static_cast<double>(std::max<std::uint64_t>(1, submitted)), 0) +
        " bytes a submission (the id, its content's fingerprint and points in the player's s:{id})");
}

} // namespace

// Checks the options and levels first, then measures the service over a single Redis and, if
// asked, over a cluster. The exit code is 2 for refused options and 1 for a failed start or a
// failed request.
int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<Options> options = parse(argc, argv, &exitCode);
    if (!options)
        return exitCode;
    const Options& o = *options;
    // Each connection takes a descriptor, and up to 1024 clients and 4000 dribblers may be open
    // together, so this comes before the first of them.
    httpd::raiseDescriptorLimit();
    if (!o.clientCpus.empty()) {
        // Pins the calling thread, and threads started from it later inherit the mask, so this has
        // to come before the load creates its own. The list is known to parse, as parse() checked
        // it.
        const cpu_set_t set = *parseCpus(o.clientCpus);
        ::sched_setaffinity(0, sizeof set, &set);
    }

    const fs::path program =
        o.services.empty() ? online::besideThisProgram("targetsix-services") : fs::path(o.services);
    const fs::path levels = o.levels.empty() ? defaultLevels() : fs::path(o.levels);
    std::string why;
    const std::vector<bench::Win> wins = bench::winsIn(levels, &why);
    // Index 0 holds mode 1 and index 3 holds mode 4, which is why the loop below subtracts one.
    std::vector<std::vector<bench::Win>> winsByMode(4);
    int maxLevel = 1;
    for (const bench::Win& w : wins) {
        winsByMode[static_cast<std::size_t>(w.mode - 1)].push_back(w);
        maxLevel = std::max(maxLevel, w.level);
    }
    // submissions() takes a remainder by the size of each mode's list, so one empty list would be
    // a division by zero. Stopping here also spares the user a long seeding.
    if (std::any_of(winsByMode.begin(), winsByMode.end(), [](const auto& w) { return w.empty(); })) {
        std::cerr << "services-bench: no solved levels in every mode of " << levels << (why.empty() ? "" : ": ") << why
                  << "\n";
        return 1;
    }

    // Read after the pinning above, so the count printed is that of the CPUs left to this program
    // and not of the machine.
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ::sched_getaffinity(0, sizeof mine, &mine);
    say("services-bench: " + std::to_string(std::thread::hardware_concurrency()) + " cores on this machine (nproc), " +
        std::to_string(CPU_COUNT(&mine)) + " for the client" +
        (o.clientCpus.empty() ? "" : " (cpus " + o.clientCpus + ")"));
    say("  targetsix-services --loops " + std::to_string(o.loops) +
        (o.serviceCpus.empty() ? "" : " on cpus " + o.serviceCpus) + "; redis" +
        (o.redisCpus.empty() ? "" : " on cpus " + o.redisCpus) +
        (o.redisIoThreads > 1 ? " with io-threads " + std::to_string(o.redisIoThreads) : "") +
        "; the client: " + std::to_string(o.connections) + " keep-alive connections on " +
        std::to_string(o.clientThreads) + " threads, closed loop");
    std::string limits;
    for (const std::string& a : kRaisedLimits)
        limits += " " + a;
    say("  the rate limits raised for the load (every request comes from 127.0.0.1):" + limits);
    say("  " + std::to_string(o.runs) + " runs of " + std::to_string(o.seconds) +
        " s each after 1 s of warm-up; wins from " + std::to_string(wins.size()) + " levels of " + levels.string());

    // Declared ahead of both services, so it is destroyed after them: the folder with the log and
    // port file stays until the children have been stopped.
    const Scratch scratch;
    bool failed = false;
    {
        // This block's end stops the service and then its Redis, in the reverse order of their
        // declaration, so neither takes processor time from the cluster's runs further down.
        online::LocalRedisOptions ro;
        ro.appendFsync = online::AppendFsync::Always;
        if (o.redisIoThreads > 1)
            ro.extraConfig = {{"io-threads", std::to_string(o.redisIoThreads)}, {"io-threads-do-reads", "yes"}};
        const std::unique_ptr<online::LocalRedis> redis = online::LocalRedis::start(ro, &why);
        if (!redis) {
            std::cerr << "services-bench: Redis did not start: " << why << "\n";
            return 1;
        }
        pinProcess(redis->pid(), o.redisCpus);
        say("\none Redis at " + redis->address() + ", appendfsync always: a write is acknowledged once on the disk");
        try {
            seed(o, redis->address(), 1, maxLevel);
        } catch (const online::RedisUnavailable& e) {
            std::cerr << "services-bench: " << e.what() << "\n";
            return 1;
        }
        const std::unique_ptr<Service> service =
            Service::start(o, program, levels, redis->address(), {}, scratch.path(), &why);
        if (!service) {
            std::cerr << "services-bench: " << why << "\n";
            return 1;
        }
        Load load{o, service->port(), {redis->port()}, {redis->pid()}, service->pid()};
        online::RedisClient::Options one;
        one.seeds = {redis->address()};
        online::RedisClient probe(one);
        // Taken between the seeding and the first load, so that the growth seen later comes from
        // the submissions.
        const long long before = bench::usedMemory(probe);

        if (o.has("submissions")) {
            // The run number goes into the salt, and with it into each id, so a later run does not
            // send ids that Redis already holds from an earlier one.
            const Figures submitted = load.repeated(
                "submissions (POST /v1/submissions, replayed; target >= 20,000/s with p99 < 10 ms):",
                [&](int run) { return submissions(winsByMode, o.players, "one" + std::to_string(run)); },
                o.connections);
            submissionMemory({redis->address()}, before, submitted.answered - submitted.errors);
        }
        if (o.has("reads"))
            load.repeated(
                "own entries (GET /v1/boards/<board>/me; target >= 50,000/s with p99 < 5 ms):",
                [&](int run) { return ownEntries(o.players, static_cast<std::uint64_t>(run) * 7919); }, o.connections);
        if (o.has("dribble")) {
            say("one connection's own-entry reads among " + std::to_string(o.dribblers) +
                " connections dribbling their heads (a byte every 100 to 500 ms; target: answered within 50 ms):");
            // The runs are collected by hand here, as the dribblers have to be started and stopped
            // around each of them, which repeated() has no place for.
            std::vector<Figures> runs;
            for (int run = 1; run <= o.runs; ++run) {
                bench::DribbleOptions d;
                d.port = service->port();
                d.connections = o.dribblers;
                bench::Dribblers dribblers(d);
                // The dribblers are at work before the single connection starts and are stopped
                // after its run, so the latency measured is that of a client among them.
                dribblers.start();
                runs.push_back(load.run("run " + std::to_string(run) + ": ",
                                        ownEntries(o.players, 104729 + static_cast<std::uint64_t>(run)), 1));
                const bench::DribbleResult dr = dribblers.stop();
                say("    dribblers: " + std::to_string(dr.opened) + " connections opened, " + std::to_string(dr.cut) +
                    " ended by the server's request deadline and opened again, " + std::to_string(dr.refused) +
                    " refused");
            }
            say("  median: " + describe(medianOf(runs)));
        }
        failed = failed || load.failed;
        if (load.failed)
            say("the service's log:\n" + service->logTail());
    }

    if (o.cluster) {
        online::LocalRedisClusterOptions co;
        co.node.appendFsync = online::AppendFsync::EverySec;
        if (o.redisIoThreads > 1)
            co.node.extraConfig = {{"io-threads", std::to_string(o.redisIoThreads)}, {"io-threads-do-reads", "yes"}};
        const std::unique_ptr<online::LocalRedisCluster> cluster = online::LocalRedisCluster::start(co, &why);
        if (!cluster) {
            std::cerr << "services-bench: the cluster did not start: " << why << "\n";
            return 1;
        }
        for (std::size_t i = 0; i < cluster->size(); ++i)
            pinProcess(cluster->node(i).pid(), o.redisCpus);
        // The masters alone are asked for command statistics, while the processor time further
        // down is summed over the replicas too.
        std::vector<std::string> masters;
        for (const online::ClusterNode& m : cluster->masters())
            masters.push_back("127.0.0.1:" + std::to_string(m.port));
        say("\na Redis Cluster of 3 masters and 3 replicas, appendfsync everysec; the service waits for a replica "
            "(WAIT 1) before it acknowledges a write; boards in 3 shards");
        try {
            // The 3 has to agree with the --shards 3 handed to the service below, since the seeded
            // board entries are spread over that many shards and the service must look for them in
            // the same ones.
            seed(o, cluster->seeds(), 3, maxLevel);
        } catch (const online::RedisUnavailable& e) {
            std::cerr << "services-bench: " << e.what() << "\n";
            return 1;
        }
        const std::unique_ptr<Service> service = Service::start(
            o, program, levels, cluster->seeds(), {"--wait-replicas", "1", "--shards", "3"}, scratch.path(), &why);
        if (!service) {
            std::cerr << "services-bench: " << why << "\n";
            return 1;
        }
        std::vector<pid_t> nodes;
        for (std::size_t i = 0; i < cluster->size(); ++i)
            nodes.push_back(cluster->node(i).pid());
        Load load{o, service->port(), portsOf(masters), nodes, service->pid()};
        // The salt starts with "wait" where the single Redis had "one", so the two parts of the
        // bench draw different players and use different ids.
        load.repeated(
            "submissions with --wait (POST /v1/submissions, replayed, WAIT for a replica):",
            [&](int run) { return submissions(winsByMode, o.players, "wait" + std::to_string(run)); }, o.connections);
        failed = failed || load.failed;
        if (load.failed)
            say("the service's log:\n" + service->logTail());
    }
    return failed ? 1 : 0;
}
