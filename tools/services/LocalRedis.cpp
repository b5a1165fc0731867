#include "LocalRedis.h"

#include "ChildProcess.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace online {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kBusOffset = 10000; // Redis Cluster's bus listens on the port plus this
constexpr int kAttempts = 8; // ports tried when a bind races with another process
const char* kLog = "redis.log";
const char* kOutput = "output.log"; // standard output and error: config errors land here

// hiredis writes with write(), so a server that dies under a request would raise SIGPIPE
// and end the whole test. Blocked on this thread while we talk, and a SIGPIPE raised
// meanwhile taken off before it is unblocked; the process's own handling is untouched.
class QuietPipe {
public:
    // Pending signals are read before the block: a SIGPIPE already waiting then is not ours, and
    // the destructor has to leave it.
    QuietPipe() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        sigset_t old;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &old);
        m_wasBlocked = sigismember(&old, SIGPIPE) == 1;
    }
    ~QuietPipe() {
        sigset_t pending;
        sigpending(&pending);
        // The zero timeout takes the signal off without waiting. Pending SIGPIPEs do not queue, so
        // one that was there before and one of ours are a single signal, which then stays.
        if (!m_wasPending && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            sigtimedwait(&m_pipe, nullptr, &now);
        }
        // Unblocked only when this object did the blocking, so a caller that had SIGPIPE blocked,
        // or an outer QuietPipe, keeps its mask.
        if (!m_wasBlocked)
            pthread_sigmask(SIG_UNBLOCK, &m_pipe, nullptr);
    }
    QuietPipe(const QuietPipe&) = delete;
    QuietPipe& operator=(const QuietPipe&) = delete;

private:
    sigset_t m_pipe{};
    bool m_wasPending = false;
    bool m_wasBlocked = false;
};

// tv_usec has to stay below one million, hence the split: 1500 ms becomes 1 s and 500000 us.
timeval timevalOf(milliseconds ms) {
    return timeval{static_cast<time_t>(ms.count() / 1000), static_cast<suseconds_t>(ms.count() % 1000 * 1000)};
}

// A deep copy, nested arrays included, so the result stays valid once the caller frees the hiredis
// reply. A type not listed here keeps a fresh Reply's type and carries its number in the text.
Reply replyOf(const redisReply& r) {
    Reply out;
    switch (r.type) {
    case REDIS_REPLY_STATUS: out.type = Reply::Type::Status; break;
    case REDIS_REPLY_ERROR: out.type = Reply::Type::Error; break;
    case REDIS_REPLY_INTEGER: out.type = Reply::Type::Integer; break;
    case REDIS_REPLY_STRING: out.type = Reply::Type::String; break;
    case REDIS_REPLY_NIL: out.type = Reply::Type::Nil; break;
    case REDIS_REPLY_ARRAY: out.type = Reply::Type::Array; break;
    default: out.text = "reply of unknown type " + std::to_string(r.type); return out;
    }
    // Copied by length rather than up to a zero byte, so binary values arrive whole.
    if (r.str != nullptr)
        out.text.assign(r.str, r.len);
    out.integer = r.integer;
    for (std::size_t i = 0; i < r.elements; ++i)
        out.elements.push_back(replyOf(*r.element[i]));
    return out;
}

Reply noAnswer(std::string why) {
    Reply r;
    r.text = std::move(why);
    return r;
}

} // namespace

// Returns exactly one reply per command, in order, whatever fails: if the connection ends after
// the first of three, the caller gets that reply and two that hold the reason. Callers index the
// result without checking its size. A missing answer does not tell whether the server ran the
// command.
std::vector<Reply> askRedis(int port, const std::vector<std::vector<std::string>>& commands, milliseconds timeout) {
    std::vector<Reply> replies;
    replies.reserve(commands.size());
    const QuietPipe quiet;
    const auto fail = [&](const std::string& why) {
        while (replies.size() < commands.size())
            replies.push_back(noAnswer(why));
        return replies;
    };
    // Connecting gets at most 1 s even when the timeout is longer. The context is declared after
    // the QuietPipe, so it is closed while SIGPIPE is still blocked.
    std::unique_ptr<redisContext, decltype(&redisFree)> c(
        redisConnectWithTimeout("127.0.0.1", port, timevalOf(std::min(timeout, milliseconds(1000)))), &redisFree);
    if (!c)
        return fail("cannot make a connection");
    if (c->err != 0)
        return fail("127.0.0.1:" + std::to_string(port) + ": " + c->errstr);
    // This bounds each single read or write on the socket, not the batch as a whole.
    redisSetTimeout(c.get(), timevalOf(timeout));
    for (const std::vector<std::string>& argv : commands) {
        // Lengths go along with the pointers, so an argument may hold blanks or zero bytes.
        // hiredis formats the command into its own buffer at once, so both vectors may end with
        // the iteration.
        std::vector<const char*> parts;
        std::vector<std::size_t> lengths;
        for (const std::string& a : argv) {
            parts.push_back(a.data());
            lengths.push_back(a.size());
        }
        redisAppendCommandArgv(c.get(), static_cast<int>(parts.size()), parts.data(), lengths.data());
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        // The first call also sends everything that was appended. An error the server itself
        // reports still comes back as REDIS_OK and becomes a Reply of type Error; only a broken
        // connection or a timeout ends the batch, since the context cannot be used after one.
        if (redisGetReply(c.get(), &raw) != REDIS_OK || raw == nullptr)
            return fail(c->err != 0 ? std::string(c->errstr) : std::string("the connection ended"));
        std::unique_ptr<redisReply, decltype(&freeReplyObject)> reply(static_cast<redisReply*>(raw), &freeReplyObject);
        replies.push_back(replyOf(*reply));
    }
    return replies;
}

namespace {

// Both ends belong to the range. An unreadable or reversed range falls back to the usual Linux
// default.
std::pair<int, int> ephemeralPorts() {
    std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 32768;
    int high = 60999;
    if (!(in >> low >> high) || low > high)
        return {32768, 60999};
    return {low, high};
}

// Bindable as redis-server binds: with SO_REUSEADDR, so a closed connection's TIME_WAIT
// does not count as taken.
bool bindable(int port) {
    // The socket is closed again before returning, so the answer holds only for this moment;
    // start() handles a port lost in between.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A port free with its bus port, both outside the range the kernel hands to outgoing
// connections: a client's or a cluster link's local port could take it there between a
// kill and a restart.
int choosePort() {
    // Seeded per process and thread, so test programs running side by side do not try the same
    // ports in the same order.
    static thread_local std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    const auto [low, high] = ephemeralPorts();
    const auto outgoing = [low = low, high = high](int p) { return p >= low && p <= high; };
    // The upper end is 55535, which keeps the bus port at or below 65535.
    std::uniform_int_distribution<int> pick(10000, 65535 - kBusOffset);
    for (int tries = 0; tries < 20000; ++tries) {
        const int p = pick(random);
        // With the range 32768 to 60999 only 10000 to 22767 pass: 22768 already has its bus port
        // at 32768. The later 10000 tries drop this condition, so a host whose range leaves
        // nothing over can still get a port.
        if (tries < 10000 && (outgoing(p) || outgoing(p + kBusOffset)))
            continue;
        if (bindable(p) && bindable(p + kBusOffset))
            return p;
    }
    return 0;
}

// A string of the configuration file, quoted as redis-server reads one.
std::string quoted(const std::string& text) {
    // A raw line break would end the directive, so it is written as a backslash and an n; quotes
    // and backslashes get a backslash in front.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

const char* fsyncName(AppendFsync f) {
    switch (f) {
    case AppendFsync::Always: return "always";
    case AppendFsync::EverySec: return "everysec";
    case AppendFsync::No: return "no";
    }
    return "always";
}

// Reads no more than the last 64 KiB, so a long log stays cheap. If that window holds fewer lines
// than asked for, all of it is returned, and its first line may be cut. A file that cannot be
// opened gives an empty string.
std::string tailOf(const fs::path& path, std::size_t lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    constexpr std::streamoff kWindow = 64 * 1024;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(std::max<std::streamoff>(0, size - kWindow));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = text.size();
    // The final newline ends the last line rather than starting another. For one line of
    // "a\nb\nc\n" the search starts before index 5, finds the newline at 3 and returns "c\n".
    if (at > 0 && text[at - 1] == '\n')
        --at;
    for (std::size_t n = 0; n < lines && at != std::string::npos && at > 0; ++n)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

void clearFolder(const fs::path& dir) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
        fs::remove_all(e.path(), ec);
}

} // namespace

// For messages, not for parsing: a status and a string with the same text look alike. An array of
// the integer 1 and a nil reads "[(integer) 1, (nil)]".
std::string Reply::describe() const {
    switch (type) {
    case Type::NoAnswer: return "(no answer: " + text + ")";
    case Type::Status:
    case Type::String: return text;
    case Type::Error: return "(error) " + text;
    case Type::Integer: return "(integer) " + std::to_string(integer);
    case Type::Nil: return "(nil)";
    case Type::Array: {
        std::string out = "[";
        for (std::size_t i = 0; i < elements.size(); ++i)
            out += (i == 0 ? "" : ", ") + elements[i].describe();
        return out + "]";
    }
    }
    return {};
}

std::optional<std::string> infoField(std::string_view info, std::string_view name) {
    for (std::size_t at = 0; at < info.size();) {
        // A last line without a newline ends at the size of the text; the next position is then
        // past it and the loop stops.
        const std::size_t end = std::min(info.find('\n', at), info.size());
        std::string_view line = info.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The colon must follow the name directly, so a longer field that starts with the same
        // letters does not match. The size test comes first because it keeps the index in range.
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':')
            return std::string(line.substr(name.size() + 1));
        at = end + 1;
    }
    return std::nullopt;
}

LocalRedis::LocalRedis(LocalRedisOptions options, fs::path dir)
    : m_options(std::move(options)), m_dir(std::move(dir)) {}

std::unique_ptr<LocalRedis> LocalRedis::start(const LocalRedisOptions& options, std::string* why) {
    const std::optional<fs::path> program = findExecutable(options.serverBinary);
    if (!program) {
        *why = options.serverBinary + (options.serverBinary.find('/') != std::string::npos
                                           ? " is not an executable file"
                                           : " is not on PATH (Debian's redis-server package)");
        return nullptr;
    }
    const std::optional<fs::path> folder = makeThrowawayFolder(options.under, "targetsix-redis", why);
    if (!folder)
        return nullptr;
    const std::string pattern = folder->string();
    // From here on the destructor removes the folder, whatever happens.
    std::unique_ptr<LocalRedis> redis(new LocalRedis(options, pattern));
    // Kept resolved, so a restart runs the same program without searching PATH again.
    redis->m_program = *program;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        redis->m_port = options.port != 0 ? options.port : choosePort();
        if (redis->m_port == 0) {
            *why = "no free port with a free port 10000 above it on 127.0.0.1";
            return nullptr;
        }
        bool portTaken = false;
        if (redis->launch(why, &portTaken))
            return redis;
        // Only a lost bind is worth another port; a bad configuration or a failed spawn would fail
        // there too.
        if (!portTaken)
            return nullptr;
        if (options.port != 0) {
            *why = "port " + std::to_string(options.port) + " (or its bus port) is taken; " + *why;
            return nullptr;
        }
        // The next attempt must not read this one's log: launch() searches the tail for the bind
        // error, and an old one would make a different failure look like a taken port.
        clearFolder(redis->m_dir);
    }
    *why = "every port tried was taken before redis-server bound it; the last: " + *why;
    return nullptr;
}

LocalRedis::~LocalRedis() {
    // The server goes first, so that it cannot write new files while the folder is being removed.
    kill9();
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

std::string LocalRedis::address() const { return "127.0.0.1:" + std::to_string(m_port); }

// Expects m_port to be set and no child to be running. Every failure leaves m_pid at -1, and
// portTaken is set only when the child ended and its log shows the bind error.
bool LocalRedis::launch(std::string* why, bool* portTaken) {
    *portTaken = false;
    const fs::path config = m_dir / "redis.conf";
    {
        std::ofstream out(config, std::ios::trunc);
        // Snapshots are off, so the append-only file alone carries the data over a kill and a
        // restart.
        out << "bind 127.0.0.1\n"
            << "protected-mode yes\n"
            << "port " << m_port << "\n"
            << "daemonize no\n"
            << "save \"\"\n"
            << "appendonly yes\n"
            << "appendfsync " << fsyncName(m_options.appendFsync) << "\n"
            << "dir " << quoted(m_dir.string()) << "\n"
            << "logfile " << quoted((m_dir / kLog).string()) << "\n"
            << "always-show-logo no\n"
            // A replica's first sync starts at once rather than after 5 s of waiting for others.
            << "repl-diskless-sync-delay 0\n";
        // The relative name lands in this server's folder, so a node finds its cluster identity
        // again after a restart.
        if (m_options.cluster)
            out << "cluster-enabled yes\n"
                << "cluster-config-file nodes.conf\n"
                << "cluster-node-timeout " << m_options.clusterNodeTimeout.count() << "\n";
        // Values are written unquoted: one may hold several arguments, and an argument with a
        // blank inside must bring its own quotes.
        for (const auto& [key, value] : m_options.extraConfig)
            out << key << " " << value << "\n";
        // Checked before the spawn, so a full disk is reported as such and the server does not
        // start on half a configuration.
        if (!out.flush()) {
            *why = "cannot write " + config.string();
            return false;
        }
    }
    const std::optional<pid_t> pid = spawnChild({m_program.string(), config.string()}, m_dir / kOutput, why);
    if (!pid)
        return false;
    m_pid = *pid;
    const auto until = Clock::now() + m_options.startDeadline;
    const std::vector<std::vector<std::string>> probe{{"PING"}, {"INFO", "server"}};
    while (Clock::now() < until) {
        // Zero time makes this a poll. A status means the child is gone, so m_pid is cleared
        // before anything else could signal that number.
        if (const std::optional<int> status = waitChild(m_pid, milliseconds(0))) {
            m_pid = -1;
            const std::string tail = logTail();
            *portTaken = tail.find("Address already in use") != std::string::npos;
            *why = "redis-server on port " + std::to_string(m_port) + " " + describeStatus(*status) +
                   " before it answered; its log ends:\n" + tail;
            return false;
        }
        // Two replies come back even when nothing listens yet. While the server loads its
        // append-only file it answers PING with an error, so a restart counts as done only once
        // the data is in.
        const std::vector<Reply> replies = askRedis(m_port, probe, milliseconds(500));
        // Another process may have this port; only our own child counts as started.
        if (replies[0].type == Reply::Type::Status && replies[0].text == "PONG" &&
            infoField(replies[1].text, "process_id") == std::to_string(m_pid))
            return true;
        std::this_thread::sleep_for(milliseconds(5));
    }
    killChild(m_pid);
    m_pid = -1;
    *why = "redis-server on port " + std::to_string(m_port) + " did not answer PING within " +
           std::to_string(m_options.startDeadline.count()) + " ms; its log ends:\n" + logTail();
    return false;
}

// Also takes note of a server that ended by itself: m_pid becomes -1, and pipeline() stops trying
// to connect.
bool LocalRedis::alive() {
    if (m_pid < 0)
        return false;
    if (waitChild(m_pid, milliseconds(0))) {
        m_pid = -1;
        return false;
    }
    return true;
}

// The server gets no chance to finish or flush anything, while the folder and port stay for
// restart(). Calling it with no child does nothing.
void LocalRedis::kill9() {
    if (m_pid < 0)
        return;
    killChild(m_pid);
    m_pid = -1;
}

void LocalRedis::stop(milliseconds grace) {
    if (m_pid < 0)
        return;
    stopChild(m_pid, grace);
    m_pid = -1;
}

// Keeps the port, so address() stays valid, and leaves the folder uncleared, so the data is loaded
// again. After kill9() the stop() here does nothing. Unlike start(), it does not move to another
// port when this one is taken.
bool LocalRedis::restart(std::string* why) {
    stop();
    bool portTaken = false;
    if (launch(why, &portTaken))
        return true;
    if (portTaken)
        *why = "port " + std::to_string(m_port) + " (or its bus port) was taken by another process meanwhile; " + *why;
    return false;
}

// front() is valid because pipeline() returns one reply for the one command even when the server
// is down.
Reply LocalRedis::command(const std::vector<std::string>& argv) const { return pipeline({argv}).front(); }

std::vector<Reply> LocalRedis::pipeline(const std::vector<std::vector<std::string>>& commands) const {
    // Answered without connecting, since another process may hold the port by now and its replies
    // would pass for ours.
    if (m_pid < 0)
        return std::vector<Reply>(commands.size(), noAnswer("the server is not running"));
    return askRedis(m_port, commands, m_options.commandTimeout);
}

// Joins both files because a configuration error is printed before the server's own log is in use.
// A newline is put between them only when the log part does not end with one.
std::string LocalRedis::logTail(std::size_t lines) const {
    std::string out = tailOf(m_dir / kLog, lines);
    const std::string printed = tailOf(m_dir / kOutput, lines);
    if (!printed.empty())
        out += (out.empty() || out.back() == '\n' ? "" : "\n") + std::string("-- printed:\n") + printed;
    return out;
}

} // namespace online
