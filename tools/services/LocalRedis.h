#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

// A real redis-server of our own on 127.0.0.1, for the tests, the benches and the dev
// launcher of the online services: a free port, a throwaway data folder, a generated
// configuration, and a child process that never outlives us.
namespace online {

// A Redis answer, plain enough for a test to check.
struct Reply {
    enum class Type { NoAnswer, Status, Error, Integer, String, Nil, Array };
    Type type = Type::NoAnswer;
    std::string text; // a status, an error, a string; for NoAnswer, why there was none
    long long integer = 0;
    std::vector<Reply> elements;

    [[nodiscard]] bool answered() const { return type != Type::NoAnswer; }
    [[nodiscard]] bool isError() const { return type == Type::Error || type == Type::NoAnswer; }
    // "PONG", "(integer) 3", "(nil)", "(error) ERR ...", "[a, (integer) 1]", "(no answer: ...)"
    [[nodiscard]] std::string describe() const;
};

// The value of `name` in the "name:value" lines of INFO or CLUSTER INFO.
[[nodiscard]] std::optional<std::string> infoField(std::string_view info, std::string_view name);

// The commands on one fresh connection to 127.0.0.1:port, whoever listens there, in order;
// NoAnswer for those that got no reply.
[[nodiscard]] std::vector<Reply> askRedis(int port, const std::vector<std::vector<std::string>>& commands,
                                          std::chrono::milliseconds timeout);

// How often the append-only file is flushed to the disk: "always" acknowledges a write only
// once it is on the disk. A killed process loses nothing it had written to the file under
// any of them (the kernel holds it); only a machine that goes down tells them apart.
enum class AppendFsync { Always, EverySec, No };

struct LocalRedisOptions {
    AppendFsync appendFsync = AppendFsync::Always;
    int port = 0; // 0: a free port is chosen; else this one, and a start fails when it is taken
    bool cluster = false; // cluster-enabled, with nodes.conf in the data folder
    std::chrono::milliseconds clusterNodeTimeout{1000};
    // Lines added to the configuration, as {"maxmemory", "64mb"}; the value is written as is.
    std::vector<std::pair<std::string, std::string>> extraConfig;
    // The data folder is made in here; empty: $TMPDIR, else /tmp.
    std::filesystem::path under;
    std::string serverBinary = "redis-server"; // a path, or a name on PATH
    std::chrono::milliseconds startDeadline{10000}; // until the server answers PING
    std::chrono::milliseconds commandTimeout{10000}; // for command() and pipeline()
};

// One redis-server child. Start, restart and destroy it on a thread that outlives the
// server, which is killed when the thread that started it ends. command(), pipeline() and
// the getters may run on several threads at once (each command opens a connection of its
// own) while nothing kills, stops or restarts the server.
class LocalRedis {
public:
    // A server that answers PING, or nothing with *why (what failed and the end of the
    // server's log). A port whose bind races with another process is replaced by another.
    [[nodiscard]] static std::unique_ptr<LocalRedis> start(const LocalRedisOptions& options, std::string* why);

    // SIGKILL and reap the server (nothing in the folder is worth a clean shutdown), then
    // remove the folder.
    ~LocalRedis();
    LocalRedis(const LocalRedis&) = delete;
    LocalRedis& operator=(const LocalRedis&) = delete;

    [[nodiscard]] int port() const { return m_port; } // the cluster bus is port() + 10000
    [[nodiscard]] std::string address() const; // "127.0.0.1:<port>"
    [[nodiscard]] const std::filesystem::path& dataDir() const { return m_dir; }
    [[nodiscard]] pid_t pid() const { return m_pid; } // -1 while it is not running
    [[nodiscard]] const LocalRedisOptions& options() const { return m_options; }

    // Whether the server still runs; reaps it when it ended by itself (pid() is -1 then).
    [[nodiscard]] bool alive();

    // SIGKILL, as a crash would: what the server had not yet written is lost.
    void kill9();
    // SIGTERM, then SIGKILL after `grace`; the server flushes its append-only file first.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000));
    // Starts the server again, killed or stopped, on the same port in the same folder, so
    // it replays its append-only file (and a cluster node reads its nodes.conf).
    [[nodiscard]] bool restart(std::string* why);

    // One command on a connection of its own; NoAnswer when the server is not there.
    [[nodiscard]] Reply command(const std::vector<std::string>& argv) const;
    // The commands on one connection, in order (a write, then WAIT on the same client).
    [[nodiscard]] std::vector<Reply> pipeline(const std::vector<std::vector<std::string>>& commands) const;

    // The last `lines` lines of the server's log and of what it printed.
    [[nodiscard]] std::string logTail(std::size_t lines = 20) const;

private:
    LocalRedis(LocalRedisOptions options, std::filesystem::path dir);
    // Writes the configuration for m_port and runs the server until it answers.
    bool launch(std::string* why, bool* portTaken);

    LocalRedisOptions m_options;
    std::filesystem::path m_dir;
    std::filesystem::path m_program;
    int m_port = 0;
    pid_t m_pid = -1;
};

} // namespace online
