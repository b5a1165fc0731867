#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// The front of the online services on 127.0.0.1, for the tests, the benches and the dev
// launcher: Debian's nginx ending TLS with a certificate of its own, then passing whole
// requests on to targetsix-services (tools/services/nginx.conf.in), in a throwaway folder
// that holds its configuration, certificate, pid file, logs and temporary files.
namespace online {

// A self-signed EC P-256 certificate for 127.0.0.1 (its common name and its one
// subjectAltName, IP:127.0.0.1), valid for `days`, and its key, made by the openssl
// command. The certificate is its own authority: a client verifies with it as its CA file.
[[nodiscard]] bool makeLoopbackCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key,
                                           int days, std::string* why);

struct LocalNginxOptions {
    std::vector<std::string> upstreams; // "127.0.0.1:PORT" of each targetsix-services
    int port = 0; // 0: a free port is chosen; else this one, and a start fails when it is taken
    int workers = 0; // 0: nginx's "auto", which counts the online processors, not our affinity
    int workerConnections = 4096; // per worker, the upstream's among them
    std::chrono::seconds keepaliveTimeout{60}; // for a client's kept connection
    // Made in the folder when empty.
    std::filesystem::path certificate;
    std::filesystem::path key;
    std::filesystem::path under; // the folder is made in here; empty: $TMPDIR, else /tmp
    std::string binary = "/usr/sbin/nginx";
    std::string opensslBinary = "openssl"; // a path, or a name on PATH
    std::chrono::milliseconds startDeadline{10000}; // until it listens
};

// One nginx: its master process, a child of ours in a process group of its own with its
// workers, and a guard (a forked child of ours) that kills the whole group when the thread
// that started it ends: the master gets SIGKILL then too, and nginx's workers would
// otherwise outlive it, still serving. Start and destroy it on a thread that outlives it.
class LocalNginx {
public:
    // A front that listens, or nothing with *why (what failed and the end of its log). A
    // port whose bind races with another process is replaced by another.
    [[nodiscard]] static std::unique_ptr<LocalNginx> start(const LocalNginxOptions& options, std::string* why);

    // SIGKILL to the master and its workers, then the folder is removed.
    ~LocalNginx();
    LocalNginx(const LocalNginx&) = delete;
    LocalNginx& operator=(const LocalNginx&) = delete;

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] std::string url() const; // "https://127.0.0.1:<port>"
    [[nodiscard]] const std::filesystem::path& dataDir() const { return m_dir; }
    [[nodiscard]] const std::filesystem::path& certificate() const { return m_certificate; } // a client's CA file
    [[nodiscard]] pid_t pid() const { return m_pid; } // the master, and the id of the group; -1 once stopped
    [[nodiscard]] const std::string& configuration() const { return m_configuration; } // as written

    // Whether the master still runs; reaps it when it ended by itself.
    [[nodiscard]] bool alive();
    // SIGQUIT (nginx's graceful stop: answers in flight are finished), then SIGKILL to the
    // whole group once `grace` has passed.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000));

    // The last `lines` lines of nginx's error log and of what it printed.
    [[nodiscard]] std::string logTail(std::size_t lines = 20) const;

private:
    LocalNginx(LocalNginxOptions options, std::filesystem::path dir);
    bool launch(std::string* why, bool* portTaken);
    void killGroup();

    LocalNginxOptions m_options;
    std::filesystem::path m_dir;
    std::filesystem::path m_certificate;
    std::filesystem::path m_key;
    std::string m_configuration;
    int m_port = 0;
    pid_t m_pid = -1;
    pid_t m_guard = -1;
};

} // namespace online
