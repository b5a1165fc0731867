/*
 * Starts the services' program as a child process in a throwaway folder and hands back an object
 * once the child has written its port there. start() makes the folder, then the object that owns
 * it, then the child, and polls the port file until a port, the child's end or the deadline comes.
 * From then on the object owns both: m_pid above 0 means a child still to be ended, -1 that there
 * is none.
 */
#include "LocalServices.h"

#include "ChildProcess.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace online {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty, so a port file that is not there yet is simply
    // no port.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The port the service wrote (it writes the file whole under another name, then renames it).
std::optional<int> portIn(const fs::path& file) {
    const std::string text = readAll(file);
    const std::size_t newline = text.find('\n');
    int port = 0;
    if (newline == std::string::npos)
        return std::nullopt;
    // The number must end right at the newline: "8090\n" gives 8090, while "80x\n" stops at the x
    // and "70000\n" is above 65535, so both give nothing.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + newline, port);
    if (ec != std::errc{} || end != text.data() + newline || port <= 0 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

LocalServices::LocalServices(fs::path dir) : m_dir(std::move(dir)) {}

std::unique_ptr<LocalServices> LocalServices::start(const LocalServicesOptions& options, std::string* why) {
    const std::optional<fs::path> folder = makeThrowawayFolder(options.under, "targetsix-services", why);
    if (!folder)
        return nullptr;
    const std::string pattern = folder->string();
    // Made before the child is, so that on each failing return below the destructor removes the
    // folder and kills a child still running.
    std::unique_ptr<LocalServices> services(new LocalServices(pattern));
    const fs::path portFile = services->m_dir / "port";
    std::string seeds;
    for (const std::string& seed : options.redis)
        seeds += (seeds.empty() ? "" : ",") + seed;
    std::vector<std::string> argv{
        options.binary, "--listen",        "127.0.0.1", "--port", std::to_string(options.port),
        "--port-file",  portFile.string(), "--redis",   seeds};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    const std::optional<pid_t> pid = spawnChild(argv, services->m_dir / "services.log", why);
    if (!pid)
        return nullptr;
    services->m_pid = *pid;
    const auto until = Clock::now() + options.startDeadline;
    while (Clock::now() < until) {
        if (const std::optional<int> port = portIn(portFile)) {
            services->m_port = *port;
            return services;
        }
        if (const std::optional<int> status = waitChild(services->m_pid, milliseconds(0))) {
            // The child's end is already collected, so the destructor must not signal a number the
            // system may since have given to another process.
            services->m_pid = -1;
            *why = options.binary + " " + describeStatus(*status) + " before it listened:\n" + services->log();
            return nullptr;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    *why = options.binary + " wrote no port within " + std::to_string(options.startDeadline.count()) + " ms:\n" +
           services->log();
    return nullptr;
}

LocalServices::~LocalServices() {
    if (m_pid > 0)
        killChild(m_pid);
    // With an error code a failed removal is passed over; the other overload would throw out of a
    // destructor.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

std::string LocalServices::address() const { return "127.0.0.1:" + std::to_string(m_port); }

std::string LocalServices::url() const { return "http://" + address(); }

void LocalServices::stop(milliseconds grace) {
    if (m_pid < 0)
        return;
    stopChild(m_pid, grace);
    // Makes a second stop() and the destructor leave the ended child alone; the folder and its log
    // stay until the destructor.
    m_pid = -1;
}

std::string LocalServices::log() const { return readAll(m_dir / "services.log"); }

} // namespace online
