/*
 * Runs six Redis servers as one cluster, joined by redis-cli, and follows it through kills and
 * restarts by asking the nodes themselves. Starting fills m_nodes and m_ids in step, so one index
 * fits both, and the health check depends on that to get from a cluster id to its process. The
 * text of CLUSTER NODES is parsed into records that serve both the queries and the health check.
 * Starting, failing over and restarting a node all end in the same polling wait, which succeeds
 * when the check finds nothing to complain of. Ports link what the servers report to the processes
 * held here.
 */
#include "LocalRedisCluster.h"

#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <system_error>
#include <thread>

namespace online {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kSlots = 16384;
// Follows from six nodes with one replica each; it has to change together with kNodes and the
// --cluster-replicas value in start().
constexpr std::size_t kMasters = 3;

// Splits on spaces and drops empty words, so "a  b" gives two. The words are views into the line,
// so the text behind it must outlive them.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// Gives -1 unless the whole text is a number, so callers can test for a port or slot with >= 0.
int numberOf(std::string_view text) {
    int n = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc{} && end == text.data() + text.size() ? n : -1;
}

// "<id> <ip:port@bus[,host]> <flags> <master|-> <ping> <pong> <epoch> <link> <slot>..."
std::vector<ClusterNode> readClusterNodes(std::string_view text) {
    std::vector<ClusterNode> nodes;
    for (std::size_t at = 0; at < text.size();) {
        // The last line may lack its newline: find() then gives npos, and min() turns that into
        // the end of the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::vector<std::string_view> w = wordsOf(line);
        // Eight fixed fields come before the slots; anything shorter, such as a blank line, is no
        // node.
        if (w.size() < 8)
            continue;
        ClusterNode node;
        node.id = std::string(w[0]);
        const std::string_view address = w[1].substr(0, w[1].find('@'));
        node.port = numberOf(address.substr(address.rfind(':') + 1));
        // Walks the comma-separated flags. For "myself,master" the commas are taken at 6 and then
        // at the end, 13, which moves f to 14 and ends the loop. Whole flags are compared, so one
        // that merely contains "fail", such as "nofailover", does not count.
        for (std::size_t f = 0; f <= w[2].size();) {
            const std::size_t comma = std::min(w[2].find(',', f), w[2].size());
            const std::string_view flag = w[2].substr(f, comma - f);
            node.master = node.master || flag == "master";
            node.failing = node.failing || flag == "fail" || flag == "fail?";
            f = comma + 1;
        }
        if (w[3] != "-")
            node.masterId = std::string(w[3]);
        // From the ninth word on come the slots: "0-5460" adds 5461, both ends included, and a
        // lone "5461" adds 1. Words that do not parse add nothing.
        for (std::size_t s = 8; s < w.size(); ++s) {
            if (w[s].starts_with('['))
                continue; // a slot being migrated or imported
            const std::size_t dash = w[s].find('-');
            if (dash == std::string_view::npos) {
                node.slots += numberOf(w[s]) >= 0 ? 1 : 0;
                continue;
            }
            const int first = numberOf(w[s].substr(0, dash));
            const int last = numberOf(w[s].substr(dash + 1));
            if (first >= 0 && last >= first)
                node.slots += last - first + 1;
        }
        nodes.push_back(std::move(node));
    }
    // Nodes list each other in no fixed order; sorting by port makes an index into masters() mean
    // the same whichever node answered.
    std::sort(nodes.begin(), nodes.end(), [](const ClusterNode& a, const ClusterNode& b) { return a.port < b.port; });
    return nodes;
}

// The parts may be temporaries, as they live until the end of the full expression that makes the
// call; the result is a string of its own.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const std::string_view p : parts)
        out += p;
    return out;
}

// The last 4000 bytes, which may begin in the middle of a line. A file that cannot be opened gives
// an empty text, so an error message can still be built.
std::string tailOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t kKeep = 4000;
    return text.size() > kKeep ? text.substr(text.size() - kKeep) : text;
}

} // namespace

LocalRedisCluster::LocalRedisCluster(LocalRedisClusterOptions options, fs::path dir)
    : m_options(std::move(options)), m_dir(std::move(dir)) {}

LocalRedisCluster::~LocalRedisCluster() {
    // The nodes go first: their folders lie inside m_dir, and a server still running could write
    // there while it is being removed.
    m_nodes.clear();
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

// One end time covers the whole start: what the nodes use up is taken from the time left to
// redis-cli and to the final wait. On failure the result is null and *why says which step failed.
std::unique_ptr<LocalRedisCluster> LocalRedisCluster::start(const LocalRedisClusterOptions& options, std::string* why) {
    const auto until = Clock::now() + options.upDeadline;
    const std::optional<fs::path> folder = makeThrowawayFolder(options.node.under, "targetsix-redis-cluster", why);
    if (!folder)
        return nullptr;
    const std::string pattern = folder->string();
    // From here on the object owns the folder, so each early return below kills the nodes started
    // so far and removes everything. The constructor is private, which rules out make_unique.
    std::unique_ptr<LocalRedisCluster> cluster(new LocalRedisCluster(options, pattern));
    LocalRedisOptions node = options.node;
    node.cluster = true;
    // A fixed port from the caller would be shared by all six, and the second node could not bind
    // it.
    node.port = 0;
    node.under = cluster->m_dir;
    // One after another on this thread: a node started on a helper thread would die with it.
    for (std::size_t i = 0; i < kNodes; ++i) {
        std::unique_ptr<LocalRedis> redis = LocalRedis::start(node, why);
        if (!redis) {
            *why = "node " + std::to_string(i + 1) + " of " + std::to_string(kNodes) + ": " + *why;
            return nullptr;
        }
        // The id is asked for once, while the node is known to answer, and is kept because
        // notWhole() must still recognise the node when it is down.
        const Reply id = redis->command({"CLUSTER", "MYID"});
        if (id.type != Reply::Type::String) {
            *why = "node " + redis->address() + " has no cluster id: " + id.describe();
            return nullptr;
        }
        cluster->m_ids.push_back(id.text);
        cluster->m_nodes.push_back(std::move(redis));
    }

    std::vector<std::string> create{options.cliBinary, "--cluster", "create"};
    for (const auto& redis : cluster->m_nodes)
        create.push_back(redis->address());
    // One replica for each master; --cluster-yes accepts the proposed layout, since there is
    // nobody to answer the prompt.
    for (const char* a : {"--cluster-replicas", "1", "--cluster-yes"})
        create.emplace_back(a);
    const fs::path log = cluster->m_dir / "create.log";
    const std::optional<pid_t> cli = spawnChild(create, log, why);
    if (!cli)
        return nullptr;
    const std::optional<int> status = waitChild(*cli, std::chrono::duration_cast<milliseconds>(until - Clock::now()));
    if (!status) {
        // After a timeout redis-cli is still running, so it is ended before its output is read and
        // the folder goes.
        killChild(*cli);
        *why = "redis-cli --cluster create did not end in time; it printed:\n" + tailOf(log);
        return nullptr;
    }
    if (*status != 0) {
        *why = "redis-cli --cluster create " + describeStatus(*status) + "; it printed:\n" + tailOf(log);
        return nullptr;
    }
    // An exit status of 0 does not mean that the nodes agree yet or that the replicas have synced,
    // so that is waited for separately.
    if (!cluster->waitWhole(std::chrono::duration_cast<milliseconds>(until - Clock::now()), "to come up", why))
        return nullptr;
    return cluster;
}

// Lists stopped nodes too; a client given this list has to cope with an address where nobody
// answers.
std::string LocalRedisCluster::seeds() const {
    std::string out;
    for (const auto& redis : m_nodes)
        out += (out.empty() ? "" : ",") + redis->address();
    return out;
}

// Works for a stopped node as well, because a node keeps its port across restarts.
std::optional<std::size_t> LocalRedisCluster::nodeOnPort(int port) const {
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i]->port() == port)
            return i;
    return std::nullopt;
}

// This is the view of a single node, and the others may lag behind it or be ahead. A node that is
// running but does not answer with a string is passed over for the next.
std::vector<ClusterNode> LocalRedisCluster::nodes() const {
    for (const auto& redis : m_nodes) {
        if (redis->pid() < 0)
            continue;
        const Reply r = redis->command({"CLUSTER", "NODES"});
        if (r.type == Reply::Type::String)
            return readClusterNodes(r.text);
    }
    return {};
}

// The slot count matters as much as the flag: a master that was failed over can still be flagged
// master, but it serves nothing.
std::vector<ClusterNode> LocalRedisCluster::masters() const {
    std::vector<ClusterNode> out;
    for (ClusterNode& n : nodes())
        if (n.master && !n.failing && n.slots > 0)
            out.push_back(std::move(n));
    return out;
}

// A replica that was just killed stays in this list until the node asked flags it as failing.
std::vector<ClusterNode> LocalRedisCluster::replicas() const {
    std::vector<ClusterNode> out;
    for (ClusterNode& n : nodes())
        if (!n.master && !n.failing)
            out.push_back(std::move(n));
    return out;
}

// The argument counts serving masters in port order, while the result is an index into m_nodes,
// fit for node() and restartNode(); the two can differ. It does not wait for the failover.
std::optional<std::size_t> LocalRedisCluster::killMaster(std::size_t i) {
    const std::vector<ClusterNode> m = masters();
    if (i >= m.size())
        return std::nullopt;
    const std::optional<std::size_t> index = nodeOnPort(m[i].port);
    if (index)
        m_nodes[*index]->kill9();
    return index;
}

// Can be called straight after killMaster(): until the survivors flag the dead node and its slots
// have moved, notWhole() still has a complaint.
bool LocalRedisCluster::waitForFailover(std::string* why) {
    return waitWhole(m_options.failoverDeadline, "to fail over", why);
}

// An index out of range throws from at() before anything is started.
bool LocalRedisCluster::restartNode(std::size_t i, std::string* why) {
    if (!m_nodes.at(i)->restart(why))
        return false;
    return waitWhole(m_options.failoverDeadline, "to take " + m_nodes[i]->address() + " back", why);
}

// Asks each running node in turn and returns the first complaint, because the cluster counts as
// whole only when all of them agree. The text ends up in the timeout message of waitWhole().
std::string LocalRedisCluster::notWhole() const {
    const std::vector<std::vector<std::string>> ask{{"CLUSTER", "INFO"}, {"CLUSTER", "NODES"}, {"INFO", "replication"}};
    for (const auto& redis : m_nodes) {
        if (redis->pid() < 0)
            continue;
        const std::string who = redis->address();
        const std::vector<Reply> r = redis->pipeline(ask);
        // Has to come before the replies are read by index below: it also catches commands that
        // got no answer.
        for (const Reply& reply : r)
            if (reply.isError())
                return who + " answers " + reply.describe();
        for (const char* field : {"cluster_slots_assigned", "cluster_slots_ok"})
            if (infoField(r[0].text, field) != std::to_string(kSlots))
                return who + " has " + field + ":" + infoField(r[0].text, field).value_or("?");
        if (infoField(r[0].text, "cluster_state") != "ok")
            return who + " has cluster_state:" + infoField(r[0].text, "cluster_state").value_or("?");
        if (infoField(r[0].text, "cluster_known_nodes") != std::to_string(kNodes))
            return who + " knows " + infoField(r[0].text, "cluster_known_nodes").value_or("?") + " nodes";
        const std::vector<ClusterNode> view = readClusterNodes(r[1].text);
        std::vector<std::string> serving;
        for (const ClusterNode& n : view)
            if (n.master && n.slots > 0 && !n.failing)
                serving.push_back(n.id);
        if (serving.size() != kMasters)
            return who + " sees " + std::to_string(serving.size()) + " masters serving slots";
        for (const ClusterNode& n : view) {
            const std::string node = "port " + std::to_string(n.port);
            // The place of the id in m_ids is the place of its node in m_nodes, which tells
            // whether the process behind this entry is running.
            const auto known = std::find(m_ids.begin(), m_ids.end(), n.id);
            if (known == m_ids.end())
                return who + " sees a node not ours: " + n.id;
            const bool running = m_nodes[static_cast<std::size_t>(known - m_ids.begin())]->pid() >= 0;
            // Being flagged is not enough: while a dead master still holds slots, no replica has
            // taken over from it.
            if (!running && (!n.failing || n.slots > 0))
                return joined({who, " does not yet see ", node, " as failed and replaced"});
            // A node just restarted can still carry the failed flag in the others' view until they
            // hear from it.
            if (running && n.failing)
                return joined({who, " sees ", node, " as failing"});
            // Roles spread by gossip: a node told to replicate reads as a master without
            // slots on the others for a while.
            const bool replicates = !n.master && std::find(serving.begin(), serving.end(), n.masterId) != serving.end();
            // A running node must be one of two things: a master with slots, or a replica whose
            // master is in the serving list. One that still follows a master that was replaced is
            // neither.
            if (running && !(n.master && n.slots > 0) && !replicates)
                return joined({who, " does not yet see ", node, " as a replica of a master serving slots"});
        }
        // CLUSTER NODES gives roles, not data, so each replica is asked about its own link, which
        // is up only once the first sync is done.
        if (infoField(r[2].text, "role") == "slave" && infoField(r[2].text, "master_link_status") != "up")
            return who + " has not synced with its master yet";
    }
    return {};
}

// Checks before looking at the clock, so even a deadline of zero or less gets one try. *why is
// written only on a timeout, with the last complaint.
bool LocalRedisCluster::waitWhole(milliseconds deadline, const std::string& what, std::string* why) const {
    const auto until = Clock::now() + deadline;
    for (;;) {
        const std::string missing = notWhole();
        if (missing.empty())
            return true;
        if (Clock::now() >= until) {
            *why = joined(
                {"the cluster did not manage ", what, " within ", std::to_string(deadline.count()), " ms: ", missing});
            return false;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
}

Reply LocalRedisCluster::command(const std::vector<std::string>& argv) const {
    const auto first = std::find_if(m_nodes.begin(), m_nodes.end(), [](const auto& n) { return n->pid() >= 0; });
    if (first == m_nodes.end()) {
        Reply none;
        none.text = "no node is running";
        return none;
    }
    const LocalRedis* at = first->get();
    bool asking = false;
    Reply reply;
    // A slot moves at most twice while a command follows it (MOVED, then ASK mid-migration).
    for (int hop = 0; hop < 5; ++hop) {
        // ASKING holds only for the next command of the same client, so both go over one
        // connection, and back() is the reply to argv itself.
        reply = asking ? at->pipeline({{"ASKING"}, argv}).back() : at->command(argv);
        const bool moved = reply.text.starts_with("MOVED ");
        if (reply.type != Reply::Type::Error || !(moved || reply.text.starts_with("ASK ")))
            return reply;
        // "MOVED <slot> <host>:<port>"
        const std::string_view target = std::string_view(reply.text).substr(reply.text.rfind(' ') + 1);
        const std::optional<std::size_t> next = nodeOnPort(numberOf(target.substr(target.rfind(':') + 1)));
        if (!next || m_nodes[*next]->pid() < 0)
            return reply;
        at = m_nodes[*next].get();
        // Only ASK needs ASKING, as the slot is still on its way there; after MOVED the target
        // owns it.
        asking = !moved;
    }
    // Five redirections in a row end here, and the last of them is returned as an error reply.
    return reply;
}

} // namespace online
