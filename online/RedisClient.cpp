/*
 * Sends commands to one plain Redis node or to a cluster, choosing the node by the key's hash
 * slot. run and eval go through runOn, which follows redirections and retries until a deadline;
 * runAll pipelines per node first and hands run whatever got no final answer. The slot map is
 * fetched when first needed, and clearing m_mapped makes the next addressFor fetch it again. Nodes
 * that answered a writing command gather in m_written until waitForReplicas takes them. Nothing
 * here locks, so a client must serve one thread at a time.
 */
#include "online/RedisClient.h"

#include "online/Digest.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <thread>
#include <utility>

namespace online {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSlots = 16384;

struct ReplyFree {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyFree>;

// Copies a hiredis reply, nested arrays included, so that the original can be freed at once. Text
// is taken by length, so zero bytes survive. Other types, nil among them, leave the result as
// constructed.
RedisReply convert(const redisReply* r) {
    RedisReply out;
    switch (r->type) {
    case REDIS_REPLY_INTEGER:
        out.type = RedisReply::Type::Integer;
        out.integer = r->integer;
        break;
    case REDIS_REPLY_STRING:
        out.type = RedisReply::Type::String;
        out.text.assign(r->str, r->len);
        break;
    case REDIS_REPLY_STATUS:
        out.type = RedisReply::Type::Status;
        out.text.assign(r->str, r->len);
        break;
    case REDIS_REPLY_ERROR:
        out.type = RedisReply::Type::Error;
        out.text.assign(r->str, r->len);
        break;
    case REDIS_REPLY_ARRAY:
        out.type = RedisReply::Type::Array;
        for (std::size_t i = 0; i < r->elements; ++i)
            out.elements.push_back(convert(r->element[i]));
        break;
    default: break;
    }
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The replies that mean "this node is not the one, or not yet": worth another try.
bool isRedirect(const RedisReply& r) {
    return r.isError() && (startsWith(r.text, "MOVED ") || startsWith(r.text, "ASK "));
}
// These errors pass by themselves or once the right master is found: a replica answers READONLY to
// a write, for example. runOn pauses and fetches the map again instead of handing them to the
// caller.
bool isTransient(const RedisReply& r) {
    return r.isError() &&
           (startsWith(r.text, "TRYAGAIN") || startsWith(r.text, "CLUSTERDOWN") || startsWith(r.text, "LOADING") ||
            startsWith(r.text, "MASTERDOWN") || startsWith(r.text, "READONLY"));
}

// "MOVED 3999 127.0.0.1:6381" -> "127.0.0.1:6381"
std::string redirectTarget(const RedisReply& r) {
    const std::size_t last = r.text.rfind(' ');
    return last == std::string::npos ? std::string() : r.text.substr(last + 1);
}

std::pair<std::string, int> splitAddress(const std::string& address) {
    // The last colon splits, so a host with colons of its own stays whole: "::1:6379" gives "::1"
    // and 6379. A port that is not a number stays 0.
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos)
        return {address, 6379};
    int port = 0;
    const char* first = address.data() + colon + 1;
    std::from_chars(first, address.data() + address.size(), port);
    return {address.substr(0, colon), port};
}

// 1500 ms becomes 1 s and 500000 us; tv_usec has to stay below a million.
timeval toTimeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<decltype(tv.tv_sec)>(ms.count() / 1000);
    tv.tv_usec = static_cast<decltype(tv.tv_usec)>((ms.count() % 1000) * 1000);
    return tv;
}

// The CRC that Redis Cluster prescribes for keys: polynomial 0x1021, starting from 0, high bit
// first. It must match the servers' bit for bit, or commands go to the wrong node and come back as
// MOVED.
std::uint16_t crc16(std::string_view data) {
    std::uint16_t crc = 0;
    for (const char ch : data) {
        crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(ch) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

} // namespace

// Only the part between the first { and the next } is hashed when it is not empty, so "{a}x" and
// "{a}y" share a slot and can be used in one script. "a{}b" has an empty tag and is hashed whole.
std::uint16_t keySlot(std::string_view key) {
    const std::size_t open = key.find('{');
    if (open != std::string_view::npos) {
        const std::size_t close = key.find('}', open + 1);
        if (close != std::string_view::npos && close > open + 1)
            key = key.substr(open + 1, close - open - 1);
    }
    return static_cast<std::uint16_t>(crc16(key) % kSlots);
}

// The digest is how Redis names a cached script, so it must cover exactly the text that EVAL
// sends. It reads source, which therefore has to be declared before sha1.
RedisScript::RedisScript(std::string text) : source(std::move(text)), sha1(sha1Hex(source)) {}

// One server and its connection. The context is null while there is none; send, append and receive
// use it unchecked, so connect must have returned true just before. Node owns the context and
// frees it in drop.
struct RedisClient::Node {
    std::string host;
    int port = 0;
    redisContext* context = nullptr;

    ~Node() { drop(); }
    void drop() {
        if (context)
            redisFree(context);
        context = nullptr;
    }
    bool connect(std::chrono::milliseconds timeout) {
        if (context)
            return true;
        context = redisConnectWithTimeout(host.c_str(), port, toTimeval(timeout));
        if (!context || context->err != 0) {
            drop();
            return false;
        }
        // The timeout above covers connecting only; this one bounds later reads and writes, so a
        // silent node ends in a failure and not in an endless wait.
        redisSetTimeout(context, toTimeval(timeout));
        return true;
    }
    // The pointers borrow from command.args, so the command must outlive their use. Passing
    // lengths lets arguments hold spaces and zero bytes.
    static std::vector<const char*> argv(const RedisCommand& command, std::vector<std::size_t>& lengths) {
        std::vector<const char*> out;
        lengths.clear();
        for (const std::string& a : command.args) {
            out.push_back(a.data());
            lengths.push_back(a.size());
        }
        return out;
    }
    // Empty when the connection failed: it is dropped, to be made again.
    std::optional<RedisReply> send(const RedisCommand& command) {
        std::vector<std::size_t> lengths;
        std::vector<const char*> args = argv(command, lengths);
        ReplyPtr reply(static_cast<redisReply*>(
            redisCommandArgv(context, static_cast<int>(args.size()), args.data(), lengths.data())));
        if (!reply) {
            drop();
            return std::nullopt;
        }
        return convert(reply.get());
    }
    // Only queues the command in the context's buffer; the first receive sends what is queued.
    // Each append needs one receive, and replies come in the order of the appends.
    bool append(const RedisCommand& command) {
        std::vector<std::size_t> lengths;
        std::vector<const char*> args = argv(command, lengths);
        return redisAppendCommandArgv(context, static_cast<int>(args.size()), args.data(), lengths.data()) == REDIS_OK;
    }
    std::optional<RedisReply> receive() {
        void* raw = nullptr;
        if (redisGetReply(context, &raw) != REDIS_OK || raw == nullptr) {
            drop();
            return std::nullopt;
        }
        ReplyPtr reply(static_cast<redisReply*>(raw));
        return convert(reply.get());
    }
};

RedisClient::RedisClient(Options options) : m_options(std::move(options)) {}

RedisClient::~RedisClient() = default;

RedisClient::Node& RedisClient::node(const std::string& address) {
    std::unique_ptr<Node>& n = m_nodes[address];
    if (!n) {
        n = std::make_unique<Node>();
        std::tie(n->host, n->port) = splitAddress(address);
    }
    return *n;
}

// When no candidate gives a usable answer, m_mapped and the old map stay as they were, so callers
// check m_mapped afterwards.
void RedisClient::refreshMap() {
    // Any node that answers will do: the seeds first, then every node met so far.
    std::vector<std::string> candidates = m_options.seeds;
    // The addresses are copied first because node() below may insert into m_nodes.
    for (const auto& [address, n] : m_nodes)
        if (std::find(candidates.begin(), candidates.end(), address) == candidates.end())
            candidates.push_back(address);
    for (const std::string& address : candidates) {
        Node& n = node(address);
        if (!n.connect(m_options.commandTimeout))
            continue;
        const std::optional<RedisReply> slots = n.send({{}, {"CLUSTER", "SLOTS"}});
        if (!slots)
            continue;
        if (slots->isError()) {
            // "ERR This instance has cluster support disabled": one plain node.
            if (slots->text.find("cluster support disabled") != std::string::npos) {
                m_cluster = false;
                m_mapped = true;
                return;
            }
            continue;
        }
        // Built aside and moved in only when it covers some slot, so a node that knows of no slots
        // cannot wipe a map that works.
        std::vector<std::string> owners(kSlots);
        std::size_t covered = 0;
        for (const RedisReply& range : slots->elements) {
            if (range.elements.size() < 3 || range.elements[2].elements.size() < 2)
                continue;
            const RedisReply& master = range.elements[2];
            std::string host = master.elements[0].text;
            if (host.empty())
                host = n.host; // a node that does not know its own address names none
            const std::string owner = host + ":" + std::to_string(master.elements[1].integer);
            for (long long s = range.elements[0].integer; s <= range.elements[1].integer && s < kSlots; ++s) {
                owners[static_cast<std::size_t>(s)] = owner;
                ++covered;
            }
        }
        if (covered == 0)
            continue;
        m_slotOwner = std::move(owners);
        m_cluster = true;
        m_mapped = true;
        return;
    }
}

// An empty result means that no node is known for the command, because the map could not be
// fetched or the slot has no owner. runOn treats that like a node that is down.
std::string RedisClient::addressFor(const RedisCommand& command) {
    if (!m_mapped)
        refreshMap();
    if (!m_mapped)
        return {};
    // Must come before m_slotOwner is indexed, which may be empty for a plain node.
    if (!m_cluster)
        return m_options.seeds.empty() ? std::string() : m_options.seeds.front();
    // Without a key any master will do, so the owner of the lowest covered slot is taken.
    if (command.key.empty()) {
        for (const std::string& owner : m_slotOwner)
            if (!owner.empty())
                return owner;
        return {};
    }
    return m_slotOwner[keySlot(command.key)];
}

// The deadline is checked only after a failed attempt, so at least one is made. A connection lost
// after sending is retried too, so the server may run a command twice, and commands passed here
// must bear that.
RedisReply RedisClient::runOn(const std::string& address, const RedisCommand& command, bool asking) {
    const Clock::time_point giveUp = Clock::now() + m_options.retryFor;
    std::string target = address;
    bool ask = asking;
    int redirects = 0;
    std::chrono::milliseconds pause{20};
    for (;;) {
        if (target.empty())
            target = addressFor(command);
        if (!target.empty()) {
            Node& n = node(target);
            if (n.connect(m_options.commandTimeout)) {
                if (ask) {
                    // ASKING holds for the next command on this connection only, so it goes out
                    // right before it. The map is kept after ASK, since the slot still belongs to
                    // the old node while it moves.
                    const std::optional<RedisReply> asked = n.send({{}, {"ASKING"}});
                    ask = false;
                    if (!asked)
                        continue;
                }
                std::optional<RedisReply> reply = n.send(command);
                if (reply) {
                    // Up to 15 redirections are followed without a pause; the 16th reply is
                    // returned to the caller as the error it is, which ends a loop between nodes.
                    if (isRedirect(*reply) && ++redirects < 16) {
                        ask = startsWith(reply->text, "ASK ");
                        if (!ask)
                            m_mapped = false; // MOVED: the map is stale
                        target = redirectTarget(*reply);
                        continue;
                    }
                    if (!isTransient(*reply)) {
                        // target and not address, since a redirection may have led elsewhere. An
                        // error reply counts as well.
                        if (command.writes)
                            m_written.insert(target);
                        return std::move(*reply);
                    }
                }
            }
        }
        // The node is gone or not serving yet: a failover may be under way.
        if (Clock::now() >= giveUp)
            throw RedisUnavailable("no Redis node answered " + (command.args.empty() ? "" : command.args.front()) +
                                   " within " + std::to_string(m_options.retryFor.count()) + " ms");
        // Pauses run 20, 40, 80, 160, 320 and then 500 ms. Clearing the map and the target makes
        // the next round look the owner up afresh, which finds a promoted replica.
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(500));
        m_mapped = false;
        target.clear();
    }
}

RedisReply RedisClient::run(const RedisCommand& command) { return runOn(addressFor(command), command, false); }

// out[i] answers commands[i]. Order holds only among commands pipelined to one node, and those
// left over run last, so the commands must not depend on each other.
std::vector<RedisReply> RedisClient::runAll(const std::vector<RedisCommand>& commands) {
    std::vector<RedisReply> out(commands.size());
    std::vector<bool> done(commands.size(), false);
    std::map<std::string, std::vector<std::size_t>> byNode;
    for (std::size_t i = 0; i < commands.size(); ++i)
        byNode[addressFor(commands[i])].push_back(i);
    for (const auto& [address, indexes] : byNode) {
        if (address.empty())
            continue;
        Node& n = node(address);
        if (!n.connect(m_options.commandTimeout))
            continue;
        bool sent = true;
        for (const std::size_t i : indexes)
            sent = sent && n.append(commands[i]);
        // Commands already queued would otherwise go out later, and their replies would be taken
        // for those of other commands.
        if (!sent) {
            n.drop();
            continue;
        }
        for (const std::size_t i : indexes) {
            std::optional<RedisReply> reply = n.receive();
            if (!reply)
                break; // the rest go one by one below
            // Left for run below, but the loop goes on: the replies behind this one must still be
            // read off the connection.
            if (isRedirect(*reply) || isTransient(*reply))
                continue;
            if (commands[i].writes)
                m_written.insert(address);
            out[i] = std::move(*reply);
            done[i] = true;
        }
    }
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!done[i])
            out[i] = run(commands[i]);
    return out;
}

// The first key picks the node, so in a cluster all keys must share its slot. Each script counts
// as a write, whatever it does, so waitForReplicas covers it.
RedisReply RedisClient::eval(const RedisScript& script, const std::vector<std::string>& keys,
                             const std::vector<std::string>& args) {
    RedisCommand command;
    command.key = keys.empty() ? std::string() : keys.front();
    command.writes = true;
    command.args = {"EVALSHA", script.sha1, std::to_string(keys.size())};
    command.args.insert(command.args.end(), keys.begin(), keys.end());
    command.args.insert(command.args.end(), args.begin(), args.end());
    RedisReply reply = run(command);
    // The node has not cached this script. EVAL takes the same arguments after the script, so only
    // two are replaced, and it also caches the text for the next EVALSHA.
    if (reply.isError() && startsWith(reply.text, "NOSCRIPT")) {
        command.args[0] = "EVAL";
        command.args[1] = script.source;
        reply = run(command);
    }
    return reply;
}

bool RedisClient::waitForReplicas() {
    std::set<std::string> written;
    // Emptied before anything can fail, so a later call covers only the writes made after this
    // one.
    written.swap(m_written);
    if (m_options.waitReplicas <= 0)
        return true;
    for (const std::string& address : written) {
        Node& n = node(address);
        if (!n.connect(m_options.commandTimeout))
            return false;
        const std::optional<RedisReply> reply = n.send(
            {{}, {"WAIT", std::to_string(m_options.waitReplicas), std::to_string(m_options.waitTimeout.count())}});
        // WAIT answers with the number of replicas that have the writes, which is below the wanted
        // one when its time runs out.
        if (!reply || reply->type != RedisReply::Type::Integer || reply->integer < m_options.waitReplicas)
            return false;
    }
    return true;
}

std::vector<std::string> RedisClient::masters() {
    if (!m_mapped)
        refreshMap();
    if (!m_cluster)
        return m_options.seeds.empty() ? std::vector<std::string>{} : std::vector<std::string>{m_options.seeds.front()};
    // The set leaves each master once, in address order, however many slots it owns; the empty
    // string stands for slots without an owner.
    std::set<std::string> unique(m_slotOwner.begin(), m_slotOwner.end());
    unique.erase(std::string());
    return {unique.begin(), unique.end()};
}

} // namespace online
