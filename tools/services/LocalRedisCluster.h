#pragma once

#include "LocalRedis.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace online {

// One line of CLUSTER NODES.
struct ClusterNode {
    std::string id;
    int port = 0;
    bool master = false; // flagged master (a failed master that lost its slots still is)
    bool failing = false; // flagged fail, or fail? by the node that was asked
    std::string masterId; // a replica's master; empty for a master
    int slots = 0; // how many slots it serves
};

struct LocalRedisClusterOptions {
    LocalRedisOptions node; // for each of the six nodes; cluster and port are ours to set
    std::string cliBinary = "redis-cli"; // a path, or a name on PATH
    // From the start of the first node until every node says cluster_state:ok with all
    // 16384 slots and every replica has synced with its master.
    std::chrono::milliseconds upDeadline{60000};
    std::chrono::milliseconds failoverDeadline{30000}; // for waitForFailover() and restartNode()
};

// A Redis Cluster of six LocalRedis nodes on 127.0.0.1, three masters with a replica each,
// made by `redis-cli --cluster create` in a throwaway folder of its own (the nodes' folders
// are inside it, and create.log, what redis-cli printed). The same thread rules as LocalRedis.
class LocalRedisCluster {
public:
    static constexpr std::size_t kNodes = 6;

    [[nodiscard]] static std::unique_ptr<LocalRedisCluster> start(const LocalRedisClusterOptions& options,
                                                                  std::string* why);
    ~LocalRedisCluster(); // every node killed, the folder removed
    LocalRedisCluster(const LocalRedisCluster&) = delete;
    LocalRedisCluster& operator=(const LocalRedisCluster&) = delete;

    // "127.0.0.1:p1,127.0.0.1:p2,...": every node, for a client's --redis.
    [[nodiscard]] std::string seeds() const;
    [[nodiscard]] const std::filesystem::path& dir() const { return m_dir; }
    [[nodiscard]] std::size_t size() const { return m_nodes.size(); }
    [[nodiscard]] LocalRedis& node(std::size_t i) { return *m_nodes.at(i); }
    [[nodiscard]] std::optional<std::size_t> nodeOnPort(int port) const;

    // CLUSTER NODES as the first running node sees it; empty when none answers.
    [[nodiscard]] std::vector<ClusterNode> nodes() const;
    // The masters serving slots and the replicas, neither failing, by port.
    [[nodiscard]] std::vector<ClusterNode> masters() const;
    [[nodiscard]] std::vector<ClusterNode> replicas() const;

    // SIGKILLs masters()[i]; the index of its node, or nothing when there is no such master.
    std::optional<std::size_t> killMaster(std::size_t i);
    // Until every running node says cluster_state:ok with all slots served, every node that
    // is not running is flagged failed and serves no slot (its replica took them over), and
    // every replica has synced; false with the last state seen once the deadline has passed.
    [[nodiscard]] bool waitForFailover(std::string* why);
    // Starts a killed node again on its port and folder and waits until the cluster is
    // whole again with it; a master that was failed over comes back as a replica.
    [[nodiscard]] bool restartNode(std::size_t i, std::string* why);

    // A command sent to the first running node, following MOVED and ASK redirections to
    // the node that serves the key.
    [[nodiscard]] Reply command(const std::vector<std::string>& argv) const;

private:
    LocalRedisCluster(LocalRedisClusterOptions options, std::filesystem::path dir);
    // Empty when the cluster is whole, else what is not yet.
    [[nodiscard]] std::string notWhole() const;
    bool waitWhole(std::chrono::milliseconds deadline, const std::string& what, std::string* why) const;

    LocalRedisClusterOptions m_options;
    std::filesystem::path m_dir;
    std::vector<std::unique_ptr<LocalRedis>> m_nodes;
    std::vector<std::string> m_ids; // each node's cluster id, which survives its restarts
};

} // namespace online
