#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace online {

struct RedisReply {
    enum class Type { Nil, Integer, String, Status, Error, Array };
    Type type = Type::Nil;
    long long integer = 0;
    std::string text; // String, Status and Error
    std::vector<RedisReply> elements;

    [[nodiscard]] bool isError() const { return type == Type::Error; }
    [[nodiscard]] bool isNil() const { return type == Type::Nil; }
};

// One command and the key that routes it on a cluster (empty: any node will do).
struct RedisCommand {
    std::string key;
    std::vector<std::string> args;
    bool writes = false; // counted for waitForReplicas()
};

// Thrown when no node answers within the retry window: the caller answers "not stored",
// never a guess.
class RedisUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Lua script sent by its digest, and whole only the first time a node lacks it.
struct RedisScript {
    explicit RedisScript(std::string source);
    std::string source;
    std::string sha1; // hex
};

// The cluster's hash slot of a key: CRC16 (XMODEM) of the key, or of the text between the
// first "{" and the next "}" when that is not empty, modulo 16384.
[[nodiscard]] std::uint16_t keySlot(std::string_view key);

// A blocking client of one Redis or of a Redis Cluster, for one thread. hiredis of this
// release knows nothing of clusters, so the slot map, MOVED and ASK are handled here.
//
// Every command the service sends is idempotent (submissions carry their own id, boards
// take absolute values), so a command whose answer was lost with its connection is simply
// sent again: to the same node once it is back, or to whichever node the refreshed slot
// map names after a failover, until retryFor has passed.
class RedisClient {
public:
    struct Options {
        std::vector<std::string> seeds; // "host:port"
        std::chrono::milliseconds commandTimeout{2000};
        std::chrono::milliseconds retryFor{10000};
        int waitReplicas = 0; // WAIT for this many replicas in waitForReplicas()
        std::chrono::milliseconds waitTimeout{2000};
    };

    explicit RedisClient(Options options);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    // Error replies come back as replies; only unreachable nodes throw.
    RedisReply run(const RedisCommand& command);
    // Pipelined to each node; answers in the order of commands. A command that meets MOVED
    // or ASK is sent again on its own.
    std::vector<RedisReply> runAll(const std::vector<RedisCommand>& commands);
    RedisReply eval(const RedisScript& script, const std::vector<std::string>& keys,
                    const std::vector<std::string>& args);

    // True when every node written to since the last call holds the writes on at least
    // waitReplicas replicas (always true when waitReplicas is 0). The writes themselves
    // stay; the caller reports them unacknowledged, and a retry makes them count once.
    bool waitForReplicas();

    [[nodiscard]] bool isCluster() const { return m_cluster; }
    // Every master of the cluster, or the one node.
    [[nodiscard]] std::vector<std::string> masters();

private:
    struct Node;
    Options m_options;
    bool m_cluster = false;
    bool m_mapped = false;
    std::map<std::string, std::unique_ptr<Node>> m_nodes; // by "host:port"
    std::vector<std::string> m_slotOwner; // 16384 entries on a cluster
    std::set<std::string> m_written;

    Node& node(const std::string& address);
    void refreshMap();
    std::string addressFor(const RedisCommand& command);
    RedisReply runOn(const std::string& address, const RedisCommand& command, bool asking);
};

} // namespace online
