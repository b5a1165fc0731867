#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// One libcurl handle for the tests and benches of the online services, over plain HTTP to
// the service or HTTPS to its front, verified against the front's certificate. Its
// connection is kept between requests, as the game's own client keeps it.
namespace online {

struct CurlAnswer {
    long status = 0; // 0: no answer, and error says why
    std::string body;
    std::string error;
    bool newConnection = false; // the request opened a connection rather than reusing one
    std::vector<std::pair<std::string, std::string>> headers; // the final answer's, as sent

    // Every value of the headers of that name (in any case).
    [[nodiscard]] std::vector<std::string> header(const std::string& name) const;
};

struct CurlClientOptions {
    std::filesystem::path caFile; // HTTPS trusts this certificate only; empty: the system's
    std::string localAddress; // "127.0.0.2": our end of the connection (any of 127/8 is loopback)
    // A CURL_SSLVERSION_* value with its _MAX_ part (0: libcurl's own range).
    long tlsVersions = 0;
    bool freshConnections = false; // a new connection for every request
    std::chrono::milliseconds timeout{10000};
};

class CurlClient {
public:
    explicit CurlClient(CurlClientOptions options = {});
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    // `headers` as "Name: value"; a body is sent as JSON.
    [[nodiscard]] CurlAnswer request(const std::string& method, const std::string& url, const std::string& body = {},
                                     const std::vector<std::string>& headers = {});

private:
    CurlClientOptions m_options;
    void* m_curl; // CURL*, kept out of the header
};

} // namespace online
