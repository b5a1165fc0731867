#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

// targetsix-services as a child process on a free port of 127.0.0.1, for the tests and
// benches that reach it over HTTP (directly, or through LocalNginx), in a throwaway folder
// that holds its port file and its log.
namespace online {

struct LocalServicesOptions {
    std::string binary = "targetsix-services"; // a path, or a name on PATH
    std::vector<std::string> redis; // "127.0.0.1:PORT", one node or a cluster's seeds
    std::vector<std::string> args; // more of its flags, as {"--trusted-proxy", "127.0.0.1"}
    // 0: a free one; else this one (a service started again where a front expects it).
    int port = 0;
    std::filesystem::path under; // the folder is made in here; empty: $TMPDIR, else /tmp
    std::chrono::milliseconds startDeadline{30000}; // until it has written its port
};

// One targetsix-services; the same thread rules as LocalRedis (it is killed when the
// thread that started it ends).
class LocalServices {
public:
    // A service that listens, or nothing with *why (and the end of its log).
    [[nodiscard]] static std::unique_ptr<LocalServices> start(const LocalServicesOptions& options, std::string* why);

    // SIGKILL and reap it, then remove the folder.
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] std::string address() const; // "127.0.0.1:<port>"
    [[nodiscard]] std::string url() const; // "http://127.0.0.1:<port>"
    [[nodiscard]] pid_t pid() const { return m_pid; } // -1 once stopped
    [[nodiscard]] const std::filesystem::path& dataDir() const { return m_dir; }

    // SIGTERM, then SIGKILL once `grace` has passed.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000));
    // Its log: a line a request (a refused or failed one only, under --quiet).
    [[nodiscard]] std::string log() const;

private:
    explicit LocalServices(std::filesystem::path dir);

    std::filesystem::path m_dir;
    int m_port = 0;
    pid_t m_pid = -1;
};

} // namespace online
