#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// Binds fd to a free port on 127.0.0.1 and gives its address, listening when asked;
// empty when that fails.
inline std::string bindLoopback(int fd, bool listen) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const bool ready = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                       (!listen || ::listen(fd, 4) == 0) &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    return ready ? "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/" : "";
}

// An address on 127.0.0.1 where nothing listens: a port that was just free, bound and
// closed again without listening. Empty when no port could be bound.
inline std::string refusedAddress() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    std::string address = bindLoopback(fd, false);
    if (fd >= 0)
        ::close(fd);
    return address;
}

// A port on 127.0.0.1 that takes connections into its queue but never answers them, so
// a request to it stays open until close(), which resets it. For tests where an answer
// must come late, whatever the machine's timing.
class SilentListener {
public:
    SilentListener() : m_fd(::socket(AF_INET, SOCK_STREAM, 0)), m_address(bindLoopback(m_fd, true)) {}
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    ~SilentListener() { close(); }

    // Empty when no port could be bound.
    [[nodiscard]] const std::string& address() const { return m_address; }
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    std::string m_address;
};
