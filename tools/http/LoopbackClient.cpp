#include "http/LoopbackClient.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace httpd {
namespace {

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

// On success the caller owns the descriptor and must close it; on a failed connect it is closed
// here.
int connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // send may take only part of the data, hence the loop. Without MSG_NOSIGNAL, writing to a
        // closed connection would raise SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::optional<std::string_view> LoopbackAnswer::header(std::string_view name) const {
    // Only the asked name is lowered in the comparison, because receive stores its keys already
    // lower-cased.
    for (const auto& [key, value] : headers)
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) { return a == lowered(b); }))
            return value;
    return std::nullopt;
}

std::string requestBytes(const LoopbackRequest& request) {
    std::string out = request.method + " " + request.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [name, value] : request.headers)
        out.append(name).append(": ").append(value).append("\r\n");
    if (!request.body.empty())
        out += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
    out += "\r\n";
    out += request.body;
    return out;
}

LoopbackClient::LoopbackClient(int port) : m_fd(connectLoopback(port)) {}

LoopbackClient::~LoopbackClient() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LoopbackClient::send(std::string_view bytes) { return m_fd >= 0 && sendAll(m_fd, bytes); }

bool LoopbackClient::readMore(std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{m_fd, POLLIN, 0};
    // The clamp to 0 matters: a negative timeout makes poll wait forever, while 0 still picks up
    // bytes that have already arrived.
    if (m_fd < 0 || ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, left.count()))) <= 0)
        return false;
    char buffer[16384];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    m_in.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// A failed call returns status 0 and removes nothing from m_in, so bytes of a partly received
// answer stay for a later call.
LoopbackAnswer LoopbackClient::receive(std::chrono::milliseconds wait, bool toHead) {
    const auto until = std::chrono::steady_clock::now() + wait;
    std::size_t headEnd = m_in.find("\r\n\r\n");
    while (headEnd == std::string::npos) {
        if (!readMore(until))
            return {};
        headEnd = m_in.find("\r\n\r\n");
    }
    LoopbackAnswer answer;
    const std::string_view head = std::string_view(m_in).substr(0, headEnd);
    const std::size_t firstEnd = std::min(head.find("\r\n"), head.size());
    // The status is read from offsets 9 to 11, as in "HTTP/1.1 200", so the first line needs at
    // least 12 characters.
    if (!head.starts_with("HTTP/1.") || firstEnd < 12)
        return {};
    const int status = std::atoi(std::string(head.substr(9, 3)).c_str());
    std::optional<std::size_t> length;
    for (std::size_t at = firstEnd + 2; at < head.size();) {
        const std::size_t end = std::min(head.find("\r\n", at), head.size());
        const std::string_view line = head.substr(at, end - at);
        const std::size_t colon = line.find(':');
        std::string name(line.substr(0, colon));
        std::transform(name.begin(), name.end(), name.begin(), lowered);
        const std::string_view value =
            colon == std::string_view::npos ? std::string_view{} : trimBlanks(line.substr(colon + 1));
        if (name == "content-length")
            length = std::strtoull(std::string(value).c_str(), nullptr, 10);
        // The name and value are copied into the answer here. Views into m_in must not be used
        // once readMore runs, since its append may move the buffer.
        answer.headers.emplace_back(std::move(name), value);
        at = end + 2;
    }
    const bool bodiless = toHead || (status >= 100 && status < 200) || status == 204 || status == 304;
    const std::size_t bodyStart = headEnd + 4;
    if (!bodiless && length) {
        while (m_in.size() - bodyStart < *length)
            if (!readMore(until))
                return {};
        answer.body = m_in.substr(bodyStart, *length);
    } else if (!bodiless) {
        while (readMore(until)) {
        }
        answer.body = m_in.substr(bodyStart);
    }
    // Takes the head, its blank line and the body just read: with headEnd 40 and a 5-byte body,
    // bodyStart is 44 and 49 bytes go. A bodiless answer removes its head alone.
    m_in.erase(0, bodyStart + answer.body.size());
    answer.status = status;
    return answer;
}

LoopbackAnswer LoopbackClient::ask(const LoopbackRequest& request, std::chrono::milliseconds wait) {
    if (!send(requestBytes(request)))
        return {};
    const auto until = std::chrono::steady_clock::now() + wait;
    // All passes share one deadline. A 100 followed by a 200 takes two passes; status 0, a
    // failure, is below 100 and so also ends the loop.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        LoopbackAnswer answer = receive(std::max(left, std::chrono::milliseconds(0)), request.method == "HEAD");
        if (answer.status < 100 || answer.status >= 200)
            return answer;
    }
}

bool LoopbackClient::endsWithin(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    const std::size_t had = m_in.size();
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{m_fd, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (m_fd < 0 || ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, left.count()))) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        // A reset counts as an end like an orderly close, since a server closing with unread input
        // may cause one. Bytes buffered before the call don't matter, but any that arrive during
        // it make the result false and stay in m_in for receive.
        if (n == 0 || (n < 0 && errno == ECONNRESET))
            return m_in.size() == had;
        if (n < 0)
            return false;
        m_in.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

} // namespace httpd
