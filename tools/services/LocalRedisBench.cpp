// local-redis-bench: how long the local Redis servers of the tests take to be ready: one
// node from start to PING, its restart after SIGKILL, a six-node cluster from the first
// start to whole, and a failover from a master's SIGKILL to whole again.
#include "LocalRedis.h"
#include "LocalRedisCluster.h"
#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The ranges and defaults in this text are only words. The limits are enforced by the readNumber()
// calls in parse(), and the defaults live in Options, so a change to one has to be made in all
// three places.
const char* kUsage = "usage: local-redis-bench [--starts N] [--clusters N] [--node-timeout MS]\n"
                     "\n"
                     "Prints the median, least and most time, in milliseconds, of: starting one\n"
                     "redis-server until it answers PING (appendfsync always), restarting it after\n"
                     "SIGKILL, starting a cluster of six until every node says cluster_state:ok and\n"
                     "every replica has synced, the failover from a master's SIGKILL until the\n"
                     "cluster is whole again, and that master's return as a replica.\n"
                     "\n"
                     "  --starts N          1 to 1000 starts of one node (default 20)\n"
                     "  --clusters N        0 to 20 clusters, each failed over once (default 3)\n"
                     "  --node-timeout MS   100 to 60000, the cluster-node-timeout (default 1000)\n"
                     "  --help, --version\n";

// What a run uses when an option is left out; parse() overwrites a field only once its text has
// passed the range check.
struct Options {
    int starts = 20;
    int clusters = 3;
    int nodeTimeout = 1000;
};

// Accepts text only when the whole of it is one decimal number within low and high. "20x" stops
// before its end, "" and "+5" give an error code, and a number too large for int does too; in all
// these cases *out keeps its value.
bool readNumber(const std::string& text, int low, int high, int* out) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || n < low || n > high)
        return false;
    *out = n;
    return true;
}

// The options are bound to strings rather than ints, so that readNumber() decides what counts as a
// number and the refusal can quote what was typed. An empty result means the program should end
// with *exitCode: what cli::parse() gave, or 2 for a value out of range.
std::optional<Options> parse(int argc, char** argv, int* exitCode) {
    const cli::Program program{"local-redis-bench", std::string("local-redis-bench ") + TARGETSIX_VERSION, kUsage};
    Options o;
    std::string starts;
    std::string clusters;
    std::string timeout;
    CLI::App app{"the local Redis servers' start and failover times", program.name};
    app.add_option("--starts", starts);
    app.add_option("--clusters", clusters);
    app.add_option("--node-timeout", timeout);
    if (const auto exit = cli::parse(app, program, argc, argv)) {
        *exitCode = *exit;
        return std::nullopt;
    }
    *exitCode = 2;
    // The count tells an option that was not given, whose empty string would be refused as a
    // number, from one that was; the first keeps its default.
    if (app.count("--starts") > 0 && !readNumber(starts, 1, 1000, &o.starts)) {
        cli::refuse(program, "--starts needs a number from 1 to 1000, not " + starts);
        return std::nullopt;
    }
    if (app.count("--clusters") > 0 && !readNumber(clusters, 0, 20, &o.clusters)) {
        cli::refuse(program, "--clusters needs a number from 0 to 20, not " + clusters);
        return std::nullopt;
    }
    if (app.count("--node-timeout") > 0 && !readNumber(timeout, 100, 60000, &o.nodeTimeout)) {
        cli::refuse(program, "--node-timeout needs a number of milliseconds from 100 to 60000, not " + timeout);
        return std::nullopt;
    }
    *exitCode = 0;
    return o;
}

// Keeps fractions of a millisecond, as the period is milliseconds held in a double.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy, since it has to sort it. The median is the element at size/2, so for an even
// count it is the upper of the two middle ones: with 20 runs it is index 10, the eleventh
// smallest. An empty list, as from --clusters 0, prints no line.
void print(const std::string& what, std::vector<double> ms) {
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %8.1f ms   least %8.1f   most %8.1f   (%zu runs)\n", what.c_str(), ms[ms.size() / 2],
                ms.front(), ms.back(), ms.size());
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<Options> options = parse(argc, argv, &exitCode);
    if (!options)
        return exitCode;
    const Options& o = *options;
    std::string why;

    std::vector<double> starts;
    std::vector<double> restarts;
    for (int i = 0; i < o.starts; ++i) {
        const auto t0 = Clock::now();
        // The server belongs to one pass of the loop. It is destroyed at the end of the pass,
        // after both times are taken, so its removal is in neither figure and the next start does
        // not share the machine with it.
        const std::unique_ptr<online::LocalRedis> redis = online::LocalRedis::start({}, &why);
        if (!redis) {
            std::cerr << "local-redis-bench: " << why << "\n";
            return 1;
        }
        starts.push_back(msSince(t0));
        redis->kill9();
        // Taken after kill9() has returned, so the figure covers the new process and its replay,
        // not the kill.
        const auto t1 = Clock::now();
        if (!redis->restart(&why)) {
            std::cerr << "local-redis-bench: " << why << "\n";
            return 1;
        }
        restarts.push_back(msSince(t1));
    }
    print("one node, start to PING", starts);
    print("one node, restart after SIGKILL", restarts);

    std::vector<double> ups;
    std::vector<double> failovers;
    std::vector<double> rejoins;
    for (int i = 0; i < o.clusters; ++i) {
        online::LocalRedisClusterOptions clusterOptions;
        clusterOptions.node.clusterNodeTimeout = std::chrono::milliseconds(o.nodeTimeout);
        const auto t0 = Clock::now();
        // Also destroyed with its pass, so two clusters never run side by side and slow each
        // other.
        const std::unique_ptr<online::LocalRedisCluster> cluster =
            online::LocalRedisCluster::start(clusterOptions, &why);
        if (!cluster) {
            std::cerr << "local-redis-bench: " << why << "\n";
            return 1;
        }
        ups.push_back(msSince(t0));
        // Taken before the kill, so the failover figure also holds the CLUSTER NODES query with
        // which killMaster() finds its victim.
        const auto t1 = Clock::now();
        const std::optional<std::size_t> killed = cluster->killMaster(0);
        // killMaster() reports failure only by an empty result and leaves why alone, which is why
        // the message below picks a text of its own in that case.
        if (!killed || !cluster->waitForFailover(&why)) {
            std::cerr << "local-redis-bench: " << (killed ? why : "no master to kill") << "\n";
            return 1;
        }
        failovers.push_back(msSince(t1));
        const auto t2 = Clock::now();
        // Returns only when the cluster is whole with the node in it, so this time spans the
        // process start, its change of role and its sync with the new master.
        if (!cluster->restartNode(*killed, &why)) {
            std::cerr << "local-redis-bench: " << why << "\n";
            return 1;
        }
        rejoins.push_back(msSince(t2));
    }
    // Only the failover line carries the node timeout, because a dead master has to be silent that
    // long before the others suspect it.
    const std::string timeout = " (node timeout " + std::to_string(o.nodeTimeout) + " ms)";
    print("cluster of six, start to whole", ups);
    print("failover, SIGKILL to whole" + timeout, failovers);
    print("killed master back as a replica", rejoins);
    return 0;
}
