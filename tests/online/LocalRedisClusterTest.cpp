// LocalRedisCluster: six real cluster nodes on 127.0.0.1 made into three masters with a
// replica each, a master killed and failed over, and brought back.
#include "../engine/TempDir.h"

#include "LocalRedisCluster.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using online::ClusterNode;
using online::LocalRedisCluster;
using online::LocalRedisClusterOptions;

// The cluster lives under dir, so a caller declares its TempDir first and it is destroyed last.
// ASSERT macros return without a value and cannot be used in this function, so a failed start is
// recorded here and the null pointer handed back. The caller has to check it before using it.
std::unique_ptr<LocalRedisCluster> startCluster(const TempDir& dir) {
    LocalRedisClusterOptions options;
    options.node.under = dir.path();
    std::string why;
    std::unique_ptr<LocalRedisCluster> cluster = LocalRedisCluster::start(options, &why);
    EXPECT_NE(cluster, nullptr) << why;
    return cluster;
}

bool hasPort(const std::vector<ClusterNode>& nodes, int port) {
    return std::any_of(nodes.begin(), nodes.end(), [port](const ClusterNode& n) { return n.port == port; });
}

TEST(LocalRedisCluster, ComesUpAsThreeMastersEachWithAReplicaAndRoutesEveryKey) {
    const TempDir dir;
    std::unique_ptr<LocalRedisCluster> cluster = startCluster(dir);
    ASSERT_TRUE(cluster);
    const std::vector<ClusterNode> masters = cluster->masters();
    const std::vector<ClusterNode> replicas = cluster->replicas();
    ASSERT_EQ(masters.size(), 3U);
    ASSERT_EQ(replicas.size(), 3U);
    // A Redis Cluster divides its keys over 16384 hash slots, so the masters' counts must add up
    // to exactly that for every key to have an owner.
    int slots = 0;
    std::set<std::string> masterIds;
    for (const ClusterNode& m : masters) {
        slots += m.slots;
        masterIds.insert(m.id);
    }
    EXPECT_EQ(slots, 16384);
    std::set<std::string> replicated;
    for (const ClusterNode& r : replicas) {
        EXPECT_EQ(r.slots, 0);
        EXPECT_TRUE(masterIds.count(r.masterId) == 1) << r.port << " replicates " << r.masterId;
        replicated.insert(r.masterId);
    }
    // Three replicas naming the same three ids as the masters means one each: if two of them
    // followed one master, this set would have two ids.
    EXPECT_EQ(replicated, masterIds);

    std::string seeds;
    for (std::size_t i = 0; i < cluster->size(); ++i) {
        const int port = cluster->node(i).port();
        // On two bools != is an exclusive or: each node's port must be in one list and not in
        // both.
        EXPECT_TRUE(hasPort(masters, port) != hasPort(replicas, port)) << port;
        seeds += (i == 0 ? "" : ",") + std::string("127.0.0.1:") + std::to_string(port);
    }
    EXPECT_EQ(cluster->seeds(), seeds);
    EXPECT_EQ(cluster->dir().parent_path(), dir.path());
    EXPECT_TRUE(fs::exists(cluster->dir() / "create.log"));

    // Keys of every master, each reached through redirections from the first node.
    constexpr int kKeys = 30;
    // The key name alone decides the slot, so these commands succeed on the first node's say only
    // for its own keys; the others need the redirection followed.
    for (int k = 0; k < kKeys; ++k)
        ASSERT_EQ(cluster->command({"SET", "key" + std::to_string(k), std::to_string(k)}).describe(), "OK") << k;
    // DBSIZE counts the keys of the one node asked. The replicas hold copies, so only masters are
    // summed, and a total of 30 means each key was stored once.
    long long stored = 0;
    for (const ClusterNode& m : masters) {
        const long long held = cluster->node(*cluster->nodeOnPort(m.port)).command({"DBSIZE"}).integer;
        EXPECT_GT(held, 0) << m.port;
        stored += held;
    }
    EXPECT_EQ(stored, kKeys);
    for (int k = 0; k < kKeys; ++k)
        EXPECT_EQ(cluster->command({"GET", "key" + std::to_string(k)}).describe(), std::to_string(k));
}

TEST(LocalRedisCluster, AReplicatedWriteOutlivesTheFailoverOfItsMasterWhichComesBackAsAReplica) {
    const TempDir dir;
    std::unique_ptr<LocalRedisCluster> cluster = startCluster(dir);
    ASSERT_TRUE(cluster);
    const std::string key = "p:{5f1e}";
    // Written on the master that serves the key, and acknowledged by its replica.
    std::optional<std::size_t> owner;
    const std::vector<ClusterNode> masters = cluster->masters();
    // Each master is asked directly, without following redirections. One that does not serve the
    // key's slot answers SET with an error, and the loop moves on until a master says OK.
    for (std::size_t i = 0; i < masters.size() && !owner; ++i) {
        const std::vector<online::Reply> r =
            cluster->node(*cluster->nodeOnPort(masters[i].port)).pipeline({{"SET", key, "42"}, {"WAIT", "1", "5000"}});
        if (r[0].describe() == "OK") {
            owner = i;
            // WAIT blocks until one replica has the connection's earlier writes or 5000 ms pass,
            // and returns how many have them. It shares a pipeline with SET because it covers the
            // writes of its own connection. Without this acknowledgement the failover could lose
            // the value, as replication is asynchronous.
            EXPECT_EQ(r[1].integer, 1) << "replicas that acknowledged";
        }
    }
    ASSERT_TRUE(owner);
    // This describes the node as it was before the kill. Its port and id are compared with later
    // states, so masters must not be refreshed in place.
    const ClusterNode& master = masters[*owner];
    const std::vector<ClusterNode> before = cluster->replicas();
    const auto replica =
        std::find_if(before.begin(), before.end(), [&](const ClusterNode& r) { return r.masterId == master.id; });
    ASSERT_NE(replica, before.end());

    // Two numberings meet here: killMaster takes a position in masters(), and what it returns is
    // an index for node() and restartNode(). The next check on the port ties them together.
    const std::optional<std::size_t> killed = cluster->killMaster(*owner);
    ASSERT_TRUE(killed);
    EXPECT_EQ(cluster->node(*killed).port(), master.port);
    std::string why;
    // The replica is promoted some time after the kill, so the new list of masters may be read
    // only once this returns true.
    ASSERT_TRUE(cluster->waitForFailover(&why)) << why;
    const std::vector<ClusterNode> after = cluster->masters();
    EXPECT_EQ(after.size(), 3U);
    EXPECT_FALSE(hasPort(after, master.port));
    EXPECT_TRUE(hasPort(after, replica->port));
    EXPECT_EQ(cluster->command({"GET", key}).describe(), "42");

    ASSERT_TRUE(cluster->restartNode(*killed, &why)) << why;
    const std::vector<ClusterNode> replicas = cluster->replicas();
    // The port identifies the restarted server, as it comes back on the one it had.
    const auto back =
        std::find_if(replicas.begin(), replicas.end(), [&](const ClusterNode& r) { return r.port == master.port; });
    ASSERT_NE(back, replicas.end());
    // A promoted replica keeps its node id, so the id noted before the kill still names the new
    // master.
    EXPECT_EQ(back->masterId, replica->id);
    // As a replica it sends a client to its master, the one that replaced it.
    const online::Reply moved = cluster->node(*killed).command({"GET", key});
    EXPECT_TRUE(moved.type == online::Reply::Type::Error && moved.text.starts_with("MOVED ") &&
                moved.text.ends_with(" 127.0.0.1:" + std::to_string(replica->port)))
        << moved.describe();
    EXPECT_EQ(cluster->command({"GET", key}).describe(), "42");
}

} // namespace
